/*
 * Compiles scripts into resource records. compile_scripts runs each script through a Preprocessor
 * of its own, then a ScriptParser walks the tokens: run reads a name or id, and resource picks the
 * reader for the statement by the next keyword. Finished bytes go through add, which refuses
 * duplicates; strings are collected first and written as blocks once the whole script is read.
 * Records, dependencies and the next image id are shared by all scripts, so clashes between
 * scripts are found too. The first RcError ends the whole compilation.
 */
#include "script_parser.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "builtin_names.h"
#include "picture_files.h"
#include "zw/codepage.h"
#include "zw/res/byte_io.h"

namespace zw::rc {
namespace {

constexpr std::uint16_t kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5,
                        kRtString = 6, kRtRcdata = 10, kRtGroupCursor = 12, kRtGroupIcon = 14,
                        kRtVersion = 16;
constexpr std::size_t kMaxFileSize = 64u << 20;

// Only a to z change, whatever the locale; other bytes of a name are kept.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Image and group types share a label because one ICON or CURSOR statement makes both.
std::string type_label(const res::ResourceId& type) {
    if (type.is_name()) return type.name;
    switch (type.id) {
    case kRtCursor:
        return "CURSOR";
    case kRtBitmap:
        return "BITMAP";
    case kRtIcon:
        return "ICON";
    case kRtMenu:
        return "MENU";
    case kRtDialog:
        return "DIALOG";
    case kRtString:
        return "STRINGTABLE";
    case kRtRcdata:
        return "RCDATA";
    case kRtGroupCursor:
        return "CURSOR";
    case kRtGroupIcon:
        return "ICON";
    case kRtVersion:
        return "VERSIONINFO";
    default:
        return "type " + std::to_string(type.id);
    }
}

} // namespace

std::u16string ScriptString::utf16() const {
    // A string that turned wide while being joined keeps its old bytes beside units, so bytes
    // counts only while wide is false.
    return wide ? units : zw::cp1252_to_utf16(bytes);
}

ScriptParser::ScriptParser(std::span<const Token> tokens, const std::filesystem::path& script,
                           const CompileOptions& options, std::vector<res::ResourceRecord>& records,
                           std::vector<std::filesystem::path>& dependencies,
                           std::uint16_t& next_image_id)
    : t_(tokens), script_(script), options_(options), records_(records),
      dependencies_(dependencies), next_image_id_(next_image_id) {}

// Past the end it returns a static default token, so callers can look ahead without a bounds check
// and the reference stays valid.
const Token& ScriptParser::peek(std::size_t ahead) const {
    static const Token end{};
    return pos_ + ahead < t_.size() ? t_[pos_ + ahead] : end;
}

const Token& ScriptParser::next() {
    if (at_end()) fail("unexpected end of the script");
    return t_[pos_++];
}

bool ScriptParser::accept_punct(std::string_view p) {
    if (peek().punct(p)) {
        ++pos_;
        return true;
    }
    return false;
}

void ScriptParser::expect_punct(std::string_view p) {
    if (!accept_punct(p)) fail("expected '" + std::string(p) + "'");
}

// kw must be given in upper case, as only the token is converted. A quoted "BEGIN" does not match,
// because it is a string and not an identifier.
bool ScriptParser::is_keyword(const Token& t, std::string_view kw) const {
    return t.kind == TokenKind::Identifier && upper_ascii(t.text) == kw;
}

bool ScriptParser::accept_keyword(std::string_view kw) {
    if (is_keyword(peek(), kw)) {
        ++pos_;
        return true;
    }
    return false;
}

bool ScriptParser::at_begin() const {
    return peek().punct("{") || is_keyword(peek(), "BEGIN");
}
bool ScriptParser::at_end_of_block() const {
    return peek().punct("}") || is_keyword(peek(), "END");
}

void ScriptParser::expect_begin() {
    if (!at_begin()) fail("expected BEGIN or '{'");
    ++pos_;
}

void ScriptParser::expect_end() {
    if (!at_end_of_block()) fail("expected END or '}'");
    ++pos_;
}

void ScriptParser::fail(const std::string& message) const {
    if (pos_ < t_.size()) fail_at(t_[pos_], message);
    SourcePlace place = t_.empty() ? SourcePlace{script_.string(), 0} : t_.back().place;
    throw RcError(place, message + " (at the end of the script)");
}

void ScriptParser::fail_at(const Token& t, const std::string& message) const {
    throw RcError(t.place, message);
}

Value ScriptParser::number() {
    if (at_end()) fail("expected a number");
    // The reader advances pos_ itself. Macros are already replaced by now, so names still left are
    // looked up among the built-in constants.
    ExpressionReader reader(t_, pos_, [](const Token& t) { return builtin_constant(t.text); });
    return reader.expression();
}

std::int16_t ScriptParser::coordinate() {
    // Kept before number moves on, so the error points at the first token of the value.
    const Token& at = peek();
    Value v = number();
    // Signed and unsigned spellings are both accepted: 65535 passes and becomes -1 in the cast,
    // while 65536 is refused.
    if (v.value < -32768 || v.value > 65535)
        fail_at(at, "value " + std::to_string(v.value) + " does not fit 16 bits");
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v.value));
}

