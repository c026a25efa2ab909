// A self-registering library whose registration succeeds: each call appends its name to the file
// named by CORVANTA_TEST_SELFREG_MARKER.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

void record(const char* call) {
    if (const char* marker = std::getenv("CORVANTA_TEST_SELFREG_MARKER")) std::ofstream(marker, std::ios::app) << call << '\n';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t DllRegisterServer() {
    record("register");
    return 0;
}

extern "C" __attribute__((visibility("default"))) std::int32_t DllUnregisterServer() {
    record("unregister");
    return 0;
}
