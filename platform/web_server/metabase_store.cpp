#include "platform/web_server/metabase_store.h"

#include <algorithm>

#include "platform/registry/sqlite_connection.h"
#include "platform/registry/store_files.h"
#include "platform/windows_path.h"

namespace platform::web_server {
namespace {

using registry::detail::Connection;
using registry::detail::Statement;

constexpr std::string_view storeLabel = "Web server metabase";
constexpr std::int64_t schemaVersion = 1;

// List values keep one row per item (string lists: `first`; MIME entries: extension and type), so
// no separator inside an item needs escaping.
constexpr const char* createTables = R"(
CREATE TABLE objects (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE COLLATE NOCASE,
    class INTEGER NOT NULL,
    state INTEGER);
CREATE TABLE property_values (
    object INTEGER NOT NULL REFERENCES objects(id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    text TEXT,
    number INTEGER,
    PRIMARY KEY (object, name));
CREATE TABLE list_items (
    object INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    position INTEGER NOT NULL,
    first TEXT NOT NULL,
    second TEXT,
    PRIMARY KEY (object, name, position),
    FOREIGN KEY (object, name) REFERENCES property_values(object, name) ON DELETE CASCADE);
CREATE TABLE service_extensions (
    name TEXT PRIMARY KEY COLLATE NOCASE,
    kind INTEGER NOT NULL,
    enabled INTEGER NOT NULL);
PRAGMA user_version = 1;
)";

// The store's SQLite layer reports registry errors; callers of the metabase see its own.
template <class Operation>
auto translated(Operation operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (const registry::RegistryError& error) {
        if (error.kind() == registry::ErrorKind::AccessDenied) throw ChangeRefused(error.what());
        throw MetabaseError(error.what());
    }
}

std::int64_t storedVersion(Connection& connection) {
    Statement statement = connection.prepare("PRAGMA user_version");
    statement.step();
    return statement.integerColumn(0);
}

void refuseNewerVersion(const Connection& connection, std::int64_t version) {
    if (version > schemaVersion)
        throw MetabaseError(std::string(storeLabel) + " " + connection.path() + ": written by a newer version (" +
                            std::to_string(version) + ")");
}

class StoreView final : public MetabaseStore::Change {
public:
    // `connection` null: a store without file or tables, where nothing exists.
    explicit StoreView(Connection* connection) : connection_(connection) {}
    explicit StoreView(std::unique_ptr<Connection> owned) : owned_(std::move(owned)), connection_(owned_.get()) {}
    ~StoreView() override {
        if (owned_ && !committed_) owned_->executeQuietly("ROLLBACK");
    }

    bool exists(std::string_view path) const override { return objectId(path).has_value(); }

    std::optional<ObjectClass> classOf(std::string_view path) const override {
        return translated([&]() -> std::optional<ObjectClass> {
            if (!connection_) return std::nullopt;
            Statement statement = connection_->prepare("SELECT class FROM objects WHERE path = ?1");
            statement.bindText(1, path);
            if (!statement.step()) return std::nullopt;
            return static_cast<ObjectClass>(statement.integerColumn(0));
        });
    }

    std::vector<int> siteNumbers() const override {
        return translated([&] {
            std::vector<int> numbers;
            if (!connection_) return numbers;
            Statement statement = connection_->prepare("SELECT path FROM objects WHERE class = ?1");
            statement.bind(1, static_cast<int>(ObjectClass::WebServer));
            while (statement.step())
                if (auto number = siteNumberOf(statement.textColumn(0))) numbers.push_back(*number);
            std::sort(numbers.begin(), numbers.end());
            return numbers;
        });
    }

    std::vector<std::string> folders(int site) const override {
        return translated([&] {
            std::vector<std::string> names;
            if (!connection_) return names;
            const std::string root = folderPath(site, "");
            Statement statement = connection_->prepare(
                "SELECT path FROM objects WHERE class = ?1 AND (path = ?2 OR lower(substr(path, 1, length(?2) + 1)) = "
                "lower(?2 || '/')) ORDER BY path COLLATE NOCASE");
            statement.bind(1, static_cast<int>(ObjectClass::WebVirtualDir)).bindText(2, root);
            while (statement.step()) {
                std::string path = statement.textColumn(0);
                names.push_back(path.size() == root.size() ? std::string() : path.substr(root.size() + 1));
            }
            return names;
        });
    }

    std::optional<SiteState> state(int site) const override {
        return translated([&]() -> std::optional<SiteState> {
            if (!connection_) return std::nullopt;
            Statement statement = connection_->prepare("SELECT state FROM objects WHERE path = ?1 AND class = ?2");
            statement.bindText(1, sitePath(site)).bind(2, static_cast<int>(ObjectClass::WebServer));
            if (!statement.step()) return std::nullopt;
            return static_cast<SiteState>(statement.integerColumn(0));
        });
    }

