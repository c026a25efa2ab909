#include "platform/registry/key_security.h"

#include <array>
#include <optional>
#include <string>

#include "platform/ascii_text.h"
#include "platform/registry/key_access.h"
#include "platform/registry/registry.h"

namespace platform::registry {
namespace {

struct RootSpellings {
    Hive hive;
    std::array<std::string_view, 3> names;  // an unused place stays empty
};

constexpr std::array<RootSpellings, 5> rootSpellings{{
    {Hive::LocalMachine, {"LOCAL_MACHINE", "HKLM", "MACHINE"}},
    {Hive::Users, {"USERS", "HKU", ""}},
    {Hive::CurrentUser, {"CURRENT_USER", "HKCU", "USER"}},
    {Hive::CurrentConfig, {"CURRENT_CONFIG", "HKCC", "CONFIG"}},
    {Hive::ClassesRoot, {"CLASSES_ROOT", "HKCR", "CLASSES"}},
}};

std::optional<Hive> hiveOfRoot(std::string_view root) {
    constexpr std::string_view prefix = "HKEY_";
    if (root.size() > prefix.size() && equalsIgnoringCase(root.substr(0, prefix.size()), prefix))
        root.remove_prefix(prefix.size());
    for (const RootSpellings& spellings : rootSpellings)
        for (std::string_view name : spellings.names)
            if (!name.empty() && equalsIgnoringCase(root, name)) return spellings.hive;
    return std::nullopt;
}

class RegistryKeySecurity : public security::SecuredObject {
public:
    RegistryKeySecurity(Hive hive, std::string keyPath) : hive_(hive), keyPath_(std::move(keyPath)) {}

    security::AccessList accessList() override { return keyAccessList(hive_, keyPath_); }
    void setAccessList(const security::AccessList& list) override { setKeyAccessList(hive_, keyPath_, list); }

private:
    Hive hive_;
    std::string keyPath_;
};

}  // namespace

std::unique_ptr<security::SecuredObject> openRegistryKeySecurity(std::string_view keyName) {
    const std::size_t backslash = keyName.find('\\');
    const std::optional<Hive> hive = hiveOfRoot(keyName.substr(0, backslash));
    if (!hive) return nullptr;
    std::string keyPath(backslash == std::string_view::npos ? std::string_view() : keyName.substr(backslash + 1));
    try {
        if (!keyExists(*hive, keyPath)) return nullptr;
    } catch (const RegistryError& error) {
        if (error.kind() == ErrorKind::InvalidArgument) return nullptr;  // a name no key can have
        throw;
    }
    return std::make_unique<RegistryKeySecurity>(*hive, std::move(keyPath));
}

}  // namespace platform::registry
