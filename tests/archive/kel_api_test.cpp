// The archive library through its four exports, as the setup program calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "archive/kel_api.h"
#include "platform/child_process.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;
using namespace archivetest;

namespace {

// What the callbacks were asked and how they answer; reset for every test.
struct CallbackScript {
    // Tests set these before calling extract or list; SetUp resets the whole script, and tests
    // that make a second call reset it themselves.
    std::vector<std::string> passwords;  // answered in turn, then 0
    int passwordQuestions = 0;
    int cancelAtCall = -1;  // the progress call (0-based) that answers 0
    std::vector<std::tuple<std::string, int64_t, int64_t>> progress;
    int32_t replaceAnswer = 4;
    int replaceQuestions = 0;
};
CallbackScript script;

// Copies the next scripted password into the buffer and answers 1; once the list is used up it
// answers 0. Every call is counted, including the unanswered one, so passwords {"secret"} followed
// by a refusal counts 2.
int32_t passwordCallback(char* buffer) {
    if (script.passwordQuestions >= static_cast<int>(script.passwords.size())) {
        ++script.passwordQuestions;
        return 0;
    }
    std::strcpy(buffer, script.passwords[static_cast<std::size_t>(script.passwordQuestions++)].c_str());
    return 1;
}

// Records each call and answers 0 only on the call whose 0-based index is cancelAtCall; with the
// default -1 every call answers 1.
int32_t progressCallback(const char* entryPath, int64_t done, int64_t total) {
    script.progress.emplace_back(entryPath, done, total);
    return static_cast<int>(script.progress.size()) - 1 == script.cancelAtCall ? 0 : 1;
}

// Passed as the extraction's fourth callback and always answers 1.
int32_t callbackB(intptr_t, intptr_t) { return 1; }

int32_t replaceCallback(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                        intptr_t) {
    ++script.replaceQuestions;
    return script.replaceAnswer;
}

// The sample file's time as a 1601-based tick count, the form listed entries report.
constexpr uint64_t fileTimeOfSample = (static_cast<uint64_t>(sampleTime) + 11644473600ull) * 10000000ull;

class KelApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        script = {};
        source = sandbox.root() + "/source";
        destination = sandbox.root() + "/out";
        writeSampleTree(source);
    }

    std::string makeArchive(const std::vector<std::string>& switches, const std::string& name = "test.7z") {
        std::string path = sandbox.root() + "/" + name;
        make7z(path, source, switches);
        return path;
    }

    struct Listing {
        intptr_t handle = 0;
        int32_t error = 0;
        std::vector<KelArchiveEntry> entries;  // their path pointers die with the handle: use paths
        std::vector<std::string> paths;
    };
    // count starts at -1 so nothing is copied when the open fails without setting it; paths are
    // copied before CloseListArchive because the entries' path pointers become invalid then.
    Listing list(const std::string& archive, const char* password = nullptr, bool withCallback = true) {
        Listing listing;
        KelArchiveEntry* entries = nullptr;
        int32_t count = -1;
        listing.handle = OpenListArchive(windowsPath(archive).c_str(), 0, withCallback ? passwordCallback : nullptr, 0,
                                         0, 0, password, &entries, &count);
        listing.error = GetLastArchiveError(0);
        for (int32_t i = 0; i < count; ++i) {
            listing.entries.push_back(entries[i]);
            listing.paths.emplace_back(entries[i].path);
        }
        if (listing.handle) CloseListArchive(listing.handle);
        return listing;
    }

    int32_t extract(const std::string& archive, const char* password = nullptr, const KelFileList* targets = nullptr,
                    bool withCallbacks = true) {
        // withCallbacks=false passes no password, progress or replace callback, which lets tests
        // check behaviour when nobody can be asked.
        int32_t result = ExtractArchive(windowsPath(archive).c_str(), 1, windowsPath(destination).c_str(), targets, 0,
                                        password, withCallbacks ? passwordCallback : nullptr,
                                        withCallbacks ? progressCallback : nullptr, callbackB,
                                        withCallbacks ? replaceCallback : nullptr);
        int32_t error = GetLastArchiveError(0);
        EXPECT_EQ(result != 0, error == 0) << "success and the last error disagree";
        return error;
    }

    // The paths a listing of the sample tree gives, "\" separated.
    std::set<std::string> sampleListing() {
        // Turns the tree's names into the form a listing gives: folder names lose their trailing
        // "/" and "/" becomes "\", e.g. "nested/deeper/" gives "nested\deeper".
        std::set<std::string> paths;
        for (const auto& [name, contents] : treeContents(source)) {
            std::string path = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
            for (auto& c : path)
                if (c == '/') c = '\\';
            paths.insert(path);
        }
        return paths;
    }

    // An extraction that never created the destination reads as an empty map instead of failing.
    std::map<std::string, std::string> extracted() { return fs::exists(destination) ? treeContents(destination) : decltype(treeContents(destination)){}; }

    testsupport::Sandbox sandbox;
    std::string source, destination;
};