std::uint16_t ScriptParser::word_value() {
    const Token& at = peek();
    Value v = number();
    // The same range as for coordinates, but negative values wrap: -1 is returned as 65535.
    if (v.value < -32768 || v.value > 65535)
        fail_at(at, "value " + std::to_string(v.value) + " does not fit 16 bits");
    return static_cast<std::uint16_t>(v.value);
}

// Starts from the value given and applies the terms from left to right: 0x50000000 with NOT
// 0x10000000 | 0x00800000 becomes 0x40000000, then 0x40800000.
std::uint32_t ScriptParser::style(std::uint32_t value) {
    ExpressionReader reader(t_, pos_, [](const Token& t) { return builtin_constant(t.text); });
    for (;;) {
        if (accept_keyword("NOT")) {
            // The operand stops before a |, which is left to the loop, so that NOT can start any
            // term.
            value &= ~reader.bitwise_xor_level().u32();
        } else {
            value |= reader.bitwise_xor_level().u32();
        }
        if (!accept_punct("|")) return value;
    }
}

ScriptString ScriptParser::string() {
    if (!at_string()) fail("expected a string in double quotes");
    ScriptString s;
    s.place = peek().place;
    s.wide = peek().wide;
    // Adjacent strings join into one.
    while (at_string()) {
        const Token& t = next();
        // The first wide part converts what was joined so far, and later narrow parts are
        // converted one by one: "a" L"b" "c" ends as the wide text abc.
        if (t.wide && !s.wide) {
            s.units = zw::cp1252_to_utf16(s.bytes);
            s.wide = true;
        }
        if (s.wide)
            s.units += t.wide ? t.units : zw::cp1252_to_utf16(t.bytes);
        else
            s.bytes += t.bytes;
    }
    return s;
}

std::u16string ScriptParser::text_field(std::string_view what) {
    ScriptString s = string();
    std::u16string text = s.utf16();
    // A NUL ends such a text in the binary layouts, so one inside it would make a reader take the
    // rest for the next field.
    if (text.find(u'\0') != std::u16string::npos)
        throw RcError(s.place, "a " + std::string(what) + " cannot hold a NUL character");
    return text;
}

// An identifier counts as a name only if no #define or built-in constant made it a number. With
// IDD_MAIN defined as 101 the id is 101; undefined, it becomes the name IDD_MAIN. A quoted "101"
// is a name as well.
res::ResourceId ScriptParser::name_or_id() {
    const Token& t = peek();
    if (t.kind == TokenKind::String) {
        ScriptString s = string();
        std::string text = s.wide ? zw::utf16_to_cp1252(s.units) : s.bytes;
        if (text.empty()) fail_at(t, "a resource name cannot be empty");
        if (text.find('\0') != std::string::npos)
            fail_at(t, "a resource name cannot hold a NUL character");
        return res::ResourceId::text(upper_ascii(text));
    }
    if (t.kind == TokenKind::Identifier && !builtin_constant(t.text)) {
        ++pos_;
        return res::ResourceId::text(upper_ascii(t.text));
    }
    Value v = number();
    if (v.value < 0 || v.value > 0xFFFF)
        fail_at(t, "resource id " + std::to_string(v.value) + " is out of 0..65535");
    return res::ResourceId::number(static_cast<std::uint16_t>(v.value));
}

