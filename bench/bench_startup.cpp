// Start-up speed of the setup program against the 7-Zip program. A package whose resource archive
// holds 50 MB of mixed files (text, binaries, already-compressed data) is built with kelpack; then,
// side by side and alternating, the silent setup program is timed from its launch to its first
// command (a one-command script that writes a marker file; the marker's write time is the moment)
// and `7zz x` of the same archive into a fresh folder from launch to exit. Prints the medians and
// the ratio; the goal is at most 1.2.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/payload_files.h"
#include "bench/program_sandbox.h"
#include "platform/system_info.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::system_clock;

constexpr double goalRatio = 1.2;
constexpr int defaultRounds = 5;
constexpr std::size_t megabyte = 1 << 20;
constexpr std::size_t textBytes = 20 * megabyte;        // 100 files of 200 KB
constexpr std::size_t binaryBytes = 15 * megabyte;      // 30 files of 500 KB
constexpr std::size_t compressedBytes = 15 * megabyte;  // 15 files of 1 MB

using bench::Random;
using bench::binaryFile;
using bench::compressedFile;
using bench::readBytes;
using bench::textFile;
using bench::writeBytes;

void writeSupportFiles(const fs::path& support, const fs::path& programFolder) {
    Random random;
    constexpr std::size_t textFiles = 100, binaryFiles = 30, compressedFiles = 15;
    for (std::size_t i = 0; i < textFiles; ++i)
        writeBytes(support / "docs" / ("part" + std::to_string(i) + ".txt"), textFile(random, textBytes / textFiles));
    std::string programs;
    for (const char* name : {"kelstub", "kelpack", "kel.dll", "msi.dll", "kelreg"})
        programs += readBytes(programFolder / name);
    for (std::size_t i = 0; i < binaryFiles; ++i)
        writeBytes(support / "bin" / ("module" + std::to_string(i) + ".dll"),
                   binaryFile(programs, i, binaryBytes / binaryFiles));
    for (std::size_t i = 0; i < compressedFiles; ++i)
        writeBytes(support / "media" / ("clip" + std::to_string(i) + ".jpg"),
                   compressedFile(random, compressedBytes / compressedFiles));
}

using bench::makeProgramSandbox;
using bench::ProgramSandbox;
using bench::runInSandbox;

double secondsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

using bench::median;

// From launch to the first command: the write time of the file that command writes.
double setupToFirstCommand(const fs::path& program, const fs::path& marker, const ProgramSandbox& sandbox) {
    fs::remove(marker);
    const auto start = Clock::now();
    runInSandbox(program.string(), {"/s"}, sandbox);
    if (!fs::exists(marker)) throw std::runtime_error("the setup program did not run its first command");
    return secondsSince(start, std::chrono::file_clock::to_sys(fs::last_write_time(marker)));
}

double sevenZipExtraction(const fs::path& archive, const fs::path& destination, const ProgramSandbox& sandbox) {
    fs::remove_all(destination);
    const auto start = Clock::now();
    runInSandbox("7zz", {"x", "-y", "-bd", "-o" + destination.string(), archive.string()}, sandbox);
    const double seconds = secondsSince(start, Clock::now());
    fs::remove_all(destination);
    return seconds;
}

int benchmark(int rounds) {
    const fs::path programFolder = fs::path(platform::executablePathNative()).parent_path();
    const ProgramSandbox sandbox = makeProgramSandbox(fs::path(BENCH_SANDBOXES) / "bench-startup");
    const fs::path project = sandbox.folder / "project", package = sandbox.folder / "package";

    std::cout << "Writing 50 MB of support files (text, binaries, compressed data)...\n";
    writeSupportFiles(project / "support", programFolder);
    writeBytes(project / "project.ini",
               "[Product]\nName = bench\nTitle = Start-up Benchmark\n"
               "ProductCode = {B3AC0001-0000-4000-8000-000000000001}\n"
               "RevisionCode = {B3AC0001-0000-4000-8000-000000000002}\n");
    writeBytes(project / "script.txt", "Write to Text File\n    $EXEDIR$first-command.txt\n    reached\n    FALSE\n");

    const auto packStart = Clock::now();
    runInSandbox((programFolder / "kelpack").string(), {project.string(), package.string()}, sandbox);
    const fs::path archive = package / "bench.res";
    std::cout << "kelpack built the package in " << std::fixed << std::setprecision(2)
              << secondsSince(packStart, Clock::now()) << " s; resource archive " << fs::file_size(archive) / megabyte
              << " MB\n\n";

    std::vector<double> setup, sevenZip;
    std::cout << "round   kelstub /s to first command   7zz x into a fresh folder\n";
    for (int round = 1; round <= rounds; ++round) {
        setup.push_back(setupToFirstCommand(package / "bench.exe", package / "first-command.txt", sandbox));
        sevenZip.push_back(sevenZipExtraction(archive, sandbox.folder / "7zz-out", sandbox));
        std::cout << std::setw(5) << round << std::setw(28) << setup.back() << " s" << std::setw(26)
                  << sevenZip.back() << " s\n";
    }
    const double ratio = median(setup) / median(sevenZip);
    std::cout << "median" << std::setw(27) << median(setup) << " s" << std::setw(26) << median(sevenZip) << " s\n\n"
              << "ratio kelstub / 7zz x: " << std::setprecision(3) << ratio << " " << bench::goalVerdict(ratio, goalRatio) << "\n";
    fs::remove_all(sandbox.folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRounds(argc, argv, "bench_startup", defaultRounds, benchmark);
}