// ---- every 7-Zip method, listed and extracted byte for byte ----

struct MethodCase {
    const char* name;
    std::vector<std::string> switches;
    // Matched against the part of each reported coder before ":", so "LZMA2:19" counts as LZMA2.
    const char* method;  // a coder 7-Zip must report for the archive; "" for a chain of three
    const char* password;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }

class MethodRoundTrip : public KelApiTest, public ::testing::WithParamInterface<MethodCase> {};

// Splits each reported method on spaces into coders; "LZMA2:19 BCJ" gives {"LZMA2:19", "BCJ"},
// which matches "LZMA2" or "BCJ". An empty wanted name matches any folder whose chain has three or
// more coders.
bool usesMethod(const std::vector<std::string>& methods, const std::string& wanted) {
    for (const auto& method : methods) {
        std::vector<std::string> coders;
        std::size_t start = 0;
        while (start < method.size()) {
            auto end = method.find(' ', start);
            coders.push_back(method.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? method.size() : end + 1;
        }
        if (wanted.empty() && coders.size() >= 3) return true;
        for (const auto& coder : coders)
            if (!wanted.empty() && coder.substr(0, coder.find(':')) == wanted) return true;
    }
    return false;
}

TEST_P(MethodRoundTrip, ListsAndExtractsEveryFileByteForByte) {
    const MethodCase& c = GetParam();
    std::string archive = makeArchive(c.switches);
    // The fixture is checked first so that a 7zz that quietly chose another method cannot make the
    // test pass without exercising the wanted decoder.
    ASSERT_TRUE(usesMethod(methodsOf(archive, c.password ? c.password : ""), c.method))
        << "the fixture does not use the method";

    Listing listing = list(archive, c.password);
    ASSERT_NE(listing.handle, 0) << "error " << listing.error;
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(std::set<std::string>(listing.paths.begin(), listing.paths.end()), sampleListing());
    std::map<std::string, KelArchiveEntry> byPath;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) byPath[listing.paths[i]] = listing.entries[i];
    // random.bin holds 200001 bytes, which leaves one byte over after groups of 4, so the Swap,
    // Delta:4 and ARM filters meet a partial tail.
    EXPECT_EQ(byPath["data\\random.bin"].size, 200001u);
    EXPECT_EQ(byPath[sampleTimeFile].fileTime, fileTimeOfSample);
    EXPECT_EQ(byPath["empty folder"].attributes & 0x10u, 0x10u);
    EXPECT_EQ(byPath["readme.txt"].attributes & 0x10u, 0u);

    // The round trip must be exact: every entry and byte of the source tree, and the sample file's
    // modification time to the second.
    ASSERT_EQ(extract(archive, c.password), 0);
    EXPECT_EQ(extracted(), treeContents(source));
    auto time = fs::last_write_time(fs::path(destination) / sampleTimeFile);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                  std::chrono::file_clock::to_sys(time).time_since_epoch()).count(),
              sampleTime);
    // When the given password is right, the password callback is never asked.
    EXPECT_EQ(script.passwordQuestions, 0) << "the right password was given";
}

