/*
 * Produces the result files of a scan. The request is parsed from text options, one picture is
 * prepared from a file or synthesised, and its encoded bytes are then written under as many free
 * numbers as were asked for. Each result is a text file with the job's identifier, preceded by its
 * picture unless bitmaps are switched off. A failure ends the run with a reason, and results
 * already written stay in the folder.
 */
#include "zwplatescan/plate_results.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "packed_dib.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/bmp_file.h"
#include "zwsensorsim/radiograph.h"

namespace zwplatescan {

namespace {

constexpr int kPitchUm = 40; // a plate's pixels are coarser than a sensor's
// The largest number that fits the six digits of a result name.
constexpr int kMaxNumber = 999999;

// The whole text must be a number: "12x", an empty text and "+5" all give nullopt.
std::optional<int> number_of(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool exists(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Replaces an existing file. A short write counts as a failure, too.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

// The 8-bit grey picture as a 24-bit one of the same size and resolution.
zwsensorsim::PackedDib to_24_bits(const zwsensorsim::PackedDib& grey) {
    // The header is copied out because the byte buffer need not be aligned for it.
    BITMAPINFOHEADER from{};
    std::memcpy(&from, grey.data(), sizeof from);
    const int width = from.biWidth;
    const int height = from.biHeight < 0 ? -from.biHeight : from.biHeight;
    BITMAPINFOHEADER to = packed_dib::make_header(width, height, 24);
    to.biXPelsPerMeter = from.biXPelsPerMeter;
    to.biYPelsPerMeter = from.biYPelsPerMeter;
    zwsensorsim::PackedDib out(packed_dib::total_size(to));
    std::memcpy(out.data(), &to, sizeof to);
    // Rows are padded to 4 bytes in both formats: a width of 641 gives 644 bytes for grey and 1924
    // for colour.
    const std::size_t in_stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t(3);
    const std::size_t out_stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const std::uint8_t* in = grey.data() + packed_dib::bits_offset(from);
    std::uint8_t* px = out.data() + packed_dib::bits_offset(to);
    // Each source byte goes into blue, green and red alike. It is used as the grey level itself,
    // without a look at the palette.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memset(px + y * out_stride + x * 3, in[y * in_stride + x], 3);
    return out;
}

} // namespace

std::optional<ScanRequest> ReadScanRequest(const std::vector<std::string>& arguments) {
    ScanRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // The only option without a value, so it is handled before the check that one follows.
        if (option == "--no-bitmap") {
            request.bitmap = false;
            continue;
        }
        if (i + 1 >= arguments.size()) return std::nullopt;
        // The next argument is taken as the value even when it starts with dashes. An option given
        // twice keeps its last value.
        const std::string& value = arguments[++i];
        if (option == "--image") {
            request.image_file = value;
        } else if (option == "--ident") {
            request.identifier = value;
        } else if (option == "--count") {
            const auto n = number_of(value);
            if (!n || *n < 1 || *n > 99) return std::nullopt;
            request.count = *n;
        } else if (option == "--bits") {
            const auto n = number_of(value);
            if (!n || (*n != 8 && *n != 24)) return std::nullopt;
            request.bits = *n;
        } else {
            return std::nullopt;
        }
    }
    return request;
}

PlateSize ReadPlateSize() {
    PlateSize size;
    const auto read = [](const char* key, int fallback) {
        // A file name without a folder makes Windows look in its own folder.
        const int v = static_cast<int>(GetPrivateProfileInt("PlateScan", key, fallback, "ZWPLATE.INI"));
        // A size outside 8 to 8192 is not clamped but replaced by the default: a width of 9000
        // gives 640.
        return v >= 8 && v <= 8192 ? v : fallback;
    };
    size.width = read("Width", size.width);
    size.height = read("Height", size.height);
    return size;
}

std::optional<std::vector<std::string>> WriteResults(const ScanRequest& request,
                                                     const std::string& image_folder,
                                                     const std::string& job_identifier,
                                                     std::string& error) {
    zwsensorsim::PackedDib image;
    // Without a bitmap `image` stays empty and only the texts are written.
    if (request.bitmap) {
        if (!request.image_file.empty()) {
            auto file = zwsensorsim::ImageFromFile(request.image_file, kPitchUm, error);
            if (!file) return std::nullopt;
            image = std::move(*file);
        } else {
            const PlateSize size = ReadPlateSize();
            image = zwsensorsim::SyntheticRadiograph(size.width, size.height, kPitchUm);
        }
        if (request.bits == 24) image = to_24_bits(image);
    }
    // The picture is encoded once, and every pair of this run gets the same bytes.
    const std::vector<std::uint8_t> bmp = request.bitmap ? zw::gdi::bmp::write_bmp(image)
                                                         : std::vector<std::uint8_t>{};
    // No bytes mean a failed encoding only when a picture was wanted.
    if (request.bitmap && bmp.empty()) {
        error = "the picture cannot be written as a .BMP";
        return std::nullopt;
    }
    // An identifier in the request wins even when it is empty, since only its absence selects the
    // job's.
    const std::string identifier = request.identifier.value_or(job_identifier);
    std::vector<std::string> names;
    // The counter lives outside the loop, so the search does not restart for each pair. If
    // VS000001 is taken and two results are wanted, they become VS000002 and VS000003.
    int number = 1;
    for (int n = 0; n < request.count; ++n) {
        char base[16];
        for (;; ++number) {
            if (number > kMaxNumber) {
                error = "every result number of the image folder is taken";
                return std::nullopt;
            }
            std::snprintf(base, sizeof base, "VS%06d", number);
            // Either file alone makes the number taken, so a text left without its picture is not
            // paired with a new one.
            if (!exists(image_folder + base + ".DAT") && !exists(image_folder + base + ".BMP"))
                break;
        }
        const std::string stem = image_folder + base;
        // The picture first: the workstation looks at the text, then its picture.
        if (request.bitmap && !write_file(stem + ".BMP", bmp)) {
            error = "cannot write " + stem + ".BMP";
            return std::nullopt;
        }
        if (!WritePrivateProfileString("imageinfo", "Identifierstring", identifier.c_str(),
                                       (stem + ".DAT").c_str())) {
            error = "cannot write " + stem + ".DAT";
            return std::nullopt;
        }
        // A name is listed only after its files were written.
        names.emplace_back(base);
    }
    return names;
}

} // namespace zwplatescan
