// The cost of drawings on a radiograph. A 1,024 x 768 pane fitting a
// 1,600 x 1,200 radiograph at 32 bits is repainted with 200 drawings of
// every kind (one a stroke of 5,000 points) and without any; the drawings
// should add at most 30 %. Saving them (the whole radiograph file rewritten)
// is set beside reading the image back and writing the file with the
// radiograph library, which is all the save needs: within 1.1 times.
// Turning an implant of the second built-in model by its grip (each move's
// turn and the redraw of its old and new areas) is set beside repainting
// the same areas without the implant: within 1.5 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_saving.h"
#include "annotation_state.h"
#include "bench_scene.h"
#include "image_pane.h"
#include "implant_models.h"
#include "implant_object.h"
#include "implant_placing.h"
#include "pane_geometry.h"
#include "plane_geometry.h"
#include "pane_props.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "seconds_collector.h"
#include "synthetic_radiographs.h"
#include "win/dialog.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kImageWidth = 1600, kImageHeight = 1200;
constexpr int kPaneWidth = 1024, kPaneHeight = 768;
constexpr int kPaletteAnnotationsBox = 320;

HWND g_viewer{}, g_pane{}, g_palette{};
HGLOBAL g_list{};
HGLOBAL g_drawings{};

void add_drawings(RadioInfo& r) {
    const int kinds[] = {annotation::kStroke, annotation::kLine,    annotation::kText,
                         annotation::kRectangle, annotation::kEllipse, annotation::kSymbol};
    for (int i = 0; i < 200; ++i) {
        const int kind = kinds[i % 6];
        const int x = 40 + (i * 97) % 1400, y = 40 + (i * 61) % 1000;
        AnnotationTools.tool = kind;
        AnnotationTools.colour = i % 16;
        AnnotationTools.pen_width = 1 + 2 * (i % 3);
        switch (kind) {
        case annotation::kStroke: {
            AddAnnotationObject(r);
            const int points = i == 0 ? 5000 : 40;
            for (int p = 0; p < points; ++p)
                AppendAnnotationPoint(r, 20 + (p * 3) % 1500,
                                      600 + int(400 * std::sin(p / 60.0)) % 580);
            break;
        }
        case annotation::kLine:
            AddAnnotationObject(r);
            AppendAnnotationPoint(r, x, y);
            AppendAnnotationPoint(r, x + 120, y + 50);
            break;
        case annotation::kText:
            AddTextString("Carie distale", x, y, r);
            break;
        case annotation::kSymbol:
            AddSymbolObject(223 + i % 26, x, y, 32, 32, r);
            break;
        default:
            AddBoxObject(x, y, x + 90, y + 60, r);
            break;
        }
    }
}

void open_pane() {
    StartBenchWorkstation(32);
    WNDCLASS wc{};
    wc.lpfnWndProc = ImagePaneProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "BenchPane";
    RegisterClass(&wc);
    // The viewer's single pane (item 200), which the save takes as the active one.
    g_viewer = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kPaneWidth,
                              kPaneHeight, HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
    g_pane = CreateWindowEx(0, "BenchPane", "", WS_CHILD | WS_VISIBLE, 0, 0, kPaneWidth,
                            kPaneHeight, g_viewer, HMENU(200), GetModuleHandle(nullptr), nullptr);
    Context->viewerWindow = g_viewer;
    // The tools palette's box that shows the drawings, checked.
    g_palette = CreateWindowEx(0, "STATIC", "", WS_POPUP, 1200, 0, 50, 50, HWND(), HMENU(),
                               GetModuleHandle(nullptr), nullptr);
    CreateWindowEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, g_palette,
                   HMENU(kPaletteAnnotationsBox), GetModuleHandle(nullptr), nullptr);
    CheckDlgButton(g_palette, kPaletteAnnotationsBox, BST_CHECKED);
    Context->paletteWindow = g_palette;
    Context->fitToPane = 1;
    g_list = MakeWavyRecordList(kImageWidth, kImageHeight);
    RadioInfo* r = radio_records::LockRecord(g_list, 0);
    add_drawings(*r);
    g_drawings = HGLOBAL(r->annotations);
    r->annotations = 0;
    GlobalUnlock(g_list);
    SetPaneRecord(g_pane, g_list, 0);
    ActivatePane(g_pane);
    CreateScreenSymbolFont();
    UpdateWindow(g_pane);
}

