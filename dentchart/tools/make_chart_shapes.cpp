// Writes the chart's vertex data: the outlines, faces, roots, canals, caps,
// clasps, socket and gum lines of the 32 teeth, their anchors, and the tooth
// table that points into them.
//
//   make_chart_shapes <output.inc>
//
// Every tooth is drawn from one parametric shape per tooth type (incisor,
// canine, premolar, molar, third molar), laid out in "tooth space" and
// mapped into the tooth's rectangle: u runs from the side towards the
// midline (u = 0) to the far side (u = W), d from the gap between the jaws
// (d = 0) towards the roots. Upper teeth grow upwards from y 162, lower teeth
// downwards from y 168; quadrants 0 and 3 are mirrored so that their mesial
// side faces the midline.
//
// Before writing anything the shapes are checked: array counts per tooth as
// the anatomy gives them, closed outlines inside their rectangles (gum lines
// at most one unit beyond), faces inside their view's outline, every face
// and root bit reachable by some point of the tooth through the library's
// own hit test, anchors and the shapes drawn at them inside the tooth.
// A failed check prints what failed and writes nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "../src/polygon_test.h"
#include "../src/shape_templates.h"
#include "../src/view_bands.h"

namespace {

struct Pt {
    int x, y;
    bool operator==(const Pt&) const = default;
};
using Poly = std::vector<Pt>;
using Lines = std::vector<Poly>;

struct Rect {
    int left, top, right, bottom;
};

enum class Kind { Incisor, Canine, Premolar, Molar, ThirdMolar };

Kind kind_of(int tooth) {
    if (tooth <= 1) return Kind::Incisor;
    if (tooth == 2) return Kind::Canine;
    if (tooth <= 4) return Kind::Premolar;
    if (tooth <= 6) return Kind::Molar;
    return Kind::ThirdMolar;
}

bool upper_jaw(int quadrant) { return quadrant <= 1; }

// The rectangles of the chart (full layout), left-right per tooth index.
Rect tooth_rect(int quadrant, int tooth) {
    static constexpr int kLeftRight[4][8][2] = {
        {{255, 294}, {227, 254}, {195, 226}, {165, 194}, {136, 164}, {94, 135}, {57, 93}, {15, 55}},
        {{295, 334}, {335, 362}, {363, 394}, {395, 424}, {425, 453}, {454, 495}, {496, 532}, {533, 574}},
        {{295, 318}, {319, 346}, {347, 376}, {377, 406}, {407, 435}, {436, 481}, {482, 527}, {528, 584}},
        {{272, 295}, {244, 271}, {214, 243}, {184, 213}, {155, 183}, {109, 154}, {63, 108}, {2, 62}},
    };
    const auto& lr = kLeftRight[quadrant][tooth];
    if (upper_jaw(quadrant)) return {lr[0], 0, lr[1], 162};
    return {lr[0], 168, lr[1], quadrant == 3 && tooth == 7 ? 318 : 319};
}

// A point of tooth space with its mapping into the tooth's rectangle.
struct Frame {
    Rect r;
    bool upper;
    bool mesial_right;  // quadrants 0 and 3 lie left of the midline
    double W;

    Pt at(double u, double d) const {
        const int iu = static_cast<int>(std::lround(u));
        const int id = static_cast<int>(std::lround(d));
        return {mesial_right ? r.right - iu : r.left + iu, upper ? r.bottom - id : r.top + id};
    }
    // The absolute x of tooth-space u (for anchors of left-to-right shapes).
    int x(double u) const { return at(u, 0).x; }
    int y(double d) const { return at(0, d).y; }
};

struct Uv {
    double u, d;
};
using Chain = std::vector<Uv>;

Poly map_chain(const Frame& f, const Chain& c) {
    Poly p;
    for (const Uv& v : c) p.push_back(f.at(v.u, v.d));
    return p;
}

Poly closed(Poly p) {
    if (!p.empty() && !(p.front() == p.back())) p.push_back(p.front());
    return p;
}

// Joins four chains that meet end to start into one closed outline.
Poly outline_of(const Frame& f, const std::array<Chain, 4>& chains) {
    Poly p;
    for (const Chain& c : chains) {
        Poly m = map_chain(f, c);
        p.insert(p.end(), p.empty() ? m.begin() : m.begin() + 1, m.end());
    }
    return closed(p);
}

// A face between one chain of the outline and the inner quad: the chain,
// then the inner corners at its end and at its start.
Poly face_of(const Frame& f, const Chain& chain, Uv inner_end, Uv inner_start) {
    Poly p = map_chain(f, chain);
    p.push_back(f.at(inner_end.u, inner_end.d));
    p.push_back(f.at(inner_start.u, inner_start.d));
    return closed(p);
}

// u of a chain (given from one end to the other) at depth d, by straight
// pieces between its points.
double chain_u_at(const Chain& c, double d) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        const double d0 = c[i].d, d1 = c[i + 1].d;
        if ((d >= std::min(d0, d1)) && (d <= std::max(d0, d1)) && d0 != d1)
            return c[i].u + (c[i + 1].u - c[i].u) * (d - d0) / (d1 - d0);
    }
    return c.front().u;
}

