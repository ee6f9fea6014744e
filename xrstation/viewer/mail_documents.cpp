// E-mail through the system's mail library, loaded for each message.
#include <string>

#include "image_export.h"
#include "win/modules.h"

namespace {

constexpr std::uint32_t kNoMailProgram = 26; // MAPI_E_NOT_SUPPORTED
using SendDocuments = ULONG(WINAPI*)(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG);

} // namespace

// Answers with the mail library's own code, or kNoMailProgram when either the library or its entry
// point is missing.
std::uint32_t SendMailDocuments(ULONG_PTR window, const char* paths, const char* names) {
    HMODULE library = LoadLibrary("MAPI32.DLL");
    if (!library) return kNoMailProgram;
    auto send = reinterpret_cast<SendDocuments>(GetProcAddress(library, "MAPISendDocuments"));
    std::uint32_t answer = kNoMailProgram;
    if (send) {
        // The entry point takes writable LPSTR arguments, so the const texts are copied first;
        // null becomes an empty string.
        std::string p = paths ? paths : "", n = names ? names : "";
        char delimiter[] = ";";
        answer = send(window, delimiter, p.data(), n.data(), 0);
    }
    FreeLibrary(library);
    return answer;
}

// Gives 1 only for an answer of 0.
int MailDocuments(ULONG_PTR window, const char* paths, const char* names) {
    return SendMailDocuments(window, paths, names) == 0;
}
