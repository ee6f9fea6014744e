// Stand-in for the system's mail library "MAPI32.DLL": only the simple
// MAPISendDocuments, which hands the files to the user's mail program.
#include "mail_handover.h"
#include "win/types.h"
#include "zw/module.h"

namespace {

ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG) {
    return mapi32::send_documents(mapi32::split_documents(delimiter, paths, names));
}

} // namespace

ZW_MODULE_EXPORTS({0, "MAPISendDocuments", (void*)&MAPISendDocuments}, )
