#include "tools/kelpack/dialog_forms.h"

#include <algorithm>
#include <cctype>

#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/form_error.h"
#include "dialogs/dfm/text_form.h"
#include "script/executor/command_entries.h"
#include "tools/kelpack/native_files.h"
#include "tools/kelpack/pack_error.h"

namespace kelpack {

namespace fs = std::filesystem;

namespace {

constexpr const char* displayDialogAction = "Display Dialog";

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool hasForm(const std::vector<DialogForm>& forms, const std::string& dialog) {
    const std::string wanted = lowerCase(dialog);
    return std::any_of(forms.begin(), forms.end(),
                       [&](const DialogForm& form) { return lowerCase(form.name) == wanted; });
}

DialogForm convertForm(const fs::path& textFile) {
    const std::string name = textFile.stem().string();
    const std::string displayName = "forms/" + textFile.filename().string();
    DialogForm form{name, {}, {}};
    try {
        const dfm::Component root = dfm::readTextForm(readNativeFile(textFile), displayName);
        form.binary = dfm::writeBinaryForm(root, dfm::resourceHeaderFor(root));
    } catch (const dfm::FormError& error) {
        throw PackError(error.what());
    }
    const fs::path rulesFile = textFile.parent_path() / (name + ".kelf");
    if (fs::is_regular_file(rulesFile)) form.rules = readNativeFile(rulesFile);
    return form;
}

// The names in `folder`, in lower case.
std::vector<std::string> lowerCaseEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(lowerCase(entry.path().filename().string()));
    return names;
}

}  // namespace

std::vector<DialogForm> convertDialogForms(const fs::path& formsFolder) {
    std::vector<fs::path> textFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(formsFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") textFiles.push_back(entry.path());
    std::sort(textFiles.begin(), textFiles.end());

    std::vector<DialogForm> forms;
    for (const fs::path& textFile : textFiles) forms.push_back(convertForm(textFile));
    return forms;
}

void writeDialogForms(const std::vector<DialogForm>& forms, const fs::path& folder) {
    std::vector<std::string> taken = lowerCaseEntries(folder);
    for (const DialogForm& form : forms) {
        for (const std::string& fileName : {form.name + ".dfm", form.name + ".dfm.kelf"}) {
            const std::string key = lowerCase(fileName);
            if (std::find(taken.begin(), taken.end(), key) != taken.end())
                throw PackError("forms/" + form.name + ".txt becomes " + fileName +
                                ", which another support file or form already names");
            taken.push_back(key);
        }
        writeNativeFile(folder / (form.name + ".dfm"), form.binary);
        writeNativeFile(folder / (form.name + ".dfm.kelf"), form.rules);
    }
}

std::vector<std::string> missingDialogWarnings(const script::SetupDatabase& database, const CommandPlace& placeOf,
                                               const std::vector<DialogForm>& forms) {
    std::vector<std::string> warnings;
    const script::ScriptModel& script = database.script;
    for (std::size_t position = 0; position < script.commandCount(); ++position) {
        if (script.commandNames[position] != displayDialogAction || script::isSwitchedOff(script, position)) continue;
        const std::string dialog = script::parameterOf(script, position, 1);
        if (hasForm(forms, dialog)) continue;
        warnings.push_back(placeOf(position) + ": warning: the dialog \"" + dialog + "\" has no form in forms/; " +
                           "the setup program will not find " + dialog + ".dfm");
    }
    return warnings;
}

}  // namespace kelpack
