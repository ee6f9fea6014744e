// DLGTEMPLATE writer: header, font, then one DWORD-aligned item per control;
// texts are UTF-16 as in compiled resources.
#include "dialog_template.h"

#include <cstring>

#include "win/dialog.h"
#include "zw/codepage.h"

namespace zw::printing {

namespace {
constexpr std::size_t kCountOffset = 8; // style, extended style, then the item count
}

TemplateBuilder::TemplateBuilder(DWORD style, short cx, short cy, std::string_view caption) {
    dword(style | DS_SETFONT);
    dword(0);
    word(0); // items, counted as they come
    word(0); // x, y: centred by the dialog procedure
    word(0);
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(0); // no menu
    word(0); // the standard dialog class
    text(caption);
    word(8);
    text("MS Sans Serif");
}

TemplateBuilder& TemplateBuilder::control(std::string_view window_class, std::string_view caption,
                                          WORD id, DWORD style, short x, short y, short cx,
                                          short cy) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(id);
    text(window_class);
    text(caption);
    word(0); // no creation data
    ++count_;
    std::memcpy(bytes_.data() + kCountOffset, &count_, sizeof count_);
    return *this;
}

const void* TemplateBuilder::data() {
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return aligned_.data();
}

void TemplateBuilder::word(WORD w) {
    bytes_.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
}

void TemplateBuilder::dword(DWORD d) {
    word(static_cast<WORD>(d & 0xFFFF));
    word(static_cast<WORD>(d >> 16));
}

void TemplateBuilder::text(std::string_view s) {
    for (char16_t c : zw::cp1252_to_utf16(s)) word(static_cast<WORD>(c));
    word(0);
}

} // namespace zw::printing
