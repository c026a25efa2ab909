#include "pluginhost/two_call_protocol.h"

#include <cstring>
#include <exception>
#include <vector>

namespace pluginhost {
namespace {

std::string exceptionText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception that is no std::exception";
    }
}

}  // namespace

TwoCallOutcome fetchTwoCallString(const std::function<std::int32_t(char* buffer)>& call) {
    std::int32_t length = -1;
    try {
        length = call(nullptr);
    } catch (...) {
        return {std::nullopt, "the first call raised an error: " + exceptionText(std::current_exception())};
    }
    if (length == -1) return {};
    if (length < 0 || static_cast<std::size_t>(length) > maxPluginTextLength)
        return {std::nullopt, "the first call returned the impossible length " + std::to_string(length)};

    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    try {
        call(buffer.data());
    } catch (...) {
        // The buffer's content at this moment is the result.
    }
    buffer.back() = '\0';
    return {std::string(buffer.data(), std::strlen(buffer.data())), {}};
}

}  // namespace pluginhost
