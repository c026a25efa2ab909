#pragma once
// The functions the installer service library (msi.dll) exports, with the Windows Installer
// names, argument order and result codes. On Linux they use the C calling convention.

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned int MSI_UINT;  // a Windows UINT / DWORD

// Product states.
#define INSTALLSTATE_INVALIDARG (-2)
#define INSTALLSTATE_UNKNOWN (-1)
#define INSTALLSTATE_ADVERTISED 1
#define INSTALLSTATE_ABSENT 2
#define INSTALLSTATE_DEFAULT 5

// Result codes.
#define MSI_ERROR_SUCCESS 0u
#define MSI_ERROR_INVALID_PARAMETER 87u
#define MSI_ERROR_MORE_DATA 234u
#define MSI_ERROR_UNKNOWN_PRODUCT 1605u
#define MSI_ERROR_UNKNOWN_PROPERTY 1608u

// The state of a product, by product code ("{GUID}").
int MsiQueryProductStateA(const char* product);
// A property of a registered product ("PackageCode", "ProductName", "VersionString" ...). The
// buffer holds *valueLength characters including the terminating NUL; on return *valueLength is the
// length of the value without the NUL. A buffer too small gives MSI_ERROR_MORE_DATA.
MSI_UINT MsiGetProductInfoA(const char* product, const char* property, char* value, MSI_UINT* valueLength);

// Closes a handle the service gave out (database, view, record, package).
MSI_UINT MsiCloseHandle(MSI_UINT handle);
#define MSI_ERROR_INVALID_HANDLE 6u

typedef int (*MsiQueryProductStateAFunction)(const char*);
typedef MSI_UINT (*MsiGetProductInfoAFunction)(const char*, const char*, char*, MSI_UINT*);

typedef MSI_UINT (*MsiCloseHandleFunction)(MSI_UINT);

#ifdef __cplusplus
}
#endif

#include "installer/msi/msi_database_api.h"
#include "installer/msi/msi_install_api.h"
