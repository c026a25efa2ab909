#include "platform/display.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex providerMutex;
DisplayProvider currentProvider;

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

}  // namespace platform
