#pragma once
// The archive library kel.dll: lists and extracts 7-Zip archives. The setup program is linked
// against it by that file name. Paths are Windows paths, as the engine uses them everywhere.
// Functions use the C calling convention; callbacks run on the calling thread.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One entry of an archive listing: 48 bytes, the entry's path first.
typedef struct KelArchiveEntry {
    const char* path;         // zero-terminated path inside the archive ("\" separated)
    uint64_t size;            // unpacked size in bytes
    uint64_t packedSize;      // packed size in bytes, 0 when unknown
    uint64_t reserved;
    uint64_t fileTime;        // last write time as a FILETIME (100 ns since 1601, UTC), 0 when unknown
    uint32_t attributes;      // Windows file attributes (0x10 folder)
    uint32_t padding;
} KelArchiveEntry;

// The entries to extract: paths as the listing gives them.
typedef struct KelFileList {
    const char* const* paths;
    int32_t count;
} KelFileList;

// Capacity of the buffer handed to the password callback, terminator included.
#define KEL_PASSWORD_CAPACITY 512

// Asked for a password when the archive is encrypted and the password given (if any) does not
// open it: copies one into the buffer and answers 1, or answers 0 to give up.
typedef int32_t (*KelPasswordCallback)(char* buffer);
// Progress of the entry being extracted: 1 to go on, 0 to cancel.
typedef int32_t (*KelProgressCallback)(const char* entryPath, int64_t bytesDone, int64_t bytesTotal);
// Asked nothing this library needs; answered 1 by callers.
typedef int32_t (*KelCallbackB)(intptr_t, intptr_t);
// Asked whether an existing file may be replaced (the ten arguments describe the two files);
// 4 means "yes to all". Without this callback existing files are replaced.
// The arguments: the existing file's Windows path (const char*), its size and its last write time
// (FILETIME), the entry's path in the archive (const char*), its size and time, then four zeros.
// Any answer other than 4 keeps the existing file and skips the entry.
typedef int32_t (*KelCallbackC)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                intptr_t, intptr_t);

// Error codes of GetLastArchiveError.
#define KEL_ERROR_ARCHIVE_NOT_FOUND 1001
#define KEL_ERROR_ILLEGAL_WILDCARD_PATH 1002
#define KEL_ERROR_CANNOT_OPEN 1003        // unsupported archive or incorrect password
#define KEL_ERROR_DATA 1004               // damaged data
#define KEL_ERROR_CANCELLED 1005          // the progress callback answered 0
#define KEL_ERROR_UNSAFE_ENTRY 1006       // an entry would land outside the destination
#define KEL_ERROR_WRITE 1007              // a file or folder of the destination cannot be written
#define KEL_ERROR_ENTRY_NOT_FOUND 1008    // a requested entry is not in the archive

// Opens and lists an archive. On success returns a non-zero handle and sets *entries / *count
// (valid until CloseListArchive); 0 on failure (see GetLastArchiveError).
intptr_t OpenListArchive(const char* archivePath, int32_t reserved1, KelPasswordCallback passwordCallback,
                         int32_t reserved2, int32_t reserved3, int32_t reserved4, const char* password,
                         KelArchiveEntry** entries, int32_t* count);
void CloseListArchive(intptr_t handle);

// Extracts the listed entries (all entries when targets is null) below destinationFolder, keeping
// their folders. Never writes outside destinationFolder. Non-zero on success.
int32_t ExtractArchive(const char* archivePath, int32_t mode, const char* destinationFolder,
                       const KelFileList* targets, int32_t reserved, const char* password,
                       KelPasswordCallback passwordCallback, KelProgressCallback progressCallback,
                       KelCallbackB callbackB, KelCallbackC callbackC);

// The error code of the last failed call on this thread (0 after a success).
int32_t GetLastArchiveError(int32_t reserved);

#ifdef __cplusplus
}
#endif