// Depths of the bands of a tooth (tooth space).
constexpr double kNeck = 90;  // where crown meets root
constexpr double kGum = 92;   // gum line

// The side view's crown is designed on depths 40..90 and squeezed into
// 50..90: the picture copies of a side view alone leave out the lowest 50
// units of an upper tooth (44 to 50 by tooth, 46 of a lower one), so
// nothing of the side view may reach into that band.
constexpr double crown_depth(double d) { return 18 + 0.8 * d; }
constexpr double kInnerTop = crown_depth(53);  // the side view's outer face
constexpr double kInnerBottom = crown_depth(82);

struct Tooth {
    int quadrant = 0, tooth = 0;
    Rect rect{};
    Poly occlusal_outline, side_outline;
    Lines side_lines, occlusal_lines;
    std::array<Poly, 4> roots;
    std::array<Poly, 5> occlusal_faces;  // 0x10, 0x01, 0x08, 0x04, 0x02
    std::array<Poly, 5> side_faces;      // 0x01, 0x10, 0x04, 0x08, 0x20
    std::array<Poly, 4> canals;
    std::array<Pt, 4> root_marks{};
    Poly cap_outline, hook_band, hook_arm_a, hook_arm_b;
    Pt implant_anchor{}, post_anchor{};
    std::array<Poly, 4> half_canals;
    Poly socket_line;
    Lines gum_ticks;
    Poly gum_line;
    std::array<Pt, 4> screw_anchors{};
};

// ---------------------------------------------------------------------------
// The side view's crown: four chains round it (mesial, biting edge, distal,
// neck), grown by `g` units at the sides and 2g above the biting edge for
// the cap.
struct SideChains {
    Chain mesial, biting, distal, neck;  // mesial runs neck -> edge, biting mesial -> distal,
                                         // distal edge -> neck, neck distal -> mesial
};

double neck_inset(Kind k, double W) {
    switch (k) {
    case Kind::Incisor: return 0.24 * W;
    case Kind::Canine:
    case Kind::Premolar: return 0.22 * W;
    case Kind::Molar: return 0.14 * W;
    case Kind::ThirdMolar: return 0.16 * W;
    }
    return 0.2 * W;
}

SideChains side_chains(Kind k, double W, double g) {
    const double n = neck_inset(k, W) - g;
    const double e = 3 - g;
    Chain biting;
    switch (k) {
    case Kind::Incisor: biting = {{e, 46}, {0.3 * W, 45}, {0.7 * W, 45}, {W - e, 46}}; break;
    case Kind::Canine: biting = {{e + 1, 49}, {0.3 * W, 45}, {0.5 * W, 41}, {0.7 * W, 45}, {W - e - 1, 49}}; break;
    case Kind::Premolar: biting = {{e + 1, 48}, {0.3 * W, 45}, {0.5 * W, 42}, {0.7 * W, 45}, {W - e - 1, 48}}; break;
    case Kind::Molar:
        biting = {{e, 47}, {0.28 * W, 43}, {0.5 * W, 47}, {0.72 * W, 43}, {W - e, 47}};
        break;
    case Kind::ThirdMolar:
        biting = {{e + 1, 48}, {0.3 * W, 44}, {0.52 * W, 47}, {0.72 * W, 45}, {W - e - 1, 48}};
        break;
    }
    for (Uv& v : biting) v.d -= 2 * g;
    const double s = 3 - g;
    for (Uv& v : biting) v.d = crown_depth(v.d);
    SideChains c;
    c.biting = biting;
    c.distal = {biting.back(), {W - s, crown_depth(58)}, {W - s - 1, crown_depth(72)}, {W - n, kNeck}};
    c.neck = {{W - n, kNeck}, {0.5 * W, kNeck + 2}, {n, kNeck}};
    c.mesial = {{n, kNeck}, {s + 1, crown_depth(72)}, {s, crown_depth(58)}, biting.front()};
    return c;
}

// ---------------------------------------------------------------------------
// The occlusal view: a box with cut corners round an inner quad (the
// biting face), four chains (lingual at the gap side, distal, vestibular
// towards the side view, mesial).
struct OcclusalBox {
    double u0, d0, d1, cut, inner_u, inner_d0, inner_d1;
};

