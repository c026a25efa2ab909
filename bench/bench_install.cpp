// Installation speed of the installer service against msiextract. kelpack builds a package whose one
// "Install Files" command holds 2,000 files (200 MB of text, binaries and already-compressed data in
// 20 folders); then, side by side and alternating, MsiInstallProductA of msi.dll installs it into a
// fresh sandbox (in a child process, from launch to exit) and `msiextract` unpacks the same package
// into a fresh folder. Prints the medians and the ratio; the goal is at most 1.25.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/payload_files.h"
#include "bench/program_sandbox.h"
#include "installer/msi/msi_api.h"
#include "installer/msi/msi_install_api.h"
#include "package/installer_binding.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double goalRatio = 1.25;
constexpr int defaultRounds = 5;
constexpr std::size_t megabyte = 1 << 20;
constexpr std::size_t folderCount = 20;
constexpr std::size_t filesPerFolder = 100;
constexpr std::size_t fileCount = folderCount * filesPerFolder;
constexpr std::size_t fileBytes = 200 * megabyte / fileCount;

// The change key kelpack and the setup program give the one command of the script below: its
// prefix and key parameters upper-cased, TRUE -> T, FALSE -> F, letters and digits only, number 0.
constexpr const char* changeKey = "IFDATATTARGETDIRDATAFFFFFFFFF0";
constexpr const char* installFolder = "Bench/data";  // below the sandbox root: C:\Bench\data

// The mode in which this program is its own child: one installation, exit code = installer result.
constexpr const char* installOnceOption = "--install-once";

using bench::Random;
using bench::binaryFile;
using bench::compressedFile;
using bench::readBytes;
using bench::textFile;
using bench::writeBytes;

// Half text, a quarter binaries, a quarter compressed data, mixed in every folder.
void writePayload(const fs::path& payload, const fs::path& programFolder) {
    Random random;
    std::string programs;
    for (const char* name : {"kelstub", "kelpack", "kel.dll", "msi.dll"}) programs += readBytes(programFolder / name);
    for (std::size_t folder = 0; folder < folderCount; ++folder) {
        const fs::path place = payload / ("folder" + std::to_string(folder));
        for (std::size_t file = 0; file < filesPerFolder; ++file) {
            const std::size_t index = folder * filesPerFolder + file;
            const std::string name = "file" + std::to_string(file);
            switch (index % 4) {
            case 0:
            case 1: writeBytes(place / (name + ".txt"), textFile(random, fileBytes)); break;
            case 2: writeBytes(place / (name + ".dll"), binaryFile(programs, index, fileBytes)); break;
            default: writeBytes(place / (name + ".jpg"), compressedFile(random, fileBytes)); break;
            }
        }
    }
}

std::string installFilesScript() {
    std::string script = "Install Files\n    data\n    TRUE\n    $TARGETDIR$\\data\n";
    for (int i = 0; i < 9; ++i) script += "    FALSE\n";
    return script;
}

using bench::makeProgramSandbox;
using bench::ProgramSandbox;
using bench::resetProgramSandbox;
using bench::runInSandbox;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using bench::median;

// Both sides must have written every file with its size, or their times say nothing.
void checkUnpacked(const fs::path& folder, const std::string& who) {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                ++files;
                bytes += entry.file_size();
            }
    if (files != fileCount || bytes != fileCount * fileBytes)
        throw std::runtime_error(who + " wrote " + std::to_string(files) + " files of " + std::to_string(bytes) +
                                 " bytes into " + folder.string() + "; expected " + std::to_string(fileCount) +
                                 " files of " + std::to_string(fileCount * fileBytes) + " bytes");
}

// Dirty pages of one side are written out before the other side starts, so that neither pays for
// the other's writes.
void settle(const ProgramSandbox& sandbox) { runInSandbox("sync", {}, sandbox); }

