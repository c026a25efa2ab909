#include "installer/msi/engine/package_database.h"

#include <libmsi.h>

#include <map>

#include "installer/msi/engine/glib_handles.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"

namespace installer::msi {

struct PackageDatabase::State {
    GObjectPointer<LibmsiDatabase> database;
};

namespace {

constexpr unsigned packageOpenFailed = 1619;
constexpr unsigned packageInvalid = 1620;

std::string quotedName(std::string_view name) { return "`" + std::string(name) + "`"; }

// A query over the package; table and column names come from the engine, never from outside.
class Query {
public:
    Query(LibmsiDatabase* database, const std::string& statement, LibmsiRecord* parameters) {
        GError* error = nullptr;
        query_.reset(libmsi_query_new(database, statement.c_str(), &error));
        GErrorPointer owned(error);
        if (!query_) return;
        GError* executeError = nullptr;
        executed_ = libmsi_query_execute(query_.get(), parameters, &executeError);
        GErrorPointer ownedExecute(executeError);
    }
    bool ok() const { return query_ && executed_; }
    LibmsiQuery* get() const { return query_.get(); }
    // The next row, or null at the end.
    GObjectPointer<LibmsiRecord> fetch() {
        GError* error = nullptr;
        GObjectPointer<LibmsiRecord> row(libmsi_query_fetch(query_.get(), &error));
        GErrorPointer owned(error);
        return row;
    }
    ~Query() {
        if (query_) libmsi_query_close(query_.get(), nullptr);
    }

private:
    GObjectPointer<LibmsiQuery> query_;
    bool executed_ = false;
};

std::vector<std::string> columnInfo(LibmsiQuery* query, LibmsiColInfo kind) {
    GError* error = nullptr;
    GObjectPointer<LibmsiRecord> info(libmsi_query_get_column_info(query, kind, &error));
    GErrorPointer owned(error);
    std::vector<std::string> result;
    if (!info) return result;
    const guint count = libmsi_record_get_field_count(info.get());
    for (guint field = 1; field <= count; ++field)
        result.push_back(takeText(libmsi_record_get_string(info.get(), field)));
    return result;
}

std::string fieldText(LibmsiRecord* row, guint field, bool integer) {
    if (libmsi_record_is_null(row, field)) return {};
    if (integer) return std::to_string(libmsi_record_get_int(row, field));
    return takeText(libmsi_record_get_string(row, field));
}

}  // namespace

PackageDatabase::PackageDatabase(std::string_view windowsPath)
    : state_(std::make_unique<State>()), windowsPath_(windowsPath) {
    const auto native = platform::toNativePath(windowsPath);
    if (!native || !platform::fileExists(windowsPath) || platform::folderExists(windowsPath))
        throw PackageOpenError(packageOpenFailed,
                               "This installation package could not be opened: " + std::string(windowsPath) +
                                   ". Verify that the package exists and that you can access it.");
    // An installer package is a compound document; anything else is refused before libmsi sees it.
    static constexpr std::string_view compoundDocument = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::string start;
    try {
        start = platform::readFileRange(windowsPath, 0, compoundDocument.size());
    } catch (const std::exception&) {
        throw PackageOpenError(packageOpenFailed, "This installation package could not be opened: " +
                                                      std::string(windowsPath) + ". Verify that you can read it.");
    }
    if (start != compoundDocument)
        throw PackageOpenError(packageInvalid,
                               "This installation package could not be opened: " + std::string(windowsPath) +
                                   ". It is not a valid Windows Installer package.");
    GError* error = nullptr;
    state_->database.reset(libmsi_database_new(native->c_str(), LIBMSI_DB_FLAGS_READONLY, nullptr, &error));
    GErrorPointer owned(error);
    if (!state_->database)
        throw PackageOpenError(packageInvalid,
                               "This installation package could not be opened: " + std::string(windowsPath) +
                                   ". It is not a valid Windows Installer package (" +
                                   errorText(error, "unreadable database") + ").");
}

PackageDatabase::~PackageDatabase() = default;

bool PackageDatabase::hasTable(std::string_view table) const {
    GObjectPointer<LibmsiRecord> parameters(libmsi_record_new(1));
    libmsi_record_set_string(parameters.get(), 1, std::string(table).c_str());
    Query query(state_->database.get(), "SELECT `Name` FROM `_Tables` WHERE `Name` = ?", parameters.get());
    return query.ok() && query.fetch() != nullptr;
}

std::vector<PackageRow> PackageDatabase::rowsWithOptionalColumns(std::string_view table,
                                                                 const std::vector<std::string>& columns) const {
    std::vector<PackageRow> result;
    if (!hasTable(table)) return result;
    Query query(state_->database.get(), "SELECT * FROM " + quotedName(table), nullptr);
    if (!query.ok()) throw InstallError("The table " + std::string(table) + " of the package cannot be read.");
    const std::vector<std::string> names = columnInfo(query.get(), LIBMSI_COL_INFO_NAMES);
    const std::vector<std::string> types = columnInfo(query.get(), LIBMSI_COL_INFO_TYPES);
    // For each wanted column: its field number (0 = not in the table) and whether it holds integers.
    std::vector<std::pair<guint, bool>> fields;
    for (const std::string& column : columns) {
        guint field = 0;
        bool integer = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == column) {
                field = static_cast<guint>(i + 1);
                integer = i < types.size() && !types[i].empty() && (types[i][0] == 'i' || types[i][0] == 'I');
            }
        }
        fields.emplace_back(field, integer);
    }
    while (auto row = query.fetch()) {
        PackageRow values;
        values.reserve(fields.size());
        for (const auto& [field, integer] : fields) values.push_back(field ? fieldText(row.get(), field, integer) : "");
        result.push_back(std::move(values));
    }
    return result;
}

