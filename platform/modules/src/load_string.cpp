// LoadString: strings live in blocks of 16 per RT_STRING resource; block
// (id / 16) + 1 holds string id % 16 as a length word and UTF-16 characters.
#include <cstring>

#include "resource_lookup.h"
#include "win/resources.h"
#include "zw/codepage.h"
#include "zw/res/byte_io.h"

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    // The ANSI form cannot hand out a pointer into the resource; a size of
    // 0 would let it write past the caller's buffer, so nothing is written.
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    if (uID > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    auto block = zw::modules::find_module_resource(
        hInstance, zw::res::ResourceId::number(6),
        zw::res::ResourceId::number(static_cast<std::uint16_t>((uID >> 4) + 1)));
    if (!block) return 0;
    zw::res::ByteReader r(*block);
    for (UINT i = 0; i < (uID & 15); ++i) r.skip(std::size_t{r.u16()} * 2);
    std::uint16_t length = r.u16();
    auto chars = r.take(std::size_t{length} * 2);
    if (!r.ok()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    if (length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string text(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(chars[2 * i] | chars[2 * i + 1] << 8);
    std::string ansi = zw::utf16_to_cp1252(text);
    std::size_t n = std::min<std::size_t>(ansi.size(), static_cast<std::size_t>(cchBufferMax) - 1);
    std::memcpy(lpBuffer, ansi.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}
