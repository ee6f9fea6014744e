// The resource directory of a module: what our resource compiler writes into
// a module file's ".zwrsrc" section and what FindResource reads back.
//
// Layout (little-endian):
//   header  "ZWRS", u16 version (1), u16 header size (24), u32 entry count,
//           u32 entries offset, u32 names offset, u32 names size
//   entry   u32 type, u32 name (an integer id, or bit 31 set and the offset
//           of a name in the name pool), u16 language, u16 flags (0),
//           u32 data offset (from the start of the directory, a multiple of
//           16), u32 data size, u32 reserved (0)            -- 24 bytes each
//   names   u16 length + Windows-1252 bytes, one after the other
//   data    each resource in its documented binary layout
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zw/parse_result.h"

namespace zw::res {

inline constexpr std::uint32_t kNameFlag = 0x80000000u;
inline constexpr std::size_t kDataAlignment = 16;
inline constexpr char kSectionName[] = ".zwrsrc";

// A resource type or name: an integer id, or a string (Windows-1252)
// compared without regard to case.
struct ResourceId {
    std::uint16_t id = 0;
    std::string name;

    static ResourceId number(std::uint16_t n) { return ResourceId{n, {}}; }
    static ResourceId text(std::string s) { return ResourceId{0, std::move(s)}; }
    bool is_name() const { return !name.empty(); }
    bool matches(const ResourceId& other) const;
    std::string describe() const; // "123" or "\"NAME\"", for messages
};

struct ResourceRecord {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

// Writes the directory; records keep their order.
std::vector<std::uint8_t> write_resource_directory(std::span<const ResourceRecord> records);

class ResourceDirectory {
  public:
    struct Entry {
        ResourceId type;
        ResourceId name;
        std::uint16_t language = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    ResourceDirectory() = default;
    // Takes the section's bytes; checks every count, offset and length.
    static ParseResult<ResourceDirectory> parse(std::vector<std::uint8_t> section);

    const std::vector<Entry>& entries() const { return entries_; }
    std::span<const std::uint8_t> data(const Entry& e) const {
        return std::span<const std::uint8_t>(bytes_).subspan(e.offset, e.size);
    }
    // With a language: that language, else the neutral one, else any.
    // Without: the neutral language, else any.
    const Entry* find(const ResourceId& type, const ResourceId& name,
                      std::optional<std::uint16_t> language = std::nullopt) const;

  private:
    std::vector<std::uint8_t> bytes_;
    std::vector<Entry> entries_;
};

} // namespace zw::res
