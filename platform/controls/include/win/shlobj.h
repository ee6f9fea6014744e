// Browsing for a folder: SHBrowseForFolder, item id lists and their memory.
#pragma once

#include "win/types.h"

// An item id list: here one item holding the folder's Windows path, then a
// zero terminator, in memory from CoTaskMemAlloc.
struct SHITEMID {
    USHORT cb; // the item's size with this field
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName; // MAX_PATH characters
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using BROWSEINFO = BROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;
using LPBROWSEINFO = BROWSEINFOA*;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_BROWSEINCLUDEURLS 0x00000080
#define BIF_UAHINT 0x00000100
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BIF_NOTRANSLATETARGETS 0x00000400
#define BIF_BROWSEFORCOMPUTER 0x00001000
#define BIF_BROWSEFORPRINTER 0x00002000
#define BIF_BROWSEINCLUDEFILES 0x00004000
#define BIF_SHAREABLE 0x00008000

// Messages the callback receives.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDA 3
#define BFFM_VALIDATEFAILED BFFM_VALIDATEFAILEDA
// Messages the callback sends to the dialog.
#define BFFM_SETSTATUSTEXTA (0x0400 + 100)
#define BFFM_ENABLEOK (0x0400 + 101)
#define BFFM_SETSELECTIONA (0x0400 + 102)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA bi);
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);
#define SHBrowseForFolder SHBrowseForFolderA
#define SHGetPathFromIDList SHGetPathFromIDListA

// Formatting a drive (0 = A:). The user confirms in a message box; the
// emulated medium is then emptied. Answers the format ID (0 for the
// default), SHFMT_CANCEL when the user cancelled, SHFMT_NOFORMAT for a drive
// that is not removable and SHFMT_ERROR when the medium could not be
// emptied (absent, write-protected).
#define SHFMT_ID_DEFAULT 0xFFFF
#define SHFMT_OPT_FULL 0x0001
#define SHFMT_OPT_SYSONLY 0x0002
#define SHFMT_ERROR 0xFFFFFFFFul
#define SHFMT_CANCEL 0xFFFFFFFEul
#define SHFMT_NOFORMAT 0xFFFFFFFDul
DWORD SHFormatDrive(HWND hwnd, UINT drive, UINT fmtID, UINT options);

// The shell's task allocator.
struct IMalloc {
    virtual long QueryInterface(const void* iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(SIZE_T size) = 0;
    virtual void* Realloc(void* block, SIZE_T size) = 0;
    virtual void Free(void* block) = 0;
    virtual SIZE_T GetSize(void* block) = 0;
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;

  protected:
    ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;
long SHGetMalloc(LPMALLOC* malloc);
void* CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(void* block);
void ILFree(LPITEMIDLIST pidl);
