// Lookups in a VS_VERSIONINFO block held in a span: the values that
// VerQueryValue hands out, found with every node checked against the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zw::res {

struct VersionValue {
    std::size_t offset = 0; // of the value, from the start of the block
    std::size_t bytes = 0;  // of the value
    bool text = false;      // UTF-16 text (else binary)
};

// "\\" is the root's value (VS_FIXEDFILEINFO); "\\A\\B" the value of child B
// of child A; keys compare without regard to case.
std::optional<VersionValue> find_version_value(std::span<const std::uint8_t> block,
                                               std::string_view sub_block);

} // namespace zw::res
