/*
 * Writes the header and then each control to a byte stream, and after every step copies the stream
 * into 32-bit words, so data() is complete and aligned whenever it is read. Strings arrive in code
 * page 1252 and are stored as UTF-16.
 */
#include "template_writer.h"

#include <cstring>

#include "win/dialog.h"
#include "zw/codepage.h"

namespace zw::controls {

TemplateWriter::TemplateWriter(DWORD style, short x, short y, short cx, short cy,
                               std::string_view caption, std::string_view font, WORD points) {
    if (!font.empty()) style |= DS_SETFONT;
    out_.u32(style);
    out_.u32(0); // extended style
    count_offset_ = out_.size();
    out_.u16(0);
    out_.i16(x);
    out_.i16(y);
    out_.i16(cx);
    out_.i16(cy);
    out_.u16(0); // no menu
    out_.u16(0); // the dialog class
    text(caption);
    if (style & DS_SETFONT) {
        out_.u16(points);
        text(font);
    }
    seal();
}

TemplateWriter& TemplateWriter::control(std::string_view cls, std::string_view caption, WORD id,
                                        DWORD style, short x, short y, short cx, short cy,
                                        DWORD ex_style) {
    // Each control record must start on a DWORD boundary, and the strings before it can end
    // anywhere.
    out_.align(4);
    out_.u32(style);
    out_.u32(ex_style);
    out_.i16(x);
    out_.i16(y);
    out_.i16(cx);
    out_.i16(cy);
    out_.u16(id);
    text(cls);
    text(caption);
    out_.u16(0); // no creation data
    out_.patch_u16(count_offset_, ++count_);
    seal();
    return *this;
}

void TemplateWriter::text(std::string_view s) {
    out_.utf16z(zw::cp1252_to_utf16(s));
}

void TemplateWriter::seal() {
    // Rounds up to whole words: 30 bytes take 8 words, the last two bytes staying zero.
    words_.assign((out_.size() + 3) / 4, 0);
    std::memcpy(words_.data(), out_.bytes().data(), out_.size());
}

} // namespace zw::controls
