#pragma once
#include <span>
#include <string_view>

namespace script {

// An action whose change the installer package carries out: it acts only by switching on its
// change and forwarding its parameter values as properties of the package.
struct DeferredChangeAction {
    std::string_view name;
    std::string_view keyPrefix;
    int keyParameters;                        // leading parameters that form the change key
    std::span<const int> exportedParameters;  // exported as parameter properties _1, _2, ...
    bool fetchesWebMedia;                     // needs its media folder with web media
};

// The sixteen deferred change actions.
std::span<const DeferredChangeAction> deferredChangeActions();
// The action of that exact name; null for any other action.
const DeferredChangeAction* findDeferredChangeAction(std::string_view name);

}  // namespace script
