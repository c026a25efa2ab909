#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "package/installer_binding.h"

// Installer packages for tests, read and changed through the database functions of msi.dll.
namespace msitest {

template <typename Function>
Function msiFunction(const char* name) {
    return package::installerFunction<Function>(name);
}

// A handle of the installer service, closed when it goes.
class Handle {
public:
    Handle() = default;
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    MSI_UINT* receiver() { return &value_; }
    MSI_UINT get() const { return value_; }

private:
    MSI_UINT value_ = 0;
};

using Row = std::vector<std::string>;

// Runs one statement with its "?" parameters bound as strings; the result code of the execution
// (the code of the open when the statement does not prepare).
MSI_UINT runStatement(MSI_UINT database, const std::string& statement, const std::vector<std::string>& parameters = {});
// Every row of a SELECT, each field as text.
std::vector<Row> selectRows(MSI_UINT database, const std::string& statement,
                            const std::vector<std::string>& parameters = {});
// The text of a record field through MsiRecordGetStringA.
std::string fieldText(MSI_UINT record, MSI_UINT field);

// The value of a row of the package's Property table; nothing without such a row.
std::optional<std::string> packageProperty(const std::string& packagePath, const std::string& name);

// Builds a small installer package with wixl at the Windows path, holding the given properties
// in its Property table beside the ones wixl writes.
void buildPackage(const std::string& packagePath, const std::vector<std::pair<std::string, std::string>>& properties);

}  // namespace msitest
