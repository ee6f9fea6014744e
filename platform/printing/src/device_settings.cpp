// Printer settings blocks: every field is read only where the caller's
// block holds it and checked against the device's range; the block's own
// size fields are never believed beyond that.
#include "device_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "win/errors.h"
#include "win/memory.h"
#include "zw/res/byte_io.h"

namespace zw::printing {

namespace {

// Turns settings blocks into PrintSettings and back. Reading takes two steps: readable_block
// settles how many bytes of the caller's memory may be touched, then parse_settings works within
// that span alone and keeps the default for whatever is absent, unmarked or out of range.
// block_of_settings writes the layout that parse_settings reads, signature and version included,
// so the two must change together.
constexpr char kSignature[4] = {'Z', 'W', 'P', 'R'};
constexpr WORD kPrivateVersion = 1;

// A short field marked in dmFields and held by the block, else nothing.
std::optional<int> marked_short(std::span<const std::uint8_t> bytes, std::uint32_t fields,
                                std::uint32_t flag, std::size_t offset) {
    if (!(fields & flag)) return std::nullopt;
    zw::res::ByteReader r(bytes, offset);
    // Read as signed because the DMRES codes are negative: DMRES_HIGH must arrive as -4, not
    // 65532.
    const std::int16_t v = r.i16();
    return r.ok() ? std::optional<int>(v) : std::nullopt;
}

// Maps a print quality to 300 or 600 dpi. 0 means no match, and the caller then keeps its default:
// a quality of 150 ends up as 600.
int resolution_of(int quality) {
    switch (quality) {
    case 300:
    case 600:
        return quality;
    case DMRES_HIGH:
        return 600;
    case DMRES_MEDIUM:
    case DMRES_LOW:
    case DMRES_DRAFT:
        return 300;
    default:
        return 0;
    }
}

} // namespace

std::span<const std::uint8_t> readable_block(const void* block) {
    if (!block) return {};
    // The lookup may change the thread's last error for a pointer that is not a global block, so
    // the caller's value is put back.
    const DWORD saved_error = GetLastError();
    HGLOBAL owner = GlobalHandle(block);
    SetLastError(saved_error);
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    if (owner) return {bytes, GlobalSize(owner)};
    // Not a global block: the caller vouches for the public part, and for the
    // private part only when the block says it carries one.
    std::uint16_t extra = 0;
    std::memcpy(&extra, bytes + offsetof(DEVMODEA, dmDriverExtra), sizeof extra);
    // The announced size only chooses between two fixed lengths: 267 gives 156 bytes, while 268 or
    // 5000 gives 424.
    return {bytes, extra >= sizeof(PrivateSettings) ? kFullBlockSize : sizeof(DEVMODEA)};
}

std::size_t writable_block_size(const void* block) {
    if (!block) return 0;
    const DWORD saved_error = GetLastError();
    HGLOBAL owner = GlobalHandle(block);
    SetLastError(saved_error);
    return owner ? GlobalSize(owner) : kFullBlockSize;
}

PrintSettings parse_settings(std::span<const std::uint8_t> bytes) {
    PrintSettings s;
    zw::res::ByteReader fields_at(bytes, offsetof(DEVMODEA, dmFields));
    const std::uint32_t fields = fields_at.u32(); // 0 when the block stops short of it
    if (auto v = marked_short(bytes, fields, DM_ORIENTATION, offsetof(DEVMODEA, dmOrientation));
        v && (*v == DMORIENT_PORTRAIT || *v == DMORIENT_LANDSCAPE))
        s.orientation = static_cast<short>(*v);
    if (auto v = marked_short(bytes, fields, DM_PAPERSIZE, offsetof(DEVMODEA, dmPaperSize));
        v && is_known_paper(static_cast<short>(*v)))
        s.paper = static_cast<short>(*v);
    // A count of 0 or 1000 is dropped rather than clamped, leaving one copy.
    if (auto v = marked_short(bytes, fields, DM_COPIES, offsetof(DEVMODEA, dmCopies));
        v && *v >= 1 && *v <= 999)
        s.copies = *v;
    if (auto v = marked_short(bytes, fields, DM_PRINTQUALITY, offsetof(DEVMODEA, dmPrintQuality))) {
        if (int dpi = resolution_of(*v)) s.dpi = dpi;
    }
    constexpr std::size_t base = sizeof(DEVMODEA);
    if (bytes.size() >= base + sizeof(PrivateSettings)) {
        PrivateSettings extra;
        std::memcpy(&extra, bytes.data() + base, sizeof extra);
        // Another driver's private data may sit here, so the target is read only behind our own
        // signature and version.
        if (std::memcmp(extra.signature, kSignature, sizeof kSignature) == 0 &&
            extra.version == kPrivateVersion) {
            const std::string_view target(extra.target, kTargetChars);
            // The view ends at the field's 260 characters; without a NUL inside them the target
            // stays empty.
            if (auto end = target.find('\0'); end != target.npos) s.target = target.substr(0, end);
        }
    }
    return s;
}

PrintSettings settings_of_block(const DEVMODEA* block) {
    // A null block gives an empty span, and so all the defaults.
    return parse_settings(readable_block(block));
}

std::size_t full_block_size() {
    return kFullBlockSize;
}

std::vector<std::uint8_t> block_of_settings(std::string_view device_name,
                                            const PrintSettings& settings) {
    std::vector<std::uint8_t> out(kFullBlockSize, 0);
    DEVMODEA dm{};
    // At most 31 characters are copied into the zeroed field, so a NUL always follows the name.
    std::memcpy(dm.dmDeviceName, device_name.data(),
                std::min<std::size_t>(device_name.size(), CCHDEVICENAME - 1));
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = 0x0100;
    dm.dmSize = sizeof(DEVMODEA);
    dm.dmDriverExtra = sizeof(PrivateSettings);
    // Fields not marked here would be ignored when the block is read back.
    dm.dmFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
    dm.dmOrientation = settings.orientation;
    dm.dmPaperSize = settings.paper;
    dm.dmCopies = static_cast<short>(settings.copies);
    dm.dmPrintQuality = static_cast<short>(settings.dpi);
    dm.dmYResolution = static_cast<short>(settings.dpi);
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmScale = 100;
    std::memcpy(out.data(), &dm, sizeof dm);
    PrivateSettings extra{};
    std::memcpy(extra.signature, kSignature, sizeof kSignature);
    extra.version = kPrivateVersion;
    // A target of 300 characters is cut to 259, which keeps the NUL that parse_settings looks for.
    std::memcpy(extra.target, settings.target.data(),
                std::min(settings.target.size(), kTargetChars - 1));
    std::memcpy(out.data() + sizeof(DEVMODEA), &extra, sizeof extra);
    return out;
}

} // namespace zw::printing
