#include "platform/display.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex providerMutex;
DisplayProvider currentProvider;

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

void setDisplayProvider(DisplayProvider provider) {
    std::lock_guard lock(providerMutex);
    currentProvider = std::move(provider);
}

DisplayFacts primaryDisplay() {
    DisplayProvider provider;
    {
        std::lock_guard lock(providerMutex);
        provider = currentProvider;
    }
    return provider ? provider() : DisplayFacts{};
}

bool displayAvailable() {
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY") || environmentSet("QT_QPA_PLATFORM");
}

}  // namespace platform