    std::optional<PropertyValue> ownValue(std::string_view path, std::string_view name) const override {
        return translated([&]() -> std::optional<PropertyValue> {
            auto id = objectId(path);
            if (!id) return std::nullopt;
            Statement statement =
                connection_->prepare("SELECT type, text, number FROM property_values WHERE object = ?1 AND name = ?2");
            statement.bind(1, *id).bindText(2, name);
            if (!statement.step()) return std::nullopt;
            switch (static_cast<PropertyType>(statement.integerColumn(0))) {
                case PropertyType::String: return statement.textColumn(1);
                case PropertyType::Integer: return static_cast<std::int32_t>(statement.integerColumn(2));
                case PropertyType::Boolean: return statement.integerColumn(2) != 0;
                case PropertyType::StringList: {
                    std::vector<std::string> items;
                    for (auto& [first, second] : listItems(*id, name)) items.push_back(std::move(first));
                    return items;
                }
                case PropertyType::MimeList: {
                    std::vector<MimeEntry> entries;
                    for (auto& [first, second] : listItems(*id, name))
                        entries.push_back({std::move(first), std::move(second)});
                    return entries;
                }
            }
            throw MetabaseError(std::string(storeLabel) + " " + connection_->path() + ": property " +
                                std::string(name) + " of " + std::string(path) + " has an unknown type");
        });
    }

    std::vector<std::string> ownNames(std::string_view path) const override {
        return translated([&] {
            std::vector<std::string> names;
            auto id = objectId(path);
            if (!id) return names;
            Statement statement =
                connection_->prepare("SELECT name FROM property_values WHERE object = ?1 ORDER BY name COLLATE NOCASE");
            statement.bind(1, *id);
            while (statement.step()) names.push_back(statement.textColumn(0));
            return names;
        });
    }

    std::vector<std::pair<std::string, bool>> serviceExtensions() const override {
        return translated([&] {
            std::vector<std::pair<std::string, bool>> extensions;
            if (!connection_) return extensions;
            Statement statement =
                connection_->prepare("SELECT name, enabled FROM service_extensions ORDER BY name COLLATE NOCASE");
            while (statement.step()) extensions.emplace_back(statement.textColumn(0), statement.integerColumn(1) != 0);
            return extensions;
        });
    }

    void createObject(std::string_view path, ObjectClass objectClass) override {
        translated([&] {
            Statement statement =
                writer().prepare("INSERT OR IGNORE INTO objects (path, class, state) VALUES (?1, ?2, ?3)");
            statement.bindText(1, path).bind(2, static_cast<int>(objectClass));
            // A new site is stopped until it is started.
            if (objectClass == ObjectClass::WebServer) statement.bind(3, static_cast<int>(SiteState::Stopped));
            statement.step();
        });
    }

    void deleteSubtree(std::string_view path) override {
        translated([&] {
            // A folder below a path never created itself (Root/docs without Root) goes with the path.
            Statement statement = writer().prepare(
                "DELETE FROM objects WHERE path = ?1 OR lower(substr(path, 1, length(?1) + 1)) = lower(?1 || '/')");
            statement.bindText(1, path);
            statement.step();
            if (writer().changedRows() == 0) throw NotFound("no web server object " + std::string(path));
        });
    }

    void setValue(std::string_view path, std::string_view name, const PropertyValue& value) override {
        translated([&] {
            auto id = objectId(path);
            if (!id) throw NotFound("no web server object " + std::string(path));
            Statement remove = writer().prepare("DELETE FROM property_values WHERE object = ?1 AND name = ?2");
            remove.bind(1, *id).bindText(2, name);
            remove.step();

            Statement insert = writer().prepare(
                "INSERT INTO property_values (object, name, type, text, number) VALUES (?1, ?2, ?3, ?4, ?5)");
            insert.bind(1, *id).bindText(2, name).bind(3, static_cast<int>(typeOf(value)));
            if (auto text = std::get_if<std::string>(&value)) insert.bindText(4, *text);
            if (auto number = std::get_if<std::int32_t>(&value)) insert.bind(5, *number);
            if (auto flag = std::get_if<bool>(&value)) insert.bind(5, *flag ? 1 : 0);
            insert.step();

            if (auto items = std::get_if<std::vector<std::string>>(&value))
                for (std::size_t position = 0; position < items->size(); ++position)
                    insertItem(*id, name, position, (*items)[position], std::nullopt);
            if (auto entries = std::get_if<std::vector<MimeEntry>>(&value))
                for (std::size_t position = 0; position < entries->size(); ++position)
                    insertItem(*id, name, position, (*entries)[position].extension, (*entries)[position].type);
        });
    }

    void setState(int site, SiteState state) override {
        translated([&] {
            Statement statement = writer().prepare("UPDATE objects SET state = ?1 WHERE path = ?2 AND class = ?3");
            statement.bind(1, static_cast<int>(state)).bindText(2, sitePath(site));
            statement.bind(3, static_cast<int>(ObjectClass::WebServer));
            statement.step();
            if (writer().changedRows() == 0) throw NotFound("no web site " + std::to_string(site));
        });
    }

