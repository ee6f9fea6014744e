// The record-manager files of the workstation: their descriptions and the
// fields of their records, by layout name and by file name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zwbtr/file_spec.h"

namespace btrtool {

enum class FieldKind {
    Text,  // fixed width, blank- or zero-padded
    Int32, // signed little-endian
    UInt16,
    PackedDate,  // (year - 1900) * 10000 + month * 100 + day
    Int32List,   // several signed 32-bit values
    CountedText, // text whose 16-bit length stands just before it
    Bytes,       // shown in hexadecimal
};

struct Field {
    const char* name;
    std::uint16_t offset;
    std::uint16_t size; // CountedText: 0, the length comes from the record
    FieldKind kind;
};

struct Layout {
    const char* name;      // "clients"
    const char* file_name; // "CLIENTS.DAT"
    zwbtr::FileSpec spec;
    std::vector<Field> fields;
};

const std::vector<Layout>& layouts();
const Layout* find_layout(std::string_view name);
// By the data file's name, without regard to case ("CLIIDX.DAT" finds "CliIdx.dat").
const Layout* layout_for_file(std::string_view file_name);

std::string describe_spec(const zwbtr::FileSpec& spec);
std::string describe_record(const Layout& layout, std::span<const std::uint8_t> record);
std::string hex_dump(std::span<const std::uint8_t> bytes);

} // namespace btrtool