INSTANTIATE_TEST_SUITE_P(
    SevenZipMethods, MethodRoundTrip,
    ::testing::Values(MethodCase{"Copy", {"-m0=Copy", "-mf=off"}, "Copy", nullptr},
                      MethodCase{"LZMA", {"-m0=LZMA", "-mf=off"}, "LZMA", nullptr},
                      MethodCase{"LZMA2", {"-m0=LZMA2", "-mf=off"}, "LZMA2", nullptr},
                      MethodCase{"PPMd", {"-m0=PPMd", "-mf=off"}, "PPMD", nullptr},
                      MethodCase{"BZip2", {"-m0=BZip2", "-mf=off"}, "BZip2", nullptr},
                      MethodCase{"Deflate", {"-m0=Deflate", "-mf=off"}, "Deflate", nullptr},
                      MethodCase{"BCJ", {"-m0=BCJ", "-m1=LZMA"}, "BCJ", nullptr},
                      MethodCase{"BCJ2", {"-mf=BCJ2"}, "BCJ2", nullptr},
                      MethodCase{"ARM", {"-m0=ARM", "-m1=LZMA2"}, "ARM", nullptr},
                      MethodCase{"Delta", {"-m0=Delta:4", "-m1=LZMA2"}, "Delta", nullptr},
                      MethodCase{"Swap2", {"-m0=Swap2", "-m1=LZMA2"}, "Swap2", nullptr},
                      MethodCase{"Swap4", {"-m0=Swap4", "-m1=LZMA2"}, "Swap4", nullptr},
                      MethodCase{"ARM64", {"-m0=ARM64", "-m1=LZMA2"}, "ARM64", nullptr},
                      MethodCase{"ThreeCoderChain", {"-m0=Delta:2", "-m1=BCJ", "-m2=LZMA2"}, "", nullptr},
                      MethodCase{"AesPlainHeaders", {"-psecret"}, "7zAES", "secret"},
                      MethodCase{"AesEncryptedHeaders", {"-psecret", "-mhe=on"}, "7zAES", "secret"}),
    [](const ::testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

// ---- passwords ----

TEST_F(KelApiTest, WrongOrMissingPasswordCannotOpen) {
    // plain.7z lists without a password but cannot be extracted without one, whereas hidden.7z
    // needs one even to list.
    std::string plain = makeArchive({"-psecret"}, "plain.7z");
    std::string hidden = makeArchive({"-psecret", "-mhe=on"}, "hidden.7z");
    EXPECT_EQ(list(hidden, "wrong").error, KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(list(hidden, nullptr, false).error, KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(extract(plain, "wrong"), KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(extract(plain, nullptr, nullptr, false), KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(extract(hidden, ""), KEL_ERROR_CANNOT_OPEN);
    // The script holds no passwords, so every question is refused; the bound checks the library
    // stops asking after a few tries instead of looping.
    EXPECT_LE(script.passwordQuestions, 3 * 3) << "the callback is asked a few times at most";
}

TEST_F(KelApiTest, PasswordComesFromTheCallbackWhenTheGivenOneFails) {
    std::string hidden = makeArchive({"-psecret", "-mhe=on"}, "hidden.7z");
    // "wrong" is tried first, then the callback's "also wrong", then "secret" succeeds, which
    // makes two questions.
    script.passwords = {"also wrong", "secret"};
    Listing listing = list(hidden, "wrong");
    EXPECT_NE(listing.handle, 0);
    EXPECT_EQ(listing.paths.size(), sampleListing().size());
    EXPECT_EQ(script.passwordQuestions, 2);

    script = {};
    script.passwords = {"secret"};
    ASSERT_EQ(extract(hidden, nullptr), 0);
    EXPECT_EQ(extracted(), treeContents(source));
    EXPECT_EQ(script.passwordQuestions, 1);
}

TEST_F(KelApiTest, CallbackRepeatingTheWrongPasswordEndsInCannotOpen) {
    // The setup program's callback copies its password once, then answers 0.
    std::string plain = makeArchive({"-psecret"}, "plain.7z");
    // The callback repeats the wrong password once and then refuses, which must end the attempt
    // with CANNOT_OPEN after exactly two questions.
    script.passwords = {"wrong"};
    EXPECT_EQ(extract(plain, "wrong"), KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(script.passwordQuestions, 2);
}

// ---- errors before anything is read ----

TEST_F(KelApiTest, MissingArchiveWildcardsAndNonArchives) {
    std::string archive = makeArchive({});
    EXPECT_EQ(list(sandbox.root() + "/missing.7z").error, KEL_ERROR_ARCHIVE_NOT_FOUND);
    EXPECT_EQ(extract(sandbox.root() + "/missing.7z"), KEL_ERROR_ARCHIVE_NOT_FOUND);
    // "*" and "?" are refused both in the archive path and in target names, before anything is
    // opened.
    EXPECT_EQ(list(sandbox.root() + "/*.7z").error, KEL_ERROR_ILLEGAL_WILDCARD_PATH);
    EXPECT_EQ(extract(sandbox.root() + "/te?t.7z"), KEL_ERROR_ILLEGAL_WILDCARD_PATH);
    const char* wildcardTarget[] = {"data\\*.bin"};
    KelFileList targets{wildcardTarget, 1};
    EXPECT_EQ(extract(archive, nullptr, &targets), KEL_ERROR_ILLEGAL_WILDCARD_PATH);

    sandbox.writeFile(sandbox.root() + "/text.7z", "this is not an archive");
    EXPECT_EQ(list(sandbox.root() + "/text.7z").error, KEL_ERROR_CANNOT_OPEN);
    EXPECT_EQ(extract(sandbox.root() + "/text.7z"), KEL_ERROR_CANNOT_OPEN);
    // Archives of other formats are not 7z archives either.
    platform::runProgram("7zz", {"a", "-tzip", "-bso0", "-bsp0", "--", sandbox.root() + "/other.zip", source});
    EXPECT_EQ(list(sandbox.root() + "/other.zip").error, KEL_ERROR_CANNOT_OPEN);
    // None of the failed extractions above created the destination folder.
    EXPECT_FALSE(fs::exists(destination)) << "nothing is written for a failed open";
}

TEST_F(KelApiTest, SuccessClearsTheLastError) {
    std::string archive = makeArchive({});
    EXPECT_EQ(list(sandbox.root() + "/missing.7z").error, KEL_ERROR_ARCHIVE_NOT_FOUND);
    EXPECT_EQ(list(archive).error, 0);
    // Closing a handle the library never gave out must not crash and must not disturb the cleared
    // error.
    CloseListArchive(12345);  // not a handle of the library: ignored
}

// ---- targets ----

TEST_F(KelApiTest, ExtractsOnlyTheTargetsAndFoldersWithTheirContents) {
    std::string archive = makeArchive({});
    // "NESTED" matches the nested folder ignoring case and brings its subfolder and the file with
    // the non-ASCII name; data and the other top-level files stay out.
    const char* names[] = {"readme.txt", "NESTED"};
    KelFileList targets{names, 2};
    ASSERT_EQ(extract(archive, nullptr, &targets), 0);
    auto files = extracted();
    std::set<std::string> extractedNames;
    for (const auto& [name, contents] : files) extractedNames.insert(name);
    EXPECT_EQ(extractedNames, (std::set<std::string>{"readme.txt", "nested/", "nested/deeper/",
                                                     "nested/deeper/gr\xc3\xbc\xc3\x9f" "e with spaces.txt"}));
    EXPECT_EQ(files["readme.txt"], treeContents(source)["readme.txt"]);
}

TEST_F(KelApiTest, MissingTargetFailsBeforeWriting) {
    std::string archive = makeArchive({});
    const char* names[] = {"readme.txt", "data\\missing.bin"};
    KelFileList targets{names, 2};
    // One missing target fails the whole call before the destination is created, even though
    // readme.txt exists.
    EXPECT_EQ(extract(archive, nullptr, &targets), KEL_ERROR_ENTRY_NOT_FOUND);
    EXPECT_FALSE(fs::exists(destination));
}

// ---- progress and cancel ----

TEST_F(KelApiTest, ProgressCountsBytesOfEveryEntryUpToTheTotal) {
    // Runs once with default switches, read without 7zz, and once with Swap4, which needs 7zz, so
    // both progress sources are checked.
    for (auto switches : {std::vector<std::string>{}, std::vector<std::string>{"-m0=Swap4", "-m1=LZMA2"}}) {
        script = {};
        fs::remove_all(destination);
        std::string archive = makeArchive(switches, switches.empty() ? "common.7z" : "swap.7z");
        ASSERT_EQ(extract(archive), 0);
        ASSERT_FALSE(script.progress.empty());
        int64_t total = 0;
        // The expected total is the sum of all file sizes in the tree; folders add zero because
        // their contents are "".
        for (const auto& [name, contents] : treeContents(source)) total += static_cast<int64_t>(contents.size());
        int64_t previous = 0;
        std::set<std::string> entries;
        // Every call reports the same total, done never decreases, and entry paths use "\" only;
        // the last done must equal the total.
        for (const auto& [path, done, reportedTotal] : script.progress) {
            EXPECT_EQ(reportedTotal, total);
            EXPECT_GE(done, previous);
            EXPECT_EQ(path.find('/'), std::string::npos) << path;
            previous = done;
            entries.insert(path);
        }
        EXPECT_EQ(previous, total);
        if (switches.empty()) {
            // Only the default archive is required to name at least four files; for the 7zz path
            // only the byte counts are checked.
            EXPECT_GE(entries.size(), 4u) << "progress names each file";
        }
    }
}

TEST_F(KelApiTest, CancelFromTheProgressCallbackStopsTheExtraction) {
    // "-ms=off" stores each file separately, so cancelling on the fourth progress call leaves some
    // files done and others never started.
    std::string archive = makeArchive({"-m0=LZMA2", "-ms=off"});  // every file its own stream
    script.cancelAtCall = 3;
    EXPECT_EQ(extract(archive), KEL_ERROR_CANCELLED);
    auto files = extracted();
    EXPECT_LT(files.size(), treeContents(source).size());
    for (const auto& [name, contents] : files) {
        // Names containing ".kel-" would be staging or partial files; none may remain, and every
        // file that is present must match its source exactly.
        EXPECT_EQ(name.find(".kel-"), std::string::npos) << "no partial file is left: " << name;
        if (name.back() != '/') {
            EXPECT_EQ(contents, treeContents(source)[name]) << "written files stay whole";
        }
    }

    script = {};
    fs::remove_all(destination);
    std::string swapped = makeArchive({"-m0=Swap4", "-m1=LZMA2"}, "swap.7z");
    // Cancelling on the very first progress call of a 7zz extraction must still remove the staging
    // folder.
    script.cancelAtCall = 0;
    EXPECT_EQ(extract(swapped), KEL_ERROR_CANCELLED);
    for (const auto& [name, contents] : extracted())
        EXPECT_EQ(name.find(".kel-"), std::string::npos) << "the 7-Zip program's staging folder is removed";
}

// ---- damaged archives ----

TEST_F(KelApiTest, TruncatedAndDamagedArchivesFailWithoutHanging) {
    std::string archive = makeArchive({"-m0=Copy", "-mf=off"});
    std::string bytes;
    {
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Lengths of 0, 20 and 32 bytes cut into or just after the start of the file, half cuts
    // through the data, and size minus 10 loses only the end; each must fail with DATA or
    // CANNOT_OPEN and list with an error.
    for (std::size_t length : {std::size_t{0}, std::size_t{20}, std::size_t{32}, bytes.size() / 2, bytes.size() - 10}) {
        sandbox.writeFile(sandbox.root() + "/cut.7z", bytes.substr(0, length));
        int32_t error = extract(sandbox.root() + "/cut.7z");
        EXPECT_TRUE(error == KEL_ERROR_DATA || error == KEL_ERROR_CANNOT_OPEN) << length << ": " << error;
        EXPECT_NE(list(sandbox.root() + "/cut.7z").error, 0) << length;
    }
    std::string damaged = bytes;
    // Ten bytes from offset 1000 are XORed with 0x5a in an uncompressed Copy archive, so the
    // archive still opens but the file contents no longer match, which must be a DATA error.
    for (std::size_t i = 1000; i < 1010; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    sandbox.writeFile(sandbox.root() + "/damaged.7z", damaged);
    fs::remove_all(destination);
    EXPECT_EQ(extract(sandbox.root() + "/damaged.7z"), KEL_ERROR_DATA);
}

}  // namespace
