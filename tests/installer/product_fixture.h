#pragma once
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/sandbox.h"

// A sandbox in which products can be registered as the installer service records them.
struct ProductFixture {
    testsupport::Sandbox sandbox;

    static constexpr const char* productCode = "{1A2B3C4D-2222-3333-4444-55555555EEEE}";
    static constexpr const char* packageCode = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

    static std::string productKey(const std::string& code = productCode) {
        return "SOFTWARE\\Halvecor\\Corvanta\\Installer\\Products\\" + code;
    }

    void registerProduct(platform::registry::Hive hive, std::uint32_t state, const std::string& package) const {
        namespace registry = platform::registry;
        registry::writeValue(hive, productKey(), "State", registry::Value::dword(state));
        registry::writeValue(hive, productKey(), "PackageCode", registry::Value::string(package));
        registry::writeValue(hive, productKey(), "ProductName", registry::Value::string("Sample Product"));
    }
};
