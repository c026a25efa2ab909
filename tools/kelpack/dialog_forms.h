#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "script/executor/setup_database.h"
#include "tools/kelpack/database_check.h"

// The project's dialogs: forms/N.txt (the text form of the dialog's form file) and forms/N.kelf
// (its rules file, optional). Each becomes N.dfm (the binary form file with its resource header)
// and N.dfm.kelf in the resource archive, so that the setup program finds them in its work folder.
namespace kelpack {

struct DialogForm {
    std::string name;    // N, as the form file is named
    std::string binary;  // the bytes of N.dfm
    std::string rules;   // the bytes of N.dfm.kelf; empty when the project has no N.kelf
};

// Converts every forms/*.txt below `formsFolder`, in name order. A text form mistake raises
// PackError "forms/N.txt:LINE:COL: message".
std::vector<DialogForm> convertDialogForms(const std::filesystem::path& formsFolder);

// Writes N.dfm and N.dfm.kelf of each form into `folder` (the staged resource files). A file
// already there under the same name, letter case ignored as the setup program's file look-ups
// ignore it, raises PackError.
void writeDialogForms(const std::vector<DialogForm>& forms, const std::filesystem::path& folder);

// One warning per active "Display Dialog" whose dialog has no form among `forms`.
std::vector<std::string> missingDialogWarnings(const script::SetupDatabase& database, const CommandPlace& placeOf,
                                               const std::vector<DialogForm>& forms);

}  // namespace kelpack