void set_drawings(HGLOBAL list) {
    RadioInfo* r = radio_records::LockRecord(g_list, 0);
    r->annotations = static_cast<std::uint32_t>(list);
    GlobalUnlock(g_list);
}

void repaint(benchmark::State& state, bool drawings) {
    set_drawings(drawings ? g_drawings : HGLOBAL());
    for (auto _ : state) {
        InvalidateRect(g_pane, nullptr, FALSE);
        UpdateWindow(g_pane);
        benchmark::ClobberMemory();
    }
    set_drawings(HGLOBAL());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A stored radiograph of the pane's size with the drawings, on drive C:.
constexpr char kFile[] = "C:\\ANNOTBENCH\\R0000001.TIF";

void store_radiograph() {
    synthetic_radiographs::BenchFolder("ANNOTBENCH");
    std::strcpy(Context->patientXrayFolder, "C:\\ANNOTBENCH\\");
    std::strcpy(Context->fileExtension, ".TIF");
    RadioInfo* r = radio_records::LockRecord(g_list, 0);
    r->kind = radio_info::kKindIntraOral;
    std::memcpy(r->base_name, "R0000001", 8);
    std::memcpy(r->date, "05/03/2021", 10);
    r->width = kImageWidth;
    r->height = kImageHeight;
    HGLOBAL info = GlobalAlloc(GHND, radio_info::kSize);
    std::memcpy(GlobalLock(info), r, radio_info::kSize);
    GlobalUnlock(info);
    TIFFSaveMainRadio(kFile, info, HGLOBAL(r->working_image));
    GlobalFree(info);
    GlobalUnlock(g_list);
}

void save_annotations(benchmark::State& state) {
    set_drawings(g_drawings);
    for (auto _ : state) {
        AnnotationTools.modified = 1;
        if (!SaveAnnotations()) state.SkipWithError("the save failed");
    }
    set_drawings(HGLOBAL());
}

void read_and_write(benchmark::State& state) {
    set_drawings(g_drawings);
    HGLOBAL info = GlobalAlloc(GHND, radio_info::kSize);
    std::memcpy(GlobalLock(info), radio_records::LockRecord(g_list, 0), radio_info::kSize);
    GlobalUnlock(g_list);
    GlobalUnlock(info);
    for (auto _ : state) {
        HGLOBAL image = TIFFReadToDIB(kFile);
        if (!image || !TIFFSaveMainRadio(kFile, info, image)) state.SkipWithError("no file");
        GlobalFree(image);
    }
    GlobalFree(info);
    set_drawings(HGLOBAL());
}

// An upright implant of the second built-in model (3.5 x 12.0 mm on a
// radiograph of 40.0 x 30.0 mm) at the image's centre, alone in a list.
HGLOBAL implant_list(ImplantBytes* made) {
    ImplantBytes state;
    if (!MakeImplantState(1, RGB(255, 255, 0), kImageWidth / 2, kImageHeight / 2, 35, 120, kImageWidth,
                          kImageHeight, 400, 300, &state))
        return HGLOBAL();
    HGLOBAL object = GlobalAlloc(GHND, 18 + state.size());
    auto* o = static_cast<std::uint8_t*>(GlobalLock(object));
    const AnnotationHeader h{std::uint32_t(18 + state.size()), annotation::kImplant, 1, 0, RGB(255, 255, 0), 0};
    std::memcpy(o, &h, sizeof h);
    std::memcpy(o + 18, state.data(), state.size());
    GlobalUnlock(object);
    HGLOBAL list = GlobalAlloc(GHND, 8);
    auto* l = static_cast<std::uint32_t*>(GlobalLock(list));
    l[0] = 1;
    l[1] = static_cast<std::uint32_t>(object);
    GlobalUnlock(list);
    *made = state;
    return list;
}

// The cursor's places round the implant's centre, in the image.
POINT cursor_at(int step) {
    const double a = step * 0.05;
    return POINT{LONG(kImageWidth / 2 + 300 * std::sin(a)), LONG(kImageHeight / 2 + 300 * std::cos(a))};
}

constexpr int kSteps = 126; // about a whole turn

// The window areas the drag redraws at each step: the outline's bounds
// widened by the pen and 2 pixels.
std::vector<RECT> turn_areas(const ImplantBytes& upright) {
    std::vector<RECT> areas;
    ImplantBytes state = upright;
    for (int i = 0; i < kSteps; ++i) {
        ImplantState s;
        ReadImplantState(state, &s);
        const POINT p = cursor_at(i);
        s.angle = GetVectorAngle(s.centre_x, s.centre_y, p.x, p.y);
        WriteImplantState(state, s);
        RotateImplant(&state);
        RECT r;
        GetImplantBounds(state, &r);
        ImageToWindowRect(g_pane, kImageWidth, kImageHeight, &r);
        InflateRect(&r, 3, 3);
        areas.push_back(r);
    }
    return areas;
}

void turn_implant(benchmark::State& state, bool with_implant) {
    ImplantBytes upright;
    HGLOBAL list = implant_list(&upright);
    if (!list) {
        state.SkipWithError("no implant");
        return;
    }
    const std::vector<RECT> areas = turn_areas(upright);
    set_drawings(with_implant ? list : HGLOBAL());
    UpdateWindow(g_pane);
    int step = 0;
    if (with_implant) {
        // The grip taken: the implant's lower third, below its centre.
        POINT grip{kImageWidth / 2, kImageHeight / 2 + 200};
        if (!BeginImplantDrag(g_pane, 0, grip.x, grip.y, 1)) state.SkipWithError("no grip");
    }
    for (auto _ : state) {
        const int i = step++ % kSteps;
        if (with_implant) {
            const POINT p = cursor_at(i);
            DragImplant(g_pane, 0, p.x, p.y);
        } else {
            InvalidateRect(g_pane, &areas[std::size_t((i + kSteps - 1) % kSteps)], TRUE);
            InvalidateRect(g_pane, &areas[std::size_t(i)], TRUE);
            UpdateWindow(g_pane);
        }
        benchmark::ClobberMemory();
    }
    EndImplantDrag();
    set_drawings(HGLOBAL());
    FreeAnnotationList(list);
    state.counters["moves"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void print_ratio(const std::map<std::string, double>& s, const char* what, const char* base,
                 double goal) {
    const auto a = s.find(what), b = s.find(base);
    if (a == s.end() || b == s.end() || b->second <= 0) return;
    const double ratio = a->second / b->second;
    std::printf("%-28s %-28s %8.3f  (goal at most %.2f: %s)\n", what, base, ratio, goal,
                ratio <= goal ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    synthetic_radiographs::DriveC();
    open_pane();
    store_radiograph();
    RegisterTimed("repaint_plain", [](benchmark::State& s) { repaint(s, false); });
    RegisterTimed("repaint_200_drawings", [](benchmark::State& s) { repaint(s, true); });
    RegisterTimed("save_annotations", save_annotations);
    RegisterTimed("read_and_write_file", read_and_write);
    LoadImplantModels();
    RegisterTimed("turn_implant", [](benchmark::State& s) { turn_implant(s, true); });
    RegisterTimed("repaint_turn_areas", [](benchmark::State& s) { turn_implant(s, false); });
    SecondsCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    print_ratio(collector.seconds, "repaint_200_drawings", "repaint_plain", 1.30);
    print_ratio(collector.seconds, "save_annotations", "read_and_write_file", 1.10);
    print_ratio(collector.seconds, "turn_implant", "repaint_turn_areas", 1.50);
    benchmark::Shutdown();
    DestroyWindow(g_viewer);
    DestroyWindow(g_palette);
    FreeAnnotationList(g_drawings);
    FreeImplantModels();
    return 0;
}
