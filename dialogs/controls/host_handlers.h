#pragma once
#include <string_view>

namespace dialogs {

// Whether a definition's event property may name this handler: the host's published handlers
// (Button1Click, Edit1Change ...), letter case ignored.
bool isHostHandler(std::string_view handlerName);

}  // namespace dialogs