void ScriptParser::skip_memory_options() {
    static constexpr std::string_view kOptions[] = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                                    "MOVEABLE", "DISCARDABLE", "PURE",
                                                    "IMPURE",   "SHARED",      "NONSHARED"};
    for (;;) {
        bool any = false;
        // Once one option matches, the || skips the rest of this pass. The outer loop repeats
        // until a pass finds none, so options may come in any order.
        for (auto o : kOptions) any = any || accept_keyword(o);
        if (!any) return;
    }
}

// Returns false without consuming anything when no option starts here. LANGUAGE changes only the
// caller's variable, so it covers a single statement; the values of the other two are read and
// dropped.
bool ScriptParser::common_option(std::uint16_t& language) {
    if (accept_keyword("LANGUAGE")) {
        std::uint16_t primary = word_value();
        expect_punct(",");
        std::uint16_t sub = word_value();
        // The primary language sits in the low 10 bits: primary 9 with sublanguage 1 gives 0x0409.
        language = static_cast<std::uint16_t>((sub << 10) | primary);
        return true;
    }
    if (accept_keyword("CHARACTERISTICS") || accept_keyword("VERSION")) {
        number();
        return true;
    }
    return false;
}

std::vector<std::uint8_t> ScriptParser::data_block() {
    expect_begin();
    res::ByteWriter w;
    while (!at_end_of_block()) {
        if (at_end()) fail("BEGIN without END");
        // Strings get no terminating NUL, and numbers take 2 bytes, or 4 when is_long is set: 1,
        // "ab" makes 4 bytes.
        if (at_string()) {
            ScriptString s = string();
            if (s.wide) {
                for (char16_t c : s.units) w.u16(static_cast<std::uint16_t>(c));
            } else {
                w.append(s.bytes);
            }
        } else {
            Value v = number();
            if (v.is_long)
                w.u32(v.u32());
            else
                w.u16(static_cast<std::uint16_t>(v.value));
        }
        accept_punct(",");
    }
    expect_end();
    return w.take();
}

std::vector<std::uint8_t> ScriptParser::file_contents(const ScriptString& name) {
    std::string file = name.wide ? zw::utf16_to_cp1252(name.units) : name.bytes;
    if (file.empty()) throw RcError(name.place, "empty file name");
    std::vector<std::filesystem::path> candidates;
    std::filesystem::path rel(file);
    if (rel.is_absolute()) {
        candidates.push_back(rel);
    } else {
        // The string may stand in an included script, so the directory of that file is tried
        // before the one of the main script, and include_dirs come last.
        candidates.push_back(std::filesystem::path(name.place.file).parent_path() / rel);
        candidates.push_back(script_.parent_path() / rel);
        for (const auto& dir : options_.include_dirs) candidates.push_back(dir / rel);
    }
    for (const auto& c : candidates) {
        auto text = options_.read_file(c);
        if (!text) continue;
        // An oversized file stops the search instead of falling through to the next candidate.
        if (text->size() > kMaxFileSize)
            throw RcError(name.place, "file \"" + file + "\" is too large");
        dependencies_.push_back(c);
        return std::vector<std::uint8_t>(text->begin(), text->end());
    }
    throw RcError(name.place, "cannot find file \"" + file + "\"");
}

void ScriptParser::add(res::ResourceId type, res::ResourceId name, std::uint16_t language,
                       std::vector<std::uint8_t> data, const SourcePlace& place) {
    // The same type and name may appear once per language. records_ also holds the results of
    // earlier scripts.
    for (const auto& r : records_) {
        if (r.type.matches(type) && r.name.matches(name) && r.language == language)
            throw RcError(place, type_label(type) + " " + name.describe() + " is defined twice");
    }
    records_.push_back(
        res::ResourceRecord{std::move(type), std::move(name), language, std::move(data)});
}

