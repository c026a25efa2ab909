#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/com/self_registration.h"
#include "platform/com/type_library_registration.h"
#include "platform/file_utils.h"
#include "platform/program_start.h"
#include "platform/windows_path.h"
#include "script/actions/programs/program_action_handlers.h"

namespace script {
namespace {

// The extension of the file name, dot included ("" when it has none), upper-cased.
std::string upperCaseExtension(std::string_view windowsPath) {
    const std::string name = platform::fileNameOf(windowsPath);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : platform::asciiUpperCase(name.substr(dot));
}

// The absolute native path of a Windows path (a relative one is taken from the current folder).
std::optional<std::string> absoluteNativePath(std::string_view windowsPath) {
    auto native = platform::toNativePath(windowsPath);
    if (!native) return std::nullopt;
    return platform::toNativePath(platform::toWindowsPath(*native));
}

// Starts a server program with the switch that makes it register or unregister itself, without
// waiting for it. Only a Linux program (ELF or "#!") is started: a Windows server cannot register
// into this registry store, even where the system would hand it to an emulator.
bool startServerProgram(const std::string& nativePath, bool registering) {
    if (!platform::isDirectlyExecutableFile(nativePath)) return false;
    platform::ProgramStart request;
    request.program = nativePath;
    request.arguments = {registering ? "/regserver" : "/unregserver"};
    request.detached = true;
    platform::StartedProgram::start(request);
    return true;
}

bool registerLibrary(const std::string& file, bool registering) {
    const std::string extension = upperCaseExtension(file);
    if (extension == ".TLB") {
        if (!platform::fileExists(file)) return false;
        return registering ? platform::com::registerTypeLibrary(file) : platform::com::unregisterTypeLibrary(file);
    }
    auto native = absoluteNativePath(file);
    if (!native) return false;
    if (extension == ".EXE") return startServerProgram(*native, registering);
    return platform::com::callSelfRegistration(*native, registering);
}

}  // namespace

// Registers or unregisters a type library, a server program or a self-registering library;
// every failure is the answer "FALSE", never an error of the script.
void runRegisterLibrary(ActionContext& command) {
    const std::string file = command.path(1);
    const bool registering = command.flag(2);
    const std::string result = command.resultVariable(3);
    bool succeeded = false;
    try {
        succeeded = registerLibrary(file, registering);
    } catch (const std::exception&) {
        succeeded = false;
    }
    command.setResult(result, succeeded ? "TRUE" : "FALSE");
}

}  // namespace script
