// Speed of the property writer against a bare libmsi loop. A package built by kelpack is copied
// afresh for every run; then, side by side and alternating, 2,000 properties (the activation and
// parameter properties of 1,000 deferred changes, some values with line breaks) go through
// queueProperty and writeQueuedProperties (msi.dll's database functions), and the same rows through
// libmsi directly: the package opened transacted, an INSERT and an UPDATE with bound records
// prepared once and executed per property, then the commit. Prints the medians and the ratio; the
// goal is at most 1.2.
#include <libmsi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/child_process.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"
#include "script/actions/changes/property_queue.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double goalRatio = 1.2;
constexpr int defaultRounds = 9;
constexpr std::size_t changeCount = 1000;  // two properties each

struct Property {
    std::string name;
    std::string value;  // as the script holds it, line breaks as CR LF
};

// "A<key>" = "TRUE" and "P<key>_1" = a folder, as the setup program queues them; every tenth
// folder value is a multi-line text, which the queue keeps as "$NEWLINE$".
std::vector<Property> queuedProperties() {
    std::vector<Property> properties;
    for (std::size_t change = 0; change < changeCount; ++change) {
        const std::string key = "IFSOURCETTARGETDIRPART" + std::to_string(change) + "FFFFFFFFF0";
        const std::string folder = "C:\\Program Files\\Bench\\part " + std::to_string(change);
        properties.push_back({"A" + key, "TRUE"});
        properties.push_back({"P" + key + "_1", change % 10 == 0 ? folder + "\r\nsecond line" : folder});
    }
    return properties;
}

