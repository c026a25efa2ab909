// kelreg: queries, sets, deletes and exports keys of the registry stores.
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/registry/key_access.h"
#include "platform/registry/registry.h"
#include "tools/kelreg/arguments.h"
#include "tools/kelreg/reg_export.h"
#include "tools/kelreg/value_text.h"

namespace {

namespace registry = platform::registry;
using kelreg::UsageError;

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

constexpr const char* usage = R"(Usage:
  kelreg query <KEY> [<value name>]                lists the values and subkeys of a key, or one value
  kelreg set <KEY> <value name> <type> [<data>...] writes a value, creating the key
  kelreg delete <KEY> [<value name>]               deletes a value, or a key with all its subkeys
  kelreg export <KEY>                              prints a key and its subkeys as a .reg text
  kelreg acl <KEY>                                 prints the key's access list, one entry a line
  kelreg --help

KEY starts with a hive: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU), HKEY_CLASSES_ROOT
(HKCR), HKEY_USERS (HKU) or HKEY_CURRENT_CONFIG (HKCC), followed by \ and the key path.
A value name of "" or @ is the key's default value.
acl prints one line per entry, "<account>: read" or "full", marked inherited when new subkeys
get it too; a key without a list is open to everyone, an empty list lets nobody in. Lists restrict
processes that are not root.
Types and data:
  REG_SZ, REG_EXPAND_SZ   one text (none: the empty text)
  REG_DWORD, REG_QWORD    a decimal number, or hex with 0x
  REG_BINARY              hex bytes: 01ff, "01 ff" or 01,ff
  REG_MULTI_SZ            each data argument is one string
Exit status: 0 done, 1 failed (missing key or value, access denied, store error), 2 bad arguments.
)";

void expectArguments(const std::vector<std::string>& arguments, std::size_t least, std::size_t most) {
    if (arguments.size() < least || arguments.size() > most)
        throw UsageError("wrong number of arguments for \"" + arguments[0] + "\"");
}

void query(const std::vector<std::string>& arguments) {
    expectArguments(arguments, 2, 3);
    kelreg::KeyArgument key = kelreg::parseKey(arguments[1]);
    if (!registry::keyExists(key.hive, key.path))
        throw registry::RegistryError(registry::ErrorKind::NotFound, "Registry key not found: " + key.displayName);

    if (arguments.size() == 3) {
        std::string name = kelreg::parseValueName(arguments[2]);
        std::optional<registry::Value> value = registry::readValue(key.hive, key.path, name);
        if (!value)
            throw registry::RegistryError(registry::ErrorKind::NotFound,
                                          "Registry value not found: " + key.displayName + "\\" +
                                              (name.empty() ? "(Default)" : name));
        std::cout << key.displayName << "\n" << kelreg::valueLine(name, *value) << "\n";
        return;
    }
    // Everything is read before anything is printed, so a refused key prints only the error.
    std::string lines = key.displayName + "\n";
    for (const std::string& name : registry::valueNames(key.hive, key.path))
        if (std::optional<registry::Value> value = registry::readValue(key.hive, key.path, name))
            lines += kelreg::valueLine(name, *value) + "\n";
    std::vector<std::string> subkeys = registry::subkeyNames(key.hive, key.path);
    if (!subkeys.empty()) lines += "\n";
    for (const std::string& subkey : subkeys) lines += key.displayName + "\\" + subkey + "\n";
    std::cout << lines;
}

void set(const std::vector<std::string>& arguments) {
    if (arguments.size() < 4) throw UsageError("set needs a key, a value name and a type");
    kelreg::KeyArgument key = kelreg::parseKey(arguments[1]);
    registry::Value value =
        kelreg::parseValue(arguments[3], std::vector<std::string>(arguments.begin() + 4, arguments.end()));
    registry::writeValue(key.hive, key.path, kelreg::parseValueName(arguments[2]), value);
}

void remove(const std::vector<std::string>& arguments) {
    expectArguments(arguments, 2, 3);
    kelreg::KeyArgument key = kelreg::parseKey(arguments[1]);
    if (arguments.size() == 3) registry::deleteValue(key.hive, key.path, kelreg::parseValueName(arguments[2]));
    else registry::deleteKey(key.hive, key.path);
}

void exportText(const std::vector<std::string>& arguments) {
    expectArguments(arguments, 2, 2);
    std::cout << kelreg::exportKey(kelreg::parseKey(arguments[1]));
}

void printAccessList(const std::vector<std::string>& arguments) {
    expectArguments(arguments, 2, 2);
    kelreg::KeyArgument key = kelreg::parseKey(arguments[1]);
    const std::vector<std::string> lines = registry::keyAccessList(key.hive, key.path).describe();
    std::cout << key.displayName << "\n";
    for (const std::string& line : lines)
        std::cout << "    " << line << "\n";
}

int run(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usage;
        return 0;
    }
    if (command == "query") query(arguments);
    else if (command == "set") set(arguments);
    else if (command == "delete") remove(arguments);
    else if (command == "export") exportText(arguments);
    else if (command == "acl") printAccessList(arguments);
    else throw UsageError("unknown command \"" + command + "\"");
    std::cout.flush();
    if (!std::cout) throw platform::PlatformError("cannot write the output");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::cerr << usage;
        return exitUsage;
    }
    try {
        return run(arguments);
    } catch (const UsageError& error) {
        std::cerr << "kelreg: " << error.what() << "\n(kelreg --help shows the usage)\n";
        return exitUsage;
    } catch (const registry::RegistryError& error) {
        std::cerr << "kelreg: " << error.what() << "\n";
        return error.kind() == registry::ErrorKind::InvalidArgument ? exitUsage : exitFailed;
    } catch (const std::exception& error) {
        std::cerr << "kelreg: " << error.what() << "\n";
        return exitFailed;
    }
}
