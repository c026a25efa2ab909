#include "installer/msi/handle_table.h"

#include <map>
#include <mutex>

namespace installer::msi {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::map<MSI_UINT, std::unique_ptr<HandleObject>> objects;
    MSI_UINT next = 1;
};

HandleTable& table() {
    static HandleTable handles;
    return handles;
}

}  // namespace

MSI_UINT addHandle(std::unique_ptr<HandleObject> object) {
    HandleTable& handles = table();
    const std::lock_guard<std::mutex> guard(handles.mutex);
    while (handles.next == 0 || handles.objects.count(handles.next)) ++handles.next;
    const MSI_UINT handle = handles.next++;
    handles.objects.emplace(handle, std::move(object));
    return handle;
}

HandleObject* findHandle(MSI_UINT handle) {
    HandleTable& handles = table();
    const std::lock_guard<std::mutex> guard(handles.mutex);
    const auto found = handles.objects.find(handle);
    return found == handles.objects.end() ? nullptr : found->second.get();
}

bool closeHandle(MSI_UINT handle) {
    std::unique_ptr<HandleObject> closed;
    HandleTable& handles = table();
    {
        const std::lock_guard<std::mutex> guard(handles.mutex);
        const auto found = handles.objects.find(handle);
        if (found == handles.objects.end()) return false;
        closed = std::move(found->second);
        handles.objects.erase(found);
    }
    return true;  // the object goes outside the lock: closing a database may take a while
}

}  // namespace installer::msi
