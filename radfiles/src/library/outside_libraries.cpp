/*
 * Loads two outside DLLs on demand and keeps their handles and looked-up addresses in one
 * function-local state that the functions here share. A request for a JPEG entry binds the library
 * when its slot is empty; a message request loads its own DLL and falls back to string resources.
 * That fallback uses the instance stored at attachment, so attachment has to come first. Release
 * clears the handles and the addresses together.
 */
#include "outside_libraries.h"

#include <array>
#include <cctype>
#include <cstring>

#include "win/locale.h"
#include "win/modules.h"
#include "win/resources.h"

namespace radfiles {

namespace {

constexpr int kJpegOrdinals[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 101, 102};

struct OutsideState {
    HINSTANCE instance = nullptr;
    HMODULE messages = nullptr;
    FARPROC message_text = nullptr;
    HMODULE jpeg = nullptr;
    // The ordinal is the index, so 103 slots are needed for ordinal 102; slots that kJpegOrdinals
    // does not name stay null.
    std::array<FARPROC, 103> jpeg_entries{}; // by ordinal
};

OutsideState& state() {
    static OutsideState s;
    return s;
}

bool is_jpeg_ordinal(int ordinal) {
    for (int o : kJpegOrdinals)
        if (o == ordinal) return true;
    return false;
}

} // namespace

int BindJpegLibrary() {
    OutsideState& s = state();
    if (!s.jpeg) s.jpeg = LoadLibrary("ZWJPEG32.DLL");
    if (!s.jpeg) return 0;
    for (int o : kJpegOrdinals)
        if (!s.jpeg_entries[o]) s.jpeg_entries[o] = GetProcAddress(s.jpeg, MAKEINTRESOURCE(o));
    return 1;
}

FARPROC JpegEntry(int ordinal) {
    // This check also keeps the index below within the array.
    if (!is_jpeg_ordinal(ordinal)) return nullptr;
    OutsideState& s = state();
    if (!s.jpeg_entries[ordinal]) BindJpegLibrary();
    return s.jpeg_entries[ordinal];
}

void GetTiffMessage(int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = '\0';
    OutsideState& s = state();
    if (!s.messages) s.messages = LoadLibrary("ZWTIFFRC.DLL");
    if (s.messages && !s.message_text)
        s.message_text = GetProcAddress(s.messages, MAKEINTRESOURCE(2));
    if (s.message_text) {
        reinterpret_cast<int(WINAPI*)(int, LPSTR, int)>(s.message_text)(id, buffer, size);
        // The outside function's result is ignored, so the last byte is forced to end the text.
        buffer[size - 1] = '\0';
        return;
    }
    char language[16] = "";
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, sizeof language);
    const bool french = std::toupper(static_cast<unsigned char>(language[0])) == 'F' &&
                        std::toupper(static_cast<unsigned char>(language[1])) == 'R';
    // Message 100 is string 100 in French and string 1100 otherwise.
    LoadString(s.instance, static_cast<UINT>(french ? id : id + 1000), buffer, size);
}

HINSTANCE LibraryInstance() {
    return state().instance;
}

void AttachLibrary(HINSTANCE instance) {
    if (!state().instance) state().instance = instance;
}

void ReleaseOutsideLibraries() {
    OutsideState& s = state();
    if (s.messages) FreeLibrary(s.messages);
    // Addresses must go with their library: once it is freed they point at unloaded code, and a
    // null makes the next request load it again.
    s.messages = nullptr;
    s.message_text = nullptr;
    if (s.jpeg) FreeLibrary(s.jpeg);
    s.jpeg = nullptr;
    s.jpeg_entries.fill(nullptr);
}

} // namespace radfiles
