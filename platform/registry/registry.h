#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_error.h"

// The registry store: Windows registry semantics kept in SQLite databases.
//   machine store  C:\var\lib\corvanta\registry.db   HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT (as its
//                  SOFTWARE\Classes), HKEY_CURRENT_CONFIG, HKEY_USERS
//   user store     ~/.local/share/corvanta/registry.db   HKEY_CURRENT_USER
// Key paths and value names compare without regard to ASCII letter case and keep the case they
// were created with; the default value has the empty name. Every change is one transaction; a
// non-root process opens the machine store read-only, so writing there fails as access denied.
//
// Inside a sandbox (CORVANTA_ROOT set) CORVANTA_MACHINE_STORE_WRITABLE decides instead of the
// user id: "1" makes the sandboxed machine store writable, "0" makes it read-only even for root.
// Outside a sandbox the variable is ignored.
//
// Both stores use a rollback journal (readers of the machine store need no write access to its
// folder) and wait up to 5 seconds for a lock held by another process. A Transaction holds its
// store's write lock from construction to commit or rollback; while it is alive the free
// functions called on the same thread for that store work inside it (another thread's writes wait
// for it). A Transaction belongs to the thread that made it. Transactions nest: an inner one
// commits into the outer one, which decides. On a read-only store a Transaction holds nothing and
// every write inside it is denied.
namespace platform::registry {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The Windows type codes.
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

struct Value {
    ValueType type = ValueType::None;
    // String / ExpandString: the text (no terminating NUL). Binary: the bytes.
    // DWord / QWord: 4 / 8 bytes little-endian. MultiString: the strings, each ended by NUL.
    std::string data;

    static Value string(std::string_view text);
    static Value expandString(std::string_view text);
    static Value dword(std::uint32_t number);
    static Value qword(std::uint64_t number);
    static Value binary(std::string_view bytes);
    static Value multiString(const std::vector<std::string>& texts);

    std::string asString() const;              // String/ExpandString text; the text before the first NUL for MultiString
    std::uint32_t asDWord() const;             // DWord (also a 4-byte Binary); 0 otherwise
    std::uint64_t asQWord() const;
    std::vector<std::string> asMultiString() const;
};

enum class ErrorKind { NotFound, AccessDenied, InvalidArgument, StoreFailure };

class RegistryError : public PlatformError {
public:
    RegistryError(ErrorKind kind, const std::string& text) : PlatformError(text), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

// "HKEY_LOCAL_MACHINE", "HKLM", "HKCU" ... (any letter case) -> hive; nothing when unknown.
std::optional<Hive> hiveFromName(std::string_view name);
std::string hiveName(Hive hive);  // the long form, "HKEY_LOCAL_MACHINE"
// "HKEY_CURRENT_USER\Software\X": the long hive name and the key path without stray backslashes,
// as messages name a key.
std::string keyDisplayName(Hive hive, std::string_view keyPath);

// Native paths of the two stores (inside the sandbox when CORVANTA_ROOT is set).
std::string machineStorePath();
std::string userStorePath();

// Reading. A missing store or key reads as missing, never as an error. A key's access list
// (key_access.h) may refuse a process that is not root: then reading throws AccessDenied naming
// the key.
bool keyExists(Hive hive, std::string_view keyPath);
std::optional<Value> readValue(Hive hive, std::string_view keyPath, std::string_view valueName);
std::vector<std::string> subkeyNames(Hive hive, std::string_view keyPath);
std::vector<std::string> valueNames(Hive hive, std::string_view keyPath);

// Writing. Throws RegistryError: AccessDenied for the machine store of a non-root process or when
// a key's access list refuses a non-root process, NotFound when deleting what does not exist,
// StoreFailure when the database fails.
void createKey(Hive hive, std::string_view keyPath);  // with all missing parents
// Creates the key with its missing parents; a DWord must hold 4 bytes and a QWord 8.
void writeValue(Hive hive, std::string_view keyPath, std::string_view valueName, const Value& value);
void deleteValue(Hive hive, std::string_view keyPath, std::string_view valueName);
void deleteKey(Hive hive, std::string_view keyPath);  // with all its subkeys and values

// Several changes to one store as one transaction: all land or none do.
class Transaction {
public:
    explicit Transaction(Hive hive);
    ~Transaction();  // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    struct State;
    State* state_;
};

}  // namespace platform::registry
