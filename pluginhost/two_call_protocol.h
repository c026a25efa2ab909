#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The caller's side of the two-call protocol of the plug-in exports: a first call without buffer
// gives a length (or -1), a second call fills a buffer of that length + 1 that the caller owns.
namespace pluginhost {

// A length above this is taken for a broken plug-in rather than allocated.
constexpr std::size_t maxPluginTextLength = std::size_t{256} << 20;

struct TwoCallOutcome {
    std::optional<std::string> text;  // none: -1, or the first call failed
    std::string failure;              // why the first call gave no text; empty for -1
};

// Runs one round: call(nullptr), then call(buffer). The first call is guarded: an exception, a
// negative length other than -1 or a length above maxPluginTextLength gives no text. The second
// call is guarded too, but its errors are ignored: the buffer (zero-filled before the call) is
// taken as it stands, up to its first zero byte.
TwoCallOutcome fetchTwoCallString(const std::function<std::int32_t(char* buffer)>& call);

}  // namespace pluginhost
