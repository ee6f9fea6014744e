// Files, folders, drives and volumes of the Windows-style interface: paths
// with drive letters over the drive table, file handles with share modes
// honoured between processes, attributes, times, searches and the special
// folders. Every name is Windows-1252.
#pragma once

#include "win/errors.h"
#include "win/types.h"

// Error codes used here that the base list does not carry.
#ifndef ERROR_BAD_NETPATH
#define ERROR_BAD_NETPATH 53L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

// Access rights.
#ifndef DELETE
#define DELETE 0x00010000L
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000L
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef STANDARD_RIGHTS_READ
// The read and write forms expand to the same READ_CONTROL bit, so this part of an access mask
// cannot tell a reader from a writer; the FILE_ bits have to do that.
#define STANDARD_RIGHTS_READ READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_WRITE
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#endif
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#endif
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif
#ifndef GENERIC_WRITE
// This value would fit a signed int; the suffix keeps it unsigned like GENERIC_READ, so combining
// or comparing the two does not mix signs.
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef GENERIC_EXECUTE
#define GENERIC_EXECUTE 0x20000000u
#endif
#ifndef GENERIC_ALL
#define GENERIC_ALL 0x10000000u
#endif
#ifndef FILE_READ_DATA
#define FILE_READ_DATA 0x0001
#endif
#ifndef FILE_LIST_DIRECTORY
// Same bit as FILE_READ_DATA: whether it means reading bytes or listing entries depends on whether
// the handle is of a file or a folder.
#define FILE_LIST_DIRECTORY 0x0001
#endif
#ifndef FILE_WRITE_DATA
#define FILE_WRITE_DATA 0x0002
#endif
#ifndef FILE_ADD_FILE
#define FILE_ADD_FILE 0x0002
#endif
#ifndef FILE_APPEND_DATA
#define FILE_APPEND_DATA 0x0004
#endif
#ifndef FILE_READ_EA
#define FILE_READ_EA 0x0008
#endif
#ifndef FILE_WRITE_EA
#define FILE_WRITE_EA 0x0010
#endif
#ifndef FILE_EXECUTE
#define FILE_EXECUTE 0x0020
#endif
#ifndef FILE_READ_ATTRIBUTES
#define FILE_READ_ATTRIBUTES 0x0080
#endif
#ifndef FILE_WRITE_ATTRIBUTES
#define FILE_WRITE_ATTRIBUTES 0x0100
#endif
#ifndef FILE_GENERIC_READ
// Comes to 0x00120089. It shares the bits 0x00120000 with FILE_GENERIC_WRITE, so a non-zero AND
// with this mask does not prove that reading was asked for; test FILE_READ_DATA instead.
#define FILE_GENERIC_READ                                                                          \
    (STANDARD_RIGHTS_READ | FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_READ_EA | SYNCHRONIZE)
#endif
#ifndef FILE_GENERIC_WRITE
// Comes to 0x00120116, with the append right 0x0004 included beside plain writing.
#define FILE_GENERIC_WRITE                                                                         \
    (STANDARD_RIGHTS_WRITE | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA |             \
     FILE_APPEND_DATA | SYNCHRONIZE)
#endif
#ifndef FILE_ALL_ACCESS
// 0x1FF fills bits 0 to 8, and the whole comes to 0x001F01FF.
#define FILE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1FF)
#endif

// Share modes.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// Creation dispositions.
#define CREATE_NEW 1
// Dispositions are numbers to compare for equality, not bits to combine: CREATE_NEW |
// CREATE_ALWAYS would give 3, which is OPEN_EXISTING.
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Attributes.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_SPARSE_FILE 0x00000200
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800
#define FILE_ATTRIBUTE_OFFLINE 0x00001000
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000
// With its bits all set, this value passes a test for FILE_ATTRIBUTE_DIRECTORY or another
// attribute. Compare with it first, or a failed lookup is taken for a folder.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

// Flags of CreateFile.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
// These flags share CreateFile's dwFlagsAndAttributes with the attributes above. The flags lie in
// bits 24 to 31 and the attributes in bits 0 to 13, so the two groups can be combined without
// overlap.
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_POSIX_SEMANTICS 0x01000000

// File pointer.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// Also the low half of a real position, such as 4294967295. A caller working with large files
// needs the last error to tell that from a failure; the same holds for INVALID_FILE_SIZE.
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

// MoveFileEx.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

// Drive types.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
// DriveSettings::type in zw/drive_control.h starts as the bare number 3, so the two must stay
// equal.
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

