// VERSIONINFO: the fixed part, then BLOCK and VALUE statements.
#include "script_parser.h"
#include "zw/res/byte_io.h"

namespace zw::rc {
namespace {

constexpr std::uint16_t kRtVersion = 16;
// The outer block is depth 0, so eight BLOCKs can be nested inside it and a ninth fails. This
// bounds the recursion of version_block.
constexpr int kMaxDepth = 8;

} // namespace

// Reads the header statements in any order up to BEGIN, a repeated one replacing the earlier
// value, then the tree of blocks. `language` is a copy of the script's current language that
// common_option may change, and it is the one the record gets.
void ScriptParser::version(const res::ResourceId& name, const SourcePlace& place) {
    VersionSpec v;
    std::uint16_t language = language_;
    // Packs up to four 16-bit parts into two words: 1,2,3,4 gives ms 0x00010002 and ls 0x00030004.
    // The count is tested before the comma, so a comma after the fourth part is left unread.
    auto four = [&](std::uint32_t& ms, std::uint32_t& ls) {
        std::uint16_t part[4] = {0, 0, 0, 0};
        part[0] = word_value();
        for (int i = 1; i < 4 && accept_punct(","); ++i) part[i] = word_value();
        ms = static_cast<std::uint32_t>(part[0]) << 16 | part[1];
        ls = static_cast<std::uint32_t>(part[2]) << 16 | part[3];
    };
    while (!at_begin()) {
        if (at_end()) fail("VERSIONINFO without BEGIN");
        if (accept_keyword("FILEVERSION"))
            four(v.file_version_ms, v.file_version_ls);
        else if (accept_keyword("PRODUCTVERSION"))
            four(v.product_version_ms, v.product_version_ls);
        else if (accept_keyword("FILEFLAGSMASK"))
            v.file_flags_mask = number().u32();
        else if (accept_keyword("FILEFLAGS"))
            v.file_flags = number().u32();
        else if (accept_keyword("FILEOS"))
            v.file_os = number().u32();
        else if (accept_keyword("FILETYPE"))
            v.file_type = number().u32();
        else if (accept_keyword("FILESUBTYPE"))
            v.file_subtype = number().u32();
        else if (!common_option(language))
            fail("unknown VERSIONINFO statement '" + peek().text + "'");
    }
    v.children = version_block(0);
    std::vector<std::uint8_t> bytes = write_version(v);
    // The resource begins with its own length in a 16-bit word, so anything above 0xFFFF could not
    // be recorded.
    if (bytes.size() > 0xFFFF) throw RcError(place, "version information is larger than 64 KB");
    add(res::ResourceId::number(kRtVersion), name, language, std::move(bytes), place);
}

// Reads one BEGIN ... END and returns its nodes in script order. Both ends are consumed here, so
// after a nested call the cursor stands on the statement that follows the inner END.
std::vector<VersionNode> ScriptParser::version_block(int depth) {
    if (depth > kMaxDepth) fail("version blocks are nested too deeply");
    expect_begin();
    std::vector<VersionNode> nodes;
    while (!at_end_of_block()) {
        if (at_end()) fail("BLOCK without END");
        VersionNode n;
        if (accept_keyword("BLOCK")) {
            n.key = text_field("version key");
            n.children = version_block(depth + 1);
        } else if (accept_keyword("VALUE")) {
            n.key = text_field("version key");
            n.has_value = true;
            if (!accept_punct(",")) {
                // A value with nothing after the key is an empty text.
                nodes.push_back(std::move(n));
                // Skips the push at the foot of the loop, as the node has already been moved away.
                continue;
            }
            // The first item after the comma decides whether the value is text or binary.
            if (at_string()) {
                n.text = true;
                do {
                    // Strings are joined with nothing between them. string() is used and not
                    // text_field() because a NUL inside a value is allowed: "a\0", "b\0" becomes
                    // a, NUL, b once the last NUL is dropped.
                    n.text_value += string().utf16();
                } while (accept_punct(",") && at_string());
                // An explicit "\0" at the end is the terminator already.
                while (!n.text_value.empty() && n.text_value.back() == 0) n.text_value.pop_back();
            } else {
                n.text = false;
                res::ByteWriter w;
                do {
                    // A number with the L suffix takes 32 bits; without it the low 16 bits are
                    // kept, so 0x409, 1252 makes two words, 0x0409 and 0x04E4.
                    Value x = number();
                    if (x.is_long)
                        w.u32(x.u32());
                    else
                        w.u16(static_cast<std::uint16_t>(x.value));
                } while (accept_punct(","));
                n.binary = w.take();
            }
        } else {
            fail("expected BLOCK or VALUE");
        }
        nodes.push_back(std::move(n));
    }
    expect_end();
    return nodes;
}

} // namespace zw::rc
