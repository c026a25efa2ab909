#pragma once
#include <memory>
#include <string>

#include "platform/security/access_list.h"

namespace platform::security {

// An object whose access list can be read and written, on the Linux service that keeps its rights.
class SecuredObject {
public:
    virtual ~SecuredObject() = default;
    // The object's list as it stands; throws PlatformError naming the object when it cannot be read.
    virtual AccessList accessList() = 0;
    // Makes the object's rights what the list says; throws PlatformError naming the object and what
    // failed.
    virtual void setAccessList(const AccessList& list) = 0;
};

}  // namespace platform::security
