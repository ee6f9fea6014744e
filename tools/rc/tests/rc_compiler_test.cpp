// The resource compiler on scripts held in memory: what the statements
// produce, the text rules, the preprocessor, and the errors with their
// file and line.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "rc_compiler.h"
#include "zw/dialog_template.h"
#include "zw/res/resource_directory.h"

namespace {

namespace fs = std::filesystem;

// Files of a test: "main.rc" is the script.
using Files = std::map<std::string, std::string>;

// Runs the compiler on main.rc with the map standing in for the disk. Reads go through read_file,
// and a path that is not in the map gives nullopt, which is how the error cases get their missing
// files. The lambda holds `files` by reference, which is enough because compile_scripts finishes
// before this returns.
zw::ParseResult<zw::rc::CompileOutput> compile(const Files& files) {
    zw::rc::CompileOptions options;
    options.include_dirs = {"inc"};
    options.read_file = [&files](const fs::path& p) -> std::optional<std::string> {
        // The lookup uses the normalised path, so keys must be written that way too: "inc/ids.h"
        // can match, "./inc/ids.h" cannot.
        auto it = files.find(p.lexically_normal().string());
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    const fs::path scripts[] = {"main.rc"};
    return zw::rc::compile_scripts(scripts, options);
}

// Returns the first record with this type and name and does not look at the language, so a script
// with the same resource in two languages needs another lookup. The pointer leads into `out` and
// lives no longer than it does. The result is null when nothing matches.
const zw::res::ResourceRecord* find(const zw::rc::CompileOutput& out, std::uint16_t type,
                                    const zw::res::ResourceId& name) {
    for (const auto& r : out.records)
        if (r.type.matches(zw::res::ResourceId::number(type)) && r.name.matches(name)) return &r;
    return nullptr;
}

// Reads one string back out of the compiled tables. Strings are stored sixteen to a block, and the
// block is named (id >> 4) + 1: id 10 is slot 10 of block 1, and id 16 would be slot 0 of block 2.
std::u16string string_of(const zw::rc::CompileOutput& out, std::uint16_t id) {
    const auto* block =
        find(out, 6, zw::res::ResourceId::number(static_cast<std::uint16_t>((id >> 4) + 1)));
    // A marker text instead of a null dereference, so a missing block shows up as a readable
    // mismatch in the caller's EXPECT_EQ.
    if (!block) return u"<no block>";
    std::size_t at = 0;
    // A slot is a 16-bit length in UTF-16 units followed by that many units, with no terminator.
    // There is no index, so the slots before the wanted one have to be walked; an unused slot has
    // length 0 and moves `at` by just its two length bytes.
    for (int i = 0; i <= (id & 15); ++i) {
        std::uint16_t n = static_cast<std::uint16_t>(block->data[at] | block->data[at + 1] << 8);
        at += 2;
        if (i == (id & 15)) {
            std::u16string s;
            for (int k = 0; k < n; ++k)
                s.push_back(static_cast<char16_t>(block->data[at + 2 * k] |
                                                  block->data[at + 2 * k + 1] << 8));
            return s;
        }
        // The length counts units, not bytes, hence the factor of 2.
        at += 2u * n;
    }
    return {};
}

// The ids 1 to 9 share one block, so a wrong length in one string also shifts the ones read after
// it. When several lines fail together, look at the lowest id first.
TEST(RcText, EscapesBytesAndUtf8) {
    auto out = compile({{"main.rc",
                         "STRINGTABLE BEGIN\n"
                         " 1, \"\\xB5A\"\n" // one raw byte, then A
                         " 2, \"\\x41\\x4a\"\n"
                         " 3, \"a\"\"b\"\n" // doubled quote
                         " 4, \"\\t\\n\\\\\\0x\"\n"
                         " 5, \"\xC3\xA9\xE2\x82\xAC\"\n" // UTF-8 é and €
                         " 6, \"\\x80\\x81\"\n"           // € and the undefined 0x81
                         " 7, \"one\" \" two\"\n"         // joined
                         " 8, L\"\\x263A\"\n"             // wide escapes are units
                         " 9, \"\\101\"\n"                // octal
                         "END\n"}});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(string_of(*out, 1), u"\u00B5A");
    EXPECT_EQ(string_of(*out, 2), u"AJ");
    EXPECT_EQ(string_of(*out, 3), u"a\"b");
    // The explicit length of 5 is needed because the constructor without it would stop at the
    // embedded NUL. A string table may hold a NUL since its strings carry a length, unlike the
    // caption and menu texts in the error cases below.
    EXPECT_EQ(string_of(*out, 4), std::u16string(u"\t\n\\\0x", 5));
    EXPECT_EQ(string_of(*out, 5), u"\u00E9\u20AC");
    // Byte 0x80 becomes U+20AC by the Windows-1252 table, while 0x81 has no entry there and comes
    // through as U+0081.
    EXPECT_EQ(string_of(*out, 6), u"\u20AC\u0081");
    EXPECT_EQ(string_of(*out, 7), u"one two");
    // A wide \x escape takes four digits here and gives one unit; in the narrow string 1, \xB5A
    // stops after two digits and leaves the A as text.
    EXPECT_EQ(string_of(*out, 8), u"\u263A");
    EXPECT_EQ(string_of(*out, 9), u"A");
}

// A control starts from its default style, and the expression is applied to that from left to
// right, so NOT can clear a default bit. The expected values are written as plain numbers to show
// which bits survive.
TEST(RcStyles, DefaultsOrAndNot) {
    auto out =
        compile({{"main.rc", "#define MYSTYLE (WS_CHILD | 0x10)\n"
                             "1 DIALOG 0, 0, 10, 10\n"
                             "BEGIN\n"
                             " PUSHBUTTON \"a\", 1, 0, 0, 1, 1, NOT WS_TABSTOP | BS_FLAT\n"
                             " CONTROL \"b\", 2, \"X\", NOT WS_VISIBLE | 3, 0, 0, 1, 1\n"
                             " CONTROL \"c\", 3, \"X\", MYSTYLE + 1, 0, 0, 1, 1\n"
                             " EDITTEXT 4, 0, 0, 1, 1, 0x1000 | NOT WS_BORDER | NOT ES_CENTER\n"
                             "END\n"}});
    ASSERT_TRUE(out) << out.error();
    auto d = zw::parse_dialog_template(find(*out, 5, zw::res::ResourceId::number(1))->data);
    ASSERT_TRUE(d) << d.error();
    ASSERT_EQ(d->items.size(), 4u);
    // The button's defaults are 0x50010000 (child, visible, tab stop). NOT WS_TABSTOP leaves
    // 0x50000000, and BS_FLAT adds 0x8000.
    EXPECT_EQ(d->items[0].style, 0x50000000u | 0x8000u);
    // CONTROL starts from 0x50000000; clearing WS_VISIBLE leaves 0x40000000, and 3 is added.
    EXPECT_EQ(d->items[1].style, 0x40000003u);
    // The macro's parentheses keep the sum together: (0x40000000 | 0x10) + 1 is 0x40000011, which
    // is then combined with the default 0x50000000.
    EXPECT_EQ(d->items[2].style, 0x50000011u);
    // The defaults 0x50810000 gain 0x1000 and lose WS_BORDER (0x00800000). NOT ES_CENTER clears a
    // bit that was not set and changes nothing.
    EXPECT_EQ(d->items[3].style, 0x50011000u);
}

// The first branch holds because FEATURE is defined, though empty, and VALUE is 3. The #elif is
// true as well but must be skipped once a branch was taken. The struct in the header must produce
// neither a resource nor an error.
TEST(RcPreprocessor, ConditionsMacrosAndHeaders) {
    auto out =
        compile({{"main.rc", "#include \"ids.h\"\n"
                             "#if defined(FEATURE) && VALUE > 2\n"
                             "STRINGTABLE BEGIN ID_ONE, \"yes\" END\n"
                             "#elif 1\n"
                             "STRINGTABLE BEGIN ID_ONE, \"elif\" END\n"
                             "#else\n"
                             "STRINGTABLE BEGIN ID_ONE, \"no\" END\n"
                             "#endif\n"
                             "#ifndef MISSING\n"
                             "STRINGTABLE BEGIN SUM(ID_ONE, 1), \"sum\" END\n"
                             "#endif\n"
                             "#undef FEATURE\n"
                             "#ifdef FEATURE\n"
                             "#error not here\n"
                             "#endif\n"},
                 {"inc/ids.h", "#pragma once\n#define FEATURE\n#define VALUE 3\n#define ID_ONE 10\n"
                               "#define SUM(a, b) ((a) + (b))\nstruct ignored { int x; };\n"}});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(string_of(*out, 10), u"yes");
    // SUM(ID_ONE, 1) is 10 + 1, so the string lands on id 11. It comes from a second STRINGTABLE,
    // yet shares block 1 with string 10.
    EXPECT_EQ(string_of(*out, 11), u"sum");
    ASSERT_EQ(out->dependencies.size(), 2u);
    // The dependency is recorded with the include directory it was found in, not as spelled in the
    // #include.
    EXPECT_EQ(out->dependencies[1], fs::path("inc/ids.h"));
}

TEST(RcErrors, NameTheFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The message is matched as a part of the error, so entries without "main.rc:N:" check the
    // wording alone. Where a construct is left open, the expected line is the one where it starts.
    // In the A and B macros, A comes up again inside its own expansion and stays a plain name, so
    // the error is an unknown name and not an endless loop.
    const Case cases[] = {
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"x\", IDC_NOPE, 0, 0, 1, 1\nEND\n",
         "main.rc:3: error: unknown name 'IDC_NOPE'"},
        {"STRINGTABLE BEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n",
         "main.rc:3: error: string 1 is defined twice"},
        {"STRINGTABLE BEGIN\n 1, \"unterminated\nEND\n",
         "main.rc:2: error: string is never closed"},
        {"STRINGTABLE BEGIN\n 1, \"\xE2\x98\xBA\"\nEND\n",
         "main.rc:2: error: character U+263A has no Windows-1252 form"},
        {"STRINGTABLE BEGIN\n 1, \"\xC3\"\nEND\n", "main.rc:2: error: invalid UTF-8"},
        {"#include \"missing.h\"\n", "main.rc:1: error: cannot find include file \"missing.h\""},
        {"#if 1\n", "main.rc:1: error: #if without #endif"},
        {"#endif\n", "main.rc:1: error: #endif without #if"},
        {"1 BITMAP \"nothere.bmp\"\n", "main.rc:1: error: cannot find file \"nothere.bmp\""},
        {"1 BITMAP \"text.bmp\"\n", "main.rc:1: error: \"text.bmp\": not a BMP file"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n FANCY \"x\", 1, 0, 0, 1, 1\nEND\n",
         "main.rc:3: error: unknown control statement 'FANCY'"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE DS_SETFONT\nBEGIN\nEND\n",
         "DS_SETFONT needs a FONT statement"},
        {"1 DIALOG 0, 0, 70000, 10\nBEGIN\nEND\n",
         "main.rc:1: error: value 70000 does not fit 16 bits"},
        {"1 RCDATA BEGIN 1 END\n1 RCDATA BEGIN 2 END\n",
         "main.rc:2: error: RCDATA 1 is defined twice"},
        {"1 MENU\nBEGIN\n POPUP \"x\"\n BEGIN\n END\nEND\n",
         "main.rc:3: error: popup menu has no items"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n", "dialog without END"},
        {"1 RCDATA BEGIN 1 / 0 END\n", "main.rc:1: error: division by zero"},
        {"#define A A B\n#define B A\n1 RCDATA BEGIN A END\n",
         "main.rc:3: error: unknown name 'A'"},
        {"1 ACCELERATORS BEGIN END\n", "ACCELERATORS resources are not supported"},
        {"/* never closed\n", "main.rc:1: error: comment is never closed"},
        {"1 ICON \"logo.bmp\"\n", "\"logo.bmp\": not a .ico file"},
        {"1 5 BEGIN 1 END\n", "main.rc:1: error: type 5 is written with its DIALOG statement"},
        // Texts the layouts end with a NUL cannot hold one.
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"a\\0b\"\nBEGIN\nEND\n",
         "main.rc:2: error: a caption cannot hold a NUL character"},
        {"1 MENU BEGIN MENUITEM \"a\\000\", 1 END\n", "a menu text cannot hold a NUL character"},
    };
    for (const auto& c : cases) {
        // The two .bmp files exist but hold the wrong content, so their cases reach the format
        // check and not the "cannot find file" error.
        auto out = compile({{"main.rc", c.script},
                            {"text.bmp", "hello"},
                            {"logo.bmp", "BMxxxxxxxxxxxxxxxxxxxxxxx"}});
        // A script that compiles by mistake ends the test here, because there is no error text to
        // compare; a wrong message below lets the remaining cases run.
        ASSERT_FALSE(out) << c.script;
        EXPECT_NE(out.error().find(c.message), std::string::npos) << "got: " << out.error();
    }
}

TEST(RcVersion, ValuesAndBlocks) {
    auto out = compile(
        {{"main.rc",
          "1 VERSIONINFO\nFILEVERSION 1,2\nBEGIN\n"
          " BLOCK \"StringFileInfo\" BEGIN BLOCK \"040904E4\" BEGIN\n"
          "  VALUE \"A\", \"x\"\n  VALUE \"Empty\"\n END END\n"
          " BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x409, 1252, 0x40C, 1252 END\n"
          "END\n"}});
    ASSERT_TRUE(out) << out.error();
    // The fixed part starts at byte 40: three 16-bit words, then the 16 units of "VS_VERSION_INFO"
    // with its NUL, make 38 bytes, padded to a multiple of 4.
    const auto& v = find(*out, 16, zw::res::ResourceId::number(1))->data;
    std::uint16_t length = static_cast<std::uint16_t>(v[0] | v[1] << 8);
    EXPECT_EQ(length, v.size());
    EXPECT_EQ(v[2], 52); // the fixed part's size
    // FILEVERSION 1,2 fills the missing parts with 0: 0x00010002, 0.
    EXPECT_EQ(v[40 + 8], 2);
    // The file version is 8 bytes into the fixed part, low byte first: 0x00010002 is stored as 02
    // 00 01 00, so the minor part is at 8 and the major part at 10.
    EXPECT_EQ(v[40 + 10], 1);
}

} // namespace
