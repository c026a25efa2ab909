/*
 * Writes and removes the classes-store keys for a type library file. Before any key is touched,
 * the file is found by its Windows path, parsed with readTypeLibrary, and its system kind mapped
 * to a platform key name. Registration writes the version key with its help string, FLAGS and
 * HELPDIR, the file path under the locale and platform key, and an Interface key for each
 * automation interface. Unregistration removes the platform key, then each parent only once
 * nothing else hangs below it. Each change runs inside one registry transaction that is committed
 * only when the change succeeds.
 */
#include "platform/com/type_library_registration.h"

#include <cstdio>
#include <string>

#include "platform/ascii_text.h"
#include "platform/com/type_library.h"
#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "platform/windows_path.h"

namespace platform::com {
namespace {

using registry::Hive;
using registry::Value;

// The marshallers Windows names for automation interfaces and for pure dispatch interfaces.
constexpr const char* automationProxy = "{00020424-0000-0000-C000-000000000046}";
constexpr const char* dispatchProxy = "{00020420-0000-0000-C000-000000000046}";

// Lower-case hexadecimal without padding: version 1.10 gives "1.a", and lcid 0x409 gives "409".
std::string hex(unsigned number) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", number);
    return text;
}

std::string versionText(const TypeLibraryFacts& library) { return hex(library.major) + "." + hex(library.minor); }
std::string versionKey(const TypeLibraryFacts& library) {
    return "TypeLib\\" + library.libid + "\\" + versionText(library);
}
std::string localeKey(const TypeLibraryFacts& library) { return versionKey(library) + "\\" + hex(library.lcid); }
std::string interfaceKey(const TypeLibraryInterface& type) { return "Interface\\" + type.iid; }

// mac and unknown kinds have no name here, so readLibraryFile refuses such libraries.
std::optional<std::string> systemKindName(int systemKind) {
    switch (systemKind) {
        case win16: return "win16";
        case win32: return "win32";
        case win64: return "win64";
        default: return std::nullopt;
    }
}

// Dispatch types always get Interface keys; other interfaces only when marked dual or
// oleautomation.
bool registeredForAutomation(const TypeLibraryInterface& type) {
    return type.kind == dispatchKind || (type.flags & (dualFlag | oleAutomationFlag)) != 0;
}

void setDefault(std::string_view key, std::string_view text) {
    registry::writeValue(Hive::ClassesRoot, key, "", Value::string(text));
}

std::string defaultText(std::string_view key, std::string_view valueName = "") {
    auto value = registry::readValue(Hive::ClassesRoot, key, valueName);
    return value ? value->asString() : std::string();
}

void deleteKeyWhenEmpty(std::string_view key) {
    // Deletes only a key with no subkeys and no values, so a key that another version or locale
    // still uses stays.
    if (registry::subkeyNames(Hive::ClassesRoot, key).empty() && registry::valueNames(Hive::ClassesRoot, key).empty())
        registry::deleteKey(Hive::ClassesRoot, key);
}

// The version key holds FLAGS, HELPDIR and one key per registered locale.
bool hasLocaleKeys(std::string_view key) {
    // Names are compared ignoring case, as registry key names are; any subkey other than FLAGS and
    // HELPDIR counts as a locale.
    for (const std::string& name : registry::subkeyNames(Hive::ClassesRoot, key))
        if (!equalsIgnoringCase(name, "FLAGS") && !equalsIgnoringCase(name, "HELPDIR")) return true;
    return false;
}

struct ReadLibrary {
    TypeLibraryFacts facts;
    std::string platformName;
    std::string fullPath;  // Windows path
};

std::optional<ReadLibrary> readLibraryFile(std::string_view windowsPath) {
    // The registered path is the Windows form rebuilt from the native path, not the caller's text.
    auto nativePath = toNativePath(windowsPath);
    if (!nativePath) return std::nullopt;
    const std::string fullPath = toWindowsPath(*nativePath);
    auto facts = readTypeLibrary(readFile(fullPath));
    if (!facts) return std::nullopt;
    auto platformName = systemKindName(facts->systemKind);
    if (!platformName) return std::nullopt;
    return ReadLibrary{std::move(*facts), std::move(*platformName), fullPath};
}

void writeKeys(const ReadLibrary& read) {
    const TypeLibraryFacts& library = read.facts;
    const std::string version = versionKey(library);
    // For version 2.1, lcid 0 and win32, the file path lands under TypeLib\{libid}\2.1\0\win32.
    setDefault(version, library.helpString);
    setDefault(localeKey(library) + "\\" + read.platformName, read.fullPath);
    setDefault(version + "\\FLAGS", std::to_string(library.libraryFlags));
    setDefault(version + "\\HELPDIR", folderOf(library.helpFile));
    for (const TypeLibraryInterface& type : library.interfaces) {
        if (!registeredForAutomation(type)) continue;
        const std::string key = interfaceKey(type);
        // A dispatch type that is not dual gets the dispatch marshaller; dual dispatch types and
        // flagged interfaces get the automation one.
        const char* proxy = type.kind == dispatchKind && !(type.flags & dualFlag) ? dispatchProxy : automationProxy;
        setDefault(key, type.name);
        setDefault(key + "\\ProxyStubClsid", proxy);
        setDefault(key + "\\ProxyStubClsid32", proxy);
        setDefault(key + "\\TypeLib", library.libid);
        // removeKeys compares this Version value before it deletes an Interface key.
        registry::writeValue(Hive::ClassesRoot, key + "\\TypeLib", "Version", Value::string(versionText(library)));
    }
}

bool removeKeys(const ReadLibrary& read) {
    const TypeLibraryFacts& library = read.facts;
    const std::string platformKey = localeKey(library) + "\\" + read.platformName;
    // With nothing registered for this locale and platform, the change fails and the transaction
    // is never committed.
    if (!registry::keyExists(Hive::ClassesRoot, platformKey)) return false;
    registry::deleteKey(Hive::ClassesRoot, platformKey);
    deleteKeyWhenEmpty(localeKey(library));
    // Another locale or system kind of this version still uses the interface keys.
    if (hasLocaleKeys(versionKey(library))) return true;
    registry::deleteKey(Hive::ClassesRoot, versionKey(library));
    deleteKeyWhenEmpty("TypeLib\\" + library.libid);
    for (const TypeLibraryInterface& type : library.interfaces) {
        const std::string key = interfaceKey(type);
        if (!registeredForAutomation(type) || !registry::keyExists(Hive::ClassesRoot, key)) continue;
        // An Interface key is deleted only while it still names this libid and version, so a key
        // that another library registered since then stays.
        if (equalsIgnoringCase(defaultText(key + "\\TypeLib"), library.libid) &&
            equalsIgnoringCase(defaultText(key + "\\TypeLib", "Version"), versionText(library)))
            registry::deleteKey(Hive::ClassesRoot, key);
    }
    return true;
}

// Runs a change of the classes store as one transaction: true when it committed.
template <typename Change>
bool inTransaction(std::string_view windowsPath, Change change) {
    // Reading happens inside the try, so a PlatformError from file or registry access becomes
    // false; when the change returns false or throws, commit is never reached.
    try {
        auto read = readLibraryFile(windowsPath);
        if (!read) return false;
        registry::Transaction transaction(Hive::ClassesRoot);
        if (!change(*read)) return false;
        transaction.commit();
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

}  // namespace

bool registerTypeLibrary(std::string_view windowsPath) {
    return inTransaction(windowsPath, [](const ReadLibrary& read) {
        writeKeys(read);
        return true;
    });
}

bool unregisterTypeLibrary(std::string_view windowsPath) { return inTransaction(windowsPath, removeKeys); }

}  // namespace platform::com
