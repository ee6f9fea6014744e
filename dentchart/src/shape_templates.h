// Shapes drawn at an anchor of a tooth: posts, implants and screw posts, as
// offsets in chart units from the anchor. Upper-jaw shapes point up (towards
// the roots), lower-jaw shapes down. The shape generator reads them too, to
// check that every shape placed at its anchor stays inside its tooth.
#pragma once

#include <array>
#include <span>

namespace dentchart {

struct Offset {
    int x, y;
};

// Posts of the front teeth (tooth indexes 0-4): five closed 5-point polygons.
using PostPolygon5 = std::array<Offset, 5>;
inline constexpr std::array<PostPolygon5, 5> kUpperFrontPost{{
    {{{0, 34}, {15, 34}, {15, 36}, {0, 36}, {0, 34}}},
    {{{2, 49}, {2, 36}, {13, 36}, {13, 49}, {2, 49}}},
    {{{5, 20}, {5, 34}, {10, 34}, {10, 20}, {5, 20}}},
    {{{6, 10}, {5, 20}, {10, 20}, {9, 10}, {6, 10}}},
    {{{6, 0}, {6, 10}, {9, 10}, {9, 0}, {6, 0}}},
}};
inline constexpr std::array<PostPolygon5, 5> kLowerFrontPost{{
    {{{2, 13}, {2, 0}, {13, 0}, {13, 13}, {2, 13}}},
    {{{0, 13}, {14, 13}, {14, 15}, {0, 15}, {0, 13}}},
    {{{5, 15}, {5, 30}, {10, 30}, {10, 15}, {5, 15}}},
    {{{5, 30}, {6, 40}, {9, 40}, {10, 30}, {5, 30}}},
    {{{6, 40}, {6, 51}, {9, 51}, {9, 40}, {6, 40}}},
}};

// Posts of the molars (tooth indexes 5-7): four 4-point polygons.
using PostPolygon4 = std::array<Offset, 4>;
inline constexpr std::array<PostPolygon4, 4> kUpperMolarPost{{
    {{{15, 16}, {20, 16}, {19, 0}, {16, 0}}},
    {{{2, 16}, {7, 16}, {6, 0}, {3, 0}}},
    {{{0, 18}, {22, 18}, {22, 16}, {0, 16}}},
    {{{5, 30}, {1, 18}, {21, 18}, {17, 30}}},
}};
inline constexpr std::array<PostPolygon4, 4> kLowerMolarPost{{
    {{{19, 14}, {24, 14}, {23, 30}, {20, 30}}},
    {{{2, 14}, {7, 14}, {6, 30}, {3, 30}}},
    {{{0, 14}, {28, 14}, {28, 12}, {0, 12}}},
    {{{4, 12}, {9, 0}, {19, 0}, {24, 12}}},
}};

// Implants: ten closed 5-point polygons (head, body, tip, seven thread bars).
using ImplantPolygon = std::array<Offset, 5>;
inline constexpr std::array<ImplantPolygon, 10> implant_template(bool upper) {
    const int s = upper ? -1 : 1;
    std::array<ImplantPolygon, 10> shapes{{
        {{{2, 0}, {13, 0}, {15, 16 * s}, {0, 16 * s}, {2, 0}}},
        {{{2, 51 * s}, {2, 16 * s}, {13, 16 * s}, {13, 51 * s}, {2, 51 * s}}},
        {{{2, 51 * s}, {4, 57 * s}, {11, 57 * s}, {13, 51 * s}, {2, 51 * s}}},
    }};
    const int bars[7] = {49, 44, 39, 34, 29, 24, 19};
    for (int i = 0; i < 7; ++i) {
        const int y = bars[i] * s;
        shapes[3 + i] = {{{1, y}, {14, y - 3}, {14, y - 1}, {1, y + 2}, {1, y}}};
    }
    return shapes;
}
inline constexpr auto kUpperImplant = implant_template(true);
inline constexpr auto kLowerImplant = implant_template(false);

// Screw posts: a 9-point outline, one for each jaw and one for the third
// molar of each quadrant, and the thread drawn in the root of the others.
using ScrewOutline = std::array<Offset, 9>;
inline constexpr ScrewOutline kUpperScrew{{{2, 0}, {2, 24}, {0, 24}, {0, 30}, {6, 30}, {6, 24}, {4, 24}, {4, 0}, {2, 0}}};
inline constexpr ScrewOutline kLowerScrew{{{0, 0}, {0, 6}, {2, 6}, {2, 30}, {4, 30}, {4, 6}, {6, 6}, {6, 0}, {0, 0}}};
inline constexpr std::array<ScrewOutline, 4> kThirdMolarScrew{{
    {{{8, 0}, {3, 24}, {1, 24}, {0, 30}, {6, 31}, {7, 25}, {5, 24}, {10, 0}, {8, 0}}},
    {{{2, 0}, {8, 25}, {6, 25}, {7, 31}, {13, 30}, {12, 24}, {10, 24}, {4, 0}, {2, 0}}},
    {{{0, 2}, {1, 7}, {3, 6}, {10, 30}, {12, 30}, {5, 6}, {7, 5}, {5, 0}, {0, 2}}},
    {{{9, 1}, {8, 6}, {10, 7}, {2, 30}, {4, 30}, {12, 7}, {14, 8}, {15, 2}, {9, 1}}},
}};
inline constexpr std::array<Offset, 12> kUpperThread{
    {{2, 0}, {4, 4}, {4, 8}, {2, 4}, {2, 8}, {4, 12}, {4, 16}, {2, 12}, {2, 16}, {4, 20}, {4, 24}, {2, 20}}};
inline constexpr std::array<Offset, 10> kLowerThread{
    {{2, 8}, {4, 12}, {4, 16}, {2, 12}, {2, 16}, {4, 20}, {4, 24}, {2, 20}, {2, 24}, {4, 28}}};

inline constexpr bool is_upper_jaw(int quadrant) { return quadrant == 0 || quadrant == 1; }

inline const ScrewOutline& screw_outline(int quadrant, int tooth) {
    if (tooth == 7) return kThirdMolarScrew[static_cast<std::size_t>(quadrant)];
    return is_upper_jaw(quadrant) ? kUpperScrew : kLowerScrew;
}

inline std::span<const Offset> screw_thread(int quadrant) {
    if (is_upper_jaw(quadrant)) return kUpperThread;
    return kLowerThread;
}

}  // namespace dentchart
