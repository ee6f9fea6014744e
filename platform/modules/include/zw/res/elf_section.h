// Reads one section of an ELF file (32- or 64-bit, little-endian) by name,
// from the file's section headers, without loading or running it. Every
// offset and size is checked against the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "zw/parse_result.h"

namespace zw::res {

struct ElfSection {
    bool found = false;              // the file is ELF but has no such section
    std::vector<std::uint8_t> bytes; // the section's contents when found
};

// Sections larger than this are refused as damaged.
inline constexpr std::uint64_t kMaxSectionSize = 256u << 20;

ParseResult<ElfSection> read_elf_section(std::span<const std::uint8_t> file, std::string_view name);
// Reads only the headers, the section-name table and the section itself.
// The error says whether the file is missing, unreadable or no ELF file.
ParseResult<ElfSection> read_elf_section(const std::filesystem::path& file, std::string_view name);

// Checks that an ELF file is whole: its header and program headers, the
// file bytes of every loaded segment and of the dynamic table, the section
// headers and every section's contents lie inside the file. A module cut
// short fails here with the reason, rather than inside the system loader.
ParseResult<bool> check_elf_complete(std::span<const std::uint8_t> file);
ParseResult<bool> check_elf_complete(const std::filesystem::path& file);

// True when the bytes begin like an ELF file.
bool looks_like_elf(std::span<const std::uint8_t> head);

} // namespace zw::res
