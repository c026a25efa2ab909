#include "installer/msi/string_result.h"

#include <algorithm>
#include <cstring>

namespace installer::msi {

MSI_UINT returnString(std::string_view text, char* value, MSI_UINT* valueLength) {
    if (!valueLength) return MSI_ERROR_SUCCESS;
    const MSI_UINT capacity = *valueLength;
    *valueLength = static_cast<MSI_UINT>(text.size());
    if (!value) return MSI_ERROR_SUCCESS;  // a length query
    if (capacity > 0) {
        const std::size_t copied = std::min<std::size_t>(text.size(), capacity - 1);
        std::memcpy(value, text.data(), copied);
        value[copied] = '\0';
    }
    return text.size() < capacity ? MSI_ERROR_SUCCESS : MSI_ERROR_MORE_DATA;
}

}  // namespace installer::msi