struct GObjectRelease {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename Object>
using GObjectPointer = std::unique_ptr<Object, GObjectRelease>;

// Turns a libmsi error into an exception naming the step.
class LibraryError {
public:
    ~LibraryError() { g_clear_error(&error_); }
    GError** receiver() {
        g_clear_error(&error_);
        return &error_;
    }
    void check(bool succeeded, const std::string& step) const {
        if (!succeeded) throw std::runtime_error(step + " failed: " + (error_ ? error_->message : "no reason given"));
    }

private:
    GError* error_ = nullptr;
};

GObjectPointer<LibmsiDatabase> openDatabase(const fs::path& package, guint flags) {
    LibraryError error;
    GObjectPointer<LibmsiDatabase> database(
        libmsi_database_new(package.c_str(), flags, nullptr, error.receiver()));
    error.check(database != nullptr, "opening " + package.string());
    return database;
}

GObjectPointer<LibmsiQuery> prepare(LibmsiDatabase* database, const char* statement) {
    LibraryError error;
    GObjectPointer<LibmsiQuery> query(libmsi_query_new(database, statement, error.receiver()));
    error.check(query != nullptr, statement);
    return query;
}

void execute(LibmsiQuery* query, const std::string& first, const std::string& second) {
    GObjectPointer<LibmsiRecord> record(libmsi_record_new(2));
    libmsi_record_set_string(record.get(), 1, first.c_str());
    libmsi_record_set_string(record.get(), 2, second.c_str());
    LibraryError error;
    error.check(libmsi_query_execute(query, record.get(), error.receiver()), "executing a statement");
    libmsi_query_close(query, nullptr);
}

// What a program writing the rows by hand with libmsi does: two prepared statements, one record
// per execution, one commit.
void bareLibraryLoop(const fs::path& package, const std::vector<Property>& properties) {
    const auto database = openDatabase(package, LIBMSI_DB_FLAGS_TRANSACT);
    const auto insert = prepare(database.get(), "INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)");
    const auto update = prepare(database.get(), "UPDATE `Property` SET `Value` = ? WHERE `Property` = ?");
    for (const Property& property : properties) {
        execute(insert.get(), property.name, property.value);
        execute(update.get(), property.value, property.name);
    }
    LibraryError error;
    error.check(libmsi_database_commit(database.get(), error.receiver()), "committing " + package.string());
}

void propertyWriter(const fs::path& package, const std::vector<Property>& properties) {
    for (const Property& property : properties) script::queueProperty(property.name, property.value);
    script::writeQueuedProperties(platform::toWindowsPath(package.string()));
}

// Both sides must have stored every property with its value, or their times say nothing.
void checkStored(const fs::path& package, const std::vector<Property>& properties, const std::string& who) {
    const auto database = openDatabase(package, LIBMSI_DB_FLAGS_READONLY);
    const auto select = prepare(database.get(), "SELECT `Property`, `Value` FROM `Property`");
    LibraryError error;
    error.check(libmsi_query_execute(select.get(), nullptr, error.receiver()), "reading the Property table");
    std::map<std::string, std::string> stored;
    while (GObjectPointer<LibmsiRecord> row{libmsi_query_fetch(select.get(), nullptr)}) {
        gchar* name = libmsi_record_get_string(row.get(), 1);
        gchar* value = libmsi_record_get_string(row.get(), 2);
        stored[name ? name : ""] = value ? value : "";
        g_free(name);
        g_free(value);
    }
    for (const Property& property : properties) {
        const auto found = stored.find(property.name);
        if (found == stored.end() || found->second != property.value)
            throw std::runtime_error(who + " did not store " + property.name + " in " + package.string());
    }
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A package as the setup program carries it: kelpack's, from a project with one "Install Files".
fs::path buildPackage(const fs::path& folder) {
    const fs::path project = folder / "project", output = folder / "package", root = folder / "root";
    const fs::path temp = folder / "tmp", home = root / "home" / "bench";
    fs::create_directories(temp);
    fs::create_directories(home);
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
    writeBytes(project / "project.ini",
               "[Product]\nName = bench\nTitle = Property Writer Benchmark\n"
               "ProductCode = {B3AC0003-0000-4000-8000-000000000001}\n"
               "RevisionCode = {B3AC0003-0000-4000-8000-000000000002}\n");
    std::string script = "Install Files\n    app\n    TRUE\n    $TARGETDIR$\\app\n";
    for (int i = 0; i < 9; ++i) script += "    FALSE\n";
    writeBytes(project / "script.txt", script);
    writeBytes(project / "app" / "readme.txt", "The property writer benchmark's application.\n");

    platform::ChildProcessOptions options;
    options.environment = {"CORVANTA_ROOT=" + root.string(), "TMPDIR=" + temp.string(), "HOME=" + home.string()};
    const fs::path kelpack = fs::path(platform::executablePathNative()).parent_path() / "kelpack";
    const platform::ProgramResult result =
        platform::runProgram(kelpack.string(), {project.string(), output.string()}, options);
    if (result.exit.exitCode != 0)
        throw std::runtime_error("kelpack failed (exit code " + std::to_string(result.exit.exitCode) +
                                 "): " + result.standardError + result.standardOutput);
    return output / "bench.msi";
}

template <typename Writer>
double timedRun(const fs::path& original, const fs::path& work, const std::vector<Property>& properties,
                const std::string& who, Writer writer) {
    fs::copy_file(original, work, fs::copy_options::overwrite_existing);
    const auto start = Clock::now();
    writer(work, properties);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    checkStored(work, properties, who);
    return seconds;
}

using bench::median;

int benchmark(int rounds) {
    const fs::path folder = fs::path(BENCH_SANDBOXES) / "bench-property-writer";
    fs::remove_all(folder);
    const fs::path package = buildPackage(folder), work = folder / "work.msi";
    const std::vector<Property> properties = queuedProperties();
    std::cout << "Package: " << package.string() << " (" << fs::file_size(package) / 1024 << " KB); "
              << properties.size() << " properties\n\n";

    // One untimed run each: msi.dll is loaded and its functions bound, the package is in the page cache.
    timedRun(package, work, properties, "the property writer", propertyWriter);
    timedRun(package, work, properties, "the libmsi loop", bareLibraryLoop);

    std::vector<double> writer, bare;
    std::cout << std::fixed << std::setprecision(3) << "round   property writer   bare libmsi loop\n";
    for (int round = 1; round <= rounds; ++round) {
        writer.push_back(timedRun(package, work, properties, "the property writer", propertyWriter));
        bare.push_back(timedRun(package, work, properties, "the libmsi loop", bareLibraryLoop));
        std::cout << std::setw(5) << round << std::setw(16) << writer.back() << " s" << std::setw(17) << bare.back()
                  << " s\n";
    }
    const double ratio = median(writer) / median(bare);
    std::cout << "median" << std::setw(15) << median(writer) << " s" << std::setw(17) << median(bare) << " s\n\n"
              << "ratio property writer / libmsi loop: " << ratio << " " << bench::goalVerdict(ratio, goalRatio) << "\n";
    fs::remove_all(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRounds(argc, argv, "bench_property_writer", defaultRounds, benchmark);
}
