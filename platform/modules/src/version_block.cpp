/*
 * Looks up one value in a version resource, a tree of nodes that each hold a header, a UTF-16 key,
 * a value and child nodes. find_version_value starts at the node at offset 0 and follows a
 * backslash-separated path, using read_node to parse siblings until a key matches. Each child is
 * bounded by its parent's end, and offsets count from the start of the block. The result is a
 * position, a byte count and a text flag; the value itself is not copied.
 */
#include "zw/res/version_block.h"

#include <string>

#include "zw/codepage.h"
#include "zw/res/byte_io.h"

namespace zw::res {
namespace {

std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

struct Node {
    std::size_t start = 0;
    std::size_t end = 0; // start + length
    std::uint16_t value_length = 0;
    std::uint16_t type = 0;
    std::u16string key;
    std::size_t value = 0; // offset of the value
    std::size_t value_bytes = 0;
    std::size_t children = 0;
};

std::optional<Node> read_node(std::span<const std::uint8_t> block, std::size_t at,
                              std::size_t limit) {
    res::ByteReader r(block.first(limit), at);
    Node n;
    n.start = at;
    std::uint16_t length = r.u16();
    n.value_length = r.u16();
    n.type = r.u16();
    n.key = r.utf16z();
    // The three header words take 6 bytes. Refusing shorter lengths also guarantees that the
    // sibling loop moves forward.
    if (!r.ok() || length < 6 || at + length > limit) return std::nullopt;
    n.end = at + length;
    r.align(4);
    n.value = r.position();
    // Type 1 is text, counted in UTF-16 units: a length of 5 means 10 bytes.
    n.value_bytes = n.type == 1 ? std::size_t{n.value_length} * 2 : n.value_length;
    if (n.value > n.end || n.value_bytes > n.end - n.value) {
        // Some writers count string values in bytes; clamp to the node.
        if (n.value > n.end) return std::nullopt;
        n.value_bytes = n.end - n.value;
    }
    n.children = align4(n.value + n.value_bytes);
    return n;
}

bool key_matches(const std::u16string& key, std::string_view wanted) {
    return zw::equal_nocase_1252(zw::utf16_to_cp1252(key), wanted);
}

} // namespace

std::optional<VersionValue> find_version_value(std::span<const std::uint8_t> block,
                                               std::string_view sub_block) {
    auto node = read_node(block, 0, block.size());
    if (!node) return std::nullopt;
    std::string_view path = sub_block;
    while (!path.empty()) {
        auto cut = path.find('\\');
        std::string_view part = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        // Empty parts are skipped, so "\" alone selects the root's value and a leading backslash
        // does no harm.
        if (part.empty()) continue;
        std::optional<Node> found;
        for (std::size_t at = node->children; at + 6 <= node->end;) {
            auto child = read_node(block, at, node->end);
            // Without a valid length the next sibling cannot be located, so the search of this
            // level ends.
            if (!child) break;
            if (key_matches(child->key, part)) {
                found = child;
                break;
            }
            // Siblings start on 4-byte boundaries: after a child ending at 70, the next is read at
            // 72.
            at = align4(child->end);
        }
        if (!found) return std::nullopt;
        node = found;
    }
    return VersionValue{node->value, node->value_bytes, node->type == 1};
}

} // namespace zw::res
