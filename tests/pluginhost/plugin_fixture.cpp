#include "tests/pluginhost/plugin_fixture.h"

#include <filesystem>

#include "platform/temp_folder.h"
#include "platform/windows_path.h"
#include "pluginhost/plugin_action.h"

std::string PluginFixture::workFolder() const { return platform::nativePathOrThrow(platform::tempFolder()) + "/kel1"; }

void PluginFixture::putInWorkFolder(const std::string& library, const std::string& name) const {
    std::filesystem::create_directories(workFolder());
    std::filesystem::copy_file(library, workFolder() + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

testsupport::ScriptBuilder::Run PluginFixture::run(const testsupport::ScriptBuilder& script, bool silent) const {
    testsupport::ScriptBuilder::Options options;
    options.silent = silent;
    options.hooks.runPlugin = pluginhost::pluginRunHandler();
    return script.run(sandbox, options);
}

testsupport::ScriptBuilder pluginScript(const std::string& parameterText, const std::string& libraries) {
    testsupport::ScriptBuilder script;
    script.pluginActions = {"Plug"};
    script.add("Set Variable", {"KEEP", "1"});
    script.add("Plug", {parameterText, libraries});
    script.add("Set Variable", {"AFTER", "done"});
    return script;
}