OcclusalBox occlusal_box(Kind k, double W) {
    switch (k) {
    case Kind::Incisor: return {3, 17, 31, 4, 0.3 * W, 23, 25};
    case Kind::Canine: return {4, 13, 34, 6, 0.35 * W, 21, 26};
    case Kind::Premolar: return {3, 12, 34, 6, 0.3 * W, 20, 26};
    case Kind::Molar: return {2, 10, 36, 6, 0.25 * W, 18, 28};
    case Kind::ThirdMolar: return {3, 11, 35, 6, 0.27 * W, 18, 28};
    }
    return {};
}

void build_occlusal(Tooth& t, const Frame& f, Kind k) {
    const double W = f.W;
    const OcclusalBox b = occlusal_box(k, W);
    const double u0 = b.u0, u1 = W - b.u0, d0 = b.d0, d1 = b.d1, c = b.cut, h = b.cut / 2;
    const double um = W / 2;
    const Uv ml{u0 + h, d0 + h}, dl{u1 - h, d0 + h}, dv{u1 - h, d1 - h}, mv{u0 + h, d1 - h};
    const Chain lingual{ml, {u0 + c, d0}, {um, d0 - 1}, {u1 - c, d0}, dl};
    const Chain distal{dl, {u1, d0 + c}, {u1, d1 - c}, dv};
    const Chain vestibular{dv, {u1 - c, d1}, {um, d1 + 1}, {u0 + c, d1}, mv};
    const Chain mesial{mv, {u0, d1 - c}, {u0, d0 + c}, ml};
    const double iu0 = b.inner_u, iu1 = W - b.inner_u, id0 = b.inner_d0, id1 = b.inner_d1;
    const Uv iml{iu0, id0}, idl{iu1, id0}, idv{iu1, id1}, imv{iu0, id1};

    t.occlusal_outline = outline_of(f, {lingual, distal, vestibular, mesial});
    t.occlusal_faces[0] = closed(map_chain(f, {iml, idl, idv, imv}));
    t.occlusal_faces[1] = face_of(f, mesial, iml, imv);
    t.occlusal_faces[2] = face_of(f, vestibular, imv, idv);
    t.occlusal_faces[3] = face_of(f, distal, idv, idl);
    t.occlusal_faces[4] = face_of(f, lingual, idl, iml);

    const double dm = (id0 + id1) / 2;
    switch (k) {
    case Kind::Incisor: t.occlusal_lines = {map_chain(f, {{iu0 - 2, dm}, {iu1 + 2, dm}})}; break;
    case Kind::Canine: t.occlusal_lines = {map_chain(f, {{iu0 - 2, dm + 1}, {um, dm - 2}, {iu1 + 2, dm + 1}})}; break;
    case Kind::Premolar:
        t.occlusal_lines = {map_chain(f, {{iu0 - 1, dm}, {um, dm}, {iu1 + 1, dm}}),
                            map_chain(f, {{iu0 - 1, dm - 2}, {iu0 - 1, dm + 2}}),
                            map_chain(f, {{iu1 + 1, dm - 2}, {iu1 + 1, dm + 2}})};
        break;
    case Kind::Molar:
    case Kind::ThirdMolar:
        t.occlusal_lines = {map_chain(f, {{iu0 - 1, dm}, {0.4 * W, dm - 1}, {0.6 * W, dm + 1}, {iu1 + 1, dm}}),
                            map_chain(f, {{0.4 * W, dm - 1}, {0.4 * W, d1 - 2}}),
                            map_chain(f, {{0.6 * W, dm + 1}, {0.6 * W, d0 + 2}})};
        break;
    }
}

