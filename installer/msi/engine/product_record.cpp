/*
 * Loads, saves and deletes the registry record of an installed product in the layout described in
 * product_record.h. loadProductRecord finds the product's key through findProductRegistration and
 * reads the state, the text values, one DWORD per feature and a subkey per component whose lists
 * are multi-strings. saveProductRecord rebuilds that key from scratch inside a registry
 * transaction, and deleteProductRecord drops it. The componentLists table ties each list's value
 * name to its ComponentRecord member, so load and save handle the same set of lists. joinFields
 * and splitFields pack the fields of one list entry with fieldSeparator.
 */
#include "installer/msi/engine/product_record.h"

#include "installer/msi/product_registration.h"

namespace installer::msi {

namespace registry = platform::registry;

namespace {

// Only these names are loaded into record.info; a value missing from the key is left out of the
// map, not stored as empty.
constexpr const char* infoNames[] = {"PackageCode",  "ProductName",    "VersionString",  "Publisher",
                                     "Language",     "UpgradeCode",    "InstallDate",    "InstallSource",
                                     "LocalPackage", "AssignmentType", "InstallLocation"};

// A pointer to member lets a single loop read or write every list of a ComponentRecord.
struct ListValue {
    const char* name;
    std::vector<std::string> ComponentRecord::*list;
};
constexpr ListValue componentLists[] = {
    {"Files", &ComponentRecord::files},
    {"Folders", &ComponentRecord::folders},
    {"RegistryValues", &ComponentRecord::registryValues},
    {"RegistryKeys", &ComponentRecord::registryKeys},
    {"IniEntries", &ComponentRecord::iniEntries},
    {"Environment", &ComponentRecord::environment},
    {"Shortcuts", &ComponentRecord::shortcuts},
    {"Services", &ComponentRecord::services},
    {"Odbc", &ComponentRecord::odbc},
    {"FileTypes", &ComponentRecord::fileTypes},
};

std::string productKey(std::string_view productCode) {
    return std::string(installer::productsKey) + "\\" + std::string(productCode);
}

// A missing value, or one that is not a multi-string, reads as an empty list.
std::vector<std::string> readList(registry::Hive hive, const std::string& key, const char* name) {
    const auto value = registry::readValue(hive, key, name);
    return value && value->type == registry::ValueType::MultiString ? value->asMultiString()
                                                                    : std::vector<std::string>{};
}

}  // namespace

// Example: {"2", "SOFTWARE\X", "Name"} gives the three texts separated by U+001F. An empty vector
// gives the empty text.
std::string joinFields(const std::vector<std::string>& fields) {
    std::string entry;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) entry += fieldSeparator;
        entry += fields[i];
    }
    return entry;
}

// Always yields at least one field: "" gives {""}, and a trailing separator gives a last empty
// field. So joining an empty vector and splitting it back gives {""}, not {}.
std::vector<std::string> splitFields(std::string_view entry) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = entry.find(fieldSeparator, start);
        fields.emplace_back(entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

ProductRecord loadProductRecord(std::string_view productCode) {
    ProductRecord record;
    const auto registration = installer::findProductRegistration(productCode);
    // An unregistered product gives exists false with the default hive, state 0 and empty maps.
    if (!registration) return record;
    record.exists = true;
    record.hive = registration->hive;
    const std::string& key = registration->keyPath;
    // A missing State leaves 0.
    if (const auto state = registry::readValue(record.hive, key, "State"))
        record.state = static_cast<int>(state->asDWord());
    for (const char* name : infoNames)
        if (const auto value = registry::readValue(record.hive, key, name)) record.info[name] = value->asString();
    const std::string featuresKey = key + "\\Features";
    for (const std::string& feature : registry::valueNames(record.hive, featuresKey))
        if (const auto value = registry::readValue(record.hive, featuresKey, feature))
            record.features[feature] = static_cast<int>(value->asDWord());
    const std::string componentsKey = key + "\\Components";
    for (const std::string& component : registry::subkeyNames(record.hive, componentsKey)) {
        const std::string componentKey = componentsKey + "\\" + component;
        // operator[] creates the entry first, so every component subkey appears in the map even
        // when it holds no values.
        ComponentRecord& entry = record.components[component];
        if (const auto id = registry::readValue(record.hive, componentKey, "ComponentId"))
            entry.componentId = id->asString();
        for (const ListValue& list : componentLists)
            entry.*(list.list) = readList(record.hive, componentKey, list.name);
    }
    record.sources = readList(record.hive, key + "\\SourceList", "Sources");
    return record;
}

void saveProductRecord(std::string_view productCode, const ProductRecord& record) {
    const std::string key = productKey(productCode);
    // The old key is deleted first, so values and components no longer in `record` go away. All of
    // it happens in one transaction that is committed only at the end.
    registry::Transaction transaction(record.hive);
    if (registry::keyExists(record.hive, key)) registry::deleteKey(record.hive, key);
    registry::writeValue(record.hive, key, "State", registry::Value::dword(static_cast<std::uint32_t>(record.state)));
    for (const auto& [name, value] : record.info)
        registry::writeValue(record.hive, key, name, registry::Value::string(value));
    // Features is created even with no features. Empty lists are not written, and load reads them
    // back as empty anyway.
    registry::createKey(record.hive, key + "\\Features");
    for (const auto& [feature, state] : record.features)
        registry::writeValue(record.hive, key + "\\Features", feature,
                             registry::Value::dword(static_cast<std::uint32_t>(state)));
    for (const auto& [component, entry] : record.components) {
        const std::string componentKey = key + "\\Components\\" + component;
        registry::writeValue(record.hive, componentKey, "ComponentId", registry::Value::string(entry.componentId));
        for (const ListValue& list : componentLists)
            if (!(entry.*(list.list)).empty())
                registry::writeValue(record.hive, componentKey, list.name,
                                     registry::Value::multiString(entry.*(list.list)));
    }
    if (!record.sources.empty())
        registry::writeValue(record.hive, key + "\\SourceList", "Sources",
                             registry::Value::multiString(record.sources));
    transaction.commit();
}

void deleteProductRecord(std::string_view productCode, const ProductRecord& record) {
    const std::string key = productKey(productCode);
    // An absent key is skipped, so deleting twice is harmless; this runs outside any transaction.
    if (registry::keyExists(record.hive, key)) registry::deleteKey(record.hive, key);
}

bool machineStoreWritable() {
    try {
        // Nothing is committed, so the key that is created is not kept. A RegistryError means
        // false, and any other exception propagates.
        registry::Transaction probe(registry::Hive::LocalMachine);
        registry::createKey(registry::Hive::LocalMachine, installer::productsKey);
        return true;  // the probe is rolled back with the transaction
    } catch (const registry::RegistryError&) {
        return false;
    }
}

}  // namespace installer::msi
