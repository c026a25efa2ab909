// A self-registering library whose registration fails (E_FAIL) and that cannot unregister at all.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    return static_cast<std::int32_t>(0x80004005u);
}
