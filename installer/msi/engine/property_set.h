#pragma once
#include <map>
#include <string>
#include <string_view>

// The properties of one installation. Names compare exactly (Windows Installer property names are
// case-sensitive); an empty value is the same as an undefined property.
namespace installer::msi {

class PropertySet {
public:
    std::string get(std::string_view name) const {
        const auto found = values_.find(name);
        return found == values_.end() ? std::string() : found->second;
    }
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }
    void set(std::string_view name, std::string_view value) {
        if (value.empty())
            values_.erase(std::string(name));
        else
            values_[std::string(name)] = std::string(value);
    }
    void setDefault(std::string_view name, std::string_view value) {
        if (!has(name)) set(name, value);
    }
    const std::map<std::string, std::string, std::less<>>& all() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace installer::msi
