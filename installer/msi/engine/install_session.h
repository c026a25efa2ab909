#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "installer/msi/engine/condition_evaluator.h"
#include "installer/msi/engine/directory_resolver.h"
#include "installer/msi/engine/feature_selection.h"
#include "installer/msi/engine/message_sender.h"
#include "installer/msi/engine/package_database.h"
#include "installer/msi/engine/package_tables.h"
#include "installer/msi/engine/product_record.h"
#include "installer/msi/engine/property_set.h"
#include "installer/msi/engine/rollback_journal.h"

// The state of one installation that the actions share, and the shape of the plan they make.
namespace installer::msi {

// Byte progress of one file item: reports what was written, never more than the item's ticks.
class ItemProgress {
public:
    ItemProgress(MessageSender& messages, std::uint64_t ticks, std::uint64_t bytesPerTick)
        : messages_(messages), ticks_(ticks), bytesPerTick_(bytesPerTick) {}
    void bytesDone(std::uint64_t totalBytes);
    void finish();

private:
    MessageSender& messages_;
    std::uint64_t ticks_, bytesPerTick_, reported_ = 0;
};

// One step of an action: its action-data text, its share of the progress total and its work.
struct WorkItem {
    std::string data;
    std::uint64_t ticks = 0;
    std::function<void(ItemProgress&)> run;
};

// An action of the run. Step actions advance the progress by a fixed step per item (through the
// action-data message); byte actions report the bytes they write.
struct PlannedAction {
    std::string name, description;
    bool byteProgress = false;
    std::vector<WorkItem> items;
    // Runs the items; without a driver they run in order. An action whose items come in another
    // order (files as their cabinet hands them over) drives them itself through `runItem`.
    std::function<void(const std::function<void(std::size_t index)>& runItem)> driver;
};

constexpr std::uint64_t progressStep = 4096;

struct Session {
    Session(const PackageDatabase& database, const PackageTables& tables, MessageSender& messages);

    const PackageDatabase& database;
    const PackageTables& tables;
    MessageSender& messages;
    PropertySet properties;
    ResolvedDirectories directories;
    Selection selection;
    ProductRecord previous;  // as stored before this run
    ProductRecord record;    // as it will be stored after it
    RollbackJournal journal;
    std::string productCode;
    bool perMachine = false;
    bool costed = false;  // CostFinalize has placed the directories and selected the components
    bool rebootRequired = false;
    std::uint64_t bytesPerTick = 1;

    std::string format(std::string_view text) const;
    ConditionContext conditions() const { return conditionContext(tables, properties, selection); }
    const ComponentRow* component(std::string_view key) const;
    // The target folder of a directory key (empty when the package has no such directory).
    std::string targetFolder(std::string_view directoryKey) const;
    // A folder named by a property (RemoveFile, MoveFile, IniFile): the property's value.
    std::string folderOfProperty(std::string_view property) const;
    std::string filePath(const FileRow& file) const;

    bool installs(std::string_view componentKey) const;  // installs or reinstalls it
    bool removes(std::string_view componentKey) const;
    // Features: installed (locally or advertised) after this run; installed or reinstalled by it;
    // removed by it.
    bool featureInstalled(std::string_view feature) const;
    bool featureInstalls(std::string_view feature) const;
    bool featureRemoves(std::string_view feature) const;
    // Where this run's per-scope entries go: "system" for a per-machine run, else "user".
    std::string scope() const { return perMachine ? "system" : "user"; }
    // The component's record for this run (created when an installing component has none yet).
    ComponentRecord& recordOf(std::string_view componentKey);

    // Creates a folder with its missing parents; each folder made is journalled and recorded in
    // `owner` so that removal takes it back. Throws InstallError when it cannot be made.
    void createFolder(const std::string& windowsFolder, ComponentRecord& owner);
    // Places a directory at `folder`. Before costing the directory's property is all it takes;
    // afterwards the directories below it move with it.
    void placeDirectory(const std::string& directoryKey, const std::string& folder);
    // The hive of registry root numbers (-1: HKLM per-machine, HKCU per-user).
    platform::registry::Hive hiveOf(int root) const;

private:
    std::map<std::string, const ComponentRow*, std::less<>> componentIndex_;
    std::map<std::string, const FileRow*, std::less<>> fileIndex_;
};

}  // namespace installer::msi
