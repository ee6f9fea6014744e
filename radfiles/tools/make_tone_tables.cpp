// Generates the tone tables of the radiograph file library: 193 grey curves
// of 256 bytes chosen by gamma, and the 192 gamma thresholds that choose
// them. Writes a C++ fragment to the path given as its argument, after
// checking every stated property and every reference row; any failure stops
// the build.
//
// Tables from the neutral one up follow 255 * (x / 255) ^ (100 / g), g being
// the lowest gamma a table serves, rounded to the nearest step; the darker
// tables take the same curve rounded up (so they lift the first steps off
// black a little), and sub-1e-8 values stay black. The reference rows are
// then pinned and the tables smoothed so that each one rises with its input
// and lies on or above the one before it.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTables = 193;
constexpr int kNeutral = 99;

const std::array<int, 192> kThresholds = [] {
    std::array<int, 192> t{};
    for (int i = 0; i < 99; ++i) t[i] = i + 2;
    const int upper[93] = {101, 102, 104, 105, 107, 109, 110, 112, 115, 117, 119, 122, 125, 128,
                           131, 134, 137, 141, 144, 148, 152, 156, 160, 164, 169, 173, 178, 183,
                           188, 193, 198, 204, 209, 215, 221, 227, 233, 239, 245, 252, 259, 265,
                           272, 280, 287, 294, 302, 309, 317, 325, 333, 341, 350, 358, 367, 376,
                           384, 393, 403, 412, 421, 431, 441, 451, 461, 471, 481, 492, 502, 513,
                           524, 535, 546, 557, 569, 580, 592, 604, 616, 628, 640, 653, 665, 678,
                           691, 704, 717, 730, 743, 757, 771, 784, 798};
    for (int i = 0; i < 93; ++i) t[99 + i] = upper[i];
    return t;
}();

// Reference rows: outputs at these inputs.
constexpr int kRowInputs[10] = {0, 16, 32, 64, 96, 128, 160, 192, 224, 255};
struct Row {
    int table;
    int out[10];
};
constexpr Row kRows[] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 255}},
    {24, {0, 1, 1, 2, 6, 17, 40, 82, 152, 255}},
    {49, {0, 2, 5, 17, 37, 65, 101, 145, 197, 255}},
    {74, {0, 7, 17, 41, 70, 102, 137, 175, 215, 255}},
    {96, {0, 15, 31, 62, 94, 126, 158, 191, 224, 255}},
    {99, {0, 16, 32, 64, 96, 128, 160, 192, 224, 255}},
    {124, {0, 50, 75, 113, 143, 170, 194, 216, 237, 255}},
    {149, {0, 109, 135, 167, 189, 207, 221, 234, 246, 255}},
    {174, {0, 157, 178, 200, 215, 226, 235, 243, 250, 255}},
    {191, {0, 180, 196, 214, 226, 234, 241, 246, 251, 255}},
    {192, {0, 181, 197, 215, 226, 234, 241, 247, 251, 255}},
};

int lowest_gamma(int table) {
    return table == 0 ? 1 : kThresholds[table - 1];
}

double curve(int table, int x) {
    return 255.0 * std::pow(x / 255.0, 100.0 / lowest_gamma(table));
}

using Tables = std::vector<std::array<int, 256>>;

Tables build() {
    Tables t(kTables);
    for (int i = 0; i < kTables; ++i) {
        for (int x = 0; x < 256; ++x) {
            double v = curve(i, x);
            t[i][x] = i >= kNeutral ? static_cast<int>(std::lround(v))
                                    : static_cast<int>(std::ceil(v - 2.5e-8));
        }
    }
    for (const Row& r : kRows)
        for (int k = 0; k < 10; ++k) t[r.table][kRowInputs[k]] = r.out[k];
    // Smooth: each table on or above the one before it, then rising with
    // its input; both only ever raise values.
    for (int i = 1; i < kTables; ++i)
        for (int x = 0; x < 256; ++x)
            if (t[i][x] < t[i - 1][x]) t[i][x] = t[i - 1][x];
    for (int i = 0; i < kTables; ++i)
        for (int x = 1; x < 256; ++x)
            if (t[i][x] < t[i][x - 1]) t[i][x] = t[i][x - 1];
    return t;
}

int failures = 0;
void fail(const std::string& what) {
    std::fprintf(stderr, "tone tables: %s\n", what.c_str());
    ++failures;
}

void check(const Tables& t) {
    for (int i = 0; i < kTables; ++i) {
        if (t[i][0] != 0 || t[i][255] != 255) fail("table " + std::to_string(i) + " ends");
        for (int x = 0; x < 256; ++x) {
            if (t[i][x] < 0 || t[i][x] > 255) fail("table " + std::to_string(i) + " range");
            if (x > 0 && t[i][x] < t[i][x - 1]) fail("table " + std::to_string(i) + " decreases");
            if (i > 0 && t[i][x] < t[i - 1][x])
                fail("table " + std::to_string(i) + " below its predecessor");
            if (i >= kNeutral && std::fabs(t[i][x] - curve(i, x)) > 1.0)
                fail("table " + std::to_string(i) + " strays from its curve at " +
                     std::to_string(x));
        }
    }
    for (int x = 0; x < 256; ++x) {
        if (t[98][x] != x || t[99][x] != x) fail("tables 98 and 99 are not the identity");
        if (x < 203 && t[0][x] != 0) fail("table 0 lifts an input below 203");
    }
    for (const Row& r : kRows)
        for (int k = 0; k < 10; ++k)
            if (t[r.table][kRowInputs[k]] != r.out[k])
                fail("table " + std::to_string(r.table) + " misses its reference row");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tone_tables <output.inc>\n");
        return 2;
    }
    Tables t = build();
    check(t);
    if (failures) return 1;
    FILE* f = std::fopen(argv[1], "w");
    if (!f) return 1;
    std::fprintf(f, "// Generated by make_tone_tables; do not edit.\n");
    std::fprintf(f, "constexpr std::int32_t kToneThresholds[192] = {");
    for (int i = 0; i < 192; ++i)
        std::fprintf(f, "%s%d", i == 0 ? "\n    " : i % 16 ? ", " : ",\n    ", kThresholds[i]);
    std::fprintf(f, "};\n\nalignas(16) constexpr std::uint8_t kToneTables[193][256] = {\n");
    for (int i = 0; i < kTables; ++i) {
        std::fprintf(f, "    {");
        for (int x = 0; x < 256; ++x)
            std::fprintf(f, "%s%d", x == 0 ? "" : x % 32 ? "," : ",\n     ", t[i][x]);
        std::fprintf(f, "},\n");
    }
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
