#pragma once
#include <memory>
#include <string_view>

#include "platform/security/secured_object.h"

namespace platform::security {

// The rights on a systemd unit: who may start, stop and restart it, as a polkit rules file of its
// own in the polkit rules folder (C:\etc\polkit-1\rules.d). A name without a unit suffix names
// "<name>.service". The unit does not have to exist yet. Nothing for a name systemd would not take
// as a unit name.
std::unique_ptr<SecuredObject> openServiceSecurity(std::string_view serviceName);

}  // namespace platform::security
