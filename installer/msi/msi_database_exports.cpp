// The database functions of the installer service: thin wrappers over libmsi objects that the
// handle table keeps until their handles are closed.
#include <libmsi.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "installer/msi/handle_table.h"
#include "installer/msi/msi_api.h"
#include "installer/msi/string_result.h"
#include "platform/windows_path.h"

#define MSI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using installer::msi::HandleObject;

struct GObjectRelease {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename Object>
using GObjectPointer = std::unique_ptr<Object, GObjectRelease>;

class DatabaseObject final : public HandleObject {
public:
    explicit DatabaseObject(LibmsiDatabase* database) : database(database) {}
    GObjectPointer<LibmsiDatabase> database;
};

class ViewObject final : public HandleObject {
public:
    explicit ViewObject(LibmsiQuery* query) : query(query) {}
    GObjectPointer<LibmsiQuery> query;
};

class RecordObject final : public HandleObject {
public:
    explicit RecordObject(LibmsiRecord* record) : record(record) {}
    GObjectPointer<LibmsiRecord> record;
};

// libmsi objects are not made for use from several threads at once: the exports take turns.
// Recursive, because an object released on an error path may be released while it is held.
std::recursive_mutex& libraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Receives a libmsi error and frees it.
class LibraryError {
public:
    LibraryError() = default;
    ~LibraryError() { g_clear_error(&error_); }
    LibraryError(const LibraryError&) = delete;
    LibraryError& operator=(const LibraryError&) = delete;

