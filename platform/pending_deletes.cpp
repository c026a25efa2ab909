// Deleting files at the next restart: the requests are kept where Windows keeps them, in the
// multi-string value "PendingFileRenameOperations" (pairs of source and target, an empty target
// meaning delete), and carried out by the first run after the boot id has changed.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_utils.h"
#include "platform/registry/registry.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

namespace reg = platform::registry;

constexpr const char* sessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* pendingValue = "PendingFileRenameOperations";
constexpr const char* bootIdKey = "SOFTWARE\\Halvecor\\Corvanta\\PendingDeletes";
constexpr const char* bootIdValue = "BootId";
constexpr std::string_view objectPrefix = "\\??\\";

// The id of the running boot; CORVANTA_BOOT_ID stands in for it where a restart is simulated.
std::string currentBootId() {
    if (const char* injected = std::getenv("CORVANTA_BOOT_ID"); injected && *injected) return injected;
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(file, id);
    return id;
}

std::vector<std::string> pendingOperations() {
    auto value = reg::readValue(reg::Hive::LocalMachine, sessionManagerKey, pendingValue);
    if (!value || value->type != reg::ValueType::MultiString) return {};
    return value->asMultiString();  // empty strings kept: an empty target means delete
}

// Deletes the file (or empty folder) named by a recorded source.
void carryOutDelete(const std::string& source) {
    std::string_view windowsPath = source;
    if (windowsPath.substr(0, objectPrefix.size()) == objectPrefix) windowsPath.remove_prefix(objectPrefix.size());
    if (!deleteFile(windowsPath)) removeFolder(windowsPath);
}

}  // namespace

bool deleteFileAtRestart(std::string_view windowsPath) {
    auto native = toNativePath(windowsPath);
    if (!native || native->empty() || !isAdministrator()) return false;
    try {
        runPendingDeletes();  // requests of an earlier boot must not wait for another one
        reg::Transaction transaction(reg::Hive::LocalMachine);
        std::vector<std::string> operations = pendingOperations();
        operations.push_back(std::string(objectPrefix) + toWindowsPath(*native));
        operations.emplace_back();
        reg::writeValue(reg::Hive::LocalMachine, sessionManagerKey, pendingValue, reg::Value::multiString(operations));
        reg::writeValue(reg::Hive::LocalMachine, bootIdKey, bootIdValue, reg::Value::string(currentBootId()));
        transaction.commit();
        return true;
    } catch (const reg::RegistryError&) {
        return false;
    }
}

void runPendingDeletes() {
    if (!isAdministrator()) return;
    try {
        reg::Transaction transaction(reg::Hive::LocalMachine);
        auto recorded = reg::readValue(reg::Hive::LocalMachine, bootIdKey, bootIdValue);
        if (recorded && recorded->asString() == currentBootId()) return;  // no restart since
        std::vector<std::string> operations = pendingOperations();
        if (operations.empty()) return;

        // Pairs with a target are renames, which are not ours to carry out: they stay.
        std::vector<std::string> remaining;
        for (std::size_t i = 0; i + 1 < operations.size(); i += 2) {
            if (operations[i + 1].empty()) {
                carryOutDelete(operations[i]);
            } else {
                remaining.push_back(operations[i]);
                remaining.push_back(operations[i + 1]);
            }
        }
        if (operations.size() % 2 != 0 && !operations.back().empty()) remaining.push_back(operations.back());
        if (remaining.empty())
            reg::deleteValue(reg::Hive::LocalMachine, sessionManagerKey, pendingValue);
        else
            reg::writeValue(reg::Hive::LocalMachine, sessionManagerKey, pendingValue,
                            reg::Value::multiString(remaining));
        transaction.commit();
    } catch (const reg::RegistryError&) {
        // The requests stay recorded; the next start tries again.
    }
}

}  // namespace platform
