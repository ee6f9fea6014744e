/*
 * Writes and reads a table of resources: a header, fixed-size entries, a pool of names and the
 * aligned data. A type or name is one 32-bit value, either a number or, with kNameFlag set, an
 * offset into the pool. parse checks each offset and size against the section before storing an
 * entry, so find can work on the entries alone. Entries hold offsets into the bytes the directory
 * owns.
 */
#include "zw/res/resource_directory.h"

#include <cstring>

#include "zw/codepage.h"
#include "zw/res/byte_io.h"

namespace zw::res {
namespace {

constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kHeaderSize = 24;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kMaxNameLength = 1024;

} // namespace

bool ResourceId::matches(const ResourceId& other) const {
    // A number never matches a name, even one spelled with the same digits.
    if (is_name() != other.is_name()) return false;
    if (!is_name()) return id == other.id;
    return zw::equal_nocase_1252(name, other.name);
}

std::string ResourceId::describe() const {
    return is_name() ? "\"" + name + "\"" : std::to_string(id);
}

std::vector<std::uint8_t> write_resource_directory(std::span<const ResourceRecord> records) {
    // Name pool first, so that entries can point into it.
    ByteWriter names;
    // With an empty pool, the name "LOGO" yields kNameFlag | 0 and takes 2 + 4 bytes, so the next
    // name gets offset 6. Equal names are stored once per use.
    auto pool_ref = [&](const ResourceId& r) -> std::uint32_t {
        if (!r.is_name()) return r.id;
        auto at = static_cast<std::uint32_t>(names.size());
        names.u16(static_cast<std::uint16_t>(r.name.size())); // length
        names.append(r.name);                                 // Windows-1252 bytes
        return kNameFlag | at;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> refs;
    refs.reserve(records.size());
    for (const auto& r : records) {
        std::uint32_t t = pool_ref(r.type);
        std::uint32_t n = pool_ref(r.name);
        refs.emplace_back(t, n);
    }

    const auto entries_offset = static_cast<std::uint32_t>(kHeaderSize);
    // Two records put the names at 24 + 2 * 24 = 72.
    const auto names_offset =
        static_cast<std::uint32_t>(entries_offset + kEntrySize * records.size());
    std::size_t data_at = names_offset + names.size();
    data_at = (data_at + kDataAlignment - 1) / kDataAlignment * kDataAlignment;

    ByteWriter out;
    out.append(std::string_view("ZWRS", 4));             // magic
    out.u16(kVersion);                                   // version
    out.u16(kHeaderSize);                                // header size
    out.u32(static_cast<std::uint32_t>(records.size())); // entry count
    out.u32(entries_offset);                             // entries offset
    out.u32(names_offset);                               // names offset
    out.u32(static_cast<std::uint32_t>(names.size()));   // names size
    std::size_t offset = data_at;
    for (std::size_t i = 0; i < records.size(); ++i) {
        out.u32(refs[i].first);                                      // type
        out.u32(refs[i].second);                                     // name
        out.u16(records[i].language);                                // language
        out.u16(0);                                                  // flags
        out.u32(static_cast<std::uint32_t>(offset));                 // data offset
        out.u32(static_cast<std::uint32_t>(records[i].data.size())); // data size
        out.u32(0);                                                  // reserved
        // Works out where the next data will start before any is written, so the rounding must
        // match the align call in the last loop. This also holds for empty data.
        offset += records[i].data.size();
        offset = (offset + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
    }
    out.append(names.bytes());
    for (const auto& r : records) {
        out.align(kDataAlignment);
        out.append(r.data);
    }
    return out.take();
}

ParseResult<ResourceDirectory> ResourceDirectory::parse(std::vector<std::uint8_t> section) {
    ResourceDirectory dir;
    // Moved in before any span is made, so the readers below look at the bytes the directory
    // keeps.
    dir.bytes_ = std::move(section);
    std::span<const std::uint8_t> bytes(dir.bytes_);
    ByteReader header(bytes);
    auto magic = header.take(4);
    if (!header.ok() || std::memcmp(magic.data(), "ZWRS", 4) != 0)
        return ParseError{"not a resource directory (bad signature)"};
    std::uint16_t version = header.u16();
    std::uint16_t header_size = header.u16();
    std::uint32_t count = header.u32();
    std::uint32_t entries_offset = header.u32();
    std::uint32_t names_offset = header.u32();
    std::uint32_t names_size = header.u32();
    if (!header.ok()) return ParseError{"resource directory header is cut short"};
    if (version != kVersion)
        return ParseError{"unknown resource directory version " + std::to_string(version)};
    // A larger header is accepted, since the entries are found through entries_offset.
    if (header_size < kHeaderSize) return ParseError{"resource directory header too small"};
    // Dividing the room left avoids a product that could overflow: a 100-byte section with entries
    // at 24 has 76 bytes left, room for 3. This also bounds the reserve below.
    if (entries_offset > bytes.size() || count > (bytes.size() - entries_offset) / kEntrySize)
        return ParseError{"resource entries run past the end of the section"};
    // The offset is checked first, so the subtraction cannot wrap; the data check for each entry
    // works the same way.
    if (names_offset > bytes.size() || names_size > bytes.size() - names_offset)
        return ParseError{"resource names run past the end of the section"};
    auto pool = bytes.subspan(names_offset, names_size);

    auto read_id = [&](std::uint32_t raw, ResourceId& out) -> bool {
        if (!(raw & kNameFlag)) {
            // Plain numbers must fit the 16 bits of an id; anything above would be cut silently by
            // the cast.
            if (raw > 0xFFFF) return false;
            out = ResourceId::number(static_cast<std::uint16_t>(raw));
            return true;
        }
        // Reads from the pool alone, so a name whose length runs past the pool fails even if more
        // section bytes follow.
        ByteReader r(pool, raw & ~kNameFlag);
        std::uint16_t len = r.u16();
        if (len == 0 || len > kMaxNameLength) return false;
        auto text = r.take(len);
        if (!r.ok()) return false;
        out = ResourceId::text(std::string(text.begin(), text.end()));
        return true;
    };

    ByteReader r(bytes, entries_offset);
    dir.entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry e;
        std::uint32_t type = r.u32();
        std::uint32_t name = r.u32();
        e.language = r.u16();
        r.u16(); // flags
        e.offset = r.u32();
        e.size = r.u32();
        r.u32(); // reserved
        if (!r.ok()) return ParseError{"resource entry " + std::to_string(i) + " is cut short"};
        if (!read_id(type, e.type) || !read_id(name, e.name))
            return ParseError{"resource entry " + std::to_string(i) + " has a bad type or name"};
        if (e.offset > bytes.size() || e.size > bytes.size() - e.offset)
            return ParseError{"resource entry " + std::to_string(i) +
                              " data runs past the end of the section"};
        if (e.offset % 4 != 0)
            return ParseError{"resource entry " + std::to_string(i) + " data is not aligned"};
        dir.entries_.push_back(std::move(e));
    }
    return dir;
}

// An exact language match returns at once; otherwise the first entry with language 0 is taken,
// then the first of any language, or null if none matches. With entries for 1033 and 0, asking for
// 1031 gives the one for 0. The pointer leads into entries_ and depends on the directory staying
// alive.
const ResourceDirectory::Entry*
ResourceDirectory::find(const ResourceId& type, const ResourceId& name,
                        std::optional<std::uint16_t> language) const {
    const Entry* neutral = nullptr;
    const Entry* any = nullptr;
    for (const auto& e : entries_) {
        if (!e.type.matches(type) || !e.name.matches(name)) continue;
        if (language && e.language == *language) return &e;
        if (!neutral && e.language == 0) neutral = &e;
        if (!any) any = &e;
    }
    return neutral ? neutral : any;
}

} // namespace zw::res