    void setExtension(std::string_view name, ExtensionKind kind, bool enabled) override {
        translated([&] {
            Statement statement =
                writer().prepare("INSERT OR REPLACE INTO service_extensions (name, kind, enabled) VALUES (?1, ?2, ?3)");
            statement.bindText(1, name).bind(2, static_cast<int>(kind)).bind(3, enabled ? 1 : 0);
            statement.step();
        });
    }

    void commit() override {
        translated([&] { writer().execute("COMMIT"); });
        committed_ = true;
    }

private:
    static PropertyType typeOf(const PropertyValue& value) {
        return std::visit(
            [](const auto& held) {
                using Held = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<Held, std::string>) return PropertyType::String;
                else if constexpr (std::is_same_v<Held, std::int32_t>) return PropertyType::Integer;
                else if constexpr (std::is_same_v<Held, bool>) return PropertyType::Boolean;
                else if constexpr (std::is_same_v<Held, std::vector<std::string>>) return PropertyType::StringList;
                else return PropertyType::MimeList;
            },
            value);
    }

    Connection& writer() {
        if (!owned_ || committed_) throw MetabaseError("the web server metabase change is not open for writing");
        return *owned_;
    }

    std::optional<std::int64_t> objectId(std::string_view path) const {
        return translated([&]() -> std::optional<std::int64_t> {
            if (!connection_) return std::nullopt;
            Statement statement = connection_->prepare("SELECT id FROM objects WHERE path = ?1");
            statement.bindText(1, path);
            if (!statement.step()) return std::nullopt;
            return statement.integerColumn(0);
        });
    }

    std::vector<std::pair<std::string, std::string>> listItems(std::int64_t id, std::string_view name) const {
        Statement statement = connection_->prepare(
            "SELECT first, second FROM list_items WHERE object = ?1 AND name = ?2 ORDER BY position");
        statement.bind(1, id).bindText(2, name);
        std::vector<std::pair<std::string, std::string>> items;
        while (statement.step()) items.emplace_back(statement.textColumn(0), statement.textColumn(1));
        return items;
    }

    void insertItem(std::int64_t id, std::string_view name, std::size_t position, std::string_view first,
                    std::optional<std::string_view> second) {
        Statement statement = writer().prepare(
            "INSERT INTO list_items (object, name, position, first, second) VALUES (?1, ?2, ?3, ?4, ?5)");
        statement.bind(1, id).bindText(2, name).bind(3, static_cast<std::int64_t>(position)).bindText(4, first);
        if (second) statement.bindText(5, *second);
        statement.step();
    }

    std::unique_ptr<Connection> owned_;
    Connection* connection_ = nullptr;
    bool committed_ = false;
};

}  // namespace

std::string MetabaseStore::defaultPath() { return nativePathOrThrow("C:\\var\\lib\\corvanta\\metabase.db"); }

MetabaseStore::MetabaseStore(std::string nativePath, std::string workerAccount)
    : path_(std::move(nativePath)), workerAccount_(std::move(workerAccount)) {}

MetabaseStore::~MetabaseStore() = default;

void MetabaseStore::read(const std::function<void(const View&)>& reader) const {
    if (!registry::detail::storeFileExists(path_)) return reader(StoreView(nullptr));
    auto connection = translated([&] { return std::make_unique<Connection>(path_, Connection::Mode::ReadOnly, storeLabel); });
    translated([&] { connection->execute("BEGIN"); });
    const std::int64_t version = translated([&] { return storedVersion(*connection); });
    refuseNewerVersion(*connection, version);
    reader(StoreView(version == 0 ? nullptr : connection.get()));
    translated([&] { connection->execute("COMMIT"); });
}

std::unique_ptr<MetabaseStore::Change> MetabaseStore::change() {
    using registry::detail::StoreKind;
    if (!registry::detail::mayWrite(StoreKind::Machine))
        throw ChangeRefused("Access denied: cannot write the web server metabase " + path_);
    return translated([&] {
        registry::detail::prepareStoreFile(StoreKind::Machine, path_, storeLabel);
        auto connection = std::make_unique<Connection>(path_, Connection::Mode::ReadWrite, storeLabel);
        // Taking the write lock at once lets a busy store be waited for instead of failing midway.
        connection->execute("BEGIN IMMEDIATE");
        Connection& tables = *connection;
        auto change = std::make_unique<StoreView>(std::move(connection));
        const std::int64_t version = storedVersion(tables);
        refuseNewerVersion(tables, version);
        if (version == 0) {
            tables.execute(createTables);
            change->createObject(servicePath, ObjectClass::WebService);
            change->setValue(servicePath, "AnonymousUserName", workerAccount_);
        }
        return std::unique_ptr<Change>(std::move(change));
    });
}

}  // namespace platform::web_server