    GError** receiver() { return &error_; }
    bool raised() const { return error_ != nullptr; }
    // The Windows Installer code of the error; `otherwise` for errors libmsi does not classify.
    MSI_UINT code(MSI_UINT otherwise = MSI_ERROR_FUNCTION_FAILED) const;

private:
    GError* error_ = nullptr;
};

MSI_UINT LibraryError::code(MSI_UINT otherwise) const {
    if (!error_ || error_->domain != LIBMSI_RESULT_ERROR) return otherwise;
    switch (static_cast<LibmsiResultError>(error_->code)) {
    case LIBMSI_RESULT_ACCESS_DENIED: return MSI_ERROR_ACCESS_DENIED;
    case LIBMSI_RESULT_INVALID_HANDLE: return MSI_ERROR_INVALID_HANDLE;
    case LIBMSI_RESULT_INVALID_PARAMETER: return MSI_ERROR_INVALID_PARAMETER;
    case LIBMSI_RESULT_OPEN_FAILED: return MSI_ERROR_OPEN_FAILED;
    case LIBMSI_RESULT_MORE_DATA: return MSI_ERROR_MORE_DATA;
    case LIBMSI_RESULT_UNKNOWN_PROPERTY: return MSI_ERROR_UNKNOWN_PROPERTY;
    case LIBMSI_RESULT_BAD_QUERY_SYNTAX: return MSI_ERROR_BAD_QUERY_SYNTAX;
    case LIBMSI_RESULT_INVALID_FIELD: return MSI_ERROR_INVALID_FIELD;
    case LIBMSI_RESULT_INVALID_TABLE: return MSI_ERROR_INVALID_TABLE;
    case LIBMSI_RESULT_DATATYPE_MISMATCH: return MSI_ERROR_DATATYPE_MISMATCH;
    default: return otherwise;
    }
}

// Runs an export's body; nothing thrown crosses the C boundary.
template <typename Body>
auto guarded(auto failure, Body body) -> decltype(failure) {
    try {
        const std::lock_guard<std::recursive_mutex> lock(libraryMutex());
        return body();
    } catch (const std::exception&) {
        return failure;
    }
}

// The read-only attribute of a file is its missing owner write permission; a file this process
// cannot open for writing counts as locked. Either keeps a package from being changed.
bool packageWritable(const std::string& nativePath) {
    std::error_code error;
    const auto status = std::filesystem::status(nativePath, error);
    if (error || !std::filesystem::is_regular_file(status)) return false;
    if ((status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) return false;
    const std::fstream file(nativePath, std::ios::in | std::ios::out | std::ios::binary);
    return file.is_open();
}

struct OpenMode {
    guint flags;
    MSI_UINT failure;  // what a package that cannot be opened this way gives
};

std::optional<OpenMode> openMode(const char* persist) {
    switch (reinterpret_cast<std::uintptr_t>(persist)) {
    case 0: return OpenMode{LIBMSI_DB_FLAGS_READONLY, MSI_ERROR_OPEN_FAILED};
    case 1: return OpenMode{LIBMSI_DB_FLAGS_TRANSACT, MSI_ERROR_OPEN_FAILED};
    case 3: return OpenMode{LIBMSI_DB_FLAGS_CREATE, MSI_ERROR_CREATE_FAILED};
    default: return std::nullopt;
    }
}

MSI_UINT openDatabase(const char* databasePath, const char* persist, MSI_UINT* database) {
    const auto mode = openMode(persist);
    if (!mode) return MSI_ERROR_INVALID_PARAMETER;
    const auto nativePath = platform::toNativePath(databasePath);
    if (!nativePath || nativePath->empty()) return mode->failure;
    const bool exists = std::filesystem::exists(*nativePath);
    if (mode->flags == LIBMSI_DB_FLAGS_TRANSACT && !packageWritable(*nativePath)) return mode->failure;
    if (mode->flags == LIBMSI_DB_FLAGS_CREATE && exists && !packageWritable(*nativePath)) return mode->failure;

    LibraryError error;
    LibmsiDatabase* opened = libmsi_database_new(nativePath->c_str(), mode->flags, nullptr, error.receiver());
    if (!opened) return mode->failure;
    *database = installer::msi::addHandle(std::make_unique<DatabaseObject>(opened));
    return MSI_ERROR_SUCCESS;
}

// Field 0 up to the record's field count.
bool validField(LibmsiRecord* record, MSI_UINT field) { return field <= libmsi_record_get_field_count(record); }

// The largest record Windows Installer makes.
constexpr MSI_UINT maximumFieldCount = 65535;

}  // namespace

MSI_EXPORT MSI_UINT MsiOpenDatabaseA(const char* databasePath, const char* persist, MSI_UINT* database) {
    if (!databasePath || !database) return MSI_ERROR_INVALID_PARAMETER;
    *database = 0;
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] { return openDatabase(databasePath, persist, database); });
}

