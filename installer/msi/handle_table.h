#pragma once
#include <memory>

#include "installer/msi/msi_api.h"

// The handles the installer service gives out (MSIHANDLE): each names one object the service keeps
// until the handle is closed. 0 is never a valid handle.
namespace installer::msi {

class HandleObject {
public:
    virtual ~HandleObject() = default;
};

MSI_UINT addHandle(std::unique_ptr<HandleObject> object);
// The object of a handle, or null for an unknown or closed handle. The pointer stays valid until
// the handle is closed.
HandleObject* findHandle(MSI_UINT handle);
template <typename Object>
Object* findHandleOf(MSI_UINT handle) {
    return dynamic_cast<Object*>(findHandle(handle));
}
// false for an unknown handle.
bool closeHandle(MSI_UINT handle);

}  // namespace installer::msi