void build_side_crown(Tooth& t, const Frame& f, Kind k) {
    const double W = f.W;
    const SideChains c = side_chains(k, W, 0);
    const double iu0 = 0.3 * W, iu1 = W - 0.3 * W;
    const Uv itm{iu0, kInnerTop}, itd{iu1, kInnerTop}, ibd{iu1, kInnerBottom}, ibm{iu0, kInnerBottom};
    t.side_outline = outline_of(f, {c.mesial, c.biting, c.distal, c.neck});
    t.side_faces[0] = face_of(f, c.mesial, itm, ibm);
    t.side_faces[1] = face_of(f, c.biting, itd, itm);
    t.side_faces[2] = face_of(f, c.distal, ibd, itd);
    t.side_faces[3] = closed(map_chain(f, {itm, itd, ibd, ibm}));
    t.side_faces[4] = face_of(f, c.neck, ibm, ibd);

    // The cap stands two units proud of the crown's sides and four above
    // its biting edge: what a ground tooth loses shows as the ring between
    // the two outlines.
    const SideChains cap = side_chains(k, W, 2);
    t.cap_outline = outline_of(f, {cap.mesial, cap.biting, cap.distal, cap.neck});

    const auto side_line = [&](std::initializer_list<Uv> points) {
        Chain chain(points);
        for (Uv& v : chain) v.d = crown_depth(v.d);
        return map_chain(f, chain);
    };
    switch (k) {
    case Kind::Incisor:
        t.side_lines = {side_line({{0.38 * W, 48}, {0.38 * W, 57}}), side_line({{0.62 * W, 48}, {0.62 * W, 57}})};
        break;
    case Kind::Canine:
    case Kind::Premolar: t.side_lines = {side_line({{0.5 * W, 45}, {0.5 * W, 52}, {0.48 * W, 64}})}; break;
    case Kind::Molar:
    case Kind::ThirdMolar:
        t.side_lines = {side_line({{0.5 * W, 49}, {0.5 * W, 62}, {0.46 * W, 70}}),
                        side_line({{0.28 * W, 46}, {0.3 * W, 51}}), side_line({{0.72 * W, 46}, {0.7 * W, 51}})};
        break;
    }

    // The clasp: a band round the neck and its arms along the crown.
    const double bd0 = crown_depth(78), bd1 = crown_depth(82), arm_end = crown_depth(66);
    const double bu0 = chain_u_at(c.mesial, bd0) - 1, bu1 = chain_u_at(c.distal, bd0) + 1;
    t.hook_band = closed(map_chain(f, {{bu0, bd0}, {bu1, bd0}, {bu1, bd1}, {bu0, bd1}}));
    if (k != Kind::ThirdMolar)
        t.hook_arm_a = map_chain(f, {{bu0 + 1, bd0}, {bu0 + 4, bd0}, {0.45 * W, arm_end}, {0.45 * W - 3, arm_end}});
    t.hook_arm_b = map_chain(f, {{bu1 - 1, bd0}, {bu1 - 4, bd0}, {0.55 * W, arm_end}, {0.55 * W + 3, arm_end}});
}

// ---------------------------------------------------------------------------
// Roots: which exist, where they start at the neck and where their apex is.
struct RootShape {
    int index;        // 0-3: root bits 0x80, 0x100, 0x200, 0x400
    double u0, u1;    // at the neck
    double apex_u, apex_d;
};

double apex_depth(Kind k, double H) {
    switch (k) {
    case Kind::Incisor: return H - 14;
    case Kind::Canine: return H - 6;
    case Kind::Premolar: return H - 12;
    case Kind::Molar: return H - 18;
    case Kind::ThirdMolar: return H - 28;
    }
    return H - 10;
}

std::vector<RootShape> root_shapes(int quadrant, int tooth, double W, double H) {
    const Kind k = kind_of(tooth);
    const double n0 = neck_inset(k, W), n1 = W - n0, nw = n1 - n0, A = apex_depth(k, H);
    const bool upper = upper_jaw(quadrant);
    if (upper && tooth == 3)
        return {{0, n0, n1 - 3, W / 2 - 2, A}, {3, n0 + 3, n1, W / 2 + 2, A - 4}};
    if (k == Kind::Molar && upper)
        return {{0, n0, n0 + 0.42 * nw, n0 + 0.12 * nw, A},
                {1, n1 - 0.42 * nw, n1, n1 - 0.12 * nw, A - 2},
                {2, n0 + 0.3 * nw, n1 - 0.3 * nw, W / 2, A + 4}};
    if (k == Kind::Molar)
        return {{0, n0, n0 + 0.4 * nw, n0 + 0.1 * nw, A},
                {1, n1 - 0.4 * nw, n1, n1 - 0.1 * nw, A - 2},
                {2, n0 + 0.2 * nw, n0 + 0.55 * nw, n0 + 0.38 * nw, A - 8},
                {3, n1 - 0.55 * nw, n1 - 0.2 * nw, n1 - 0.38 * nw, A - 10}};
    if (k == Kind::ThirdMolar)
        return {{0, n0, n0 + 0.55 * nw, n0 + 0.3 * nw, A}, {1, n1 - 0.55 * nw, n1, n1 - 0.3 * nw, A - 3}};
    return {{0, n0, n1, W / 2, A}};
}

// Which roots have half canals and screw anchors (all roots, except root 4
// of the upper first premolars and roots 3 and 4 of the lower molars).
bool has_half_canal(int quadrant, int tooth, int root_index) {
    if (upper_jaw(quadrant) && tooth == 3) return root_index == 0;
    if (!upper_jaw(quadrant) && kind_of(tooth) == Kind::Molar) return root_index <= 1;
    return true;
}

// A point of a root's centre line, from the neck (0) to the apex (1).
Uv root_centre(const RootShape& r, double f) {
    const double u = (r.u0 + r.u1) / 2;
    return {u + (r.apex_u - u) * f, kNeck + (r.apex_d - kNeck) * f};
}

