#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web_server/metabase_types.h"

namespace platform::web_server {

// The administration objects of the web server (the service, its sites, their virtual folders) with
// their own property values, in an SQLite file beside the machine registry store.
class MetabaseStore {
public:
    // Native path of C:\var\lib\corvanta\metabase.db (inside the sandbox when one is set).
    static std::string defaultPath();
    // `workerAccount` becomes the service's AnonymousUserName when the store is created.
    MetabaseStore(std::string nativePath, std::string workerAccount);
    ~MetabaseStore();
    MetabaseStore(const MetabaseStore&) = delete;
    MetabaseStore& operator=(const MetabaseStore&) = delete;

    // A consistent view of the objects (empty when there is no store file yet). Paths and property
    // names are compared ignoring ASCII letter case and reported as first written.
    class View {
    public:
        virtual ~View() = default;
        virtual bool exists(std::string_view path) const = 0;
        virtual std::optional<ObjectClass> classOf(std::string_view path) const = 0;
        virtual std::vector<int> siteNumbers() const = 0;                   // ascending
        virtual std::vector<std::string> folders(int site) const = 0;       // "" for Root, "a", "a/b"; sorted
        virtual std::optional<SiteState> state(int site) const = 0;
        virtual std::optional<PropertyValue> ownValue(std::string_view path, std::string_view name) const = 0;
        virtual std::vector<std::string> ownNames(std::string_view path) const = 0;
        virtual std::vector<std::pair<std::string, bool>> serviceExtensions() const = 0;  // name, enabled
    };
    void read(const std::function<void(const View&)>& reader) const;

    // One writer transaction (the store's write lock, waited for a few seconds when another
    // process holds it); rolled back when destroyed without commit(). The service object w3svc
    // exists in every store that has been written.
    class Change : public View {
    public:
        virtual void createObject(std::string_view path, ObjectClass objectClass) = 0;  // kept when it exists
        virtual void deleteSubtree(std::string_view path) = 0;                           // NotFound when missing
        virtual void setValue(std::string_view path, std::string_view name, const PropertyValue& value) = 0;
        virtual void setState(int site, SiteState state) = 0;
        virtual void setExtension(std::string_view name, ExtensionKind kind, bool enabled) = 0;
        virtual void commit() = 0;
    };
    // ChangeRefused when this process may not write the store (the machine store's rule).
    std::unique_ptr<Change> change();

private:
    std::string path_;
    std::string workerAccount_;
};

}  // namespace platform::web_server
