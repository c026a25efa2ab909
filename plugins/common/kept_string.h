#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "include/corvanta/plugin.h"

// The library's side of the two-call protocol: the first call keeps its string here and returns
// the length, the second copies it into the caller's buffer.
namespace plugins {

class KeptString {
public:
    // Keeps the text; its length, for the first call. A text too long for the 32-bit answer is
    // refused with -1.
    std::int32_t keep(std::string text);
    // The second call: copies the kept text with its terminator into the buffer and returns 0;
    // with `forget` the kept text is dropped afterwards.
    std::int32_t deliver(char* buffer, bool forget);

private:
    std::mutex mutex_;
    std::string text_;
};

// Runs the body of an export; an exception never leaves the library: it gives `failed`.
template <typename Result, typename Body>
Result guardedExport(Result failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

}  // namespace plugins
