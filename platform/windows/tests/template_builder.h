// Builds dialog templates in memory, in the documented binary layouts
// (DLGTEMPLATE and DLGTEMPLATEEX), for the dialog tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zw/codepage.h"

namespace zw::testing {

// One control of the dialog. An empty cls makes build() write cls_atom in its place, and the
// members without a default have to be given by the caller.
struct ItemSpec {
    std::uint32_t style;
    std::uint32_t ex_style = 0;
    short x, y, cx, cy;
    std::uint16_t id;
    std::string cls; // "" with cls_atom set: a predefined class
    std::uint16_t cls_atom = 0;
    std::string title;
    // Any value from 0 up is written in place of the title text; -1 selects the text.
    int title_ordinal = -1; // an icon's resource number
};

class TemplateBuilder {
  public:
    // The face and point size reach the output only when the style has the font bit 0x40; without
    // it they are ignored.
    TemplateBuilder(bool extended, std::uint32_t style, short x, short y, short cx, short cy,
                    std::string caption, std::string cls = {}, std::string face = {},
                    std::uint16_t points = 0)
        : extended_(extended), style_(style), x_(x), y_(y), cx_(cx), cy_(cy),
          caption_(std::move(caption)), cls_(std::move(cls)), face_(std::move(face)),
          points_(points) {}

    // Returns the builder itself so that calls can be chained. Items are written in the order they
    // were added.
    TemplateBuilder& item(ItemSpec spec) {
        items_.push_back(std::move(spec));
        return *this;
    }

    std::vector<std::uint8_t> build() const {
        std::vector<std::uint8_t> b;
        // The extended header begins with version 1 and the signature 0xFFFF, by which a reader
        // tells the two layouts apart. Help id and extended style follow as zeros, and the style
        // comes last; the plain header puts the style first.
        if (extended_) {
            w16(b, 1);
            w16(b, 0xFFFF);
            w32(b, 0);
            w32(b, 0);
            w32(b, style_);
        } else {
            w32(b, style_);
            w32(b, 0);
        }
        w16(b, static_cast<std::uint16_t>(items_.size()));
        w16(b, static_cast<std::uint16_t>(x_));
        w16(b, static_cast<std::uint16_t>(y_));
        w16(b, static_cast<std::uint16_t>(cx_));
        w16(b, static_cast<std::uint16_t>(cy_));
        w16(b, 0); // no menu
        if (cls_.empty())
            w16(b, 0);
        else
            text(b, cls_);
        text(b, caption_);
        // The style bit tells a reader to expect this block, so both must agree or every item
        // after it would be misread. The extended form adds weight 400, no italic and character
        // set 1.
        if (style_ & 0x40) { // DS_SETFONT
            w16(b, points_);
            if (extended_) {
                w16(b, 400);
                b.push_back(0);
                b.push_back(1);
            }
            text(b, face_);
        }
        // Each item starts on a multiple of four bytes counted from the start of the template:
        // after 26 bytes, two zeros are added and the item begins at 28.
        for (const ItemSpec& it : items_) {
            while (b.size() % 4) b.push_back(0);
            if (extended_) {
                // Here the extended style comes before the style, the reverse of the plain layout,
                // and a help id leads.
                w32(b, 0);
                w32(b, it.ex_style);
                w32(b, it.style);
            } else {
                w32(b, it.style);
                w32(b, it.ex_style);
            }
            w16(b, static_cast<std::uint16_t>(it.x));
            w16(b, static_cast<std::uint16_t>(it.y));
            w16(b, static_cast<std::uint16_t>(it.cx));
            w16(b, static_cast<std::uint16_t>(it.cy));
            // The id takes four bytes in the extended layout and two in the plain one.
            if (extended_)
                w32(b, it.id);
            else
                w16(b, it.id);
            if (it.cls.empty()) {
                // The word 0xFFFF announces that a number follows in place of a string.
                w16(b, 0xFFFF);
                w16(b, it.cls_atom);
            } else {
                text(b, it.cls);
            }
            if (it.title_ordinal >= 0) {
                w16(b, 0xFFFF);
                w16(b, static_cast<std::uint16_t>(it.title_ordinal));
            } else {
                text(b, it.title);
            }
            w16(b, 0); // no creation data
        }
        return b;
    }

  private:
    // Low byte first, so 0x1234 is stored as 34 12.
    static void w16(std::vector<std::uint8_t>& b, std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void w32(std::vector<std::uint8_t>& b, std::uint32_t v) {
        w16(b, static_cast<std::uint16_t>(v));
        w16(b, static_cast<std::uint16_t>(v >> 16));
    }
    // Writes UTF-16 units and a closing zero word; an empty string is therefore the zero word
    // alone.
    static void text(std::vector<std::uint8_t>& b, const std::string& s) {
        for (char16_t c : zw::cp1252_to_utf16(s)) w16(b, static_cast<std::uint16_t>(c));
        w16(b, 0);
    }

    bool extended_;
    std::uint32_t style_;
    short x_, y_, cx_, cy_;
    std::string caption_, cls_, face_;
    std::uint16_t points_;
    std::vector<ItemSpec> items_;
};

} // namespace zw::testing
