// Social-security and telephone number exports, in the user's language form.
#include "identity_numbers.h"
#include "uikit32/uikit32.h"
#include "user_locale_facts.h"

using namespace uikit32;

// A null buffer is answered here because PackSecu writes without testing the pointer.
int WINAPI PackNumSecu(LPCSTR display, LPSTR packed, int size) {
    if (!packed) return 0;
    return PackSecu(display, packed, size, SecuFormOf(UserLanguage()));
}

// Every language without a form of its own gets the French layout, but the key is checked for
// "FRA" alone, so only there can the result carry 0x8000.
int WINAPI UnpackNumSecu(LPCSTR packed, LPSTR display, int size) {
    if (!display) return 0;
    return UnpackSecu(packed, display, size, SecuFormOf(UserLanguage()), UserLanguage() == "FRA");
}

int WINAPI TelToTen(LPCSTR postcode, LPCSTR old_number, LPSTR out, int size) {
    if (!out) return 0;
    return OldPhoneToTen(postcode, old_number, out, size);
}

int WINAPI PackTelTen(LPCSTR display, LPSTR packed, int size) {
    if (!packed) return 0;
    return PackPhone(display, packed, size);
}

int WINAPI UnpackTelTen(LPCSTR packed, LPSTR display, int size) {
    if (!display) return 0;
    return UnpackPhone(packed, display, size);
}

// Gives callers exactly 1 or 0.
BOOL WINAPI IsTelTen(LPCSTR text) {
    return IsTenDigitPhone(text) ? 1 : 0;
}
