// Painting the whole chart, as the mouth window does at every click: the
// background and 32 teeth with a few elements each (the tooth, two filled
// faces, a canal). Beside it the floor: the same polygons and polylines
// drawn with Polygon and Polyline alone on the same DC. The third
// benchmark runs both in turn and reports their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_surface.h"
#include "chart_mapping.h"
#include "tooth_record.h"
#include "tooth_state.h"
#include "win/gdi.h"

namespace {

using namespace dentchart;

using dentchart_bench::kHeight;
using dentchart_bench::kWidth;
using dentchart_bench::Surface;

void paint_chart(HDC dc) {
    // The schematic chart's background (the library's own is the gums
    // picture above 8 bits per pixel).
    const RECT chart{0, 0, 587, 319};
    FillRect(dc, &chart, GetSysColorBrush(COLOR_BTNFACE));
    for (int q = 0; q < 4; ++q)
        for (int t = 0; t < 8; ++t) {
            ElementRequest r;
            r.quadrant = q;
            r.tooth = t;
            r.colour = RGB(250, 248, 236);
            draw_tooth_state_element(dc, r);
            r.state = kStateFaces;
            r.detail = kFaceBiting | kFaceMesial;
            r.colour = RGB(200, 30, 30);
            draw_tooth_state_element(dc, r);
            r.state = kStateCanal;
            r.detail = kRoot1;
            draw_tooth_state_element(dc, r);
        }
}

// The same figures as plain GDI calls, gathered once.
struct Figures {
    std::vector<std::vector<POINT>> polygons, polylines;
    Figures() {
        auto polygon = [&](const PolyRef& p) {
            if (p.present()) polygons.emplace_back(p.points, p.points + p.count);
        };
        auto lines = [&](LineList l) {
            for_each_line(l, [&](std::span<const POINT> line) { polylines.emplace_back(line.begin(), line.end()); });
        };
        for (int q = 0; q < 4; ++q)
            for (int t = 0; t < 8; ++t) {
                const ToothRecord& r = tooth_record(q, t);
                polygon(r.sideOutline);
                lines(r.sideLines);
                polygon(r.occlusalOutline);
                lines(r.occlusalLines);
                for (int i : {2, 3, 0, 1}) polygon(r.roots[i]);
                lines(r.gumTicks);
                polygon(r.occlusalFaces[0]);
                polygon(r.sideFaces[1]);
                polygon(r.occlusalFaces[1]);
                polygon(r.sideFaces[0]);
                polygon(r.canals[0]);
            }
    }
};

void paint_floor(HDC dc, const Figures& f, HBRUSH brush) {
    const RECT chart{0, 0, 587, 319};
    FillRect(dc, &chart, brush);
    HGDIOBJ old = SelectObject(dc, brush);
    for (const auto& p : f.polygons) Polygon(dc, p.data(), static_cast<int>(p.size()));
    for (const auto& p : f.polylines) Polyline(dc, p.data(), static_cast<int>(p.size()));
    SelectObject(dc, old);
}

void BM_PaintWholeChart(benchmark::State& state) {
    Surface s;
    for (auto _ : state) paint_chart(s.dc);
}
BENCHMARK(BM_PaintWholeChart)->Unit(benchmark::kMicrosecond);

void BM_PolygonFloor(benchmark::State& state) {
    Surface s;
    const Figures figures;
    HBRUSH brush = CreateSolidBrush(RGB(250, 248, 236));
    for (auto _ : state) paint_floor(s.dc, figures, brush);
    DeleteObject(brush);
    state.counters["polygons"] = static_cast<double>(figures.polygons.size());
    state.counters["polylines"] = static_cast<double>(figures.polylines.size());
}
BENCHMARK(BM_PolygonFloor)->Unit(benchmark::kMicrosecond);

void BM_ChartOverFloor(benchmark::State& state) {
    Surface s;
    const Figures figures;
    HBRUSH brush = CreateSolidBrush(RGB(250, 248, 236));
    using Clock = std::chrono::steady_clock;
    Clock::duration chart{}, floor{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        paint_chart(s.dc);
        const auto t1 = Clock::now();
        paint_floor(s.dc, figures, brush);
        floor += Clock::now() - t1;
        chart += t1 - t0;
    }
    DeleteObject(brush);
    state.counters["ratio"] = static_cast<double>(chart.count()) / static_cast<double>(floor.count());
}
BENCHMARK(BM_ChartOverFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
