#pragma once
#include <string>

namespace platform::com {

// Loads a self-registering shared library by its absolute native path and calls its exported
// DllRegisterServer (registering) or DllUnregisterServer (extern "C" int32_t(void)). True when the
// export exists and returns 0; the library then stays loaded for the rest of the process, as the
// classes it registered may be used from it. Otherwise (also when it cannot be loaded) it is
// unloaded again and the answer is false. A relative path is refused, so that the loader's search
// path never decides which library runs.
bool callSelfRegistration(const std::string& nativePath, bool registering);

}  // namespace platform::com
