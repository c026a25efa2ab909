#include "script/actions/components/size_format.h"

#include "package/messages.h"

namespace script {
namespace {

constexpr std::int64_t kilobytesFrom = 1048576;
constexpr std::int64_t megabytesFrom = 1073741824;
constexpr int bytesMessage = 6;
constexpr int kilobytesMessage = 7;
constexpr int megabytesMessage = 8;

std::string groupDigits(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string formatSize(std::int64_t bytes) {
    if (bytes < kilobytesFrom) {
        // The magnitude is taken in unsigned arithmetic so that the smallest 64-bit count works too.
        const std::uint64_t magnitude = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
        return (bytes < 0 ? "-" : "") + groupDigits(magnitude) + " " + package::message(bytesMessage);
    }
    if (bytes < megabytesFrom) return groupDigits(bytes / 1024) + " " + package::message(kilobytesMessage);
    return groupDigits(bytes / 1048576) + " " + package::message(megabytesMessage);
}

}  // namespace script
