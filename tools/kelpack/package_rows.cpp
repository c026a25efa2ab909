#include "tools/kelpack/package_rows.h"

#include <libmsi.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/sequence_rows.h"
#include "tools/kelpack/table_definitions.h"

namespace kelpack {
namespace {

template <typename T>
struct Unref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};

class Database {
public:
    explicit Database(const std::filesystem::path& path) : path_(path.string()) {
        GError* error = nullptr;
        database_ = libmsi_database_new(path_.c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
        if (!database_) fail("cannot be opened", error);
    }
    ~Database() {
        if (database_) g_object_unref(database_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a statement with its "?" markers bound to the values; returns whether a SELECT found a row.
    bool execute(const std::string& statement, const std::vector<std::variant<std::string, int>>& values,
                 const std::string& what) {
        GError* error = nullptr;
        const std::unique_ptr<LibmsiQuery, Unref<LibmsiQuery>> query(
            libmsi_query_new(database_, statement.c_str(), &error));
        if (!query) fail(what, error);
        std::unique_ptr<LibmsiRecord, Unref<LibmsiRecord>> record;
        if (!values.empty()) record.reset(libmsi_record_new(static_cast<guint>(values.size())));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const guint field = static_cast<guint>(i + 1);
            if (const int* number = std::get_if<int>(&values[i]))
                libmsi_record_set_int(record.get(), field, *number);
            else if (const auto& text = std::get<std::string>(values[i]); !text.empty())
                libmsi_record_set_string(record.get(), field, text.c_str());
        }
        if (!libmsi_query_execute(query.get(), record.get(), &error)) fail(what, error);
        if (statement.rfind("SELECT", 0) != 0) return false;
        const std::unique_ptr<LibmsiRecord, Unref<LibmsiRecord>> row(libmsi_query_fetch(query.get(), nullptr));
        libmsi_query_close(query.get(), nullptr);
        return row != nullptr;
    }

    // Sets the summary information's Word Count (the source image flags).
    void setWordCount(int flags) {
        GError* error = nullptr;
        const std::unique_ptr<LibmsiSummaryInfo, Unref<LibmsiSummaryInfo>> summary(
            libmsi_summary_info_new(database_, 1, &error));
        if (!summary) fail("cannot open its summary information", error);
        if (!libmsi_summary_info_set_int(summary.get(), LIBMSI_PROPERTY_SOURCE, flags, &error) ||
            !libmsi_summary_info_persist(summary.get(), &error))
            fail("cannot take the source image flags of its summary information", error);
    }

    void commit() {
        GError* error = nullptr;
        if (!libmsi_database_commit(database_, &error)) fail("cannot be written", error);
    }

    [[noreturn]] void fail(const std::string& what, GError* error) const {
        const std::string reason = error && error->message ? std::string(": ") + error->message : std::string();
        if (error) g_error_free(error);
        throw PackError("the installer package " + path_ + " " + what + reason);
    }

private:
    std::string path_;
    LibmsiDatabase* database_ = nullptr;
};

std::string insertStatement(const PackageRow& row) {
    std::string columns, markers;
    for (const std::string& column : row.columns) {
        columns += (columns.empty() ? "`" : ", `") + column + "`";
        markers += markers.empty() ? "?" : ", ?";
    }
    return "INSERT INTO `" + row.table + "` (" + columns + ") VALUES (" + markers + ")";
}

// The rows of the features besides Complete: hidden (Display 0) at level 1, holding their
// components, switched off by a Condition row at level 0.
std::vector<PackageRow> featureRows(const std::vector<PackageFeature>& features) {
    std::vector<PackageRow> rows;
    for (const PackageFeature& feature : features) {
        rows.push_back({"Feature",
                        {"Feature", "Feature_Parent", "Title", "Display", "Level", "Attributes"},
                        {feature.id, feature.parent, feature.title, 0, 1, 0}});
        for (const std::string& component : feature.components)
            rows.push_back({"FeatureComponents", {"Feature_", "Component_"}, {feature.id, component}});
        if (!feature.disableCondition.empty())
            rows.push_back({"Condition", {"Feature_", "Level", "Condition"}, {feature.id, 0, feature.disableCondition}});
    }
    return rows;
}

constexpr int fileVital = 0x200;
constexpr int fileNoncompressed = 0x2000;
constexpr int fileCompressed = 0x4000;
constexpr int wordCountLongNamesUncompressed = 0;

// Folders whose source differs from their name, and the loose files wixl never saw: numbered after
// the cabinet's files (wixl numbers those 1, 2, ...), which the one Media row then covers too.
// With loose files the source image is a tree: a package marked compressed has its uncompressed
// files at the root of the source, so the package is marked uncompressed and each cabinet file
// compressed.
void addLooseFiles(Database& database, const PackageLayout& layout) {
    for (const PackageDirectory& directory : layout.directories)
        if (!directory.sourceName.empty())
            database.execute("UPDATE `Directory` SET `DefaultDir` = ? WHERE `Directory` = ?",
                             {directory.name + ":" + directory.sourceName, directory.id},
                             "cannot take the source folder of the directory " + directory.id);
    int sequence = 0;
    for (const PackageComponent& component : layout.components) sequence += static_cast<int>(component.files.size());
    bool anyLoose = false;
    for (const PackageComponent& component : layout.components) {
        for (const LooseFile& file : component.looseFiles) {
            if (file.size > static_cast<std::uintmax_t>(std::numeric_limits<int>::max()))
                throw PackError(file.source.string() + " is too large for an installer package (2 GB at most)");
            database.execute("INSERT INTO `File` (`File`, `Component_`, `FileName`, `FileSize`, `Attributes`, "
                             "`Sequence`) VALUES (?, ?, ?, ?, ?, ?)",
                             {file.id, component.id, file.name, static_cast<int>(file.size),
                              fileVital | fileNoncompressed, ++sequence},
                             "cannot take the file " + file.source.string());
            anyLoose = true;
        }
        if (component.files.empty() && !component.looseFiles.empty())
            database.execute("UPDATE `Component` SET `KeyPath` = ? WHERE `Component` = ?",
                             {component.looseFiles.front().id, component.id},
                             "cannot take the key file of component " + component.id);
    }
    if (!anyLoose) return;
    database.execute("UPDATE `Media` SET `LastSequence` = ? WHERE `DiskId` = 1", {sequence},
                     "cannot take the last file sequence of its media");
    database.setWordCount(wordCountLongNamesUncompressed);
    for (const PackageComponent& component : layout.components)
        for (const PackageFile& file : component.files)
            database.execute("UPDATE `File` SET `Attributes` = ? WHERE `File` = ?", {fileVital | fileCompressed, file.id},
                             "cannot mark the file " + file.id + " compressed");
}

}  // namespace

void completeInstallerPackage(const std::filesystem::path& msiPath, const PackageLayout& layout) {
    Database database(msiPath);
    for (const PackageComponent& component : layout.components)
        database.execute("UPDATE `Component` SET `Condition` = ? WHERE `Component` = ?",
                         {component.condition, component.id}, "cannot take the condition of component " + component.id);
    std::map<std::string, bool> present;
    const auto tableExists = [&](const std::string& table) {
        if (!present.contains(table))
            present[table] = database.execute("SELECT `Name` FROM `_Tables` WHERE `Name` = ?", {table},
                                              "cannot be searched for the table " + table);
        return present[table];
    };
    std::vector<PackageRow> rows = layout.rows;
    for (PackageRow& row : featureRows(layout.features)) rows.push_back(std::move(row));
    for (const PackageRow& row : rows) {
        if (!tableExists(row.table)) {
            if (const std::string* definition = tableDefinition(row.table)) {
                database.execute(*definition, {}, "cannot take the table " + row.table);
                present[row.table] = true;
            }
        }
        database.execute(insertStatement(row), row.values, "cannot take a row of the table " + row.table);
    }
    addLooseFiles(database, layout);
    // The actions that process the tables; rows wixl wrote already stay as they are.
    std::map<std::string, bool> filled;
    const auto hasRows = [&](const std::string& table) {
        if (!filled.contains(table))
            filled[table] = tableExists(table) && database.execute("SELECT * FROM `" + table + "`", {},
                                                                   "cannot be searched for rows of the table " + table);
        return filled[table];
    };
    for (const SequenceRow& row : standardSequenceRows(hasRows)) {
        if (!tableExists(row.table) ||
            database.execute("SELECT `Action` FROM `" + row.table + "` WHERE `Action` = ?", {row.action},
                             "cannot be searched for the action " + row.action + " in " + row.table))
            continue;
        database.execute("INSERT INTO `" + row.table + "` (`Action`, `Sequence`) VALUES (?, ?)",
                         {row.action, row.sequence}, "cannot take the action " + row.action + " into " + row.table);
    }
    database.commit();
}

}  // namespace kelpack