void ScriptParser::run() {
    while (!at_end()) {
        const Token& t = peek();
        if (accept_keyword("LANGUAGE")) {
            std::uint16_t primary = word_value();
            expect_punct(",");
            std::uint16_t sub = word_value();
            // Unlike LANGUAGE inside a statement, this stays in force for the statements that
            // follow.
            language_ = static_cast<std::uint16_t>((sub << 10) | primary);
            continue;
        }
        if (is_keyword(t, "STRINGTABLE")) {
            ++pos_;
            string_table();
            continue;
        }
        if (t.kind == TokenKind::Punct && !t.punct("(") && !t.punct("-"))
            fail("unexpected '" + t.text + "'");
        SourcePlace place = t.place;
        res::ResourceId name = name_or_id();
        resource(std::move(name), place);
    }
    // String tables: one RT_STRING per block of 16, per language.
    for (const auto& [language, strings] : strings_) {
        for (auto& [block, bytes] : write_string_blocks(strings))
            add(res::ResourceId::number(kRtString), res::ResourceId::number(block), language,
                std::move(bytes), SourcePlace{script_.string(), 0});
    }
}

void ScriptParser::string_table() {
    std::uint16_t language = language_;
    skip_memory_options();
    while (!at_begin()) {
        if (!common_option(language)) fail("expected BEGIN after STRINGTABLE");
    }
    expect_begin();
    // Tables of one language share one map, so an id must be unique across all of them, not just
    // within its own BEGIN and END.
    auto& table = strings_[language];
    while (!at_end_of_block()) {
        if (at_end()) fail("STRINGTABLE without END");
        const Token& at = peek();
        Value id = number();
        if (id.value < 0 || id.value > 0xFFFF)
            fail_at(at, "string id " + std::to_string(id.value) + " is out of 0..65535");
        accept_punct(",");
        ScriptString s = string();
        std::u16string text = s.utf16();
        // The block stores the length in 16 bits.
        if (text.size() > 0xFFFF) throw RcError(s.place, "string is too long");
        auto key = static_cast<std::uint16_t>(id.value);
        // emplace keeps the first string when the id is taken, and string_places_ then tells where
        // that one stands.
        auto [it, inserted] = table.emplace(key, std::move(text));
        if (!inserted) {
            const auto& first = string_places_[{language, key}];
            fail_at(at, "string " + std::to_string(key) + " is defined twice (first at " +
                            first.file + ":" + std::to_string(first.line) + ")");
        }
        string_places_[{language, key}] = at.place;
    }
    expect_end();
}

void ScriptParser::resource(res::ResourceId name, const SourcePlace& place) {
    const Token& kind = peek();
    if (kind.kind == TokenKind::End) fail("expected a resource type after " + name.describe());
    if (is_keyword(kind, "DIALOG") || is_keyword(kind, "DIALOGEX")) {
        ++pos_;
        // kind refers to the token itself and not to pos_, so it still names the statement after
        // the step.
        dialog(name, is_keyword(kind, "DIALOGEX"), place);
    } else if (is_keyword(kind, "MENU")) {
        ++pos_;
        menu(name, place);
    } else if (is_keyword(kind, "VERSIONINFO")) {
        ++pos_;
        version(name, place);
    } else if (is_keyword(kind, "BITMAP")) {
        ++pos_;
        picture(name, kRtBitmap, place);
    } else if (is_keyword(kind, "ICON")) {
        ++pos_;
        picture(name, kRtIcon, place);
    } else if (is_keyword(kind, "CURSOR")) {
        ++pos_;
        picture(name, kRtCursor, place);
    } else if (is_keyword(kind, "RCDATA")) {
        ++pos_;
        data_resource(res::ResourceId::number(kRtRcdata), name, place);
    } else if (is_keyword(kind, "MENUEX") || is_keyword(kind, "ACCELERATORS") ||
               is_keyword(kind, "MESSAGETABLE") || is_keyword(kind, "FONT") ||
               is_keyword(kind, "HTML") || is_keyword(kind, "TOOLBAR") ||
               is_keyword(kind, "DLGINIT")) {
        // Refused by name here; otherwise the last branch would take such a word for a type of its
        // own.
        fail(upper_ascii(kind.text) + " resources are not supported");
    } else {
        // A resource of a type of its own: a number or a name. The types
        // built from statements are only built from them, so that no raw
        // bytes pass for a template the readers trust less.
        const Token& at = peek();
        res::ResourceId type = name_or_id();
        if (!type.is_name()) {
            // Catches types given by number, also when a #define or constant supplied it.
            // kRtRcdata is not listed and passes.
            switch (type.id) {
            case kRtCursor:
            case kRtBitmap:
            case kRtIcon:
            case kRtMenu:
            case kRtDialog:
            case kRtString:
            case kRtGroupCursor:
            case kRtGroupIcon:
            case kRtVersion:
                fail_at(at, "type " + std::to_string(type.id) + " is written with its " +
                                type_label(type) + " statement");
            default:
                break;
            }
        }
        data_resource(type, name, place);
    }
}

