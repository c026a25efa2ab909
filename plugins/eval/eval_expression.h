#pragma once
#include <string_view>

// The expression language of the Eval plug-in, shared by its editor's syntax check and its
// run-time evaluation.
//
//   command     eval-token { bool-operator eval-token }, applied strictly from left to right
//   bool-op     "and" or "or" (lower case), followed by a blank or a double quote
//   eval-token  "(" command ")" or comparison
//   comparison  literal operator literal; operator one of = <> <= < >= >
//   literal     "..." with "" standing for one double quote
//
// Blanks (spaces only) separate tokens. Literals compare as byte strings, case-sensitive, with
// no numeric comparison: "10" < "9".
namespace plugins::eval {

enum class Outcome { True, False, Error };

// Evaluates "(" + expression + ")" as an eval-token; text left over after it is an error.
Outcome evaluate(std::string_view expression);

// "TRUE", "FALSE" or "ERROR".
const char* outcomeText(Outcome outcome);

}  // namespace plugins::eval
