/*
 * Finds a section by name in an ELF file and checks that a file holds all the bytes its headers
 * promise. ElfFile does both over a ReadAt callback, so bytes in memory and an open file share one
 * parser. The file header has to be read first, because it sets the class and the table positions
 * that the later steps use; the section count is settled next, and only then are the section
 * headers walked. Damage comes back as a ParseError, while a missing section is a normal result
 * with found left false.
 */
#include "zw/res/elf_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace zw::res {
namespace {

// A section of this type, such as .bss, takes up no bytes in the file, so its offset and size are
// not held against the file's size.
constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint16_t kShnXindex = 0xFFFF;
// The program header count does not fit its 16-bit field when it has this value; the real one is
// in the info field of section 0.
constexpr std::uint16_t kPnXnum = 0xFFFF;
constexpr std::uint32_t kPtLoad = 1;
constexpr std::uint32_t kPtDynamic = 2;
constexpr std::uint64_t kMaxSections = 1u << 16;
constexpr std::uint64_t kMaxNameTable = 16u << 20;

// Reads `n` bytes at `offset` into `out`; false when they are not there.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t n, std::uint8_t* out)>;

// Little-endian value of n bytes, n at most 8: the bytes 34 12 give 0x1234.
std::uint64_t le(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// The fields used here from a section header of either class, widened to the 64-bit sizes.
struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
    std::uint32_t info = 0;
};

// Parser state for one file. Both public methods begin with read_file_header, which refills all
// the fields after size_, so neither depends on what an earlier call left behind.
class ElfFile {
  public:
    ElfFile(ReadAt read, std::uint64_t size) : read_(std::move(read)), size_(size) {}

    // Gives the contents of the first section with the wanted name. A damaged header met before it
    // ends the search with an error.
    ParseResult<ElfSection> find(std::string_view wanted) {
        if (auto error = read_file_header()) return *error;
        if (shoff_ == 0) return ElfSection{}; // no section headers at all
        if (auto error = read_section_count()) return *error;
        // Tested only after extended numbering is resolved, since until then both numbers may be
        // placeholders.
        if (shstrndx_ >= shnum_) return ParseError{"ELF section-name table index is out of range"};

        auto names = header(shstrndx_);
        if (!names) return ParseError{"ELF section-name table header is out of the file"};
        // The size is bounded before the vector is made, so a damaged header cannot demand a huge
        // allocation.
        if (names->type == kShtNobits || names->size > kMaxNameTable ||
            !in_file(names->offset, names->size))
            return ParseError{"ELF section-name table is out of the file"};
        std::vector<std::uint8_t> strtab(static_cast<std::size_t>(names->size));
        if (!strtab.empty() && !read_(names->offset, strtab.size(), strtab.data()))
            return ParseError{"ELF section-name table cannot be read"};

        for (std::uint64_t i = 0; i < shnum_; ++i) {
            auto sh = header(i);
            if (!sh)
                return ParseError{"ELF section header " + std::to_string(i) +
                                  " is out of the file"};
            if (!name_is(strtab, sh->name, wanted)) continue;
            if (sh->type == kShtNobits)
                return ParseError{"section " + std::string(wanted) + " has no contents"};
            if (sh->size > kMaxSectionSize)
                return ParseError{"section " + std::string(wanted) + " is too large"};
            if (!in_file(sh->offset, sh->size))
                return ParseError{"section " + std::string(wanted) +
                                  " runs past the end of the file"};
            ElfSection out;
            out.found = true;
            // The size has passed both the limit and the file check, so the cast loses nothing and
            // the allocation is bounded.
            out.bytes.resize(static_cast<std::size_t>(sh->size));
            if (!out.bytes.empty() && !read_(sh->offset, out.bytes.size(), out.bytes.data()))
                return ParseError{"section " + std::string(wanted) + " cannot be read"};
            return out;
        }
        return ElfSection{};
    }

