#pragma once
// The database functions of the installer service (msi.dll): opening an installer package as a
// database, running SQL views on it with records for parameters and results, and committing.
// Windows Installer names, argument order and result codes; paths are Windows paths. Handles are
// closed with MsiCloseHandle; closing a database that was not committed discards its changes.

#include "installer/msi/msi_api.h"

#ifdef __cplusplus
extern "C" {
#endif

// Persist modes of MsiOpenDatabaseA (the MSIDBOPEN_* values, passed in place of a path).
#define MSIDBOPEN_READONLY ((const char*)0)
#define MSIDBOPEN_TRANSACT ((const char*)1)
#define MSIDBOPEN_CREATE ((const char*)3)

// The null value of an integer field.
#define MSI_NULL_INTEGER ((int)0x80000000)

// Result codes beyond those of msi_api.h.
#ifndef MSI_ERROR_ACCESS_DENIED
#define MSI_ERROR_ACCESS_DENIED 5u
#endif
#ifndef MSI_ERROR_OPEN_FAILED
#define MSI_ERROR_OPEN_FAILED 110u
#endif
#ifndef MSI_ERROR_NO_MORE_ITEMS
#define MSI_ERROR_NO_MORE_ITEMS 259u
#endif
#ifndef MSI_ERROR_INVALID_HANDLE_STATE
#define MSI_ERROR_INVALID_HANDLE_STATE 1609u
#endif
#ifndef MSI_ERROR_BAD_QUERY_SYNTAX
#define MSI_ERROR_BAD_QUERY_SYNTAX 1615u
#endif
#ifndef MSI_ERROR_INVALID_FIELD
#define MSI_ERROR_INVALID_FIELD 1616u
#endif
#ifndef MSI_ERROR_FUNCTION_FAILED
#define MSI_ERROR_FUNCTION_FAILED 1627u
#endif
#ifndef MSI_ERROR_INVALID_TABLE
#define MSI_ERROR_INVALID_TABLE 1628u
#endif
#ifndef MSI_ERROR_DATATYPE_MISMATCH
#define MSI_ERROR_DATATYPE_MISMATCH 1629u
#endif
#ifndef MSI_ERROR_CREATE_FAILED
#define MSI_ERROR_CREATE_FAILED 1631u
#endif

// Opens the package at databasePath: MSIDBOPEN_READONLY, MSIDBOPEN_TRANSACT (changes land only
// with MsiDatabaseCommit) or MSIDBOPEN_CREATE (a new, empty database). A package whose file is
// read-only, or that cannot be read or written as the mode needs, gives MSI_ERROR_OPEN_FAILED;
// other persist values MSI_ERROR_INVALID_PARAMETER.
MSI_UINT MsiOpenDatabaseA(const char* databasePath, const char* persist, MSI_UINT* database);
// Prepares one SQL statement; "?" markers take the fields of the record given to MsiViewExecute.
MSI_UINT MsiDatabaseOpenViewA(MSI_UINT database, const char* query, MSI_UINT* view);
// Runs the view; record 0 when the statement has no markers.
MSI_UINT MsiViewExecute(MSI_UINT view, MSI_UINT record);
// The next row of an executed SELECT as a new record; MSI_ERROR_NO_MORE_ITEMS after the last.
MSI_UINT MsiViewFetch(MSI_UINT view, MSI_UINT* record);
// Ends the view's execution; it may be executed again.
MSI_UINT MsiViewClose(MSI_UINT view);
// Writes the changes into the package; the database stays open for further changes.
MSI_UINT MsiDatabaseCommit(MSI_UINT database);

// A record of fields 0 to fieldCount (all null); 0 when it cannot be made.
MSI_UINT MsiCreateRecord(MSI_UINT fieldCount);
// An empty or missing text makes the field null.
MSI_UINT MsiRecordSetStringA(MSI_UINT record, MSI_UINT field, const char* value);
// The field as text (an integer field in decimal, a null field as ""). The buffer holds
// *valueLength characters including the terminating NUL; on return *valueLength is the length of
// the text without the NUL. A buffer too small gives MSI_ERROR_MORE_DATA.
MSI_UINT MsiRecordGetStringA(MSI_UINT record, MSI_UINT field, char* value, MSI_UINT* valueLength);
// MSI_NULL_INTEGER makes the field null.
MSI_UINT MsiRecordSetInteger(MSI_UINT record, MSI_UINT field, int value);
// MSI_NULL_INTEGER for a null field, a text that is no integer, or a bad handle or field.
int MsiRecordGetInteger(MSI_UINT record, MSI_UINT field);

typedef MSI_UINT (*MsiOpenDatabaseAFunction)(const char*, const char*, MSI_UINT*);
typedef MSI_UINT (*MsiDatabaseOpenViewAFunction)(MSI_UINT, const char*, MSI_UINT*);
typedef MSI_UINT (*MsiViewExecuteFunction)(MSI_UINT, MSI_UINT);
typedef MSI_UINT (*MsiViewFetchFunction)(MSI_UINT, MSI_UINT*);
typedef MSI_UINT (*MsiViewCloseFunction)(MSI_UINT);
typedef MSI_UINT (*MsiDatabaseCommitFunction)(MSI_UINT);
typedef MSI_UINT (*MsiCreateRecordFunction)(MSI_UINT);
typedef MSI_UINT (*MsiRecordSetStringAFunction)(MSI_UINT, MSI_UINT, const char*);
typedef MSI_UINT (*MsiRecordGetStringAFunction)(MSI_UINT, MSI_UINT, char*, MSI_UINT*);
typedef MSI_UINT (*MsiRecordSetIntegerFunction)(MSI_UINT, MSI_UINT, int);
typedef int (*MsiRecordGetIntegerFunction)(MSI_UINT, MSI_UINT);

#ifdef __cplusplus
}
#endif
