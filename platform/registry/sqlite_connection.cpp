#include "platform/registry/sqlite_connection.h"

#include <cctype>

#include "platform/registry/registry.h"

namespace platform::registry::detail {
namespace {

constexpr int busyTimeoutMilliseconds = 5000;

RegistryError storeError(sqlite3* db, const std::string& storeName, const char* doing) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    return RegistryError(ErrorKind::StoreFailure, storeName + ": " + doing + " failed: " + reason);
}

// "Registry store" -> "registry store", for the middle of a sentence.
std::string inSentence(std::string_view label) {
    std::string text(label);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

Statement::Statement(sqlite3* db, const std::string& storeName, const char* sql) : db_(db), storeName_(storeName) {
    if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK) fail("preparing a query");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) fail("binding a parameter");
    return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
    if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        fail("binding a parameter");
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    // A zero-length blob must not bind as NULL, so an empty value gets a valid pointer.
    static const char empty = 0;
    const char* data = bytes.empty() ? &empty : bytes.data();
    if (sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("binding a parameter");
    return *this;
}

bool Statement::step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail("running a query");
}

std::int64_t Statement::integerColumn(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::textColumn(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column))
                : std::string();
}

std::string Statement::blobColumn(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), sqlite3_column_bytes(statement_, column))
                 : std::string();
}

void Statement::fail(const char* doing) const { throw storeError(db_, storeName_, doing); }

Connection::Connection(const std::string& storePath, Mode mode, std::string_view label)
    : path_(storePath), name_(std::string(label) + " " + storePath), mode_(mode) {
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    flags |= SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, busyTimeoutMilliseconds) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        RegistryError error = storeError(db_, name_, "opening");
        sqlite3_close(db_);
        throw error;
    }
    // SQLite falls back to reading when the file system refuses writing.
    if (mode == Mode::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        throw RegistryError(ErrorKind::AccessDenied,
                            "Access denied: cannot write the " + inSentence(label) + " " + path_ + " (no write permission)");
    }
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw storeError(db_, name_, sql);
}

void Connection::executeQuietly(const char* sql) noexcept { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

}  // namespace platform::registry::detail
