// RadioInfo: the 349-byte information record of one radiograph or video
// still. It lives in a moveable, zero-initialised global memory block and
// crosses between the workstation, the radiograph file library, the device
// plug-ins and the viewer by its handle, so its byte layout is fixed: packed,
// little-endian, and handles (never addresses) in its 4-byte handle fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace radio_info {

inline constexpr std::size_t kSize = 349;
inline constexpr std::uint16_t kBitmapMarker = 0x1234;    // image handed over as a packed bitmap
inline constexpr char kSignature[16] = "ZenlaNewExpData"; // 15 characters and a zero byte
inline constexpr std::int32_t kRecordVersion = 124;

// Kind byte (offset 0).
inline constexpr std::uint8_t kKindWidth80 = 0;
inline constexpr std::uint8_t kKindWidth160 = 1;
inline constexpr std::uint8_t kKindOtherWidth = 2;
inline constexpr std::uint8_t kKindWidth512 = 3;
inline constexpr std::uint8_t kKindPcx = 4;
inline constexpr std::uint8_t kKindGif = 5;
inline constexpr std::uint8_t kKindPanoramic = 6;
inline constexpr std::uint8_t kKindIntraOral = 7;
inline constexpr std::uint8_t kKindVideoStill = 9;

// Display flags (offset 28).
inline constexpr std::uint8_t kFlagFalseColour = 0x01;
inline constexpr std::uint8_t kFlagNegative = 0x02;
inline constexpr std::uint8_t kFlagHalfTurn = 0x04;
inline constexpr std::uint8_t kFlagContrastBoost = 0x08;
inline constexpr std::uint8_t kFlagFiltered = 0x10;
inline constexpr std::uint8_t kFlagMirror = 0x20;
inline constexpr std::uint8_t kFlagQuarterTurn = 0x40;
inline constexpr std::uint8_t kFlagEqualised = 0x80;

} // namespace radio_info

#pragma pack(push, 1)
struct RadioInfo {
    std::uint8_t kind;                //   0
    char tooth[2];                    //   1 quadrant digit, tooth digit, or two blanks
    std::uint8_t tooth_end;           //   3 zero after the tooth digits
    char base_name[9];                //   4 file name without extension
    std::int16_t file_number;         //  13
    char date[11];                    //  15 "DD/MM/YYYY" and a zero byte
    std::uint8_t reserved26[2];       //  26
    std::uint8_t display_flags;       //  28
    std::int16_t compression;         //  29
    std::uint16_t image_marker;       //  31 kBitmapMarker
    std::uint8_t reserved33[2];       //  33
    std::uint16_t width;              //  35 stored width in pixels
    std::uint16_t height;             //  37 stored height in pixels
    std::uint32_t thumbnail;          //  39 handle of a packed bitmap, in memory only
    std::uint8_t reserved43[4];       //  43
    char text1[15];                   //  47 blank-padded
    char text2[15];                   //  62 blank-padded
    std::int32_t delete_mark;         //  77
    std::int32_t second_mark;         //  81
    std::int32_t archive_mark;        //  85
    std::uint32_t archived;           //  89 nonzero: the local file is an archive stub
    std::uint32_t working_image;      //  93 handle of a packed bitmap, in memory only
    std::uint8_t reserved97[4];       //  97
    std::int32_t jpeg_file;           // 101
    std::int16_t gamma;               // 105 hundredths, 100 neutral
    std::int32_t turned_for_bitewings; // 107 1 while the working image stays turned for bitewings
    std::int32_t panoramic;           // 111
    char signature[16];               // 115 kSignature
    std::int32_t record_version;      // 131 kRecordVersion
    std::uint8_t exposure_data[104];  // 135 panoramic exposure data
    std::int16_t contrast;            // 239
    std::int16_t brightness;          // 241
    std::uint32_t unfiltered_copy;    // 243 handle, in memory only
    std::uint8_t orientation;         // 247 orientation code 0..15
    std::int32_t zoom_frame_shown;    // 248 the zoom rectangle's outline is drawn
    std::int32_t zoom_mode;           // 252 the zoom rectangle is on
    std::int32_t zoom_image[4];       // 256
    std::int32_t zoom_window[4];      // 272
    std::uint32_t segments;           // 288 handle of the measurement segments
    std::uint32_t has_segments;       // 292 nonzero while segments exist (a flag, never an address)
    std::int16_t segment_count;       // 296
    std::int32_t measure_mode;        // 298
    std::int32_t physical_width;      // 302 tenths of a millimetre
    std::int32_t physical_height;     // 306 tenths of a millimetre
    std::uint32_t annotations;        // 310 handle of the AnnotationList
    std::uint32_t annotations_locked; // 314
    std::uint16_t annotation_count;   // 318 object count read from a file
    std::uint8_t reserved320[4];      // 320
    std::uint8_t level;               // 324 exposure level byte
    std::int32_t slice_cursor_px[2];  // 325 implant slice cursor offsets in pane pixels
    std::uint8_t reserved333[8];      // 333
    std::int32_t slice_offset_mm[2];  // 341 implant slice offsets in millimetres
};
#pragma pack(pop)