void ScriptParser::data_resource(const res::ResourceId& type, const res::ResourceId& name,
                                 const SourcePlace& place) {
    std::uint16_t language = language_;
    skip_memory_options();
    // The call in the condition does the work. Options may repeat, and the last LANGUAGE counts.
    while (common_option(language)) {
    }
    std::vector<std::uint8_t> data;
    // A string in this position is a file name; literal text has to stand between BEGIN and END.
    if (at_string()) {
        data = file_contents(string());
    } else {
        data = data_block();
    }
    add(type, name, language, std::move(data), place);
}

void ScriptParser::picture(const res::ResourceId& name, int kind, const SourcePlace& place) {
    std::uint16_t language = language_;
    skip_memory_options();
    while (common_option(language)) {
    }
    ScriptString file = string();
    std::vector<std::uint8_t> bytes = file_contents(file);
    std::string file_name = file.wide ? zw::utf16_to_cp1252(file.units) : file.bytes;
    if (kind == kRtBitmap) {
        auto dib = bitmap_resource(bytes);
        // Errors in the picture point at the file name, while duplicates found by add point at the
        // statement.
        if (!dib) throw RcError(file.place, "\"" + file_name + "\": " + dib.error());
        add(res::ResourceId::number(kRtBitmap), name, language, std::move(dib.value()), place);
        return;
    }
    const bool cursor = kind == kRtCursor;
    auto icons = icon_resources(bytes, cursor, next_image_id_);
    if (!icons) throw RcError(file.place, "\"" + file_name + "\": " + icons.error());
    // The images carry ids from the shared counter; the name written in the script goes to the
    // group record, which refers to them.
    for (auto& image : icons->images)
        add(res::ResourceId::number(cursor ? kRtCursor : kRtIcon),
            res::ResourceId::number(image.id), language, std::move(image.data), place);
    add(res::ResourceId::number(cursor ? kRtGroupCursor : kRtGroupIcon), name, language,
        std::move(icons->group), place);
}

ReadFile disk_reader() {
    return [](const std::filesystem::path& p) -> std::optional<std::string> {
        // With ec, a path that cannot be examined gives false instead of an exception.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
        // Binary mode keeps picture bytes unchanged on systems that translate line ends.
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
}

ParseResult<CompileOutput> compile_scripts(std::span<const std::filesystem::path> scripts,
                                           const CompileOptions& options) {
    CompileOutput out;
    // Counts on through all scripts, since add would refuse a repeated image id. Icons and cursors
    // draw from the same counter.
    std::uint16_t next_image_id = 1;
    try {
        for (const auto& script : scripts) {
            // A new Preprocessor for each script, so the #defines of one do not reach the next.
            Preprocessor pre(PreprocessorOptions{options.include_dirs, options.read_file});
            std::vector<Token> tokens;
            try {
                tokens = pre.run(script);
            } catch (...) {
                out.dependencies.insert(out.dependencies.end(), pre.files_read().begin(),
                                        pre.files_read().end());
                throw;
            }
            out.dependencies.insert(out.dependencies.end(), pre.files_read().begin(),
                                    pre.files_read().end());
            ScriptParser parser(tokens, script, options, out.records, out.dependencies,
                                next_image_id);
            parser.run();
        }
    } catch (const RcError& e) {
        // Only RcError becomes a result; other exceptions, such as std::bad_alloc, pass on to the
        // caller.
        return ParseError{e.what()};
    }
    return out;
}

} // namespace zw::rc
