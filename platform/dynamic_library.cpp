#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include "platform/platform_error.h"

namespace platform {

DynamicLibrary::DynamicLibrary(const std::string& nativePath) : path_(nativePath) {
    handle_ = ::dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = ::dlerror();
        throw PlatformError("Unable to load library " + nativePath + ": " + (reason ? reason : "unknown error"));
    }
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* DynamicLibrary::symbol(const std::string& name) const { return ::dlsym(handle_, name.c_str()); }

}  // namespace platform
