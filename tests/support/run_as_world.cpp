#include "tests/support/run_as_world.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/run_as_client.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

std::optional<std::string> firstMatch(const std::string& pattern) {
    glob_t matches{};
    std::optional<std::string> found;
    if (::glob(pattern.c_str(), 0, nullptr, &matches) == 0 && matches.gl_pathc > 0) found = matches.gl_pathv[0];
    ::globfree(&matches);
    return found;
}

struct Wrappers {
    std::string pam, nss, matrix;
};

std::optional<Wrappers> findWrappers() {
    auto pam = firstMatch("/usr/lib/*/libpam_wrapper.so*");
    auto nss = firstMatch("/usr/lib/*/libnss_wrapper.so*");
    auto matrix = firstMatch("/usr/lib/*/pam_wrapper/pam_matrix.so");
    if (!pam || !nss || !matrix) return std::nullopt;
    return Wrappers{*pam, *nss, *matrix};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

}  // namespace

std::optional<std::string> RunAsWorld::unavailableReason() {
    if (::geteuid() != 0) return "needs root: it starts a program with another user's uid";
    if (!findWrappers()) return "needs pam_wrapper and nss_wrapper (Debian libpam-wrapper, libnss-wrapper)";
    return std::nullopt;
}

RunAsWorld::RunAsWorld() {
    const Wrappers wrappers = findWrappers().value();
    // The one place a test uses /tmp: uid 4711 must reach the world, and sandboxes are private
    // (0700) and may lie below /root.
    char pattern[] = "/tmp/corvanta-runas-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make the run-as world in /tmp");
    folder_ = pattern;
    ::chmod(folder_.c_str(), 0755);
    const fs::path world(folder_);
    fs::create_directories(world / "pam");
    fs::create_directories(world / "home");
    fs::create_directories(world / "work");
    fs::create_directories(world / "temp");
    ::chown((world / "home").c_str(), uid, uid);
    ::chown((world / "work").c_str(), uid, uid);

    writeText(world / "passdb", std::string(user) + ":" + password + ":corvanta\n");
    std::string module = wrappers.matrix + " passdb=" + (world / "passdb").string() + "\n";
    writeText(world / "pam" / "corvanta", "auth required " + module + "account required " + module +
                                              "session required " + module);
    // root too, for a setup program that runs with the wrappers itself.
    writeText(world / "passwd", "root:x:0:0::/root:/bin/sh\n" + std::string(user) + ":x:4711:4711::" + (world / "home").string() + ":/bin/sh\n");
    writeText(world / "group", std::string(user) + ":x:4711:\nextra:x:4712:" + user + "\n");

    helperEnvironment_ = {
        "LD_PRELOAD=" + wrappers.pam + ":" + wrappers.nss,
        "PAM_WRAPPER=1",
        "PAM_WRAPPER_SERVICE_DIR=" + (world / "pam").string(),
        "NSS_WRAPPER_PASSWD=" + (world / "passwd").string(),
        "NSS_WRAPPER_GROUP=" + (world / "group").string(),
        "TMPDIR=" + (world / "temp").string(),
        // A display of the caller's would be granted to the test user: the world has none.
        "DISPLAY=",
        // The preloaded wrappers come before the sanitizer runtime, which also refuses libraries
        // loaded with deep binding, and PAM modules keep memory until the process ends: only the
        // helper is spared these checks.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
        "PAM_WRAPPER_DISABLE_DEEPBIND=1",
        "UID_WRAPPER_DISABLE_DEEPBIND=1",  // the name pam_wrapper 1.1.4 actually reads
        "NSS_WRAPPER_DISABLE_DEEPBIND=1",
    };
    installHelper();
}

void RunAsWorld::installHelper() const {
    platform::setRunAsHelper(
        platform::RunAsHelper{CORVANTA_TEST_RUN_AS_HELPER, {platform::runAsHelperMarker}, helperEnvironment_});
}

void RunAsWorld::giveHelperDisplay(const std::string& display) {
    std::erase_if(helperEnvironment_, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
    helperEnvironment_.push_back("DISPLAY=" + display);
    installHelper();
}

RunAsWorld::~RunAsWorld() {
    platform::setRunAsHelper(std::nullopt);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace testsupport