double installation(const fs::path& package, const ProgramSandbox& sandbox) {
    resetProgramSandbox(sandbox);
    settle(sandbox);
    const auto start = Clock::now();
    runInSandbox(platform::executablePathNative(), {installOnceOption, package.string()}, sandbox);
    const double seconds = secondsSince(start);
    checkUnpacked(sandbox.root() / installFolder, "MsiInstallProductA");
    resetProgramSandbox(sandbox);
    return seconds;
}

double extraction(const fs::path& package, const fs::path& destination, const ProgramSandbox& sandbox) {
    fs::remove_all(destination);
    settle(sandbox);
    const auto start = Clock::now();
    runInSandbox("msiextract", {"-C", destination.string(), package.string()}, sandbox);
    const double seconds = secondsSince(start);
    checkUnpacked(destination, "msiextract");
    fs::remove_all(destination);
    return seconds;
}

int benchmark(int rounds) {
    const fs::path programFolder = fs::path(platform::executablePathNative()).parent_path();
    const ProgramSandbox sandbox = makeProgramSandbox(fs::path(BENCH_SANDBOXES) / "bench-install");
    const fs::path project = sandbox.folder / "project", packageFolder = sandbox.folder / "package";

    std::cout << "Writing " << fileCount << " files of " << fileBytes << " bytes (text, binaries, compressed data)...\n";
    writePayload(project / "data", programFolder);
    writeBytes(project / "project.ini",
               "[Product]\nName = bench\nTitle = Installer Benchmark\n"
               "ProductCode = {B3AC0002-0000-4000-8000-000000000001}\n"
               "RevisionCode = {B3AC0002-0000-4000-8000-000000000002}\n");
    writeBytes(project / "script.txt", installFilesScript());

    const auto packStart = Clock::now();
    runInSandbox((programFolder / "kelpack").string(), {project.string(), packageFolder.string()}, sandbox);
    const fs::path package = packageFolder / "bench.msi";
    std::cout << "kelpack built the package in " << std::fixed << std::setprecision(2) << secondsSince(packStart)
              << " s; bench.msi " << fs::file_size(package) / megabyte << " MB\n\n";

    std::vector<double> installs, extracts;
    std::cout << "round   MsiInstallProductA (child process)   msiextract into a fresh folder\n";
    for (int round = 1; round <= rounds; ++round) {
        installs.push_back(installation(package, sandbox));
        extracts.push_back(extraction(package, sandbox.folder / "msiextract-out", sandbox));
        std::cout << std::setw(5) << round << std::setw(35) << installs.back() << " s" << std::setw(31)
                  << extracts.back() << " s\n";
    }
    const double ratio = median(installs) / median(extracts);
    std::cout << "median" << std::setw(34) << median(installs) << " s" << std::setw(31) << median(extracts) << " s\n\n"
              << "ratio MsiInstallProductA / msiextract: " << std::setprecision(3) << ratio << " "
              << bench::goalVerdict(ratio, goalRatio) << "\n";
    fs::remove_all(sandbox.folder);
    return 0;
}

// The child: installs the package silently with the command's activation and parameter properties,
// as the setup program's Apply Changes would.
int installOnce(const std::string& nativePackage) {
    package::installerFunction<MsiSetInternalUIFunction>("MsiSetInternalUI")(
        INSTALLUILEVEL_NONE | INSTALLUILEVEL_SOURCERESONLY, nullptr);
    const std::string key = changeKey;
    const std::string properties = "ADDLOCAL=ALL A" + key + "=TRUE P" + key + "_1=C:\\Bench\\data";
    const MSI_UINT result = package::installerFunction<MsiInstallProductAFunction>("MsiInstallProductA")(
        platform::toWindowsPath(nativePackage).c_str(), properties.c_str());
    if (result != MSI_ERROR_SUCCESS) std::cerr << "MsiInstallProductA returned " << result << "\n";
    return result == MSI_ERROR_SUCCESS ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == installOnceOption) {
        try {
            return installOnce(argv[2]);
        } catch (const std::exception& error) {
            std::cerr << "bench_install: " << error.what() << "\n";
            return 1;
        }
    }
    return bench::runWithRounds(argc, argv, "bench_install", defaultRounds, benchmark);
}