    // Every byte the loader or a reader of sections will look at is in the
    // file: program headers, loaded segments, the dynamic table, section
    // headers and section contents.
    ParseResult<bool> check_complete() {
        if (auto error = read_file_header()) return *error;
        if (phnum_ == kPnXnum) {
            if (shoff_ == 0) return ParseError{"ELF program header count is missing"};
            // Works before shentsize_ has been checked, because index 0 does not use the entry
            // size.
            auto first = header(0);
            if (!first) return ParseError{"ELF section header 0 is out of the file"};
            phnum_ = first->info;
        }
        // An entry may be larger than the structure read below, as phentsize_ is only the stride,
        // but a smaller one would make neighbouring entries overlap.
        if (phnum_ != 0 && phentsize_ < (wide_ ? 56u : 32u))
            return ParseError{"ELF program header size is too small"};
        for (std::uint64_t i = 0; i < phnum_; ++i) {
            // The product stays below 2^48 (a 32-bit count times a 16-bit size), so only the
            // addition can wrap, and the test at < phoff_ catches that.
            std::uint64_t at = phoff_ + i * phentsize_;
            std::size_t n = wide_ ? 56 : 32;
            std::uint8_t b[56];
            if (at < phoff_ || !in_file(at, n) || !read_(at, n, b))
                return ParseError{"ELF program header " + std::to_string(i) +
                                  " is out of the file"};
            const auto type = static_cast<std::uint32_t>(le(b, 4));
            // The 64-bit class has its flags right after the type, which moves the offset from
            // byte 4 to byte 8.
            const std::uint64_t offset = wide_ ? le(b + 8, 8) : le(b + 4, 4);
            const std::uint64_t filesz = wide_ ? le(b + 32, 8) : le(b + 16, 4);
            // The size in the file is what counts here; a segment may be larger in memory, where
            // the loader fills the rest with zeros.
            if ((type == kPtLoad || type == kPtDynamic) && !in_file(offset, filesz))
                return ParseError{
                    std::string(type == kPtLoad ? "loaded segment " : "dynamic table ") +
                    "of program header " + std::to_string(i) + " runs past the end of the file"};
        }
        // Section headers are not needed for loading, so a file without them is still complete.
        if (shoff_ == 0) return true;
        if (auto error = read_section_count()) return *error;
        for (std::uint64_t i = 0; i < shnum_; ++i) {
            auto sh = header(i);
            if (!sh)
                return ParseError{"ELF section header " + std::to_string(i) +
                                  " is out of the file"};
            if (sh->type != kShtNobits && !in_file(sh->offset, sh->size))
                return ParseError{"ELF section " + std::to_string(i) +
                                  " runs past the end of the file"};
        }
        return true;
    }

  private:
    // The file header's fields; an error when it is no ELF file or cut short.
    std::optional<ParseError> read_file_header() {
        std::uint8_t ident[64] = {};
        // 52 bytes is the whole 32-bit header and enough to learn the class; the 64-bit header is
        // then read again in full.
        if (size_ < 52 || !read_(0, 52, ident)) return ParseError{"not an ELF file (too short)"};
        if (!looks_like_elf({ident, 4})) return ParseError{"not an ELF file"};
        const std::uint8_t cls = ident[4];
        if (ident[5] != 1) return ParseError{"ELF file is not little-endian"};
        if (cls != 1 && cls != 2) return ParseError{"unknown ELF class"};
        wide_ = cls == 2;
        if (wide_ && (size_ < 64 || !read_(0, 64, ident)))
            return ParseError{"ELF header is cut short"};
        // The two classes differ in the width of the offsets before five
        // consecutive 16-bit fields: program and section header sizes and
        // counts, and the section-name table's index.
        const int word = wide_ ? 8 : 4;
        phoff_ = le(ident + (wide_ ? 0x20 : 0x1C), word);
        shoff_ = le(ident + (wide_ ? 0x28 : 0x20), word);
        // Five fields of 2 bytes start here, so the last ends at 0x36 + 10 = 64 or 0x2A + 10 = 52,
        // exactly the end of the header that was read.
        const std::uint8_t* halves = ident + (wide_ ? 0x36 : 0x2A);
        phentsize_ = static_cast<std::uint16_t>(le(halves, 2));
        phnum_ = le(halves + 2, 2);
        shentsize_ = static_cast<std::uint16_t>(le(halves + 4, 2));
        shnum_ = le(halves + 6, 2);
        shstrndx_ = le(halves + 8, 2);
        return std::nullopt;
    }

    // The section count and name-table index, from section 0 under extended
    // numbering; for a file with section headers.
    std::optional<ParseError> read_section_count() {
        if (shentsize_ < (wide_ ? 64u : 40u))
            return ParseError{"ELF section header size is too small"};
        // Extended numbering keeps the real counts in section 0.
        if (shnum_ == 0 || shstrndx_ == kShnXindex) {
            auto first = header(0);
            if (!first) return ParseError{"ELF section header 0 is out of the file"};
            if (shnum_ == 0) shnum_ = first->size;
            if (shstrndx_ == kShnXindex) shstrndx_ = first->link;
        }
        // Comes after the extended count is fetched, because that count can be any 64-bit number
        // and bounds the loops over the sections.
        if (shnum_ > kMaxSections) return ParseError{"ELF file has too many sections"};
        return std::nullopt;
    }

    // Subtracts instead of adding, so a huge n cannot wrap: with size_ 100 and offset 90, n may be
    // at most 10. Offset 100 with n 0 still passes.
    bool in_file(std::uint64_t offset, std::uint64_t n) const {
        return offset <= size_ && n <= size_ - offset;
    }

