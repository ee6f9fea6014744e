// MultiByteToWideChar, WideCharToMultiByte and the ANSI <-> OEM calls.
#include <cstring>
#include <string>

#include "codepage_internal.h"
#include "win/codepage.h"
#include "win/errors.h"
#include "zw/codepage.h"

namespace {

// Unsupported is a real outcome: both converters turn it into ERROR_INVALID_PARAMETER before they
// look at any flags.
enum class Page { Ansi, Oem, Utf8, Unsupported };

// The symbolic ids and the numeric ones meet here, so CP_ACP, CP_THREAD_ACP and 1252 behave alike,
// as do CP_OEMCP and 850.
Page page_of(UINT code_page) {
    switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case zw::kCodePage1252:
        return Page::Ansi;
    case CP_OEMCP:
    case zw::kCodePage850:
        return Page::Oem;
    case CP_UTF8:
        return Page::Utf8;
    default:
        return Page::Unsupported;
    }
}

// Zero is the failure result of both conversion calls, so a caller can set the error and return in
// one statement.
int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies the converted units out as the two calls do: size query, exact fit
// or ERROR_INSUFFICIENT_BUFFER.
template <class Unit, class Str>
int deliver(const Str& converted, Unit* out, int out_units) {
    int needed = static_cast<int>(converted.size());
    // A size query succeeds even with a null out, because the callers demand a buffer only when
    // its size is above 0.
    if (out_units == 0) return needed;
    // A short buffer is still filled as far as it goes, without an added terminator: 5 units into
    // room for 3 copies 3, then returns 0.
    if (needed > out_units) {
        std::memcpy(out, converted.data(), sizeof(Unit) * static_cast<std::size_t>(out_units));
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(out, converted.data(), sizeof(Unit) * converted.size());
    return needed;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int text_bytes, LPWSTR out,
                        int out_chars) {
    // The only negative length accepted is -1, for terminated text. Input and output may not start
    // at the same address.
    if (!text || text_bytes == 0 || text_bytes < -1 || out_chars < 0 || (out_chars > 0 && !out) ||
        (out_chars > 0 && static_cast<const void*>(out) == static_cast<const void*>(text)))
        return fail(ERROR_INVALID_PARAMETER);
    Page page = page_of(code_page);
    if (page == Page::Unsupported) return fail(ERROR_INVALID_PARAMETER);
    if (page == Page::Utf8) {
        if (flags & ~DWORD(MB_ERR_INVALID_CHARS)) return fail(ERROR_INVALID_FLAGS);
    } else {
        // The single-byte pages accept these flags, but the table lookup below gives the same
        // result with or without them.
        if (flags & ~DWORD(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS))
            return fail(ERROR_INVALID_FLAGS);
        if ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE)) return fail(ERROR_INVALID_FLAGS);
    }
    // With -1 the terminator is converted like any other character, so it is part of the output
    // and of the returned count. With an explicit length no terminator is added: "abc" gives 4 for
    // -1 and 3 for 3.
    std::size_t length =
        text_bytes == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(text_bytes);
    std::string_view src(text, length);

    std::u16string converted;
    converted.reserve(length);
    if (page == Page::Utf8) {
        // There is no increment here because decode_utf8 moves i itself, past a whole character or
        // an invalid prefix.
        for (std::size_t i = 0; i < src.size();) {
            zw::utf::Decoded d = zw::utf::decode_utf8(src, i);
            // Without the flag an invalid sequence is not an error; d.c is then U+FFFD and is
            // appended as the replacement.
            if (!d.valid && (flags & MB_ERR_INVALID_CHARS))
                return fail(ERROR_NO_UNICODE_TRANSLATION);
            zw::utf::append_utf16(converted, d.c);
        }
    } else {
        for (char ch : src) {
            // A plain char may be signed, so a byte such as 0xE9 has to become 233 before the
            // lookup and not a negative number.
            auto b = static_cast<unsigned char>(ch);
            converted += page == Page::Ansi ? zw::cp1252_to_unicode(b) : zw::cp850_to_unicode(b);
        }
    }
    return deliver(converted, out, out_chars);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR text, int text_chars, LPSTR out,
                        int out_bytes, LPCSTR default_char, LPBOOL used_default_char) {
    if (!text || text_chars == 0 || text_chars < -1 || out_bytes < 0 || (out_bytes > 0 && !out) ||
        (out_bytes > 0 && static_cast<const void*>(out) == static_cast<const void*>(text)))
        return fail(ERROR_INVALID_PARAMETER);
    Page page = page_of(code_page);
    if (page == Page::Unsupported) return fail(ERROR_INVALID_PARAMETER);
    if (page == Page::Utf8) {
        if (flags & ~DWORD(WC_ERR_INVALID_CHARS)) return fail(ERROR_INVALID_FLAGS);
        // The default-character arguments are refused for UTF-8, where the loop below has no use
        // for a fallback byte.
        if (default_char || used_default_char) return fail(ERROR_INVALID_PARAMETER);
    } else if (flags & ~DWORD(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                              WC_NO_BEST_FIT_CHARS)) {
        return fail(ERROR_INVALID_FLAGS);
    }
    std::size_t length = 0;
    // The units are 16 bits wide, so strlen cannot count them. The extra step after the loop takes
    // in the terminator, as in MultiByteToWideChar.
    if (text_chars == -1) {
        while (text[length]) ++length;
        ++length;
    } else {
        length = static_cast<std::size_t>(text_chars);
    }
    std::u16string_view src(text, length);

    std::string converted;
    converted.reserve(length);
    bool used_default = false;
    // Only the first byte of default_char is used, so each unmappable character costs exactly one
    // output byte.
    const char fallback = default_char ? default_char[0] : '?';
    const bool fit = !(flags & WC_NO_BEST_FIT_CHARS);
    for (std::size_t i = 0; i < src.size();) {
        zw::utf::Decoded d = zw::utf::decode_utf16(src, i);
        if (page == Page::Utf8) {
            if (!d.valid && (flags & WC_ERR_INVALID_CHARS))
                return fail(ERROR_NO_UNICODE_TRANSLATION);
            zw::utf::append_utf8(converted, d.c);
            continue;
        }
        // An invalid surrogate skips the table and takes the same -1 path as a character the page
        // lacks. Best fit is tried only when WC_NO_BEST_FIT_CHARS is absent.
        int b = d.valid ? zw::utf::to_single_byte(
                              page == Page::Oem ? zw::kCodePage850 : zw::kCodePage1252, d.c, fit)
                        : -1;
        if (b < 0) {
            used_default = true;
            converted += fallback;
        } else {
            converted += static_cast<char>(b);
        }
    }
    // This is set before delivery, so the caller gets the answer from a size query or a too small
    // buffer as well. The earlier error returns leave it untouched.
    if (used_default_char) *used_default_char = used_default ? TRUE : FALSE;
    return deliver(converted, out, out_bytes);
}

