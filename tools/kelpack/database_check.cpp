#include "tools/kelpack/database_check.h"

#include "script/executor/compiler.h"
#include "script/executor/guid_text.h"
#include "script/executor/label_table.h"
#include "script/executor/script_error.h"
#include "script/executor/setup_database_reader.h"
#include "script/executor/variable_store.h"
#include "tools/kelpack/known_actions.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/project_file.h"

namespace kelpack {
namespace {

void checkParallelLists(const script::ScriptModel& script, const std::string& sourceName) {
    const std::size_t commands = script.commandNames.size();
    const auto check = [&](std::size_t entries, const char* list) {
        if (entries != commands)
            throw PackError(sourceName + ": the " + list + " list has " + std::to_string(entries) +
                            " entries, the command list " + std::to_string(commands));
    };
    check(script.identifiers.size(), "identifier");
    check(script.flags.size(), "flag");
    check(script.commandMedia.size(), "command media");
}

void checkGuid(const std::string& value, const char* what, const std::string& sourceName) {
    if (!script::isBracedGuid(value))
        throw PackError(sourceName + ": the " + std::string(what) + " \"" + value + "\" is not a GUID in braces");
}

}  // namespace

script::SetupDatabase checkDatabase(const std::string& text, const std::string& sourceName, const CommandPlace& placeOf) {
    script::SetupDatabase database;
    try {
        database = script::parseSetupDatabase(text);
    } catch (const script::SetupDatabaseError& error) {
        throw PackError(sourceName + ": " + error.what());
    }
    checkParallelLists(database.script, sourceName);
    checkGuid(database.productCode, "product code", sourceName);
    checkGuid(database.revisionCode, "revision code", sourceName);
    if (database.title.empty())
        throw PackError(sourceName + ": the title is empty; the installer package needs a product name");

    script::VariableStore variables;
    script::LabelTable labels;
    script::CompileResult result;
    try {
        result = script::compileScript(database.script, variables, labels);
    } catch (const script::ScriptError& error) {
        throw PackError(sourceName + ": the script cannot be compiled: " + error.what());
    }
    if (!result.succeeded()) throw PackError(placeOf(static_cast<std::size_t>(result.position)) + ": " + result.message);
    return database;
}

std::vector<std::string> unknownActionWarnings(const script::SetupDatabase& database, const CommandPlace& placeOf) {
    std::vector<std::string> warnings;
    const script::ScriptModel& script = database.script;
    for (std::size_t position = 0; position < script.commandCount(); ++position) {
        const std::string& name = script.commandNames[position];
        if (script.flags[position] == "C" || database.isPluginAction(name) || isBuiltInAction(name)) continue;
        warnings.push_back(placeOf(position) + ": warning: \"" + name +
                           "\" is neither a built-in action nor a plug-in action; the command will do nothing");
    }
    return warnings;
}

}  // namespace kelpack
