#include <gtest/gtest.h>

#include "package/installer_binding.h"
#include "tests/installer/product_fixture.h"

namespace registry = platform::registry;

namespace {

class InstallerBinding : public ::testing::Test, protected ProductFixture {};

TEST_F(InstallerBinding, ProductStateFollowsTheRegistration) {
    EXPECT_EQ(package::queryProductState(productCode), INSTALLSTATE_UNKNOWN);
    registerProduct(registry::Hive::LocalMachine, INSTALLSTATE_DEFAULT, packageCode);
    EXPECT_EQ(package::queryProductState(productCode), INSTALLSTATE_DEFAULT);
    // Product codes compare without regard to letter case, as GUIDs do.
    EXPECT_EQ(package::queryProductState("{1a2b3c4d-2222-3333-4444-55555555eeee}"), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(package::queryProductState("not a product code"), INSTALLSTATE_INVALIDARG);
}

TEST_F(InstallerBinding, PerUserRegistrationIsFoundFirst) {
    registerProduct(registry::Hive::LocalMachine, INSTALLSTATE_DEFAULT, packageCode);
    registerProduct(registry::Hive::CurrentUser, INSTALLSTATE_ADVERTISED, packageCode);
    EXPECT_EQ(package::queryProductState(productCode), INSTALLSTATE_ADVERTISED);
}

TEST_F(InstallerBinding, ProductInfoFollowsTheBufferProtocol) {
    const auto getInfo = package::installerFunction<MsiGetProductInfoAFunction>("MsiGetProductInfoA");
    char buffer[64];
    MSI_UINT length = sizeof buffer;
    EXPECT_EQ(getInfo(productCode, "PackageCode", buffer, &length), MSI_ERROR_UNKNOWN_PRODUCT);

    registerProduct(registry::Hive::LocalMachine, INSTALLSTATE_DEFAULT, packageCode);
    length = sizeof buffer;
    ASSERT_EQ(getInfo(productCode, "PackageCode", buffer, &length), MSI_ERROR_SUCCESS);
    EXPECT_STREQ(buffer, packageCode);
    EXPECT_EQ(length, 38u);

    MSI_UINT needed = 0;
    EXPECT_EQ(getInfo(productCode, "PackageCode", nullptr, &needed), MSI_ERROR_SUCCESS);
    EXPECT_EQ(needed, 38u);

    length = 10;  // room for 9 characters and the terminator
    EXPECT_EQ(getInfo(productCode, "PackageCode", buffer, &length), MSI_ERROR_MORE_DATA);
    EXPECT_EQ(length, 38u);
    EXPECT_STREQ(buffer, "{AAAAAAAA");

    length = sizeof buffer;
    EXPECT_EQ(getInfo(productCode, "NoSuchProperty", buffer, &length), MSI_ERROR_UNKNOWN_PROPERTY);
    EXPECT_EQ(getInfo("{bad}", "PackageCode", buffer, &length), MSI_ERROR_INVALID_PARAMETER);
}

TEST_F(InstallerBinding, InstalledPackageTestIgnoresLetterCase) {
    registerProduct(registry::Hive::LocalMachine, INSTALLSTATE_DEFAULT, packageCode);
    EXPECT_TRUE(package::isInstalledPackage(productCode, "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"));
    EXPECT_FALSE(package::isInstalledPackage(productCode, "{00000000-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
    EXPECT_THROW(package::isInstalledPackage("{99999999-2222-3333-4444-555555555555}", packageCode),
                 std::runtime_error);
}

TEST_F(InstallerBinding, MissingFunctionIsAnErrorNamingIt) {
    try {
        package::bindInstallerFunction("MsiNoSuchFunctionA");
        FAIL() << "binding a missing function must fail";
    } catch (const package::InstallerBindingError& error) {
        EXPECT_NE(std::string(error.what()).find("MsiNoSuchFunctionA"), std::string::npos) << error.what();
    }
}

}  // namespace