UINT GetACP() {
    return zw::kCodePage1252;
}
UINT GetOEMCP() {
    return zw::kCodePage850;
}
// Both pages reported above use one byte per character, so no byte can lead a pair.
BOOL IsDBCSLeadByte(BYTE) {
    return FALSE;
}

namespace {

// The table function is a template argument, so one loop serves both directions. Each byte maps to
// one byte at the same index, so dest needs length bytes and may be the same buffer as src.
template <unsigned char (*Convert)(unsigned char)>
BOOL convert_buffer(LPCSTR src, LPSTR dest, DWORD length) {
    if (!src || !dest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (DWORD i = 0; i < length; ++i)
        dest[i] = static_cast<char>(Convert(static_cast<unsigned char>(src[i])));
    return TRUE;
}

}  // namespace

BOOL CharToOem(LPCSTR src, LPSTR dest) {
    // strlen must not see a null pointer, so this case goes straight to convert_buffer, which
    // reports the error before using the length.
    if (!src || !dest) return convert_buffer<zw::cp1252_to_cp850>(src, dest, 0);
    return convert_buffer<zw::cp1252_to_cp850>(src, dest, static_cast<DWORD>(std::strlen(src) + 1));
}

BOOL OemToChar(LPCSTR src, LPSTR dest) {
    if (!src || !dest) return convert_buffer<zw::cp850_to_cp1252>(src, dest, 0);
    return convert_buffer<zw::cp850_to_cp1252>(src, dest, static_cast<DWORD>(std::strlen(src) + 1));
}

// The length alone decides where this stops: zero bytes inside the buffer are converted like
// others, and no terminator is added.
BOOL CharToOemBuff(LPCSTR src, LPSTR dest, DWORD length) {
    return convert_buffer<zw::cp1252_to_cp850>(src, dest, length);
}

BOOL OemToCharBuff(LPCSTR src, LPSTR dest, DWORD length) {
    return convert_buffer<zw::cp850_to_cp1252>(src, dest, length);
}
