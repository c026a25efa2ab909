#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The readable script file (script.txt): one command per block.
//
//   # a comment line ("#" in the first column)
//   Set Variable                    the action name, in the first column
//       GREETING                    parameter 1, indented
//       Hello from $TITLE$          parameter 2
//   -Comment                        a leading "-" switches the command off
//       not run
//
// A parameter line is indented with blanks or tabs; the indentation is removed and the rest is
// taken exactly. A "|" right after the indentation is removed too, so "|" alone is an empty
// parameter and "|  text" keeps its leading blanks. Blank lines are ignored.
namespace kelpack {

struct ScriptCommand {
    std::string name;
    std::vector<std::string> parameters;
    bool switchedOff = false;
    std::size_t line = 0;  // line of the action name in the script file
};

// Raises PackError naming `fileName` and the line for a parameter before the first command, a
// parameter or name "$" (it would end its list in the database) and a carriage return inside a line.
std::vector<ScriptCommand> parseScriptFile(std::string_view text, const std::string& fileName);

}  // namespace kelpack
