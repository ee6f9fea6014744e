#include "template_writer.h"

#include <cstring>

#include "zw/codepage.h"

namespace zw::controls {

namespace {
constexpr DWORD kSetFont = 0x40; // DS_SETFONT
}

TemplateWriter::TemplateWriter(DWORD style, short x, short y, short cx, short cy,
                               std::string_view caption, std::string_view font, WORD points) {
    if (!font.empty()) style |= kSetFont;
    dword(style);
    dword(0); // extended style
    count_offset_ = bytes_.size();
    word(0);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(0); // no menu
    word(0); // the dialog class
    text(caption);
    if (style & kSetFont) {
        word(points);
        text(font);
    }
    seal();
}

TemplateWriter& TemplateWriter::control(std::string_view cls, std::string_view caption, WORD id,
                                        DWORD style, short x, short y, short cx, short cy,
                                        DWORD ex_style) {
    align();
    dword(style);
    dword(ex_style);
    word(static_cast<WORD>(x));
    word(static_cast<WORD>(y));
    word(static_cast<WORD>(cx));
    word(static_cast<WORD>(cy));
    word(id);
    text(cls);
    text(caption);
    word(0); // no creation data
    ++count_;
    std::memcpy(bytes_.data() + count_offset_, &count_, sizeof count_);
    seal();
    return *this;
}

void TemplateWriter::word(WORD w) {
    bytes_.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
}

void TemplateWriter::dword(DWORD d) {
    word(static_cast<WORD>(d & 0xFFFF));
    word(static_cast<WORD>(d >> 16));
}

void TemplateWriter::text(std::string_view s) {
    std::u16string wide = zw::cp1252_to_utf16(s);
    for (char16_t c : wide) word(static_cast<WORD>(c));
    word(0);
}

void TemplateWriter::align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
}

void TemplateWriter::seal() {
    words_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(words_.data(), bytes_.data(), bytes_.size());
}

} // namespace zw::controls
