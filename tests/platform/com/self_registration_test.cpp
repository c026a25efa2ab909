#include "platform/com/self_registration.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/sandbox.h"
#include "tests/support/test_files.h"

namespace {

using platform::com::callSelfRegistration;

bool isLoaded(const char* path) {
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

TEST(SelfRegistrationTest, ASucceedingLibraryIsCalledAndStaysLoaded) {
    testsupport::Sandbox sandbox;
    const std::string marker = sandbox.folder() + "/calls";
    sandbox.setEnv("CORVANTA_TEST_SELFREG_MARKER", marker);
    EXPECT_TRUE(callSelfRegistration(SELFREG_OK_LIBRARY, true));
    EXPECT_TRUE(callSelfRegistration(SELFREG_OK_LIBRARY, false));
    EXPECT_EQ(testsupport::readNativeFile(marker), "register\nunregister\n");
    EXPECT_TRUE(isLoaded(SELFREG_OK_LIBRARY));
}

TEST(SelfRegistrationTest, AFailingOrMissingRegistrationIsFalseAndUnloaded) {
    EXPECT_FALSE(callSelfRegistration(SELFREG_FAILS_LIBRARY, true)) << "returns E_FAIL";
    EXPECT_FALSE(callSelfRegistration(SELFREG_FAILS_LIBRARY, false)) << "has no DllUnregisterServer";
    EXPECT_FALSE(isLoaded(SELFREG_FAILS_LIBRARY));
    EXPECT_FALSE(callSelfRegistration("/nonexistent/library.dll", true));
    EXPECT_FALSE(callSelfRegistration("selfreg_ok.dll", true)) << "a relative path is refused";
}

}  // namespace
