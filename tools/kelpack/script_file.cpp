/*
 * Turns script text into ScriptCommands in one pass. An unindented line starts a new command, and
 * each indented line after it is added as a parameter of the latest command, so parameters keep
 * their order in the file. Every error names the file and the line.
 */
#include "tools/kelpack/script_file.h"

#include "package/text_lines.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/source_text.h"

namespace kelpack {

std::vector<ScriptCommand> parseScriptFile(std::string_view text, const std::string& fileName) {
    std::vector<ScriptCommand> commands;
    package::TextLines lines(withoutByteOrderMark(text));
    while (const auto next = lines.next()) {
        const std::string_view line = *next;
        const std::size_t number = lines.lineNumber();
        if (holdsLineBreak(line))
            throw errorAt(fileName, number, "a carriage return inside the line; lines end with LF or CR LF");
        // "#" marks a comment only in the first column, so an indented "#" line is a parameter.
        if (trimBlanks(line).empty() || line.front() == '#') continue;

        if (isBlank(line.front())) {
            if (commands.empty()) throw errorAt(fileName, number, "a parameter line before the first command");
            std::string_view parameter = line;
            while (!parameter.empty() && isBlank(parameter.front())) parameter.remove_prefix(1);
            if (!parameter.empty() && parameter.front() == '|') parameter.remove_prefix(1);
            if (parameter == "$")
                throw errorAt(fileName, number, "a parameter cannot be \"$\": that line ends the parameter list");
            commands.back().parameters.emplace_back(parameter);
            continue;
        }

        ScriptCommand command;
        command.line = number;
        std::string_view name = line;
        // The "-" must be in the first column. Blanks after it are trimmed, so "- Comment" gives
        // the name "Comment".
        if (name.front() == '-') {
            command.switchedOff = true;
            name.remove_prefix(1);
        }
        name = trimBlanks(name);
        if (name.empty()) throw errorAt(fileName, number, "an action name is missing after \"-\"");
        if (name == "$") throw errorAt(fileName, number, "an action cannot be named \"$\"");
        command.name = name;
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace kelpack
