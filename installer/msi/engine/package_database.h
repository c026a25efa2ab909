#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/msi/engine/install_errors.h"

struct _GInputStream;  // GLib's GInputStream

// Read access to an installer package (.msi) through libmsi: rows of a table as texts, the
// package code of the summary information and the bytes of a stream.
namespace installer::msi {

// A readable, seekable stream (a GInputStream), released when the last owner drops it.
using PackageStream = std::shared_ptr<_GInputStream>;

// One row; a null field reads as the empty text, integers as their decimal text.
using PackageRow = std::vector<std::string>;

class PackageDatabase {
public:
    // Opens the package read-only. Throws PackageOpenError (missing or unreadable file, or a
    // file that is not an installer package).
    explicit PackageDatabase(std::string_view windowsPath);
    ~PackageDatabase();
    PackageDatabase(const PackageDatabase&) = delete;
    PackageDatabase& operator=(const PackageDatabase&) = delete;

    const std::string& windowsPath() const { return windowsPath_; }

    bool hasTable(std::string_view table) const;
    // Every row of `table` with the named columns, in table order. A missing table gives no rows;
    // a table without one of the columns throws InstallError naming both.
    std::vector<PackageRow> rows(std::string_view table, const std::vector<std::string>& columns) const;
    // Same, but a missing column reads as empty for every row (for optional columns).
    std::vector<PackageRow> rowsWithOptionalColumns(std::string_view table,
                                                    const std::vector<std::string>& columns) const;

    // The package code (summary information "Revision Number"); empty when absent.
    std::string packageCode() const;
    // The summary information "Word Count" (source image flags); 0 when absent.
    int wordCount() const;
    // A stream of the package ("app.cab" for a cabinet named "#app.cab"); null when there is no
    // such stream.
    PackageStream stream(std::string_view name) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string windowsPath_;
};

}  // namespace installer::msi
