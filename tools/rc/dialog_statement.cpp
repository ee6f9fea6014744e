// DIALOG and DIALOGEX statements and their controls.
#include <array>

#include "builtin_names.h"
#include "script_parser.h"
#include "zw/codepage.h"

namespace zw::rc {
namespace {

constexpr std::uint16_t kRtDialog = 5;
// kWsCaption includes the kWsBorder bit, so adding a caption also adds a border.
constexpr std::uint32_t kWsPopup = 0x80000000, kWsBorder = 0x00800000, kWsSysMenu = 0x00080000,
                        kWsCaption = 0x00C00000, kWsChild = 0x40000000, kWsVisible = 0x10000000,
                        kWsTabStop = 0x00010000, kWsGroup = 0x00020000, kDsSetFont = 0x40;

// Ordinals that stand for the predefined window classes in a dialog template, where another class
// is given by name.
enum Atom : std::uint16_t {
    kButton = 0x80,
    kEdit = 0x81,
    kStatic = 0x82,
    kListBox = 0x83,
    kScrollBar = 0x84,
    kComboBox = 0x85
};

// Text forms begin with a string or an ordinal before the id. None forms begin with the id and get
// an empty title.
enum class TextKind { Text, None, IconName };

// One row of kForms. control() compares keyword with the folded word from the script, so it must
// be written in upper case here.
struct ControlForm {
    std::string_view keyword;
    std::uint16_t atom;
    std::uint32_t style; // besides WS_CHILD | WS_VISIBLE
    TextKind text;
};

// Short control statements with their documented default styles.
constexpr std::array<ControlForm, 17> kForms = {{
    {"LTEXT", kStatic, 0x0000 | kWsGroup, TextKind::Text},
    {"RTEXT", kStatic, 0x0002 | kWsGroup, TextKind::Text},
    {"CTEXT", kStatic, 0x0001 | kWsGroup, TextKind::Text},
    {"PUSHBUTTON", kButton, 0x0 | kWsTabStop, TextKind::Text},
    {"DEFPUSHBUTTON", kButton, 0x1 | kWsTabStop, TextKind::Text},
    {"PUSHBOX", kButton, 0xA | kWsTabStop, TextKind::Text},
    {"CHECKBOX", kButton, 0x2 | kWsTabStop, TextKind::Text},
    {"AUTOCHECKBOX", kButton, 0x3 | kWsTabStop, TextKind::Text},
    {"STATE3", kButton, 0x5 | kWsTabStop, TextKind::Text},
    {"AUTO3STATE", kButton, 0x6 | kWsTabStop, TextKind::Text},
    {"RADIOBUTTON", kButton, 0x4 | kWsTabStop, TextKind::Text},
    {"AUTORADIOBUTTON", kButton, 0x9 | kWsTabStop, TextKind::Text},
    {"GROUPBOX", kButton, 0x7, TextKind::Text},
    {"EDITTEXT", kEdit, 0x0000 | kWsBorder | kWsTabStop, TextKind::None},
    {"LISTBOX", kListBox, 0x0001 | kWsBorder, TextKind::None},
    {"COMBOBOX", kComboBox, 0x0001 | kWsTabStop, TextKind::None},
    {"SCROLLBAR", kScrollBar, 0x0000, TextKind::None},
}};

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 6> kClassNames = {{
    {"BUTTON", kButton},
    {"EDIT", kEdit},
    {"STATIC", kStatic},
    {"LISTBOX", kListBox},
    {"SCROLLBAR", kScrollBar},
    {"COMBOBOX", kComboBox},
}};

// The name is folded first, so "Button" gives 0x80 just as "BUTTON" does. nullopt means the class
// is not predefined and has to be kept by name.
std::optional<std::uint16_t> predefined_class(const std::string& name) {
    std::string u = zw::fold_1252(name);
    for (const auto& [n, atom] : kClassNames)
        if (u == n) return atom;
    return std::nullopt;
}

} // namespace

// Parses a whole dialog into a DialogSpec: the memory options and rectangle, the optional
// statements in whatever order they come, then the controls up to END. The resource is added after
// END has been read, so a dialog that fails part way adds nothing.
void ScriptParser::dialog(const res::ResourceId& name, bool extended, const SourcePlace& place) {
    DialogSpec d;
    d.extended = extended;
    // common_option gets this local copy instead of language_, and the resource is added under the
    // copy's final value.
    std::uint16_t language = language_;
    skip_memory_options();
    d.x = coordinate();
    expect_punct(",");
    d.y = coordinate();
    expect_punct(",");
    d.cx = coordinate();
    expect_punct(",");
    d.cy = coordinate();
    if (extended && accept_punct(",")) d.help_id = number().u32();

    // These defaults hold when there is no STYLE statement. STYLE starts from 0 and replaces them
    // all.
    d.style = kWsPopup | kWsBorder | kWsSysMenu;
    bool caption = false;
    while (!at_begin()) {
        if (at_end()) fail("dialog without BEGIN");
        if (accept_keyword("STYLE")) {
            d.style = style(0);
        } else if (accept_keyword("EXSTYLE")) {
            d.ex_style = style(0);
        } else if (accept_keyword("CAPTION")) {
            d.caption = text_field("caption");
            caption = true;
        } else if (accept_keyword("CLASS")) {
            if (at_string())
                d.window_class = NameOrOrdinal::of(text_field("class name"));
            else
                d.window_class = NameOrOrdinal::of(word_value());
        } else if (accept_keyword("FONT")) {
            d.has_font = true;
            // Size and font name are required. Weight, italic and character set are nested so that
            // each can follow only the one before it, and they need the extended template, which
            // has fields for them.
            d.point_size = word_value();
            expect_punct(",");
            d.face = text_field("font name");
            if (accept_punct(",")) {
                if (!extended) fail("FONT weight, italic and character set need DIALOGEX");
                d.weight = word_value();
                if (accept_punct(",")) {
                    d.italic = static_cast<std::uint8_t>(number().value != 0);
                    if (accept_punct(",")) d.charset = static_cast<std::uint8_t>(number().u32());
                }
            }
        } else if (accept_keyword("MENU")) {
            // A menu may be given by name or by number; a name is stored as UTF-16 and a number as
            // an ordinal.
            res::ResourceId menu = name_or_id();
            d.menu = menu.is_name() ? NameOrOrdinal::of(zw::cp1252_to_utf16(menu.name))
                                    : NameOrOrdinal::of(menu.id);
        } else if (!common_option(language)) {
            fail("unknown dialog statement '" + peek().text + "'");
        }
    }
    // Applied after the loop so that a STYLE that follows CAPTION does not wipe out the bit:
    // CAPTION followed by a style of 0x80000000 gives 0x80C00000. The font bit is added below for
    // the same reason.
    if (caption) d.style |= kWsCaption;
    if (d.has_font) d.style |= kDsSetFont;
    // The bit tells the reader of the template that font data follows the header, so it must not
    // be set without any.
    if ((d.style & kDsSetFont) && !d.has_font) fail("DS_SETFONT needs a FONT statement");
    expect_begin();
    while (!at_end_of_block()) {
        // Without this check a script that stops before END would be reported as a bad control
        // statement.
        if (at_end()) fail("dialog without END");
        d.items.push_back(control(extended));
        // The template stores the number of controls in 16 bits.
        if (d.items.size() > 0xFFFF) fail("too many controls in one dialog");
    }
    expect_end();
    add(res::ResourceId::number(kRtDialog), name, language, write_dialog(d), place);
}

// Parses one control statement. The helpers below read the parts that several forms share;
// CONTROL, ICON and the short forms differ in which parts they take and in what order.
DialogItemSpec ScriptParser::control(bool extended) {
    DialogItemSpec item;
    const Token& keyword = peek();
    if (keyword.kind != TokenKind::Identifier) fail("expected a control statement");
    std::string kw = zw::fold_1252(keyword.text);
    ++pos_;
    auto read_id = [&] {
        const Token& at = peek();
        Value v = number();
        // A DIALOG id is stored in 16 bits but may be written signed or unsigned: -1 and 65535
        // both become 0xFFFF. DIALOGEX ids keep 32 bits.
        if (!extended && (v.value < -32768 || v.value > 0xFFFF))
            fail_at(at, "control id does not fit 16 bits");
        item.id = extended ? v.u32() : static_cast<std::uint16_t>(v.value);
    };
    auto read_text_or_ordinal = [&]() -> NameOrOrdinal {
        if (at_string()) return NameOrOrdinal::of(text_field("control text"));
        return NameOrOrdinal::of(word_value());
    };
    auto read_rect = [&](bool size_optional) {
        item.x = coordinate();
        expect_punct(",");
        item.y = coordinate();
        // ICON may stop after y. The function then returns false with cx and cy left at their
        // defaults, and the caller knows that no style can follow.
        if (size_optional && !peek().punct(",")) return false;
        expect_punct(",");
        item.cx = coordinate();
        expect_punct(",");
        item.cy = coordinate();
        return true;
    };
    // [, style [, exstyle [, helpid]]] after the fixed arguments.
    auto read_tail = [&](std::uint32_t start_style) {
        // The form's default style applies when no style is written; otherwise it is the value
        // that style() starts from.
        item.style = start_style;
        if (accept_punct(",")) {
            item.style = style(start_style);
            if (accept_punct(",")) {
                item.ex_style = style(0);
                if (accept_punct(",")) {
                    if (!extended) fail("a control's help id needs DIALOGEX");
                    item.help_id = number().u32();
                }
            }
        }
    };
    const std::uint32_t base = kWsChild | kWsVisible;

    // CONTROL puts its class and style before the rectangle, so it cannot use read_tail and reads
    // the extended style and help id itself.
    if (kw == "CONTROL") {
        if (at_string())
            item.title = NameOrOrdinal::of(text_field("control text"));
        else
            item.title = NameOrOrdinal::of(word_value());
        expect_punct(",");
        read_id();
        expect_punct(",");
        // The class may be a quoted name, a bare predefined name or a number. A quoted predefined
        // name also becomes its ordinal, so "button" and BUTTON give the same item. A bare word
        // that is a built-in constant is read as a number.
        if (at_string()) {
            std::u16string cls = text_field("class name");
            if (auto atom = predefined_class(zw::utf16_to_cp1252(cls)))
                item.window_class = NameOrOrdinal::of(*atom);
            else
                item.window_class = NameOrOrdinal::of(cls);
        } else if (peek().kind == TokenKind::Identifier && predefined_class(peek().text) &&
                   !builtin_constant(peek().text)) {
            item.window_class = NameOrOrdinal::of(*predefined_class(next().text));
        } else {
            item.window_class = NameOrOrdinal::of(word_value());
        }
        expect_punct(",");
        item.style = style(base);
        expect_punct(",");
        read_rect(false);
        if (accept_punct(",")) {
            item.ex_style = style(0);
            if (accept_punct(",")) {
                if (!extended) fail("a control's help id needs DIALOGEX");
                item.help_id = number().u32();
            }
        }
    } else if (kw == "ICON") {
        // ICON name, id, x, y [, cx, cy [, style [, exstyle]]]
        if (at_string()) {
            item.title = NameOrOrdinal::of(text_field("control text"));
        } else if (peek().kind == TokenKind::Identifier && !builtin_constant(peek().text)) {
            // A bare word is the icon's name, unless it is a built-in constant, which word_value
            // turns into an ordinal.
            item.title = NameOrOrdinal::of(zw::cp1252_to_utf16(next().text));
        } else {
            item.title = NameOrOrdinal::of(word_value());
        }
        expect_punct(",");
        read_id();
        expect_punct(",");
        // An icon is a static control; the style bits 0x3 added below make it show one.
        item.window_class = NameOrOrdinal::of(kStatic);
        if (read_rect(true)) {
            read_tail(base | 0x3 /* SS_ICON */);
        } else {
            item.style = base | 0x3;
        }
    } else {
        // Stays null when no form has this keyword, and the error then points at the keyword, not
        // at the current token.
        const ControlForm* form = nullptr;
        for (const auto& f : kForms)
            if (f.keyword == kw) form = &f;
        if (!form) fail_at(keyword, "unknown control statement '" + keyword.text + "'");
        item.window_class = NameOrOrdinal::of(form->atom);
        if (form->text == TextKind::Text) {
            item.title = read_text_or_ordinal();
            expect_punct(",");
        } else {
            item.title = NameOrOrdinal::of(std::u16string());
        }
        read_id();
        expect_punct(",");
        read_rect(false);
        // EDITTEXT, for example, starts from 0x50000000 | 0x00810000 = 0x50810000: child, visible,
        // border and tab stop.
        read_tail(base | form->style);
    }
    if (item.title.kind == NameOrOrdinal::Kind::None)
        item.title = NameOrOrdinal::of(std::u16string());
    // Creation data of a control (DIALOGEX): BEGIN numbers and strings END.
    if (extended && at_begin()) item.creation_data = data_block();
    // The extended template gives the size of this data in a 16-bit field.
    if (item.creation_data.size() > 0xFFF0) fail("control creation data is too large");
    return item;
}

} // namespace zw::rc
