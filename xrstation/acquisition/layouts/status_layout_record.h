// The free layout record: the in-memory layout and the exact content of a
// ".sta" file (2,860 bytes, little-endian, no header). Templates hold the
// geometry of up to 32 tiles; patient layouts add, per tile, the number of
// the radiograph shown.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMaxLayoutTiles = 32;
inline constexpr std::size_t kLayoutRecordSize = 2860;

#pragma pack(push, 1)
struct StatusTile {
    std::int16_t number;       // 0-based, equals the entry's position
    std::int16_t x;            // top-left corner in the tile area (client pixels at save time)
    std::int16_t y;
    std::int16_t landscape;    // 1 wider than high, 0 portrait
    std::uint8_t reserved0;
    std::uint16_t fileNumber;  // radiograph shown (low 12 bits compared), 0 empty
    std::uint8_t teeth[4];     // FDI masks of quadrants 1..4
    std::uint8_t halfTurn;     // acquired image turned by 180 degrees
    std::uint8_t mirror;       // acquired image mirrored left to right
    std::uint8_t reserved[28];
};

struct StatusLayoutRecord {
    char path[256];            // the path the file was read from or written to
    char name[30];
    std::uint16_t fileNumber;  // NNN of the file name, 0 while never saved
    std::uint16_t tileCount;   // 1..32
    std::int16_t areaWidth;    // tile area's client size when saved
    std::int16_t areaHeight;
    char date[10];             // "dd/mm/yyyy", no terminator of its own
    std::uint8_t dateEnd;      // 0: ends the date text
    std::uint8_t reserved0;
    StatusTile tiles[kMaxLayoutTiles];
    char firstText[30];
    char secondText[30];
    char comment[1024];
    std::uint8_t reserved[30];
};
#pragma pack(pop)

static_assert(sizeof(StatusTile) == 45);
static_assert(offsetof(StatusTile, x) == 2);
static_assert(offsetof(StatusTile, y) == 4);
static_assert(offsetof(StatusTile, landscape) == 6);
static_assert(offsetof(StatusTile, fileNumber) == 9);
static_assert(offsetof(StatusTile, teeth) == 11);
static_assert(offsetof(StatusTile, halfTurn) == 15);
static_assert(offsetof(StatusTile, mirror) == 16);
static_assert(offsetof(StatusTile, reserved) == 17);

static_assert(sizeof(StatusLayoutRecord) == kLayoutRecordSize);
static_assert(offsetof(StatusLayoutRecord, name) == 256);
static_assert(offsetof(StatusLayoutRecord, fileNumber) == 286);
static_assert(offsetof(StatusLayoutRecord, tileCount) == 288);
static_assert(offsetof(StatusLayoutRecord, areaWidth) == 290);
static_assert(offsetof(StatusLayoutRecord, areaHeight) == 292);
static_assert(offsetof(StatusLayoutRecord, date) == 294);
static_assert(offsetof(StatusLayoutRecord, dateEnd) == 304);
static_assert(offsetof(StatusLayoutRecord, tiles) == 306);
static_assert(offsetof(StatusLayoutRecord, firstText) == 1746);
static_assert(offsetof(StatusLayoutRecord, secondText) == 1776);
static_assert(offsetof(StatusLayoutRecord, comment) == 1806);
static_assert(offsetof(StatusLayoutRecord, reserved) == 2830);

// The layout the free layout window shows and edits.
extern StatusLayoutRecord CurrentStatusLayout;
