// Reads the setup database appended to the setup program into its model.
#include "script/executor/setup_database_reader.h"

#include <charconv>

#include "package/messages.h"
#include "package/text_lines.h"
#include "platform/file_utils.h"

namespace script {
namespace {

// Message number whose text starts every error about a line that the text ends before.
constexpr int databaseNotFoundMessage = 4;
// Compared against the whole line, so " $" or "$ " does not end a list and is kept as an entry.
constexpr std::string_view listTerminator = "$";
// Longest part of an offending line quoted in an error text.
constexpr std::size_t quotedLineLimit = 60;

// A 100-byte line is shown as its first 60 bytes plus "..."; a line of up to 60 bytes is shown
// whole.
std::string quoted(std::string_view line) {
    if (line.size() <= quotedLineLimit) return "\"" + std::string(line) + "\"";
    return "\"" + std::string(line.substr(0, quotedLineLimit)) + "...\"";
}

// Reads the sections in order, stopping at the end of the text with an error naming what is missing.
class SectionReader {
public:
    explicit SectionReader(std::string_view text) : lines_(text) {}

    // An empty list is a lone "$" line. If the text ends first, the entries already read are
    // dropped and the error names the list.
    std::vector<std::string> list(std::string_view name) {
        std::vector<std::string> entries;
        for (;;) {
            const auto line = lines_.next();
            // missing never returns, so the dereference below only runs when a line was read.
            if (!line) missing("the " + std::string(name) + " list has no \"$\" line");
            if (*line == listTerminator) return entries;
            entries.emplace_back(*line);
        }
    }

    // The line is kept as it is, empty or not.
    std::string value(std::string_view name) { return std::string(requiredLine(name)); }

    // Blanks and tabs, an optional sign and decimal digits fitting an int; after the number only
    // a blank or tab (and then anything) may follow.
    int integer(std::string_view name) {
        // Example: "  +42 x" leaves "42 x"; from_chars stops at the blank and 42 is returned. An
        // empty line, "+-5", "4x" and a value outside int all raise the error.
        const std::string_view line = requiredLine(name);
        std::string_view rest = line;
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        const bool plus = !rest.empty() && rest.front() == '+';
        // from_chars takes a leading '-' but not '+', so the plus sign is removed here.
        if (plus) rest.remove_prefix(1);
        int number = 0;
        const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        // After a removed '+', from_chars would still accept a '-', which would parse "+-5" as -5.
        const bool signTwice = plus && !rest.empty() && rest.front() == '-';
        // The end check comes first, so stop is never dereferenced past the text.
        const bool cleanEnd = stop == rest.data() + rest.size() || *stop == ' ' || *stop == '\t';
        if (error != std::errc() || signTwice || !cleanEnd)
            throw SetupDatabaseError("Setup database: the " + std::string(name) + " line " + quoted(line) +
                                     " (line " + std::to_string(lines_.lineNumber()) + ") is not a number");
        return number;
    }

private:
    std::string_view requiredLine(std::string_view name) {
        const auto line = lines_.next();
        if (!line) missing("the " + std::string(name) + " line is missing");
        return *line;
    }

    // Static and noreturn, so list and requiredLine need no return value after calling it.
    [[noreturn]] static void missing(const std::string& what) {
        throw SetupDatabaseError(package::message(databaseNotFoundMessage) + ": " + what);
    }

    package::TextLines lines_;
};

}  // namespace

// Each call consumes the next lines, so these calls must follow the database's section order.
// Lines after the media file list are ignored.
SetupDatabase parseSetupDatabase(std::string_view text) {
    SectionReader reader(text);
    SetupDatabase database;
    database.script.commandNames = reader.list("command");
    database.script.identifiers = reader.list("identifier");
    // Read in its third place but given to addList only after the last section has been read.
    std::vector<std::string> parameters = reader.list("parameter");
    database.script.flags = reader.list("flag");
    database.productCode = reader.value("product code");
    database.title = reader.value("title");
    database.pluginActions = reader.list("plug-in action");
    database.publisher = reader.value("publisher");
    database.contact = reader.value("contact");
    database.helpLink = reader.value("help link");
    database.updateLink = reader.value("update link");
    database.comments = reader.value("comments");
    database.script.commandMedia = reader.list("command media");
    database.mediaMode = reader.integer("media mode");
    database.componentSizes = reader.list("component size");
    database.revisionCode = reader.value("revision code");
    database.mediaFiles = reader.list("media file");
    database.script.parameters.addList(std::move(parameters));
    return database;
}

// The lists and values are copied into strings, so the file text is not needed after this call.
SetupDatabase readSetupDatabase(const std::string& windowsPath) {
    return parseSetupDatabase(platform::readFile(windowsPath));
}

}  // namespace script
