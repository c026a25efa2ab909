#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dialogs/controls/control_kind.h"

namespace dialogs {

// How a published property's display text is read and which texts it accepts.
enum class PropertyType {
    Boolean,     // "True" / "False"
    Integer,     // 32-bit, shown in decimal
    Text,        // any text
    Lines,       // a string list, lines separated by CR LF
    Identifier,  // one of the property's identifiers
    Set,         // "[a,b]" of the property's identifiers, in their declared order
    Color,       // colour identifier or "$00BBGGRR"
    Char,        // one character; "#nn" for control characters
    Reference,   // the name of another component, or empty
    Fixed,       // shown, never written (Name)
};

struct PublishedProperty {
    std::string name;
    PropertyType type;
    std::string defaultText;
    std::vector<std::string> identifiers;  // Identifier and Set
};

// The published properties of one control class (or of the dialog form), in the order their
// values are applied to a widget.
class PropertyCatalog {
public:
    static const PropertyCatalog& of(ControlKind kind);

    const std::vector<PublishedProperty>& properties() const { return properties_; }
    // Letter case ignored; the string list properties also answer to their stored names
    // ("Items.Strings", "Lines.Strings").
    const PublishedProperty* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }

    explicit PropertyCatalog(std::vector<PublishedProperty> properties);

private:
    std::vector<PublishedProperty> properties_;
    std::unordered_map<std::string, std::size_t> byLowerName_;
};

// The canonical display text of a text the property accepts; nothing when it does not accept it.
std::optional<std::string> normalizePropertyText(const PublishedProperty& published, std::string_view text);

}  // namespace dialogs
