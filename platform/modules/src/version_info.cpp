// GetFileVersionInfo and VerQueryValue over the VS_VERSIONINFO layout:
// nodes of { WORD length, WORD value length, WORD type, key (UTF-16), value,
// children }, each DWORD-aligned; string values count characters, binary
// values bytes.
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "library_search.h"
#include "resource_lookup.h"
#include "win/version.h"
#include "zw/codepage.h"
#include "zw/paths.h"
#include "zw/res/byte_io.h"
#include "zw/res/elf_section.h"
#include "zw/res/resource_directory.h"
#include "zw/res/version_block.h"

namespace zw::modules {
namespace {

constexpr std::uint16_t kRtVersion = 16;
constexpr char kSpareMarker[4] = {'Z', 'W', 'V', 'A'};

std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

// The version resource of a file, read from its resource section.
std::optional<std::vector<std::uint8_t>> read_version_block(LPCSTR filename) {
    if (!filename || !*filename) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // A bare name is looked for as LoadLibrary looks for it.
    std::filesystem::path file;
    if (has_path(filename)) {
        auto resolved = resolve_windows_path(filename);
        // No error is set here, so the last error remains whatever the path resolution left.
        if (!resolved) return std::nullopt;
        file = resolved->linux_path;
    } else if (auto found = find_library_file(filename)) {
        file = *found;
    }
    std::error_code ec;
    // An unsuccessful library search leaves `file` empty and so shares this error. The error_code
    // overload turns a file system failure into false instead of an exception.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    auto section = res::read_elf_section(file, res::kSectionName);
    // A file that cannot be read as ELF is a format error; a readable one without the section
    // merely has no resources.
    if (!section || !section->found) {
        SetLastError(section ? ERROR_RESOURCE_DATA_NOT_FOUND : ERROR_BAD_FORMAT);
        return std::nullopt;
    }
    auto dir = res::ResourceDirectory::parse(std::move(section->bytes));
    if (!dir) {
        SetLastError(ERROR_BAD_FORMAT);
        return std::nullopt;
    }
    const res::ResourceDirectory::Entry* found =
        dir->find(res::ResourceId::number(kRtVersion), res::ResourceId::number(1));
    // Number 1 is the usual name of a version resource. Failing that, the first version entry
    // under any name is taken.
    if (!found) {
        for (const auto& e : dir->entries())
            if (e.type.matches(res::ResourceId::number(kRtVersion))) {
                found = &e;
                break;
            }
    }
    // Anything under 6 bytes cannot hold even the three words of a node header.
    if (!found || found->size < 6) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    // The bytes must be copied, as the directory that owns them is destroyed on return.
    auto data = dir->data(*found);
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// Reads the root node's length word, low byte first: 0x34 0x02 gives 0x0234, or 564. Callers cap
// it with the real size, since the word may claim more than is there.
std::size_t block_length(std::span<const std::uint8_t> block) {
    return block.size() >= 2 ? static_cast<std::size_t>(block[0] | block[1] << 8) : 0;
}

// Buffers that GetFileVersionInfo filled with room for the ANSI copies.
struct FilledBuffers {
    std::mutex mutex;
    // Usable bytes by buffer address: the whole buffer if it has room for the ANSI copies,
    // otherwise only the bytes copied in.
    std::map<const void*, std::size_t> sizes;
    // Addresses in order of first use, each present once, so that the oldest can be dropped.
    std::deque<const void*> order;
};
FilledBuffers& filled_buffers() {
    static auto* b = new FilledBuffers();
    return *b;
}
constexpr std::size_t kMaxRemembered = 256;

void remember_buffer(const void* p, std::size_t size) {
    auto& fb = filled_buffers();
    std::lock_guard g(fb.mutex);
    // Refilling a known buffer updates its size but keeps its place in the queue. The 257th
    // distinct address pushes out the oldest, for which remembered_size then answers 0.
    if (!fb.sizes.count(p)) {
        fb.order.push_back(p);
        if (fb.order.size() > kMaxRemembered) {
            fb.sizes.erase(fb.order.front());
            fb.order.pop_front();
        }
    }
    fb.sizes[p] = size;
}

std::size_t remembered_size(const void* p) {
    auto& fb = filled_buffers();
    std::lock_guard g(fb.mutex);
    auto it = fb.sizes.find(p);
    return it == fb.sizes.end() ? 0 : it->second;
}

// ANSI copies for blocks that have no room of their own: kept per thread.
char* ansi_fallback(const std::string& text) {
    // A returned pointer holds its text until the same thread has made 32 further calls; the 32nd
    // reuses the slot.
    thread_local std::array<std::string, 32> ring;
    thread_local std::size_t next = 0;
    std::string& slot = ring[next++ % ring.size()];
    slot = text;
    return slot.data();
}

} // namespace
} // namespace zw::modules

DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle) *lpdwHandle = 0;
    auto block = zw::modules::read_version_block(lptstrFilename);
    if (!block) return 0;
    // For a length of 90 the answer is 92 + 4 + 90 = 186. GetFileVersionInfo tests for the same
    // sum, so the two must change together.
    std::size_t length = std::min(zw::modules::block_length(*block), block->size());
    // The block, a marker, and room for the ANSI copies of its strings.
    return static_cast<DWORD>(zw::modules::align4(length) + sizeof zw::modules::kSpareMarker +
                              length);
}

BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    if (!lpData || dwLen == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto block = zw::modules::read_version_block(lptstrFilename);
    if (!block) return FALSE;
    std::size_t length = std::min(zw::modules::block_length(*block), block->size());
    auto* out = static_cast<std::uint8_t*>(lpData);
    // A short buffer gets a truncated block and the call still succeeds.
    std::size_t copy = std::min<std::size_t>(dwLen, length);
    std::memcpy(out, block->data(), copy);
    std::size_t marker_at = zw::modules::align4(length);
    if (dwLen >= marker_at + sizeof zw::modules::kSpareMarker + length) {
        // Clears the alignment gap, at most 3 bytes, between the block and the marker.
        std::memset(out + length, 0, marker_at - length);
        std::memcpy(out + marker_at, zw::modules::kSpareMarker, sizeof zw::modules::kSpareMarker);
        zw::modules::remember_buffer(lpData, dwLen);
    } else {
        // Without spare room only the copied bytes are recorded, so that VerQueryValue does not
        // search beyond what was written.
        zw::modules::remember_buffer(lpData, copy);
    }
    return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
    using namespace zw::modules;
    if (!pBlock || !lpSubBlock || !lplpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* base = static_cast<const std::uint8_t*>(pBlock);
    std::size_t known = remembered_size(pBlock);
    std::size_t length = static_cast<std::size_t>(base[0] | base[1] << 8);
    // A buffer not on record is bounded by its own length word alone; a recorded one by the
    // smaller of the two, which covers truncated copies.
    std::size_t limit = known ? std::min(known, length) : length;
    std::span<const std::uint8_t> block(base, limit);

    auto value = zw::res::find_version_value(block, lpSubBlock);
    // An empty value is reported like a missing one.
    if (!value || value->bytes == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    if (!value->text) {
        *lplpBuffer = const_cast<std::uint8_t*>(base + value->offset);
        if (puLen) *puLen = static_cast<UINT>(value->bytes);
        return TRUE;
    }
    std::u16string text;
    // Units are put together bytewise, low byte first, so the value needs no alignment; an odd
    // last byte is ignored.
    for (std::size_t i = 0; i + 1 < value->bytes; i += 2)
        text.push_back(
            static_cast<char16_t>(base[value->offset + i] | base[value->offset + i + 1] << 8));
    while (!text.empty() && text.back() == 0) text.pop_back();
    std::string ansi = zw::utf16_to_cp1252(text);
    char* out = nullptr;
    std::size_t marker_at = align4(length);
    // The recorded size is tested first, so the marker is read only when it lies within the
    // buffer. The comparison then notices a buffer whose contents have been replaced since.
    if (known >= marker_at + sizeof kSpareMarker + length &&
        std::memcmp(base + marker_at, kSpareMarker, sizeof kSpareMarker) == 0) {
        // Text shrinks from two bytes to one per character, so halving the offset gives each
        // string its own place: 20 bytes at offset 120 map to 10 bytes at 60. Repeated queries for
        // a value return the same address.
        out = const_cast<char*>(reinterpret_cast<const char*>(
            base + marker_at + sizeof kSpareMarker + value->offset / 2));
        std::memcpy(out, ansi.c_str(), ansi.size() + 1);
    } else {
        out = ansi_fallback(ansi);
    }
    *lplpBuffer = out;
    // The count includes the terminator: "1.0" gives 4.
    if (puLen) *puLen = static_cast<UINT>(ansi.size() + 1);
    return TRUE;
}
