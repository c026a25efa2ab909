#include "tests/installer/msi_test_package.h"

#include <stdexcept>

#include "platform/child_process.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"

namespace msitest {
namespace {

// A record holding the parameters as strings; 0 without parameters.
MSI_UINT parameterRecord(const std::vector<std::string>& parameters) {
    if (parameters.empty()) return 0;
    const MSI_UINT record = msiFunction<MsiCreateRecordFunction>("MsiCreateRecord")(static_cast<MSI_UINT>(parameters.size()));
    for (MSI_UINT field = 1; field <= parameters.size(); ++field)
        msiFunction<MsiRecordSetStringAFunction>("MsiRecordSetStringA")(record, field, parameters[field - 1].c_str());
    return record;
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

Handle::~Handle() {
    if (value_) msiFunction<MsiCloseHandleFunction>("MsiCloseHandle")(value_);
}

MSI_UINT runStatement(MSI_UINT database, const std::string& statement, const std::vector<std::string>& parameters) {
    Handle view;
    const MSI_UINT opened = msiFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA")(database, statement.c_str(),
                                                                                            view.receiver());
    if (opened != MSI_ERROR_SUCCESS) return opened;
    Handle record;
    *record.receiver() = parameterRecord(parameters);
    const MSI_UINT result = msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), record.get());
    msiFunction<MsiViewCloseFunction>("MsiViewClose")(view.get());
    return result;
}

std::string fieldText(MSI_UINT record, MSI_UINT field) {
    const auto getString = msiFunction<MsiRecordGetStringAFunction>("MsiRecordGetStringA");
    MSI_UINT length = 0;
    if (getString(record, field, nullptr, &length) != MSI_ERROR_SUCCESS)
        throw std::runtime_error("no field " + std::to_string(field));
    std::string text(length + 1, '\0');
    MSI_UINT capacity = length + 1;
    if (getString(record, field, text.data(), &capacity) != MSI_ERROR_SUCCESS)
        throw std::runtime_error("field " + std::to_string(field) + " not read");
    text.resize(capacity);
    return text;
}

std::vector<Row> selectRows(MSI_UINT database, const std::string& statement, const std::vector<std::string>& parameters) {
    Handle view;
    if (msiFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA")(database, statement.c_str(), view.receiver()) !=
        MSI_ERROR_SUCCESS)
        throw std::runtime_error("cannot prepare " + statement);
    Handle record;
    *record.receiver() = parameterRecord(parameters);
    if (msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), record.get()) != MSI_ERROR_SUCCESS)
        throw std::runtime_error("cannot execute " + statement);
    std::vector<Row> rows;
    for (;;) {
        Handle row;
        const MSI_UINT fetched = msiFunction<MsiViewFetchFunction>("MsiViewFetch")(view.get(), row.receiver());
        if (fetched == MSI_ERROR_NO_MORE_ITEMS) break;
        if (fetched != MSI_ERROR_SUCCESS) throw std::runtime_error("cannot fetch from " + statement);
        // The fields up to the first one the record does not have.
        Row values;
        for (MSI_UINT field = 1;; ++field) {
            MSI_UINT length = 0;
            if (msiFunction<MsiRecordGetStringAFunction>("MsiRecordGetStringA")(row.get(), field, nullptr, &length) !=
                MSI_ERROR_SUCCESS)
                break;
            values.push_back(fieldText(row.get(), field));
        }
        rows.push_back(values);
    }
    msiFunction<MsiViewCloseFunction>("MsiViewClose")(view.get());
    return rows;
}

std::optional<std::string> packageProperty(const std::string& packagePath, const std::string& name) {
    Handle database;
    if (msiFunction<MsiOpenDatabaseAFunction>("MsiOpenDatabaseA")(packagePath.c_str(), MSIDBOPEN_READONLY,
                                                                  database.receiver()) != MSI_ERROR_SUCCESS)
        throw std::runtime_error("cannot open " + packagePath);
    const auto rows = selectRows(database.get(), "SELECT `Value` FROM `Property` WHERE `Property` = ?", {name});
    if (rows.empty()) return std::nullopt;
    return rows.front().at(0);
}

void buildPackage(const std::string& packagePath, const std::vector<std::pair<std::string, std::string>>& properties) {
    std::string source =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
        "  <Product Id=\"*\" Name=\"Property Test\" Language=\"1033\" Version=\"1.0.0\" Manufacturer=\"Test\"\n"
        "           UpgradeCode=\"6A1F6B2C-1D3E-4F50-8A9B-0C1D2E3F4A5B\">\n"
        "    <Package InstallerVersion=\"200\" Compressed=\"yes\" />\n";
    for (const auto& [name, value] : properties)
        source += "    <Property Id=\"" + xmlEscaped(name) + "\" Value=\"" + xmlEscaped(value) + "\" />\n";
    source +=
        "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
        "      <Directory Id=\"INSTALLDIR\" Name=\"App\">\n"
        "        <Component Id=\"Main\" Guid=\"1B2C3D4E-5F60-4718-9A0B-1C2D3E4F5A6B\"><CreateFolder /></Component>\n"
        "      </Directory>\n"
        "    </Directory>\n"
        "    <Feature Id=\"Complete\" Level=\"1\"><ComponentRef Id=\"Main\" /></Feature>\n"
        "  </Product>\n"
        "</Wix>\n";
    const std::string sourcePath = packagePath + ".wxs";
    platform::writeFile(sourcePath, source);
    const auto result = platform::runProgram(
        "wixl", {"-o", platform::nativePathOrThrow(packagePath), platform::nativePathOrThrow(sourcePath)});
    if (result.exit.exitCode != 0) throw std::runtime_error("wixl failed: " + result.standardError);
}

}  // namespace msitest
