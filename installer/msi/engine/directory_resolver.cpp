#include "installer/msi/engine/directory_resolver.h"

#include <set>

#include "platform/file_utils.h"

namespace installer::msi {
namespace {

struct Names {
    std::string target, source;
};

// "target:source", each "short|long"; a missing source part is the target part.
Names namesOf(const std::string& defaultDir) {
    const auto colon = defaultDir.find(':');
    Names names;
    names.target = longName(defaultDir.substr(0, colon));
    names.source = colon == std::string::npos ? names.target : longName(defaultDir.substr(colon + 1));
    return names;
}

std::string below(const std::string& folder, const std::string& name) {
    if (name.empty() || name == ".") return folder;
    return platform::addTrailingBackslash(folder + name);
}

class Resolver {
public:
    Resolver(const std::vector<DirectoryRow>& rows, const PropertySet& properties) : properties_(properties) {
        for (const DirectoryRow& row : rows) rows_.emplace(row.key, &row);
    }

    void resolveAll(ResolvedDirectories& result) {
        for (const auto& [key, row] : rows_) {
            (void)row;
            result.target[key] = target(key);
            result.source[key] = source(key);
        }
    }

private:
    const DirectoryRow* parentOf(const DirectoryRow& row) const {
        if (row.parent.empty() || row.parent == row.key) return nullptr;
        const auto found = rows_.find(row.parent);
        return found == rows_.end() ? nullptr : found->second;
    }

    std::string target(const std::string& key) {
        if (const auto known = targets_.find(key); known != targets_.end()) return known->second;
        const DirectoryRow& row = *rows_.at(key);
        std::string path;
        if (const std::string given = properties_.get(key); !given.empty()) {
            path = platform::addTrailingBackslash(given);
        } else {
            const DirectoryRow* parent = visiting_.insert(key).second ? parentOf(row) : nullptr;
            path = parent ? below(target(parent->key), namesOf(row.defaultDir).target)
                          : platform::addTrailingBackslash(rootDrive());
            visiting_.erase(key);
        }
        targets_[key] = path;
        return path;
    }

    std::string source(const std::string& key) {
        if (const auto known = sources_.find(key); known != sources_.end()) return known->second;
        const DirectoryRow& row = *rows_.at(key);
        const DirectoryRow* parent = visiting_.insert(key).second ? parentOf(row) : nullptr;
        const std::string path = parent ? below(source(parent->key), namesOf(row.defaultDir).source)
                                        : platform::addTrailingBackslash(properties_.get("SourceDir"));
        visiting_.erase(key);
        sources_[key] = path;
        return path;
    }

    std::string rootDrive() const {
        const std::string drive = properties_.get("ROOTDRIVE");
        return drive.empty() ? "C:\\" : drive;
    }

    std::map<std::string, const DirectoryRow*> rows_;
    const PropertySet& properties_;
    std::map<std::string, std::string> targets_, sources_;
    std::set<std::string> visiting_;
};

}  // namespace

ResolvedDirectories resolveDirectories(const std::vector<DirectoryRow>& directories, PropertySet& properties) {
    ResolvedDirectories result;
    Resolver(directories, properties).resolveAll(result);
    for (const auto& [key, path] : result.target) properties.set(key, path);
    return result;
}

}  // namespace installer::msi
