#include "script/executor/executor_commands.h"

#include "platform/ascii_text.h"

namespace script {

void setVariable(ActionContext& command) {
    VariableStore& variables = command.variables();
    const std::string written = command.text(1);
    const std::string stripped = stripReference(written);
    const std::string name = stripped.empty() ? written : stripped;
    if (!variables.isDefined(name)) variables.define(platform::asciiUpperCase(name), "");
    const std::string value = command.substituted(2);
    variables.set(name, value);

    const std::string upperName = platform::asciiUpperCase(name);
    RunEnvironment& environment = command.session().environment;
    if (upperName == "LOGGED") environment.logPath = value;
    if (upperName == "SILENT") environment.silent = textToBoolean(value);
}

void selectWebMediaBlock(ActionContext& command) {
    command.state().webMediaBlock =
        WebMediaBlock{command.substituted(2), command.session().dataFolder + command.text(1) + ".7zip"};
}

}  // namespace script
