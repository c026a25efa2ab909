#pragma once
#include <exception>

namespace script {

// Runs `action`, swallowing every failure: for the actions that report nothing (the web server,
// share and access-control actions).
template <class Action>
void ignoringFailures(Action&& action) {
    try {
        action();
    } catch (const std::exception&) {
    }
}

}  // namespace script
