#include "tools/kelpack/wix_source.h"

#include <map>
#include <sstream>

#include "tools/kelpack/command_identifiers.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/utf8_text.h"

namespace kelpack {
namespace {

std::string xmlAttribute(std::string_view text) {
    std::string result;
    for (const char c : toUtf8(text)) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            case '\t':
                result += "&#9;";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    throw PackError("the text \"" + std::string(text) +
                                    "\" holds a control character an installer package cannot store");
                result += c;
        }
    }
    return result;
}

class WixWriter {
public:
    WixWriter(const InstallerProduct& product, const PackageLayout& layout) : product_(product) {
        for (const PackageDirectory& directory : layout.directories) children_[directory.parent].push_back(&directory);
        for (const PackageComponent& component : layout.components)
            components_[component.directory].push_back(&component);
    }

    void directory(const std::string& id, int depth) {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        for (const PackageComponent* component : components_[id]) this->component(*component, indent);
        for (const PackageDirectory* child : children_[id]) {
            out << indent << "<Directory Id=\"" << child->id << "\" Name=\"" << xmlAttribute(child->name) << "\">\n";
            directory(child->id, depth + 1);
            out << indent << "</Directory>\n";
        }
    }

    std::ostringstream out;

private:
    void component(const PackageComponent& component, const std::string& indent) {
        out << indent << "<Component Id=\"" << component.id << "\" Guid=\""
            << derivedGuid(product_.productCode, "component/" + component.id) << "\""
            << (component.permanent ? " Permanent=\"yes\"" : "") << ">\n";
        bool keyPath = true;
        for (const PackageFile& file : component.files) {
            out << indent << "  <File Id=\"" << file.id << "\" Name=\"" << xmlAttribute(file.name)
                << "\" Source=\"files/" << file.id << "\"" << (keyPath ? " KeyPath=\"yes\"" : "") << "/>\n";
            keyPath = false;
        }
        if (component.createsFolder) out << indent << "  <CreateFolder/>\n";
        out << indent << "</Component>\n";
    }

    const InstallerProduct& product_;
    std::map<std::string, std::vector<const PackageDirectory*>> children_;
    std::map<std::string, std::vector<const PackageComponent*>> components_;
};

}  // namespace

std::string manufacturerOf(const InstallerProduct& product) {
    return product.publisher.empty() ? product.title : product.publisher;
}

std::string wixSource(const InstallerProduct& product, const PackageLayout& layout) {
    WixWriter writer(product, layout);
    std::ostringstream& out = writer.out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
           "  <Product Id=\""
        << product.productCode << "\" Name=\"" << xmlAttribute(product.title)
        << "\" Language=\"1033\" Version=\"1.0.0\"\n"
           "           Manufacturer=\""
        << xmlAttribute(manufacturerOf(product)) << "\" UpgradeCode=\"" << derivedGuid(product.productCode, "upgrade")
        << "\">\n"
           "    <Package InstallerVersion=\"200\" Compressed=\"yes\"/>\n"
           "    <Media Id=\"1\" Cabinet=\"product.cab\" EmbedCab=\"yes\"/>\n"
           "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n";
    writer.directory("TARGETDIR", 3);
    out << "    </Directory>\n"
           "    <Feature Id=\"Complete\" Title=\""
        << xmlAttribute(product.title) << "\" Level=\"1\">\n";
    for (const PackageComponent& component : layout.components)
        out << "      <ComponentRef Id=\"" << component.id << "\"/>\n";
    out << "    </Feature>\n"
           "  </Product>\n"
           "</Wix>\n";
    return out.str();
}

}  // namespace kelpack
