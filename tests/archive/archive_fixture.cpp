#include "tests/archive/archive_fixture.h"

#include <archive.h>
#include <archive_entry.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/windows_path.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace archivetest {
namespace {

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string pseudoRandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace

void writeSampleTree(const std::string& folder) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Line " + std::to_string(i) + " of the sample text, with some repetition.\n";
    write(fs::path(folder) / "readme.txt", text);
    write(fs::path(folder) / "data" / "random.bin", pseudoRandomBytes(200001));
    write(fs::path(folder) / "data" / "empty.txt", "");
    write(fs::path(folder) / "nested" / "deeper" / "gr\xc3\xbc\xc3\x9f" "e with spaces.txt", "Gr\xc3\xbc\xc3\x9f" "e\n");
    fs::create_directories(fs::path(folder) / "empty folder");
    write(fs::path(folder) / sampleTimeFile, "an old file\n");
    auto old = std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(std::chrono::seconds(sampleTime)));
    fs::last_write_time(fs::path(folder) / sampleTimeFile, old);
}

void make7z(const std::string& archive, const std::string& sourceFolder, const std::vector<std::string>& switches) {
    std::vector<std::string> arguments = {"a", "-bso0", "-bsp0"};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    arguments.insert(arguments.end(), {"--", archive, "."});
    platform::ChildProcessOptions options;
    options.workingFolder = sourceFolder;
    auto result = platform::runProgram("7zz", arguments, options);
    if (result.exit.exitCode != 0)
        throw std::runtime_error("7zz could not make " + archive + ": " + result.standardOutput + result.standardError);
}

std::vector<std::string> methodsOf(const std::string& archive, const std::string& password) {
    std::vector<std::string> arguments = {"l", "-slt", "-ba"};
    if (!password.empty()) arguments.push_back("-p" + password);
    arguments.insert(arguments.end(), {"--", archive});
    auto result = platform::runProgram("7zz", arguments);
    std::vector<std::string> methods;
    std::size_t at = 0;
    while ((at = result.standardOutput.find("Method = ", at)) != std::string::npos) {
        at += 9;
        std::string method = result.standardOutput.substr(at, result.standardOutput.find('\n', at) - at);
        if (!method.empty()) methods.push_back(method);
    }
    return methods;
}

void writeArchiveWithNames(const std::string& archive, const std::vector<std::string>& names) {
    ::archive* writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    if (archive_write_open_filename(writer, archive.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot write " + archive);
    for (const auto& name : names) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, 5);
        archive_write_header(writer, entry);
        archive_write_data(writer, "evil\n", 5);
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

std::map<std::string, std::string> treeContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_symlink()) contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) contents[name + "/"] = "";
        else contents[name] = testsupport::readNativeFile(entry.path());
    }
    return contents;
}

std::string windowsPath(const std::string& nativePath) { return platform::toWindowsPath(nativePath); }

}  // namespace archivetest