// File-system flags of GetVolumeInformation.
#define FILE_CASE_SENSITIVE_SEARCH 0x00000001
#define FILE_CASE_PRESERVED_NAMES 0x00000002
#define FILE_UNICODE_ON_DISK 0x00000004
#define FILE_PERSISTENT_ACLS 0x00000008
#define FILE_FILE_COMPRESSION 0x00000010
#define FILE_VOLUME_IS_COMPRESSED 0x00008000
#define FS_CASE_SENSITIVE FILE_CASE_SENSITIVE_SEARCH
#define FS_CASE_IS_PRESERVED FILE_CASE_PRESERVED_NAMES
#define FS_UNICODE_STORED_ON_DISK FILE_UNICODE_ON_DISK
#define FS_VOL_IS_COMPRESSED FILE_VOLUME_IS_COMPRESSED

// GetFileType.
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

// LockFileEx.
#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002

// OpenFile and the _l calls.
#define OFS_MAXPATHNAME 128
#define OF_READ 0x00000000
// The access mode is a number in the low two bits, not a set of flags: OF_READ is 0 and cannot be
// found with an AND, and OF_READWRITE is 2, not OF_READ | OF_WRITE.
#define OF_WRITE 0x00000001
#define OF_READWRITE 0x00000002
#define OF_SHARE_COMPAT 0x00000000
// The share mode is a number in bits 4 to 6. OF_SHARE_DENY_READ (0x30) contains the bits of both
// OF_SHARE_EXCLUSIVE and OF_SHARE_DENY_WRITE, so mask with 0x70 and compare the result.
#define OF_SHARE_EXCLUSIVE 0x00000010
#define OF_SHARE_DENY_WRITE 0x00000020
#define OF_SHARE_DENY_READ 0x00000030
#define OF_SHARE_DENY_NONE 0x00000040
#define OF_PARSE 0x00000100
#define OF_DELETE 0x00000200
#define OF_VERIFY 0x00000400
#define OF_CANCEL 0x00000800
#define OF_CREATE 0x00001000
#define OF_PROMPT 0x00002000
#define OF_EXIST 0x00004000
#define OF_REOPEN 0x00008000

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    // Room for 127 characters and the NUL, well below MAX_PATH, so a path that suits the other
    // calls may not fit here.
    CHAR szPathName[OFS_MAXPATHNAME];
};
// Two bytes, three words and the path: 2 + 6 + 128 = 136, with no padding. Programs may pass or
// store this record by its size, so a changed field type has to stop the build.
static_assert(sizeof(OFSTRUCT) == 136);
using LPOFSTRUCT = OFSTRUCT*;
using POFSTRUCT = OFSTRUCT*;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The high half comes first, so the pair cannot be read as one 64-bit integer on a
    // little-endian machine. Widen before shifting: high 1 and low 2 mean (1 << 32) + 2 =
    // 4294967298 bytes.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    // An 8.3 name needs at most 8 + 1 + 3 characters and the NUL, 13 bytes, which fits.
    CHAR cAlternateFileName[14];
};
// The numbers and times take 44 bytes and the names 260 + 14, which makes 318; two bytes of tail
// padding for the 4-byte alignment give 320.
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;
using PWIN32_FIND_DATA = WIN32_FIND_DATAA*;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// GetFileExMaxInfoLevel marks the end of the range and is not a level to ask for.
enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

// Has the same six members in the same order as the start of WIN32_FIND_DATAA.
// BY_HANDLE_FILE_INFORMATION puts the volume serial before the size, so it has to be filled field
// by field.
struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    // The index, taken together with the volume serial, identifies a file; the index alone may
    // repeat on another volume.
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    // The low half comes first here, the reverse of the size fields above: position 0x100000010 is
    // Offset 0x10 and OffsetHigh 1.
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// ---------------------------------------------------------------------------
// File handles.
// ---------------------------------------------------------------------------
HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of a file a read succeeds with a count of zero, so a reading loop must test the count
// as well as the result.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// With lpDistanceToMoveHigh null, the distance is a signed 32-bit number. Otherwise the two halves
// form one signed 64-bit distance, and the high half is overwritten with that of the new position:
// moving back one byte needs -1 in both.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
// Cuts or extends the file at the current file pointer, so the pointer has to be set first.
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
DWORD GetFileType(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);
// A null pointer leaves that time as it is. TRUE does not prove the time was kept: a drive under
// TimeFault::Ignored drops it, and one under TimeFault::Fat rounds it, so an exact comparison
// after reading back can fail.
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh);
// The range must be the one given to LockFile; part of a locked range cannot be released alone.
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh);
// Closes a file or find handle here; other kinds of kernel objects (processes,
// mutexes) close through the objects' own close (see zw/kernel_objects.h).
BOOL CloseHandle(HANDLE hObject);