Chain root_chain(const RootShape& r) {
    const double half = (r.u1 - r.u0) / 2;
    const double fs[] = {0.0, 0.25, 0.5, 0.75, 0.92};
    Chain left, right;
    for (double f : fs) {
        const Uv c = root_centre(r, f);
        const double w = half * (1 - 0.8 * f * f);
        left.push_back({c.u - w, c.d});
        right.push_back({c.u + w, c.d});
    }
    Chain chain = left;
    chain.push_back({r.apex_u, r.apex_d});
    for (auto it = right.rbegin(); it != right.rend(); ++it) chain.push_back(*it);
    return chain;
}

Chain canal_chain(const RootShape& r, double f_end) {
    const double f0 = 2 / (r.apex_d - kNeck);
    const Uv a = root_centre(r, f0), m = root_centre(r, (f0 + f_end) / 2), b = root_centre(r, f_end);
    return {{a.u - 1, a.d}, {a.u + 1, a.d}, {m.u + 1, m.d}, {b.u, b.d}, {m.u - 1, m.d}, {a.u - 1, a.d}};
}

void build_roots(Tooth& t, const Frame& f, Kind k, double H) {
    const double W = f.W;
    const std::vector<RootShape> shapes = root_shapes(t.quadrant, t.tooth, W, H);
    const bool upper = f.upper;
    double socket_depth = 0;
    for (const RootShape& r : shapes) {
        const std::size_t i = static_cast<std::size_t>(r.index);
        t.roots[i] = closed(map_chain(f, root_chain(r)));
        const double f_end = 1 - 4 / (r.apex_d - kNeck);
        t.canals[i] = map_chain(f, canal_chain(r, f_end));
        t.root_marks[i] = f.at(root_centre(r, 0.5).u, root_centre(r, 0.5).d);
        if (has_half_canal(t.quadrant, t.tooth, r.index)) {
            t.half_canals[i] = map_chain(f, canal_chain(r, f_end / 2));
            // The screw's head sits at the neck and its shaft runs into the
            // root; third molars have slanted screws of their own.
            const double sx = root_centre(r, 0.3).u;
            const int width = k == Kind::ThirdMolar ? 13 : 6;
            const int left = std::min(f.x(sx - width / 2.0), f.x(sx + width / 2.0));
            t.screw_anchors[i] = {left, upper ? f.y(kNeck + 26) : f.y(kNeck - 4)};
        }
        socket_depth = std::max(socket_depth, r.apex_d);
    }

    // Gum and socket lines reach one unit past the rectangle so that the
    // lines of neighbouring teeth join.
    const double n0 = neck_inset(k, W), n1 = W - n0;
    t.gum_ticks = {map_chain(f, {{-1, kGum}, {n0, kGum}}), map_chain(f, {{n1, kGum}, {W + 1, kGum}})};
    t.gum_line = map_chain(f, {{n0, kGum}, {0.5 * W, kGum + 1}, {n1, kGum}});
    const double sd = socket_depth - 4;
    t.socket_line = map_chain(f, {{-1, kGum},
                                  {n0, kGum},
                                  {n0 + 1, kGum + 0.3 * (sd - kGum)},
                                  {n0 + 0.2 * (n1 - n0), kGum + 0.8 * (sd - kGum)},
                                  {0.5 * W, sd},
                                  {n1 - 0.2 * (n1 - n0), kGum + 0.8 * (sd - kGum)},
                                  {n1 - 1, kGum + 0.3 * (sd - kGum)},
                                  {n1, kGum},
                                  {W + 1, kGum}});
}

void build_anchors(Tooth& t, const Frame& f, Kind k) {
    const double W = f.W;
    const int centre = f.x(W / 2);
    t.implant_anchor = {centre - 7, f.y(88)};
    const bool molar = k == Kind::Molar || k == Kind::ThirdMolar;
    const int neck_y = f.y(kNeck);
    if (!molar)
        t.post_anchor = {centre - 7, f.upper ? neck_y - 35 : neck_y - 14};
    else
        t.post_anchor = f.upper ? Pt{centre - 11, neck_y - 17} : Pt{centre - 14, neck_y - 13};
}

Tooth build_tooth(int quadrant, int tooth) {
    Tooth t;
    t.quadrant = quadrant;
    t.tooth = tooth;
    t.rect = tooth_rect(quadrant, tooth);
    const Frame f{t.rect, upper_jaw(quadrant), quadrant == 0 || quadrant == 3,
                  static_cast<double>(t.rect.right - t.rect.left)};
    const double H = t.rect.bottom - t.rect.top;
    const Kind k = kind_of(tooth);
    build_occlusal(t, f, k);
    build_side_crown(t, f, k);
    build_roots(t, f, k, H);
    build_anchors(t, f, k);
    return t;
}