std::vector<PackageRow> PackageDatabase::rows(std::string_view table, const std::vector<std::string>& columns) const {
    if (!hasTable(table)) return {};
    Query query(state_->database.get(), "SELECT * FROM " + quotedName(table), nullptr);
    const std::vector<std::string> names =
        query.ok() ? columnInfo(query.get(), LIBMSI_COL_INFO_NAMES) : std::vector<std::string>{};
    for (const std::string& column : columns) {
        bool found = false;
        for (const std::string& name : names) found = found || name == column;
        if (!found)
            throw InstallError("The table " + std::string(table) + " of the package " + windowsPath_ +
                               " has no column " + column + ".");
    }
    return rowsWithOptionalColumns(table, columns);
}

std::string PackageDatabase::packageCode() const {
    GError* error = nullptr;
    GObjectPointer<LibmsiSummaryInfo> summary(libmsi_summary_info_new(state_->database.get(), 0, &error));
    GErrorPointer owned(error);
    if (!summary) return {};
    GError* readError = nullptr;
    const gchar* text = libmsi_summary_info_get_string(summary.get(), LIBMSI_PROPERTY_UUID, &readError);
    GErrorPointer ownedRead(readError);
    return text ? std::string(text) : std::string();
}

int PackageDatabase::wordCount() const {
    GError* error = nullptr;
    GObjectPointer<LibmsiSummaryInfo> summary(libmsi_summary_info_new(state_->database.get(), 0, &error));
    GErrorPointer owned(error);
    if (!summary) return 0;
    GError* typeError = nullptr;
    const auto type = libmsi_summary_info_get_property_type(summary.get(), LIBMSI_PROPERTY_SOURCE, &typeError);
    GErrorPointer ownedType(typeError);
    if (type != LIBMSI_PROPERTY_TYPE_INT) return 0;
    GError* readError = nullptr;
    const gint value = libmsi_summary_info_get_int(summary.get(), LIBMSI_PROPERTY_SOURCE, &readError);
    GErrorPointer ownedRead(readError);
    return value;
}

PackageStream PackageDatabase::stream(std::string_view name) const {
    GObjectPointer<LibmsiRecord> parameters(libmsi_record_new(1));
    libmsi_record_set_string(parameters.get(), 1, std::string(name).c_str());
    Query query(state_->database.get(), "SELECT `Data` FROM `_Streams` WHERE `Name` = ?", parameters.get());
    if (!query.ok()) return nullptr;
    auto row = query.fetch();
    if (!row) return nullptr;
    return PackageStream(libmsi_record_get_stream(row.get(), 1), GObjectRelease());
}

}  // namespace installer::msi