// The 16-bit style calls; an HFILE is the handle's 32-bit value.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
// The result is unsigned, so a failure shows as HFILE_ERROR converted to UINT and a test for less
// than zero cannot catch it. _hread returns a signed LONG.
UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes);
LONG _hread(HFILE hFile, LPVOID lpBuffer, LONG lBytes);
LONG _hwrite(HFILE hFile, LPCSTR lpBuffer, LONG lBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
// Returns zero on success, the opposite sense of CloseHandle.
HFILE _lclose(HFILE hFile);

// ---------------------------------------------------------------------------
// Files and folders by name.
// ---------------------------------------------------------------------------
DWORD GetFileAttributes(LPCSTR lpFileName);
BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                         LPVOID lpFileInformation);
// Replaces the settable attributes as a group, so changing one means reading the others first:
// clearing read-only from 0x21 means passing 0x20.
BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes);
// TRUE protects an existing target, the opposite sense of MOVEFILE_REPLACE_EXISTING.
BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
BOOL DeleteFile(LPCSTR lpFileName);
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCSTR lpPathName);

// Failure is INVALID_HANDLE_VALUE, not null. A successful search holds a handle until FindClose.
HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// ---------------------------------------------------------------------------
// Paths and special folders.
// ---------------------------------------------------------------------------
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer);
// Takes no buffer size, so the caller must provide MAX_PATH bytes. With uUnique zero the file is
// also created, which reserves the name; otherwise the name is merely composed.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
// The length comes before the buffer here, but after it in GetSystemDirectory. For "C:\TEMP" a
// buffer of 8 gives 7, the length without the NUL; a buffer of 7 gives 8, the size needed.
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectory(LPCSTR lpPathName);
// lpFilePart receives a pointer into lpBuffer, so it is good only as long as that buffer is
// unchanged.
DWORD GetFullPathName(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
DWORD GetShortPathName(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer);
DWORD GetLongPathName(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer);

// ---------------------------------------------------------------------------
// Drives and volumes.
// ---------------------------------------------------------------------------
DWORD GetLogicalDrives();
DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer);
UINT GetDriveType(LPCSTR lpRootPathName);
// Bytes are the product of clusters, sectors per cluster and bytes per sector, which can exceed 32
// bits; multiply in 64. The default cluster of 32768 bytes is 64 sectors of 512.
BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);
BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes,
                        PULARGE_INTEGER lpTotalNumberOfFreeBytes);
BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer,
                          DWORD nFileSystemNameSize);

// The explicit ANSI names, for code that spells them out.
inline HANDLE CreateFileA(LPCSTR n, DWORD a, DWORD s, LPSECURITY_ATTRIBUTES sa, DWORD c, DWORD f,
                          HANDLE t) {
    return CreateFile(n, a, s, sa, c, f, t);
}
inline DWORD GetFileAttributesA(LPCSTR n) {
    return GetFileAttributes(n);
}
inline BOOL SetFileAttributesA(LPCSTR n, DWORD a) {
    return SetFileAttributes(n, a);
}
inline BOOL CopyFileA(LPCSTR a, LPCSTR b, BOOL f) {
    return CopyFile(a, b, f);
}
inline BOOL MoveFileA(LPCSTR a, LPCSTR b) {
    return MoveFile(a, b);
}
inline BOOL MoveFileExA(LPCSTR a, LPCSTR b, DWORD f) {
    return MoveFileEx(a, b, f);
}
inline BOOL DeleteFileA(LPCSTR n) {
    return DeleteFile(n);
}
inline BOOL CreateDirectoryA(LPCSTR n, LPSECURITY_ATTRIBUTES sa) {
    return CreateDirectory(n, sa);
}
inline BOOL RemoveDirectoryA(LPCSTR n) {
    return RemoveDirectory(n);
}
inline HANDLE FindFirstFileA(LPCSTR n, LPWIN32_FIND_DATAA d) {
    // WIN32_FIND_DATA is an alias of WIN32_FIND_DATAA, so the record passes through without
    // conversion.
    return FindFirstFile(n, d);
}
inline BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA d) {
    return FindNextFile(h, d);
}
inline UINT GetWindowsDirectoryA(LPSTR b, UINT n) {
    return GetWindowsDirectory(b, n);
}
inline UINT GetSystemDirectoryA(LPSTR b, UINT n) {
    return GetSystemDirectory(b, n);
}
inline DWORD GetTempPathA(DWORD n, LPSTR b) {
    return GetTempPath(n, b);
}
inline DWORD GetCurrentDirectoryA(DWORD n, LPSTR b) {
    return GetCurrentDirectory(n, b);
}
inline BOOL SetCurrentDirectoryA(LPCSTR p) {
    return SetCurrentDirectory(p);
}
inline UINT GetDriveTypeA(LPCSTR r) {
    return GetDriveType(r);
}
