#include "platform/environment.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/ascii_text.h"

namespace platform {

std::optional<std::string> environmentVariable(std::string_view name) {
    if (name.empty() || name.find('=') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (const char* exact = std::getenv(std::string(name).c_str())) return std::string(exact);
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view line(*entry);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equalsIgnoringCase(line.substr(0, equals), name))
            return std::string(line.substr(equals + 1));
    }
    return std::nullopt;
}

void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

std::optional<std::string> expandEnvironmentStrings(std::string_view text, std::size_t capacity) {
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t percent = text.find('%', position);
        if (percent == std::string_view::npos) {
            result.append(text.substr(position));
            break;
        }
        result.append(text.substr(position, percent - position));
        const std::size_t closing = text.find('%', percent + 1);
        if (closing != std::string_view::npos) {
            if (auto value = environmentVariable(text.substr(percent + 1, closing - percent - 1))) {
                result.append(*value);
                position = closing + 1;
                if (result.size() >= capacity) return std::nullopt;
                continue;
            }
        }
        result.push_back('%');
        position = percent + 1;
    }
    if (result.size() >= capacity) return std::nullopt;
    return result;
}

}  // namespace platform
