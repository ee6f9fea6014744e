// The library's controls beside the platform's in the same run:
// - a dialog of 40 skinned controls (10 each of BOUTON, STATIQUE, SAISIE and
//   ZWCOMBO) painted, beside the same dialog made of BUTTON, STATIC, EDIT
//   and COMBOBOX; counter "x_platform" is the ratio of their times;
// - 60 characters typed into a SAISIE, each painted, beside the same into an
//   EDIT; counter "x_EDIT".
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string_view>

#include "aspects.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window classes that fill the same four roles, so that one function can build either dialog.
struct Kinds {
    const char* button;
    const char* label;
    const char* edit;
    const char* combo;
};
constexpr Kinds kLibrary{"BOUTON", "STATIQUE", "Saisie", "ZWCOMBO"};
constexpr Kinds kPlatform{"Button", "Static", "Edit", "ComboBox"};

// Time of ours over time of the platform's, in the same run.
double Ratio(Clock::duration ours, Clock::duration theirs) {
    // A platform total of zero gives 0 instead of a division by zero.
    return theirs.count() ? static_cast<double>(ours.count()) / static_cast<double>(theirs.count())
                          : 0;
}

void SkinsOn() {
    GetModuleHandle("uikit32.dll");
    using namespace uikit32;
    BackgroundsOn = 1;
    AspectGlobalFond = AspectGlobalBouton = AspectGlobalSaisie = 1;
    // One row for each global record to set. Only the button and field rows are rounded, and the
    // loop below gives all three a frame.
    struct Look {
        AspectKind kind;
        int type;
        COLORREF c1, c2;
        int rounded, transparent;
    } looks[] = {
        {AspectKind::Fond, kAspectHGradient, RGB(20, 40, 120), RGB(230, 240, 255), 0, 0},
        {AspectKind::Bouton, kAspectVGradient, RGB(255, 255, 255), RGB(64, 128, 192), 1, 0},
        {AspectKind::Saisie, kAspectVGradient, RGB(255, 255, 255), RGB(192, 224, 240), 1, 0}};
    for (const Look& l : looks) {
        AspectRecord& r = GlobalAspect(l.kind);
        r.type = l.type;
        r.color1 = l.c1;
        r.color2 = l.c2;
        r.rounded = l.rounded;
        r.transparent = l.transparent;
        r.frame = 1;
    }
}

HWND MakeBoard(const Kinds& k) {
    // Both dialogs use this same parent class and style, so its background costs each side the
    // same and the ratio differs by the children alone.
    HWND board = CreateWindowEx(0, "STATIQUE", "", WS_POPUP | WS_VISIBLE | 0x44, 0, 0, 640, 400,
                                nullptr, nullptr, nullptr, nullptr);
    const std::array<const char*, 4> classes = {k.button, k.label, k.edit, k.combo};
    for (int i = 0; i < 40; ++i) {
        const int kind = i % 4;
        // Each kind fills one row of ten columns. For i = 13 the kind is 1 and the column 3, which
        // puts the control at x = 194, y = 68.
        const int x = 8 + (i / 4) * 62, y = 8 + kind * 60;
        LONG style = WS_CHILD | WS_VISIBLE;
        int height = 24;
        // This compares pointers, not text: it holds when the board was built from kLibrary, whose
        // label pointer was copied into the array. The platform's label gets no extra style.
        if (kind == 1) style |= (classes[1] == kLibrary.label) ? 0x55 : 0;
        if (kind == 3) {
            style |= CBS_DROPDOWN | CBS_HASSTRINGS | WS_VSCROLL;
            // For a drop-down combo box the height given at creation includes the opened list, so
            // 24 would leave it no room.
            height = 120;
        }
        HWND c = CreateWindowEx(0, classes[static_cast<std::size_t>(kind)], "Texte 12", style, x, y,
                                58, height, board, HMENU(static_cast<std::uint32_t>(100 + i)),
                                nullptr, nullptr);
        if (kind == 3)
            for (const char* item : {"Lyon", "Nantes", "Paris"})
                SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    return board;
}

// RDW_UPDATENOW has the painting done before the call returns; without it the clock could stop
// while the paint messages were still waiting.
void PaintBoard(HWND board) {
    RedrawWindow(board, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void BM_SkinnedDialogOf40(benchmark::State& state) {
    SkinsOn();
    HWND ours = MakeBoard(kLibrary), theirs = MakeBoard(kPlatform);
    Clock::duration library{}, platform{};
    // The two boards are painted in turn within each iteration, so that a change in the machine's
    // load touches both totals alike.
    for (auto _ : state) {
        auto t0 = Clock::now();
        PaintBoard(ours);
        auto t1 = Clock::now();
        PaintBoard(theirs);
        auto t2 = Clock::now();
        library += t1 - t0;
        platform += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["x_platform"] = Ratio(library, platform);
    DestroyWindow(ours);
    DestroyWindow(theirs);
}

constexpr std::string_view kSixty = "Jean-Pierre Dupont, 12 rue des Lilas, 44000 Nantes, France!!";
// Keeps the text at the length that the names here promise if someone edits it.
static_assert(kSixty.size() == 60);

// Emptying the field first gives each iteration the same start; that cost falls within the timed
// part on both sides. UpdateWindow after each character forces a paint for it, where otherwise
// several changes could merge into one. The cast keeps a character above 127 from being
// sign-extended.
void TypeSixty(HWND field) {
    SetWindowText(field, "");
    for (char c : kSixty) {
        SendMessage(field, WM_CHAR, static_cast<unsigned char>(c), 1);
        UpdateWindow(field);
    }
}

void BM_TypeSixtyCharacters(benchmark::State& state) {
    SkinsOn();
    HWND dialog = CreateWindowEx(0, "STATIQUE", "", WS_POPUP | WS_VISIBLE | 0x44, 0, 0, 640, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND saisie = CreateWindowEx(0, "Saisie", "", WS_CHILD | WS_VISIBLE, 8, 8, 600, 24, dialog,
                                 HMENU(1), nullptr, nullptr);
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 40, 600, 24,
                               dialog, HMENU(2), nullptr, nullptr);
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        // Each focus change happens outside the timed spans: before t0 for the library's field,
        // and between t1 and t2 for the platform's.
        SetFocus(saisie);
        auto t0 = Clock::now();
        TypeSixty(saisie);
        auto t1 = Clock::now();
        SetFocus(edit);
        auto t2 = Clock::now();
        TypeSixty(edit);
        auto t3 = Clock::now();
        ours += t1 - t0;
        theirs += t3 - t2;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["x_EDIT"] = Ratio(ours, theirs);
    // Destroying the parent destroys both fields with it.
    DestroyWindow(dialog);
}

// Needed because the loop reports its own time through SetIterationTime, which covers the
// library's half only.
BENCHMARK(BM_SkinnedDialogOf40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeSixtyCharacters)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
