#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_utils.h"
#include "platform/windows_path.h"
#include "tests/installer/msi_test_package.h"
#include "tests/support/sandbox.h"

namespace {

using msitest::Handle;
using msitest::msiFunction;
using msitest::Row;

constexpr const char* packagePath = "C:\\pkg\\items.msi";
constexpr const char* createItems =
    "CREATE TABLE `Items` (`Name` CHAR(72) NOT NULL, `Count` LONG, `Note` LONGCHAR PRIMARY KEY `Name`)";

MSI_UINT openDatabase(const std::string& path, const char* persist, Handle& database) {
    return msiFunction<MsiOpenDatabaseAFunction>("MsiOpenDatabaseA")(path.c_str(), persist, database.receiver());
}

MSI_UINT commit(const Handle& database) { return msiFunction<MsiDatabaseCommitFunction>("MsiDatabaseCommit")(database.get()); }

class MsiDatabase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::createFolderWithParents("C:\\pkg")); }

    // A package with the empty Items table.
    void createItemsPackage() {
        Handle database;
        ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_CREATE, database), MSI_ERROR_SUCCESS);
        ASSERT_EQ(msitest::runStatement(database.get(), createItems), MSI_ERROR_SUCCESS);
        ASSERT_EQ(commit(database), MSI_ERROR_SUCCESS);
    }

    std::vector<Row> items() {
        Handle database;
        EXPECT_EQ(openDatabase(packagePath, MSIDBOPEN_READONLY, database), MSI_ERROR_SUCCESS);
        return msitest::selectRows(database.get(), "SELECT `Name`, `Count`, `Note` FROM `Items` ORDER BY `Count`");
    }

    testsupport::Sandbox sandbox;
};

TEST_F(MsiDatabase, RecordsCarryValuesInAndOut) {
    createItemsPackage();
    {
        Handle database;
        ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_TRANSACT, database), MSI_ERROR_SUCCESS);
        Handle view;
        ASSERT_EQ(msiFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA")(
                      database.get(), "INSERT INTO `Items` (`Name`, `Count`, `Note`) VALUES (?, ?, ?)", view.receiver()),
                  MSI_ERROR_SUCCESS);
        Handle record;
        *record.receiver() = msiFunction<MsiCreateRecordFunction>("MsiCreateRecord")(3);
        ASSERT_NE(record.get(), 0u);
        const auto setString = msiFunction<MsiRecordSetStringAFunction>("MsiRecordSetStringA");
        const auto setInteger = msiFunction<MsiRecordSetIntegerFunction>("MsiRecordSetInteger");
        // Quotes and line breaks travel as data, never as statement text.
        EXPECT_EQ(setString(record.get(), 1, "it's \"one\""), MSI_ERROR_SUCCESS);
        EXPECT_EQ(setInteger(record.get(), 2, -7), MSI_ERROR_SUCCESS);
        EXPECT_EQ(setString(record.get(), 3, "line 1\r\nline 2"), MSI_ERROR_SUCCESS);
        ASSERT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), record.get()), MSI_ERROR_SUCCESS);
        EXPECT_EQ(msiFunction<MsiViewCloseFunction>("MsiViewClose")(view.get()), MSI_ERROR_SUCCESS);
        // The same view runs again with other values.
        EXPECT_EQ(setString(record.get(), 1, "two"), MSI_ERROR_SUCCESS);
        EXPECT_EQ(setInteger(record.get(), 2, 2), MSI_ERROR_SUCCESS);
        EXPECT_EQ(setString(record.get(), 3, ""), MSI_ERROR_SUCCESS);
        ASSERT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), record.get()), MSI_ERROR_SUCCESS);
        // A row whose key exists is refused.
        EXPECT_NE(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), record.get()), MSI_ERROR_SUCCESS);
        ASSERT_EQ(commit(database), MSI_ERROR_SUCCESS);
    }
    EXPECT_EQ(items(), (std::vector<Row>{{"it's \"one\"", "-7", "line 1\r\nline 2"}, {"two", "2", ""}}));

    Handle database;
    ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_READONLY, database), MSI_ERROR_SUCCESS);
    Handle view;
    ASSERT_EQ(msiFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA")(
                  database.get(), "SELECT `Name`, `Count`, `Note` FROM `Items` WHERE `Count` < 0", view.receiver()),
              MSI_ERROR_SUCCESS);
    ASSERT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), 0), MSI_ERROR_SUCCESS);
    Handle row;
    ASSERT_EQ(msiFunction<MsiViewFetchFunction>("MsiViewFetch")(view.get(), row.receiver()), MSI_ERROR_SUCCESS);
    const auto getInteger = msiFunction<MsiRecordGetIntegerFunction>("MsiRecordGetInteger");
    EXPECT_EQ(getInteger(row.get(), 2), -7);
    EXPECT_EQ(getInteger(row.get(), 1), MSI_NULL_INTEGER);  // text that is no number
    EXPECT_EQ(getInteger(row.get(), 4), MSI_NULL_INTEGER);  // no such field

    // The buffer protocol: a length query, a buffer too small, one just large enough.
    const auto getString = msiFunction<MsiRecordGetStringAFunction>("MsiRecordGetStringA");
    MSI_UINT length = 0;
    EXPECT_EQ(getString(row.get(), 1, nullptr, &length), MSI_ERROR_SUCCESS);
    EXPECT_EQ(length, 10u);
    char buffer[11] = "xxxxxxxxxx";
    length = 5;
    EXPECT_EQ(getString(row.get(), 1, buffer, &length), MSI_ERROR_MORE_DATA);
    EXPECT_EQ(length, 10u);
    EXPECT_STREQ(buffer, "it's");
    length = sizeof buffer;
    EXPECT_EQ(getString(row.get(), 1, buffer, &length), MSI_ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "it's \"one\"");
    EXPECT_EQ(getString(row.get(), 9, buffer, &length), MSI_ERROR_INVALID_PARAMETER);

    Handle noMoreRows;
    EXPECT_EQ(msiFunction<MsiViewFetchFunction>("MsiViewFetch")(view.get(), noMoreRows.receiver()), MSI_ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(noMoreRows.get(), 0u);
}