// ---------------------------------------------------------------------------
// Self-checks.
struct Checker {
    int failures = 0;
    void fail(const Tooth& t, const std::string& what) {
        std::fprintf(stderr, "make_chart_shapes: quadrant %d tooth %d: %s\n", t.quadrant, t.tooth, what.c_str());
        ++failures;
    }
};

int present(const Poly& p) { return p.empty() ? 0 : 1; }

// Arrays a tooth has, from the anatomy: every tooth has the same twenty,
// the clasp's first arm except on third molars, one root, canal and half
// canal per root with the exceptions of the anatomy rule.
int expected_arrays(int quadrant, int tooth) {
    const bool upper = upper_jaw(quadrant);
    int roots = 1, half = 1;
    if (upper && tooth == 3) roots = 2, half = 1;
    else if (upper && (tooth == 5 || tooth == 6)) roots = 3, half = 3;
    else if (!upper && (tooth == 5 || tooth == 6)) roots = 4, half = 2;
    else if (tooth == 7) roots = 2, half = 2;
    return 20 + (tooth == 7 ? 0 : 1) + 2 * roots + half;
}

int array_count(const Tooth& t) {
    int n = present(t.occlusal_outline) + present(t.side_outline) + 2 /* line lists */ + present(t.cap_outline) +
            present(t.hook_band) + present(t.hook_arm_a) + present(t.hook_arm_b) + present(t.socket_line) +
            1 /* gum ticks */ + present(t.gum_line);
    for (const auto& p : t.roots) n += present(p);
    for (const auto& p : t.occlusal_faces) n += present(p);
    for (const auto& p : t.side_faces) n += present(p);
    for (const auto& p : t.canals) n += present(p);
    for (const auto& p : t.half_canals) n += present(p);
    return n;
}

bool in_rect(const Rect& r, Pt p, int slack = 0) {
    return p.x >= r.left - slack && p.x <= r.right + slack && p.y >= r.top && p.y <= r.bottom;
}