static_assert(sizeof(RadioInfo) == radio_info::kSize);
static_assert(offsetof(RadioInfo, display_flags) == 28);
static_assert(offsetof(RadioInfo, compression) == 29);
static_assert(offsetof(RadioInfo, image_marker) == 31);
static_assert(offsetof(RadioInfo, width) == 35);
static_assert(offsetof(RadioInfo, height) == 37);
static_assert(offsetof(RadioInfo, text1) == 47);
static_assert(offsetof(RadioInfo, text2) == 62);
static_assert(offsetof(RadioInfo, archived) == 89);
static_assert(offsetof(RadioInfo, working_image) == 93);
static_assert(offsetof(RadioInfo, jpeg_file) == 101);
static_assert(offsetof(RadioInfo, gamma) == 105);
static_assert(offsetof(RadioInfo, turned_for_bitewings) == 107);
static_assert(offsetof(RadioInfo, panoramic) == 111);
static_assert(offsetof(RadioInfo, signature) == 115);
static_assert(offsetof(RadioInfo, record_version) == 131);
static_assert(offsetof(RadioInfo, contrast) == 239);
static_assert(offsetof(RadioInfo, brightness) == 241);
static_assert(offsetof(RadioInfo, orientation) == 247);
static_assert(offsetof(RadioInfo, zoom_frame_shown) == 248);
static_assert(offsetof(RadioInfo, zoom_mode) == 252);
static_assert(offsetof(RadioInfo, zoom_image) == 256);
static_assert(offsetof(RadioInfo, zoom_window) == 272);
static_assert(offsetof(RadioInfo, segments) == 288);
static_assert(offsetof(RadioInfo, has_segments) == 292);
static_assert(offsetof(RadioInfo, segment_count) == 296);
static_assert(offsetof(RadioInfo, measure_mode) == 298);
static_assert(offsetof(RadioInfo, physical_width) == 302);
static_assert(offsetof(RadioInfo, physical_height) == 306);
static_assert(offsetof(RadioInfo, annotations) == 310);
static_assert(offsetof(RadioInfo, annotation_count) == 318);
static_assert(offsetof(RadioInfo, level) == 324);
static_assert(offsetof(RadioInfo, slice_cursor_px) == 325);
static_assert(offsetof(RadioInfo, slice_offset_mm) == 341);

namespace radio_info {

inline bool has_signature(const RadioInfo& r) {
    return std::memcmp(r.signature, kSignature, sizeof r.signature) == 0;
}

// Writes the signature and the record version, as every maker of a new
// record does.
inline void sign(RadioInfo& r) {
    std::memcpy(r.signature, kSignature, sizeof r.signature);
    r.record_version = kRecordVersion;
}

} // namespace radio_info
