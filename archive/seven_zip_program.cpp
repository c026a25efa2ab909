/*
 * Runs 7zz as a child process to list, read and extract 7z archives. The constructor must find the
 * program on PATH before anything runs. run starts the program with an argument vector, writes the
 * password to its input, collects both output streams and records each vector in commandsRun_.
 * withPasswords retries run over the password source and maps failing outcomes to ArchiveError by
 * message text and exit code. list, readEntries and extract differ only in the arguments they
 * build and how they use the output.
 */
#include "archive/seven_zip_program.h"

#include "archive/archive_error.h"
#include "archive/program_progress.h"
#include "archive/technical_listing.h"
#include "platform/child_process.h"
#include "platform/platform_error.h"

namespace kel {
namespace {

constexpr const char* programName = "7zz";

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The lines of the program's error output that say what went wrong.
std::string errorSummary(const std::string& errors) {
    // Joins the non-blank lines, trimmed of trailing CR and spaces, with "; ": "ERROR:
    // x\r\n\r\nbad\n" gives "ERROR: x; bad". It stops after the line that passes 400 characters,
    // so the summary can run past that, and it gives "no message" when nothing is left.
    std::string summary;
    std::size_t start = 0;
    while (start < errors.size()) {
        auto end = errors.find('\n', start);
        std::string line = errors.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? errors.size() : end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        if (!summary.empty()) summary += "; ";
        summary += line;
        if (summary.size() > 400) break;
    }
    return summary.empty() ? "no message" : summary;
}

}  // namespace

// What one run left behind: how the program exited, its output and error text, and whether either
// stream showed the password prompt.
struct SevenZipProgram::Outcome {
    platform::ChildExit exit;
    std::string output;
    std::string errors;
    bool askedForPassword = false;
};

SevenZipProgram::SevenZipProgram(const std::string& archiveForMessage, const std::string& reason) {
    auto found = platform::findProgramOnPath(programName);
    if (!found)
        throw ArchiveError(KEL_ERROR_CANNOT_OPEN, "Cannot read archive \"" + archiveForMessage + "\": " + reason +
                                                      ", and the 7-Zip program (" + programName +
                                                      ") that reads it is not installed");
    program_ = *found;
}

SevenZipProgram::Outcome SevenZipProgram::run(const std::vector<std::string>& arguments, const std::string& password,
                                              bool progressOutput,
                                              const std::function<void(int, const std::string&)>& onProgress) {
    platform::ChildProcessOptions options;
    // The password goes to standard input followed by a newline, answering the program's prompt.
    // An empty password sends no input.
    if (!password.empty()) options.input = password + "\n";
    options.environment = {"LC_ALL=C.UTF-8"};
    // In progress mode, lines also end at carriage returns and backspaces, so each redraw of the
    // percentage arrives as its own piece.
    if (progressOutput) options.lineBreaks = "\n\r\b";
    Outcome outcome;
    try {
        platform::ChildProcess child(program_, arguments, options);
        // This is recorded only after the process has started, so a start that throws leaves no
        // entry.
        commandsRun_.push_back(child.argumentVector());
        platform::OutputLine line;
        int percent = 0;
        std::string entryName;
        while (child.readLine(line) == platform::ChildProcess::ReadResult::line) {
            // The prompt is detected on either stream. withPasswords uses it to tell a missing
            // password from other failures.
            if (contains(line.text, "Enter password")) outcome.askedForPassword = true;
            std::string& target = line.stream == platform::OutputStream::standardOutput ? outcome.output : outcome.errors;
            if (progressOutput && line.stream == platform::OutputStream::standardOutput) {
                ProgramProgress piece = parseProgressPiece(line.text);
                // Standard output is not stored in progress mode. Parsed pieces go to onProgress
                // with the latest percentage and name carried between pieces, so a name piece
                // after "45%" still reports 45; unparsed pieces are dropped.
                if (!piece.percent && !piece.entryName) continue;
                if (piece.percent) percent = *piece.percent;
                if (piece.entryName) entryName = *piece.entryName;
                onProgress(percent, entryName);
                continue;
            }
            target += line.text;
            // The break character is kept, so parseTechnicalListing and errorSummary still find
            // line ends.
            if (line.lineBreak) target += line.lineBreak;
        }
        outcome.exit = child.wait();
    } catch (const platform::PlatformError& error) {
        throw ArchiveError(KEL_ERROR_CANNOT_OPEN, error.what());
    }
    return outcome;
}

// Runs `attempt(password)` until it gives an outcome that is not a wrong password, asking the
// password source for the next one each time; maps failures to ArchiveError.
template <typename Attempt>
auto SevenZipProgram::withPasswords(PasswordSource& passwords, const std::string& nativeArchive, Attempt&& attempt) {
    for (;;) {
        Outcome outcome = attempt(passwords.current());
        const std::string& errors = outcome.errors;
        const std::string messages = errors + outcome.output;
        // A wrong password is seen in error-stream messages, or as a prompt met with an empty
        // password and a nonzero exit code.
        bool wrongPassword = contains(errors, "Wrong password") || contains(errors, "Cannot open encrypted archive") ||
                             (outcome.askedForPassword && passwords.current().empty() && outcome.exit.exitCode != 0);
        if (wrongPassword) {
            if (passwords.next()) continue;
            // Once the source has no further password, this message replaces the program's own.
            throw ArchiveError(KEL_ERROR_CANNOT_OPEN,
                               "Cannot open archive \"" + nativeArchive + "\": wrong or missing password");
        }
        // No signal with exit code 0 or 1 counts as success.
        if (outcome.exit.signal == 0 && (outcome.exit.exitCode == 0 || outcome.exit.exitCode == 1)) return outcome;
        std::string reason = "the 7-Zip program reports: " + errorSummary(errors);
        // Both streams are checked in order: open failures, then write failures, then exit code 7,
        // and anything else counts as damaged data. For example, "No space left" with exit code 2
        // gives KEL_ERROR_WRITE.
        if (contains(messages, "as [7z] archive") || contains(messages, "Can not open the file as") ||
            contains(messages, "Is not archive") || contains(messages, "Unsupported"))
            throw ArchiveError(KEL_ERROR_CANNOT_OPEN, "Cannot open archive \"" + nativeArchive + "\": " + reason);
        if (contains(messages, "Can not open output file") || contains(messages, "Cannot create") ||
            contains(messages, "No space left") || contains(messages, "Permission denied"))
            throw ArchiveError(KEL_ERROR_WRITE, "Cannot extract archive \"" + nativeArchive + "\": " + reason);
        if (outcome.exit.exitCode == 7)
            throw ArchiveError(KEL_ERROR_CANNOT_OPEN, "Cannot open archive \"" + nativeArchive + "\": " + reason);
        throw ArchiveError(KEL_ERROR_DATA, "Damaged archive \"" + nativeArchive + "\": " + reason);
    }
}

ArchiveListing SevenZipProgram::list(const std::string& nativeArchive, PasswordSource& passwords) {
    Outcome outcome = withPasswords(passwords, nativeArchive, [&](const std::string& password) {
        // -slt asks for the "key = value" listing that parseTechnicalListing reads. After "--",
        // the archive path is taken as a name even when it starts with '-'.
        return run({"l", "-slt", "-ba", "-t7z", "-sccUTF-8", "--", nativeArchive}, password, false, {});
    });
    ArchiveListing listing;
    listing.reader = ArchiveReader::sevenZipProgram;
    listing.items = parseTechnicalListing(outcome.output);
    return listing;
}

std::string SevenZipProgram::readEntries(const std::string& nativeArchive, PasswordSource& passwords,
                                         const std::vector<std::string>& names) {
    // -so sends the extracted data to standard output, which becomes the returned string. The
    // names follow "--", so none is read as a switch.
    std::vector<std::string> arguments = {"x", "-so", "-t7z", "-spd", "-sccUTF-8", "-bd", "-bso0", "-bsp0",
                                          "--", nativeArchive};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return withPasswords(passwords, nativeArchive, [&](const std::string& password) {
               return run(arguments, password, false, {});
           }).output;
}

void SevenZipProgram::extract(const std::string& nativeArchive, PasswordSource& passwords,
                              platform::ConfinedFolder& staging, const std::string& output,
                              const std::string& nameListFile,
                              const std::function<void(int percent, const std::string& entryName)>& onProgress) {
    std::vector<std::string> arguments = {"x",      "-t7z",         "-y",   "-spd",
                                          "-sccUTF-8", "-scsUTF-8", "-bsp1", "-bb1",
                                          "-o" + staging.nativePath({output}), "-i@" + nameListFile,
                                          "--",     nativeArchive};
    bool firstAttempt = true;
    withPasswords(passwords, nativeArchive, [&](const std::string& password) {
        // Before each retry the output folder is removed and recreated, so files from a
        // wrong-password attempt do not remain.
        if (!firstAttempt) {
            staging.removeTree({output});
            staging.createFolder({output});
        }
        firstAttempt = false;
        return run(arguments, password, true, onProgress);
    });
}

}  // namespace kel
