/*
 * Calculations on names, sizes and headers that keep no state and touch neither card nor window.
 * Unusable input is answered with 0, an empty text or nullopt, which callers must test. The
 * preparation takes its copy numbers, names and time estimates from here, and the image reader its
 * block layout. Filling and checking a card share copy_count and the naming functions, so a change
 * there affects both sides.
 */
#include "card_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace camcapture::card {
namespace {

std::string field_text(const char* field, std::size_t most) {
    // A name that fills its field has no NUL, so the search and the length are both bounded by the
    // field.
    const auto* end = static_cast<const char*>(std::memchr(field, '\0', most));
    return std::string(field, end ? static_cast<std::size_t>(end - field) : most);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // Lengths are compared first because std::equal reads as many characters from b as a has. The
    // casts matter since toupper is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string entry_name(const CardFileEntry& entry) {
    return field_text(entry.name, 8);
}
std::string entry_extension(const CardFileEntry& entry) {
    return field_text(entry.extension, 3);
}

std::string_view without_padding(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

bool same_name(std::string_view a, std::string_view b) {
    return equal_ignoring_case(without_padding(a), without_padding(b));
}

std::optional<CardFileEntry> make_entry(std::string_view name, std::string_view extension,
                                        DWORD attributes, DWORD size) {
    if (name.size() > 8 || extension.size() > 3) return std::nullopt;
    // Zeroing fills the rest of a short name with NULs; a name of 8 characters takes the whole
    // field and has none.
    CardFileEntry e{};
    std::memcpy(e.name, name.data(), name.size());
    std::memcpy(e.extension, extension.data(), extension.size());
    e.attributes = attributes;
    e.size = size;
    return e;
}

std::uint64_t size_class(std::uint64_t bytes) {
    // Whole megabytes, rounded down: 30,000,000 bytes give 28, which falls in class 32.
    const std::uint64_t mb = bytes / 1024 / 1024;
    if (mb == 0) return 0;
    for (std::uint64_t top = 8; top <= 8192; top *= 2)
        if (mb <= top) return top;
    return mb;
}

std::uint64_t counted_size(std::uint64_t size, std::uint64_t cluster) {
    // With 4096-byte clusters, 5000 bytes count 8192 and 8192 bytes count 12288. An empty file
    // still counts one cluster.
    return cluster ? (size + cluster) / cluster * cluster : 0;
}

std::uint64_t copy_count(std::uint64_t space, std::uint64_t cluster,
                         std::span<const std::uint64_t> master_sizes) {
    if (!cluster || !space || master_sizes.empty()) return 0;
    std::uint64_t total = 0;
    for (std::uint64_t size : master_sizes) total += counted_size(size, cluster);
    if (!total) return 0;
    // Example: masters of 5000 and 8192 bytes on 4096-byte clusters total 20480. A space of 100000
    // is rounded down to 98304, which holds 4 copies.
    return std::min(space / cluster * cluster / total, kMostCopies);
}

std::string drive_copy_name(std::string_view base, std::uint64_t k, std::string_view extension) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(k));
    return std::string(base) + digits + "." + std::string(extension);
}

std::optional<std::string> camera_copy_name(std::string_view base, std::uint64_t k) {
    // "%04llu" sets only a minimum width, so a number above 9999 would take a fifth digit and
    // exceed the 8 characters.
    if (base.size() > 4 || k > kMostCopies) return std::nullopt;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(k));
    return std::string(base) + digits;
}

std::optional<SplitName> split_name(std::string_view file_name) {
    // Only the last dot splits: "a.b.cam" gives "a.b" and "cam", and "name." gives an empty
    // extension.
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return SplitName{std::string(file_name.substr(0, dot)), std::string(file_name.substr(dot + 1))};
}

std::uint64_t remaining_ms(std::uint64_t elapsed_ms, std::uint64_t k, std::uint64_t copies,
                           std::uint64_t files) {
    // Excluding k = 0 and k > copies keeps the divisor below from being zero or wrapping. Example:
    // 10 copies of 2 files, k = 9 and 8000 ms elapsed make 4 files at 2000 ms, 40000 ms in all and
    // 32000 ms left.
    if (!files || !copies || k == 0 || k > copies) return 0;
    // Rounds finished once copy k is written: copies - k + 1.
    const std::uint64_t per_file = elapsed_ms / ((copies - k + 1) * files);
    const std::uint64_t estimate = per_file * copies * files;
    return estimate > elapsed_ms ? estimate - elapsed_ms : 0;
}

std::string remaining_time_text(std::uint64_t remaining) {
    // Only exactly 0 gives an empty text; 500 ms still shows "( < 1 min )".
    if (!remaining) return {};
    const std::uint64_t seconds = remaining / 1000;
    const std::uint64_t h = remaining / 3600000;
    // Minutes left after the whole hours: 5400000 ms is 5400 s, so h is 1 and m is 1800 / 60 = 30.
    const std::uint64_t m = (seconds - 3600 * h) / 60;
    const std::uint64_t s = seconds % 60;
    char text[64];
    if (h)
        std::snprintf(text, sizeof text, "( %02lluh %02llum %02llus )",
                      static_cast<unsigned long long>(h), static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
    else if (m)
        std::snprintf(text, sizeof text, "( %llu min  %llu sec )",
                      static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
    else
        std::snprintf(text, sizeof text, "( < 1 min )");
    return text;
}

std::optional<int> gapless_image_count(std::span<const std::string> cam_names) {
    int count = 0, highest = 0;
    for (const std::string& name : cam_names) {
        ++count;
        if (name.size() > 1) highest = std::max(highest, std::atoi(name.c_str() + 1));
    }
    // The highest number must equal the count: "I0001" and "I0003" give 3 against 2 and are
    // refused. An empty list gives 0.
    if (highest != count) return std::nullopt;
    return count;
}

std::optional<ImageLayout> image_layout(const BITMAPINFOHEADER& h) {
    constexpr std::int64_t kMostSide = 16384;
    // The side limits also bound the arithmetic below: at 32 bits the largest image needs 2^30
    // bytes of pixels, which fits a 32-bit size_t.
    if (h.biSize != 40 || h.biWidth <= 0 || h.biWidth > kMostSide || h.biHeight == 0 ||
        h.biHeight < -kMostSide || h.biHeight > kMostSide)
        return std::nullopt;
    const unsigned bits = h.biBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    std::size_t colours = h.biClrUsed;
    // In an 8-bit bitmap a colour count of 0 means the full table of 256, putting the pixels at 40
    // + 1024 = 1064.
    if (bits == 8 && colours == 0) colours = 256;
    if (colours > 256) return std::nullopt;
    const std::size_t width = static_cast<std::size_t>(h.biWidth);
    const std::size_t height = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
    const std::size_t stride = (width * (bits / 8) + 3) / 4 * 4;
    const std::size_t offset = 40 + 4 * colours;
    return ImageLayout{offset + stride * height, offset};
}

int string_offset_for(std::string_view language) {
    // Only the first two letters decide, in either case, so regional variants such as "FRC" share
    // the offset of "FRA".
    if (language.size() < 2) return 0;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(language[0])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(language[1])));
    const std::string two{a, b};
    if (two == "FR") return 4000;
    if (two == "DE") return 3000;
    if (two == "IT") return 1000;
    if (two == "ES") return 2000;
    if (two == "PT") return 5000;
    return 0;
}

} // namespace camcapture::card
