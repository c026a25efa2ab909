#pragma once
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_item.h"
#include "archive/password_source.h"
#include "platform/confined_folder.h"

// The 7-Zip program (7zz), run for the archives libarchive cannot decode: Swap2/Swap4, ARM64,
// AES encryption, long coder chains. It is started with an argument vector, never through a
// shell; a password reaches it on its standard input (it asks there), never on its command line.
namespace kel {

class SevenZipProgram {
public:
    // Finds 7zz on PATH. Throws ArchiveError (KEL_ERROR_CANNOT_OPEN) naming the archive and
    // `reason` (why the program is needed) when it is not installed.
    SevenZipProgram(const std::string& archiveForMessage, const std::string& reason);

    // Each of these retries with the password callback's answers while the password is wrong
    // and throws ArchiveError for failures.
    ArchiveListing list(const std::string& nativeArchive, PasswordSource& passwords);
    // The contents of the named entries (names as the archive stores them), one after the other
    // in archive order.
    std::string readEntries(const std::string& nativeArchive, PasswordSource& passwords,
                            const std::vector<std::string>& names);
    // Extracts the entries named in `nameListFile` (one a line, UTF-8) into the folder `output`
    // below `staging`, which is emptied before a retry. `onProgress` receives the program's
    // percentage and, when known, the entry it works on (the archive's name for it); it may
    // throw to stop the program.
    void extract(const std::string& nativeArchive, PasswordSource& passwords, platform::ConfinedFolder& staging,
                 const std::string& output, const std::string& nameListFile,
                 const std::function<void(int percent, const std::string& entryName)>& onProgress);

    // Every argument vector the program was started with, in order.
    const std::vector<std::vector<std::string>>& commandsRun() const { return commandsRun_; }

private:
    struct Outcome;
    Outcome run(const std::vector<std::string>& arguments, const std::string& password, bool progressOutput,
                const std::function<void(int, const std::string&)>& onProgress);
    template <typename Attempt>
    auto withPasswords(PasswordSource& passwords, const std::string& nativeArchive, Attempt&& attempt);

    std::string program_;
    std::vector<std::vector<std::string>> commandsRun_;
};

}  // namespace kel
