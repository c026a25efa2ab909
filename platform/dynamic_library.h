#pragma once
#include <string>

namespace platform {

// A shared library loaded by path; unloaded when the object goes.
class DynamicLibrary {
public:
    // Throws PlatformError naming the library and the loader's reason when it cannot be loaded.
    explicit DynamicLibrary(const std::string& nativePath);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The exported symbol's address, or nullptr when the library has no such export.
    void* symbol(const std::string& name) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace platform
