/*
 * Holds one string per instance behind a mutex so an export's two calls can hand it over: keep
 * stores the text and returns its length, deliver later copies it out.
 */
#include "plugins/common/kept_string.h"

#include <cstring>
#include <limits>

namespace plugins {

std::int32_t KeptString::keep(std::string text) {
    const std::lock_guard lock(mutex_);
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        text_.clear();
        return CORVANTA_NO_RESULT;
    }
    text_ = std::move(text);
    return static_cast<std::int32_t>(text_.size());
}

std::int32_t KeptString::deliver(char* buffer, bool forget) {
    const std::lock_guard lock(mutex_);
    // The buffer must have room for the length keep returned plus one byte, since size() + 1
    // copies the terminator too.
    std::memcpy(buffer, text_.c_str(), text_.size() + 1);
    if (forget) text_.clear();
    return 0;
}

}  // namespace plugins
