#include "tools/kelpack/installer_package.h"

#include "tools/kelpack/command_identifiers.h"
#include "tools/kelpack/native_files.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/tool_runner.h"
#include "tools/kelpack/utf8_text.h"

namespace kelpack {
namespace {

std::string xmlAttribute(std::string_view text) {
    std::string result;
    for (const char c : toUtf8(text)) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\t': result += "&#9;"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    throw PackError("the text \"" + std::string(text) +
                                    "\" holds a control character an installer package cannot store");
                result += c;
        }
    }
    return result;
}

std::string manufacturerOf(const InstallerProduct& product) {
    return product.publisher.empty() ? product.title : product.publisher;
}

}  // namespace

std::string wixSource(const InstallerProduct& product) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
           "  <Product Id=\"" + product.productCode + "\" Name=\"" + xmlAttribute(product.title) +
           "\" Language=\"1033\" Version=\"1.0.0\"\n"
           "           Manufacturer=\"" + xmlAttribute(manufacturerOf(product)) + "\" UpgradeCode=\"" +
           derivedGuid(product.productCode, "upgrade") + "\">\n"
           "    <Package InstallerVersion=\"200\" Compressed=\"yes\"/>\n"
           "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
           "      <Component Id=\"ProductComponent\" Guid=\"" + derivedGuid(product.productCode, "component") + "\">\n"
           "        <CreateFolder/>\n"
           "      </Component>\n"
           "    </Directory>\n"
           "    <Feature Id=\"ProductFeature\" Level=\"1\">\n"
           "      <ComponentRef Id=\"ProductComponent\"/>\n"
           "    </Feature>\n"
           "  </Product>\n"
           "</Wix>\n";
}

void buildInstallerPackage(const InstallerProduct& product, const std::filesystem::path& msiPath,
                           const std::filesystem::path& workFolder) {
    const std::filesystem::path source = workFolder / (msiPath.stem().string() + ".wxs");
    writeNativeFile(source, wixSource(product));
    const std::string purpose = "build the installer package " + msiPath.filename().string();
    runTool("wixl", {"-o", msiPath.string(), source.string()}, purpose);
    // wixl makes up its own package code; the package code is the revision code.
    runTool("msibuild",
            {msiPath.string(), "-s", toUtf8(product.title), toUtf8(manufacturerOf(product)), "Intel;1033",
             product.revisionCode},
            purpose);
}

}  // namespace kelpack