bool on_segment(Pt a, Pt b, Pt p) {
    const long cross = long{b.x - a.x} * (p.y - a.y) - long{b.y - a.y} * (p.x - a.x);
    return cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool inside_or_on(const Poly& outline, Pt p) {
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        if (on_segment(outline[i], outline[i + 1], p)) return true;
    return dentchart::point_in_polygon(outline.data(), static_cast<int>(outline.size()), p.x, p.y) != 0;
}

int hit(const Poly& p, int x, int y) {
    return dentchart::point_in_polygon(p.data(), static_cast<int>(p.size()), x, y);
}

// The library's face and root hit tests, on the shapes before they are
// written.
int face_hit(const Tooth& t, int x, int y) {
    static constexpr int kOcclusalBits[5] = {0x10, 0x01, 0x08, 0x04, 0x02};
    static constexpr int kSideOrder[5] = {1, 0, 3, 2, 4};  // 0x10, 0x01, 0x08, 0x04, 0x20
    static constexpr int kSideBits[5] = {0x01, 0x10, 0x04, 0x08, 0x20};
    if (hit(t.occlusal_outline, x, y)) {
        for (int i = 0; i < 5; ++i)
            if (hit(t.occlusal_faces[i], x, y)) return kOcclusalBits[i];
        return 0;
    }
    if (hit(t.side_outline, x, y)) {
        for (int i : kSideOrder)
            if (hit(t.side_faces[i], x, y)) return kSideBits[i];
    }
    return 0;
}

int root_hit(const Tooth& t, int x, int y) {
    for (int i = 0; i < 4; ++i)
        if (!t.roots[i].empty() && hit(t.roots[i], x, y)) return 0x80 << i;
    return 0;
}

template <class Shape>
bool placed_inside(const Rect& r, Pt anchor, const Shape& shape) {
    for (const dentchart::Offset& o : shape)
        if (!in_rect(r, {anchor.x + o.x, anchor.y + o.y})) return false;
    return true;
}

void check_tooth(const Tooth& t, Checker& c) {
    const Rect& r = t.rect;
    if (array_count(t) != expected_arrays(t.quadrant, t.tooth))
        c.fail(t, "has " + std::to_string(array_count(t)) + " point arrays, the anatomy gives " +
                      std::to_string(expected_arrays(t.quadrant, t.tooth)));

    std::vector<const Poly*> polygons{&t.occlusal_outline, &t.side_outline, &t.cap_outline, &t.hook_band};
    for (const auto* set : {&t.roots, &t.canals, &t.half_canals})
        for (const Poly& p : *set)
            if (!p.empty()) polygons.push_back(&p);
    for (const auto& p : t.occlusal_faces) polygons.push_back(&p);
    for (const auto& p : t.side_faces) polygons.push_back(&p);
    for (const Poly* p : polygons) {
        if (p->size() < 4 || !(p->front() == p->back())) c.fail(t, "an outline is not closed");
        for (Pt q : *p)
            if (!in_rect(r, q)) c.fail(t, "a point lies outside the rectangle");
    }
    for (const Poly* p : {&t.hook_arm_a, &t.hook_arm_b})
        for (Pt q : *p)
            if (!in_rect(r, q)) c.fail(t, "a clasp arm leaves the rectangle");
    for (const Lines* lines : {&t.side_lines, &t.occlusal_lines}) {
        if (lines->size() > 12) c.fail(t, "a line list has more than 12 lines");
        for (const Poly& p : *lines)
            for (Pt q : p)
                if (!in_rect(r, q)) c.fail(t, "a line leaves the rectangle");
    }
    std::vector<const Poly*> gum{&t.socket_line, &t.gum_line};
    for (const Poly& p : t.gum_ticks) gum.push_back(&p);
    for (const Poly* p : gum)
        for (Pt q : *p)
            if (!in_rect(r, q, 1)) c.fail(t, "a gum line reaches more than one unit beyond the rectangle");

    for (const Poly& face : t.occlusal_faces)
        for (Pt q : face)
            if (!inside_or_on(t.occlusal_outline, q)) c.fail(t, "an occlusal face leaves the occlusal outline");
    for (const Poly& face : t.side_faces)
        for (Pt q : face)
            if (!inside_or_on(t.side_outline, q)) c.fail(t, "a side face leaves the side outline");

    // The mouth pictures are copied by bands: each view must stay in its own.
    const bool upper = upper_jaw(t.quadrant);
    const auto in_band = [](const Poly& p, dentchart::Band b) {
        return std::all_of(p.begin(), p.end(), [&](Pt q) { return q.y >= b.top && q.y < b.bottom; });
    };
    const dentchart::Band side = dentchart::side_band(upper, t.tooth, r.top, r.bottom);
    const dentchart::Band occlusal = dentchart::occlusal_band(upper, t.tooth, r.top, r.bottom);
    bool side_inside = in_band(t.side_outline, side);
    for (const Poly& p : t.roots) side_inside = side_inside && in_band(p, side);
    if (!side_inside) c.fail(t, "the side view reaches out of its band");
    if (!in_band(t.occlusal_outline, occlusal)) c.fail(t, "the occlusal view reaches out of its band");

    int face_bits = 0, root_bits = 0, expected_roots = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            face_bits |= face_hit(t, x, y);
            root_bits |= root_hit(t, x, y);
        }
    for (int i = 0; i < 4; ++i)
        if (!t.roots[i].empty()) expected_roots |= 0x80 << i;
    if (face_bits != 0x3F) c.fail(t, "not every face bit is hit by some point");
    if (root_bits != expected_roots) c.fail(t, "not every root bit is hit by some point");

    for (int i = 0; i < 4; ++i) {
        if (t.roots[i].empty()) continue;
        const Pt m = t.root_marks[i];
        if (!hit(t.roots[i], m.x, m.y)) c.fail(t, "a root mark lies outside its root");
        if (t.half_canals[i].empty()) continue;
        const Pt s = t.screw_anchors[i];
        const auto& outline = dentchart::screw_outline(t.quadrant, t.tooth);
        if (!placed_inside(r, s, outline)) c.fail(t, "a screw post leaves the rectangle");
    }
    if (!placed_inside(r, t.implant_anchor, upper ? dentchart::kUpperImplant[2] : dentchart::kLowerImplant[2]) ||
        !placed_inside(r, t.implant_anchor, upper ? dentchart::kUpperImplant[0] : dentchart::kLowerImplant[0]))
        c.fail(t, "the implant leaves the rectangle");
    bool post_inside = true;
    if (t.tooth <= 4)
        for (const auto& p : upper ? dentchart::kUpperFrontPost : dentchart::kLowerFrontPost)
            post_inside = post_inside && placed_inside(r, t.post_anchor, p);
    else
        for (const auto& p : upper ? dentchart::kUpperMolarPost : dentchart::kLowerMolarPost)
            post_inside = post_inside && placed_inside(r, t.post_anchor, p);
    if (!post_inside) c.fail(t, "the post leaves the rectangle");
}

// ---------------------------------------------------------------------------
// Output: one array of points, one of line-list words and the tooth table.
struct Writer {
    std::vector<Pt> points;
    std::vector<int> lines;
    std::ostringstream table;

