#include "archive/password_source.h"

#include <array>
#include <cstring>

namespace kel {
namespace {

constexpr int maximumCallbackAnswers = 3;

// Clears a buffer that held a password in a way the compiler cannot drop.
void wipe(char* buffer, std::size_t size) {
    volatile char* bytes = buffer;
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

}  // namespace

PasswordSource::PasswordSource(const char* given, KelPasswordCallback callback)
    : current_(given ? given : ""), callback_(callback) {}

bool PasswordSource::next() {
    if (!callback_ || asked_ >= maximumCallbackAnswers) return false;
    ++asked_;
    std::array<char, KEL_PASSWORD_CAPACITY> buffer{};
    int32_t answer = callback_(buffer.data());
    buffer.back() = '\0';
    bool supplied = answer == 1;
    if (supplied) current_.assign(buffer.data(), std::strlen(buffer.data()));
    wipe(buffer.data(), buffer.size());
    return supplied;
}

}  // namespace kel