TEST_F(MsiDatabase, TransactedChangesLandOnlyWithTheCommit) {
    createItemsPackage();
    const auto insertItem = [](const Handle& database, const std::string& name) {
        EXPECT_EQ(msitest::runStatement(database.get(), "INSERT INTO `Items` (`Name`, `Count`) VALUES (?, 1)", {name}),
                  MSI_ERROR_SUCCESS);
    };
    {
        Handle database;
        ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_TRANSACT, database), MSI_ERROR_SUCCESS);
        insertItem(database, "dropped");
    }
    EXPECT_TRUE(items().empty());
    {
        Handle database;
        ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_TRANSACT, database), MSI_ERROR_SUCCESS);
        insertItem(database, "kept");
        ASSERT_EQ(commit(database), MSI_ERROR_SUCCESS);
        insertItem(database, "after the commit");  // the database stays open; this one is dropped
    }
    EXPECT_EQ(items(), (std::vector<Row>{{"kept", "1", ""}}));
    // Nothing of the transactions is left beside the package.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(platform::nativePathOrThrow("C:\\pkg")))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"items.msi"});
}

TEST_F(MsiDatabase, PackagesThatCannotBeOpenedSoAreRefused) {
    createItemsPackage();
    platform::writeFile("C:\\pkg\\text.msi", "this is no installer package");
    platform::writeFile("C:\\pkg\\locked.msi", platform::readFile(packagePath));
    std::filesystem::permissions(platform::nativePathOrThrow("C:\\pkg\\locked.msi"), std::filesystem::perms::owner_read |
                                                                                         std::filesystem::perms::group_read);
    struct Case {
        const char* path;
        const char* persist;
        MSI_UINT result;
    };
    const Case cases[] = {
        {"C:\\pkg\\missing.msi", MSIDBOPEN_READONLY, MSI_ERROR_OPEN_FAILED},
        {"C:\\pkg\\missing.msi", MSIDBOPEN_TRANSACT, MSI_ERROR_OPEN_FAILED},
        {"C:\\pkg\\text.msi", MSIDBOPEN_READONLY, MSI_ERROR_OPEN_FAILED},
        {"C:\\pkg\\text.msi", MSIDBOPEN_TRANSACT, MSI_ERROR_OPEN_FAILED},
        {"C:\\pkg\\locked.msi", MSIDBOPEN_TRANSACT, MSI_ERROR_OPEN_FAILED},  // read-only attribute
        {"C:\\pkg\\locked.msi", MSIDBOPEN_CREATE, MSI_ERROR_CREATE_FAILED},
        {"C:\\pkg\\locked.msi", MSIDBOPEN_READONLY, MSI_ERROR_SUCCESS},
        {"C:\\pkg", MSIDBOPEN_TRANSACT, MSI_ERROR_OPEN_FAILED},  // a folder
        {"C:\\no\\such\\folder\\new.msi", MSIDBOPEN_CREATE, MSI_ERROR_CREATE_FAILED},
        {packagePath, reinterpret_cast<const char*>(2), MSI_ERROR_INVALID_PARAMETER},
        {packagePath, "C:\\pkg\\copy.msi", MSI_ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        Handle database;
        EXPECT_EQ(openDatabase(c.path, c.persist, database), c.result) << c.path;
        EXPECT_EQ(database.get() != 0, c.result == MSI_ERROR_SUCCESS) << c.path;
    }
    EXPECT_EQ(platform::readFile("C:\\pkg\\text.msi"), "this is no installer package");
    EXPECT_EQ(platform::readFile("C:\\pkg\\locked.msi"), platform::readFile(packagePath));
    MSI_UINT database = 0;
    EXPECT_EQ(msiFunction<MsiOpenDatabaseAFunction>("MsiOpenDatabaseA")(nullptr, MSIDBOPEN_READONLY, &database),
              MSI_ERROR_INVALID_PARAMETER);
}

TEST_F(MsiDatabase, BadHandlesStatementsAndFieldsAreRefused) {
    createItemsPackage();
    Handle database;
    ASSERT_EQ(openDatabase(packagePath, MSIDBOPEN_TRANSACT, database), MSI_ERROR_SUCCESS);
    const auto openView = msiFunction<MsiDatabaseOpenViewAFunction>("MsiDatabaseOpenViewA");
    Handle view;
    EXPECT_EQ(openView(0xBADu, "SELECT * FROM `Items`", view.receiver()), MSI_ERROR_INVALID_HANDLE);
    EXPECT_EQ(openView(database.get(), "SELEKT nothing", view.receiver()), MSI_ERROR_BAD_QUERY_SYNTAX);
    EXPECT_EQ(view.get(), 0u);
    EXPECT_NE(openView(database.get(), "SELECT * FROM `NoSuchTable`", view.receiver()), MSI_ERROR_SUCCESS);
    EXPECT_EQ(openView(database.get(), nullptr, view.receiver()), MSI_ERROR_INVALID_PARAMETER);

    ASSERT_EQ(openView(database.get(), "SELECT * FROM `Items`", view.receiver()), MSI_ERROR_SUCCESS);
    Handle unexecuted;
    EXPECT_NE(msiFunction<MsiViewFetchFunction>("MsiViewFetch")(view.get(), unexecuted.receiver()), MSI_ERROR_SUCCESS);
    EXPECT_EQ(unexecuted.get(), 0u);
    EXPECT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(view.get(), 0xBADu), MSI_ERROR_INVALID_HANDLE);
    // A database handle is no view, and a view no record.
    EXPECT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(database.get(), 0), MSI_ERROR_INVALID_HANDLE);
    EXPECT_EQ(msiFunction<MsiRecordSetStringAFunction>("MsiRecordSetStringA")(view.get(), 1, "x"), MSI_ERROR_INVALID_HANDLE);
    EXPECT_EQ(msiFunction<MsiDatabaseCommitFunction>("MsiDatabaseCommit")(view.get()), MSI_ERROR_INVALID_HANDLE);

    const auto createRecord = msiFunction<MsiCreateRecordFunction>("MsiCreateRecord");
    EXPECT_EQ(createRecord(70000), 0u);
    Handle record;
    *record.receiver() = createRecord(1);
    EXPECT_EQ(msiFunction<MsiRecordSetStringAFunction>("MsiRecordSetStringA")(record.get(), 2, "x"),
              MSI_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(msiFunction<MsiRecordSetIntegerFunction>("MsiRecordSetInteger")(record.get(), 1, 5), MSI_ERROR_SUCCESS);
    EXPECT_EQ(msitest::fieldText(record.get(), 1), "5");
    EXPECT_EQ(msiFunction<MsiRecordSetIntegerFunction>("MsiRecordSetInteger")(record.get(), 1, MSI_NULL_INTEGER),
              MSI_ERROR_SUCCESS);
    EXPECT_EQ(msitest::fieldText(record.get(), 1), "");
    EXPECT_EQ(msiFunction<MsiRecordGetIntegerFunction>("MsiRecordGetInteger")(record.get(), 1), MSI_NULL_INTEGER);

    const auto closeHandle = msiFunction<MsiCloseHandleFunction>("MsiCloseHandle");
    // A view outlives the database handle it came from.
    Handle insert;
    ASSERT_EQ(openView(database.get(), "INSERT INTO `Items` (`Name`) VALUES ('late')", insert.receiver()), MSI_ERROR_SUCCESS);
    EXPECT_EQ(closeHandle(database.get()), MSI_ERROR_SUCCESS);
    EXPECT_EQ(msiFunction<MsiViewExecuteFunction>("MsiViewExecute")(insert.get(), 0), MSI_ERROR_SUCCESS);
    *database.receiver() = 0;

    const MSI_UINT spare = createRecord(0);
    EXPECT_EQ(closeHandle(spare), MSI_ERROR_SUCCESS);
    EXPECT_EQ(closeHandle(spare), MSI_ERROR_INVALID_HANDLE);
}

}  // namespace