    // Reads one section header; empty when it lies outside the file or cannot be read. Needs the
    // fields that read_file_header sets.
    std::optional<SectionHeader> header(std::uint64_t index) {
        // Keeps index * shentsize_ below 2^32, which leaves the addition as the only step that can
        // overflow.
        if (index >= kMaxSections) return std::nullopt;
        std::uint64_t at = shoff_ + index * shentsize_;
        if (at < shoff_) return std::nullopt; // overflow
        std::size_t n = wide_ ? 64 : 40;
        if (!in_file(at, n)) return std::nullopt;
        std::uint8_t b[64];
        if (!read_(at, n, b)) return std::nullopt;
        SectionHeader h;
        h.name = static_cast<std::uint32_t>(le(b, 4));
        h.type = static_cast<std::uint32_t>(le(b + 4, 4));
        if (wide_) {
            h.offset = le(b + 24, 8);
            h.size = le(b + 32, 8);
            h.link = static_cast<std::uint32_t>(le(b + 40, 4));
            h.info = static_cast<std::uint32_t>(le(b + 44, 4));
        } else {
            h.offset = le(b + 16, 4);
            h.size = le(b + 20, 4);
            h.link = static_cast<std::uint32_t>(le(b + 24, 4));
            h.info = static_cast<std::uint32_t>(le(b + 28, 4));
        }
        return h;
    }

    // The name and its terminator must both fit in the table: for .text at index 1 of a 7-byte
    // table, 6 bytes are left and 6 are needed. The terminator test stops .text from matching
    // .text1.
    static bool name_is(const std::vector<std::uint8_t>& strtab, std::uint32_t at,
                        std::string_view wanted) {
        if (at >= strtab.size() || strtab.size() - at < wanted.size() + 1) return false;
        return std::memcmp(strtab.data() + at, wanted.data(), wanted.size()) == 0 &&
               strtab[at + wanted.size()] == 0;
    }

    ReadAt read_;
    std::uint64_t size_;
    bool wide_ = true;
    std::uint64_t phoff_ = 0;
    std::uint16_t phentsize_ = 0;
    // Wider than the 16-bit field of the header, because extended numbering replaces it with a
    // 32-bit value.
    std::uint64_t phnum_ = 0;
    std::uint64_t shoff_ = 0;
    std::uint16_t shentsize_ = 0;
    // Wide enough for the section size field that holds the count under extended numbering.
    std::uint64_t shnum_ = 0;
    std::uint64_t shstrndx_ = 0;
};

} // namespace

bool looks_like_elf(std::span<const std::uint8_t> head) {
    return head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' &&
           head[3] == 'F';
}

namespace {

// The callback holds a copy of the span, not of the bytes, so the bytes must outlive the ElfFile.
ElfFile over_bytes(std::span<const std::uint8_t> file) {
    return ElfFile(
        [file](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
            if (offset > file.size() || n > file.size() - offset) return false;
            std::memcpy(out, file.data() + offset, n);
            return true;
        },
        file.size());
}

// Runs `use` on the file's ElfFile, reading it through pread only.
template <class T, class Use>
ParseResult<T> with_file(const std::filesystem::path& path, Use use) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ParseError{path.string() + ": " + std::strerror(errno)};
    struct stat st {};
    // The parser checks every range against st_size, which gives the length of the contents only
    // for a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ParseError{path.string() + ": not a regular file"};
    }
    ElfFile elf(
        [fd](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
            std::size_t done = 0;
            while (done < n) {
                ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
                if (got < 0 && errno == EINTR) continue;
                // Zero means the end of the file, as when it shrank after fstat; the read then
                // fails instead of looping.
                if (got <= 0) return false;
                done += static_cast<std::size_t>(got);
            }
            return true;
        },
        static_cast<std::uint64_t>(st.st_size));
    // Must run before the close, since the callback reads through fd. The result has to own its
    // data, as ElfSection does with its bytes.
    ParseResult<T> result = use(elf);
    ::close(fd);
    return result;
}

} // namespace

ParseResult<ElfSection> read_elf_section(std::span<const std::uint8_t> file,
                                         std::string_view name) {
    return over_bytes(file).find(name);
}

ParseResult<ElfSection> read_elf_section(const std::filesystem::path& path, std::string_view name) {
    // The captured view is used only within this call, so the caller's name needs to live no
    // longer than that.
    return with_file<ElfSection>(path, [name](ElfFile& elf) { return elf.find(name); });
}

ParseResult<bool> check_elf_complete(std::span<const std::uint8_t> file) {
    return over_bytes(file).check_complete();
}

ParseResult<bool> check_elf_complete(const std::filesystem::path& path) {
    return with_file<bool>(path, [](ElfFile& elf) { return elf.check_complete(); });
}

} // namespace zw::res
