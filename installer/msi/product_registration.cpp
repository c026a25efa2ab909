#include "installer/msi/product_registration.h"

#include <cctype>

namespace installer {

namespace registry = platform::registry;

bool isProductCode(std::string_view text) {
    static constexpr std::string_view shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (shape[i] == 'X' ? !std::isxdigit(c) : text[i] != shape[i]) return false;
    }
    return true;
}

std::optional<ProductRegistration> findProductRegistration(std::string_view productCode) {
    const std::string keyPath = std::string(productsKey) + "\\" + std::string(productCode);
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        if (registry::keyExists(hive, keyPath)) return ProductRegistration{hive, keyPath};
    }
    return std::nullopt;
}

}  // namespace installer
