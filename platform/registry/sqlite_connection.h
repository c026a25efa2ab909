#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

// Thin owners of an SQLite connection and its prepared statements. Every failure throws
// RegistryError(StoreFailure) naming the store (its name and file) and what was being done.
namespace platform::registry::detail {

class Statement {
public:
    // `storeName` is how messages name the store, "Registry store /var/lib/.../registry.db".
    Statement(sqlite3* db, const std::string& storeName, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in the SQL text (?1, ?2 ...).
    Statement& bind(int index, std::int64_t number);
    Statement& bindText(int index, std::string_view text);
    Statement& bindBlob(int index, std::string_view bytes);

    bool step();  // true while a row is ready; false when done
    std::int64_t integerColumn(int column) const;
    std::string textColumn(int column) const;
    std::string blobColumn(int column) const;

private:
    [[noreturn]] void fail(const char* doing) const;

    sqlite3* db_;
    const std::string& storeName_;
    sqlite3_stmt* statement_ = nullptr;
};

class Connection {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // ReadWrite creates a missing file. `label` names the kind of store in messages.
    Connection(const std::string& storePath, Mode mode, std::string_view label = "Registry store");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool writable() const { return mode_ == Mode::ReadWrite; }
    const std::string& path() const { return path_; }

    void execute(const char* sql);
    // For clean-up paths (rollback in destructors): failures are ignored.
    void executeQuietly(const char* sql) noexcept;
    Statement prepare(const char* sql) { return Statement(db_, name_, sql); }
    std::int64_t lastInsertedRow() const { return sqlite3_last_insert_rowid(db_); }
    std::int64_t changedRows() const { return sqlite3_changes64(db_); }

private:
    std::string path_;
    std::string name_;  // label and path
    Mode mode_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform::registry::detail
