/*
 * Builds the installer package for the apply tests. It writes three source files and a WiX
 * description into the sandbox and compiles them with wixl. It then reopens the result with libmsi
 * to set the component conditions, optionally add a sequence row, and set the summary's package
 * code before committing. The anonymous execute helper runs one SQL statement, binding its string
 * values to the question marks in order. Every libmsi failure becomes a std::runtime_error that
 * names the statement or the package, so a test stops at the first step that cannot complete.
 */
#include "tests/installer/apply/apply_package.h"

#include <libmsi.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace applytest {
namespace {

// Binds values[i] to record field i + 1 because libmsi record fields count from 1, so the first
// value fills the first question mark. A failed prepare throws before the record exists. After a
// prepare succeeds, the query and the record are both released before the result is checked, so a
// failed execute frees them too.
void execute(LibmsiDatabase* database, const std::string& statement, const std::vector<std::string>& values) {
    GError* error = nullptr;
    LibmsiQuery* query = libmsi_query_new(database, statement.c_str(), &error);
    if (!query) throw std::runtime_error("libmsi cannot prepare " + statement);
    LibmsiRecord* record = libmsi_record_new(static_cast<guint>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        libmsi_record_set_string(record, static_cast<guint>(i + 1), values[i].c_str());
    const gboolean done = libmsi_query_execute(query, record, &error);
    libmsi_query_close(query, nullptr);
    g_object_unref(query);
    g_object_unref(record);
    if (!done) throw std::runtime_error("libmsi cannot run " + statement);
}

// One product with two components under INSTALLDIR, each with its own key-path file, both in the
// feature Complete at level 1. The cabinet is embedded, so the package is a single file.
constexpr const char* wixSource = R"(<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{0C0A1B2C-3D4E-5F60-7182-93A4B5C6D7E8}" Name="Apply Demo" Language="1033" Version="1.0.0"
           Manufacturer="Halvecor Tests" UpgradeCode="{0C0A1B2C-3D4E-5F60-7182-000000000001}">
    <Package InstallerVersion="200" Compressed="yes"/>
    <Media Id="1" Cabinet="apply.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="INSTALLDIR" Name="App">
        <Component Id="Core" Guid="{0C0A1B2C-3D4E-5F60-7182-000000000011}">
          <File Id="CoreFile" Name="core.txt" Source="sources/core.txt" KeyPath="yes"/>
          <File Id="BigFile" Name="big.bin" Source="sources/big.bin"/>
          <RegistryValue Root="HKCU" Key="Software\CorvantaApplyDemo" Name="Path" Type="string" Value="[INSTALLDIR]"/>
        </Component>
        <Component Id="Extra" Guid="{0C0A1B2C-3D4E-5F60-7182-000000000012}">
          <File Id="ExtraFile" Name="extra.txt" Source="sources/extra.txt" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1"><ComponentRef Id="Core"/><ComponentRef Id="Extra"/></Feature>
  </Product>
</Wix>
)";

}  // namespace

// The Source paths in the WiX text are relative, so wixl runs with the package folder as its
// working directory. big.bin holds 4u << 20 = 4,194,304 bytes from randomBytes with seed 4711.
std::string buildPackage(const testsupport::Sandbox& sandbox, const PackageOptions& options) {
    const std::string folder = sandbox.folder() + "/package";
    sandbox.writeFile(folder + "/sources/core.txt", "core\n");
    sandbox.writeFile(folder + "/sources/big.bin", testsupport::randomBytes(4u << 20, 4711));
    sandbox.writeFile(folder + "/sources/extra.txt", "extra\n");
    sandbox.writeFile(folder + "/apply.wxs", wixSource);
    const std::string package = folder + "/apply.msi";
    testsupport::runProgramOrThrow("wixl", {"-o", package, "apply.wxs"}, folder);

    GError* error = nullptr;
    // The database is opened with LIBMSI_DB_FLAGS_TRANSACT, so the edits below are written only by
    // libmsi_database_commit at the end.
    LibmsiDatabase* database = libmsi_database_new(package.c_str(), LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
    if (!database) throw std::runtime_error("libmsi cannot open " + package);
    const std::string update = "UPDATE `Component` SET `Condition` = ? WHERE `Component` = ?";
    // The condition becomes, for example, AIFCORETARGETDIR0="TRUE", so Core installs only when
    // that property is set to TRUE.
    execute(database, update, {std::string(coreActivation) + "=\"TRUE\"", "Core"});
    execute(database, update, {std::string(extraActivation) + "=\"TRUE\"", "Extra"});
    // The row uses the fixed sequence number 6500 and the condition NOT Installed, so
    // ScheduleReboot runs only when the product is not yet installed.
    if (options.scheduleReboot)
        execute(database,
                "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES (?, ?, 6500)",
                {"ScheduleReboot", "NOT Installed"});
    // The package code is the script's revision code, so that the next run finds itself installed.
    LibmsiSummaryInfo* summary = libmsi_summary_info_new(database, 1, &error);
    // The && chain short-circuits: the string is set only if a summary exists, and it is persisted
    // only after a successful set, so revised is false at the first step that fails.
    const bool revised = summary &&
                         libmsi_summary_info_set_string(summary, LIBMSI_PROPERTY_UUID, revisionCode, &error) &&
                         libmsi_summary_info_persist(summary, &error);
    if (summary) g_object_unref(summary);
    if (!revised) throw std::runtime_error("libmsi cannot set the package code of " + package);
    // The database reference is dropped before the result is checked, so a failed commit still
    // releases it.
    const gboolean committed = libmsi_database_commit(database, &error);
    g_object_unref(database);
    if (!committed) throw std::runtime_error("libmsi cannot commit " + package);
    return package;
}

}  // namespace applytest