    std::string poly(const Poly& p) {
        if (p.empty()) return "{nullptr, 0}";
        const std::size_t at = points.size();
        points.insert(points.end(), p.begin(), p.end());
        return "{kChartPoints + " + std::to_string(at) + ", " + std::to_string(p.size()) + "}";
    }
    std::string points_of(const Poly& p) {
        if (p.empty()) return "nullptr";
        const std::size_t at = points.size();
        points.insert(points.end(), p.begin(), p.end());
        return "kChartPoints + " + std::to_string(at);
    }
    // A chain of polylines: each entry next, count, points; next = 0 on the
    // last one; an empty list is a single entry 0, 0.
    std::string line_list(const Lines& l) {
        const std::size_t at = lines.size();
        if (l.empty()) {
            lines.insert(lines.end(), {0, 0});
        }
        for (std::size_t i = 0; i < l.size(); ++i) {
            const int count = static_cast<int>(l[i].size());
            lines.push_back(i + 1 < l.size() ? count : 0);
            lines.push_back(count);
            for (Pt q : l[i]) lines.insert(lines.end(), {q.x, q.y});
        }
        return "kChartLines + " + std::to_string(at);
    }
    static std::string pt(Pt p) { return "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + "}"; }
    template <std::size_t N>
    std::string polys(const std::array<Poly, N>& a) {
        std::string s = "{";
        for (std::size_t i = 0; i < N; ++i) s += (i ? ", " : "") + poly(a[i]);
        return s + "}";
    }
    static std::string pts(const std::array<Pt, 4>& a) {
        return "{" + pt(a[0]) + ", " + pt(a[1]) + ", " + pt(a[2]) + ", " + pt(a[3]) + "}";
    }

    void tooth(const Tooth& t) {
        const Rect& r = t.rect;
        table << "    {.rect = {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "},\n"
              << "     .occlusalOutline = " << poly(t.occlusal_outline) << ",\n"
              << "     .sideOutline = " << poly(t.side_outline) << ",\n"
              << "     .sideLines = " << line_list(t.side_lines) << ",\n"
              << "     .occlusalLines = " << line_list(t.occlusal_lines) << ",\n"
              << "     .roots = " << polys(t.roots) << ",\n"
              << "     .occlusalFaces = " << polys(t.occlusal_faces) << ",\n"
              << "     .sideFaces = " << polys(t.side_faces) << ",\n"
              << "     .canals = " << polys(t.canals) << ",\n"
              << "     .rootMarks = " << pts(t.root_marks) << ",\n"
              << "     .capOutline = " << poly(t.cap_outline) << ",\n"
              << "     .hookBand = " << poly(t.hook_band) << ",\n"
              << "     .hookArmA = " << points_of(t.hook_arm_a) << ",\n"
              << "     .hookArmB = " << points_of(t.hook_arm_b) << ",\n"
              << "     .implantAnchor = " << pt(t.implant_anchor) << ",\n"
              << "     .postAnchor = " << pt(t.post_anchor) << ",\n"
              << "     .halfCanals = " << polys(t.half_canals) << ",\n"
              << "     .socketLine = " << poly(t.socket_line) << ",\n"
              << "     .gumTicks = " << line_list(t.gum_ticks) << ",\n"
              << "     .gumLine = " << poly(t.gum_line) << ",\n"
              << "     .screwAnchors = " << pts(t.screw_anchors) << "},\n";
    }

    std::string text() const {
        std::ostringstream out;
        out << "// Generated by make_chart_shapes from the tooth shapes; do not edit.\n"
            << "// " << points.size() << " points.\n\n"
            << "inline constexpr POINT kChartPoints[" << points.size() << "] = {\n";
        for (std::size_t i = 0; i < points.size(); ++i)
            out << (i % 8 == 0 ? "    " : " ") << pt(points[i]) << "," << (i % 8 == 7 ? "\n" : "");
        out << "\n};\n\ninline constexpr std::int32_t kChartLines[" << lines.size() << "] = {\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            out << (i % 16 == 0 ? "    " : " ") << lines[i] << "," << (i % 16 == 15 ? "\n" : "");
        out << "\n};\n\ninline constexpr ToothRecord kToothTable[32] = {\n" << table.str() << "};\n";
        return out.str();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chart_shapes <output.inc>\n");
        return 2;
    }
    std::vector<Tooth> teeth;
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) teeth.push_back(build_tooth(q, t));

    Checker checker;
    int arrays = 0;
    for (const Tooth& t : teeth) {
        check_tooth(t, checker);
        arrays += array_count(t);
    }
    if (arrays != 832) {
        std::fprintf(stderr, "make_chart_shapes: %d point arrays in all, not 832\n", arrays);
        ++checker.failures;
    }
    if (checker.failures) return 1;

    Writer w;
    for (const Tooth& t : teeth) w.tooth(t);
    std::ofstream out(argv[1]);
    out << w.text();
    return out ? 0 : 1;
}