MSI_EXPORT MSI_UINT MsiDatabaseOpenViewA(MSI_UINT database, const char* query, MSI_UINT* view) {
    if (!query || !view) return MSI_ERROR_INVALID_PARAMETER;
    *view = 0;
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* opened = installer::msi::findHandleOf<DatabaseObject>(database);
        if (!opened) return MSI_ERROR_INVALID_HANDLE;
        LibraryError error;
        LibmsiQuery* prepared = libmsi_query_new(opened->database.get(), query, error.receiver());
        if (!prepared) return error.code(MSI_ERROR_BAD_QUERY_SYNTAX);
        *view = installer::msi::addHandle(std::make_unique<ViewObject>(prepared));
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiViewExecute(MSI_UINT view, MSI_UINT record) {
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* prepared = installer::msi::findHandleOf<ViewObject>(view);
        if (!prepared) return MSI_ERROR_INVALID_HANDLE;
        LibmsiRecord* parameters = nullptr;
        if (record != 0) {
            auto* given = installer::msi::findHandleOf<RecordObject>(record);
            if (!given) return MSI_ERROR_INVALID_HANDLE;
            parameters = given->record.get();
        }
        LibraryError error;
        if (!libmsi_query_execute(prepared->query.get(), parameters, error.receiver())) return error.code();
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiViewFetch(MSI_UINT view, MSI_UINT* record) {
    if (!record) return MSI_ERROR_INVALID_PARAMETER;
    *record = 0;
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* prepared = installer::msi::findHandleOf<ViewObject>(view);
        if (!prepared) return MSI_ERROR_INVALID_HANDLE;
        LibraryError error;
        LibmsiRecord* row = libmsi_query_fetch(prepared->query.get(), error.receiver());
        if (error.raised()) {
            if (row) g_object_unref(row);
            return error.code();
        }
        if (!row) return MSI_ERROR_NO_MORE_ITEMS;
        *record = installer::msi::addHandle(std::make_unique<RecordObject>(row));
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiViewClose(MSI_UINT view) {
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* prepared = installer::msi::findHandleOf<ViewObject>(view);
        if (!prepared) return MSI_ERROR_INVALID_HANDLE;
        LibraryError error;
        if (!libmsi_query_close(prepared->query.get(), error.receiver())) return error.code();
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiDatabaseCommit(MSI_UINT database) {
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* opened = installer::msi::findHandleOf<DatabaseObject>(database);
        if (!opened) return MSI_ERROR_INVALID_HANDLE;
        if (libmsi_database_is_readonly(opened->database.get())) return MSI_ERROR_SUCCESS;
        LibraryError error;
        if (!libmsi_database_commit(opened->database.get(), error.receiver())) return error.code();
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiCreateRecord(MSI_UINT fieldCount) {
    if (fieldCount > maximumFieldCount) return 0;
    return guarded(MSI_UINT{0}, [&] {
        return installer::msi::addHandle(std::make_unique<RecordObject>(libmsi_record_new(fieldCount)));
    });
}

MSI_EXPORT MSI_UINT MsiRecordSetStringA(MSI_UINT record, MSI_UINT field, const char* value) {
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* given = installer::msi::findHandleOf<RecordObject>(record);
        if (!given) return MSI_ERROR_INVALID_HANDLE;
        if (!validField(given->record.get(), field)) return MSI_ERROR_INVALID_PARAMETER;
        libmsi_record_set_string(given->record.get(), field, value);
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT MSI_UINT MsiRecordGetStringA(MSI_UINT record, MSI_UINT field, char* value, MSI_UINT* valueLength) {
    if (value && !valueLength) return MSI_ERROR_INVALID_PARAMETER;
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* given = installer::msi::findHandleOf<RecordObject>(record);
        if (!given) return MSI_ERROR_INVALID_HANDLE;
        if (!validField(given->record.get(), field)) return MSI_ERROR_INVALID_PARAMETER;
        std::string text;
        if (!libmsi_record_is_null(given->record.get(), field)) {
            gchar* stored = libmsi_record_get_string(given->record.get(), field);
            if (stored) text = stored;
            g_free(stored);
        }
        return installer::msi::returnString(text, value, valueLength);
    });
}

MSI_EXPORT MSI_UINT MsiRecordSetInteger(MSI_UINT record, MSI_UINT field, int value) {
    return guarded(MSI_ERROR_FUNCTION_FAILED, [&] {
        auto* given = installer::msi::findHandleOf<RecordObject>(record);
        if (!given) return MSI_ERROR_INVALID_HANDLE;
        if (!validField(given->record.get(), field)) return MSI_ERROR_INVALID_PARAMETER;
        if (value == MSI_NULL_INTEGER) libmsi_record_set_string(given->record.get(), field, nullptr);
        else libmsi_record_set_int(given->record.get(), field, value);
        return MSI_ERROR_SUCCESS;
    });
}

MSI_EXPORT int MsiRecordGetInteger(MSI_UINT record, MSI_UINT field) {
    return guarded(MSI_NULL_INTEGER, [&] {
        auto* given = installer::msi::findHandleOf<RecordObject>(record);
        if (!given || !validField(given->record.get(), field)) return MSI_NULL_INTEGER;
        if (libmsi_record_is_null(given->record.get(), field)) return MSI_NULL_INTEGER;
        return static_cast<int>(libmsi_record_get_int(given->record.get(), field));
    });
}
