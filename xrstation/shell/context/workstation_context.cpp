/*
 * Creates, fills and frees the one block of memory that the imaging windows share, reached through
 * the global Context. Start-up allocates and locks it, publishes the pointer, fills in names and
 * tables, and only then registers the window classes and builds the palettes. Shutdown runs the
 * dependent steps while the block still exists and clears both globals at the end. The block stays
 * locked in between, which keeps the pointer valid.
 */
#include "workstation_context.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "acquisition.h"
#include "call_log.h"
#include "dibkit/palette_tables.h"
#include "program_state.h"
#include "viewer.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/resources.h"
#include "xrres_ids.h"

HGLOBAL ContextBlock;
WorkstationContext* Context;
HWND ToolWindowParent;

namespace {

bool g_refuse_allocation = false;

template <std::size_t N>
void copy_text(char (&field)[N], const char* text) {
    // strncpy writes no terminator when the text fills the count, so the last byte is set
    // separately and longer text is cut.
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

template <std::size_t N>
void load_text(char (&field)[N], HINSTANCE language, UINT id) {
    // LoadString cuts text to the buffer and returns 0 for a missing string; the field is then
    // made empty.
    if (LoadString(language, id, field, static_cast<int>(N)) <= 0) field[0] = '\0';
}

constexpr RECT kSmallImageFrame{24, 30, 184, 230};
constexpr POINT kLastImagePos[4]{{191, 30}, {278, 30}, {191, 137}, {278, 137}};
constexpr SkinHotSpot kHotSpots[workstation_context::kSkinHotSpots + 1]{
    {141, 314, 611}, {189, 314, 301}, {223, 314, 0},   {257, 314, 0},   {41, 348, 0},
    {73, 348, 306},  {141, 348, 111}, {223, 348, 606}, {141, 378, 303}, {189, 378, 607},
    {223, 378, 0},   {257, 378, 608}, {41, 408, 601},  {73, 408, 602},  {141, 408, 302},
    {223, 408, 609}, {286, 258, 610}, {1, 0, 0}, // the end entry
};
constexpr RECT kSkinFrame{22, 28, 186, 232};
constexpr RECT kLastImageFrames[4]{
    {189, 28, 273, 132}, {276, 28, 361, 132}, {189, 135, 273, 240}, {276, 135, 361, 240}};
constexpr RECT kSkinArea{22, 28, 361, 240};

} // namespace

void RefuseContextAllocation(bool refuse) {
    g_refuse_allocation = refuse;
}

void FillNewContext(WorkstationContext& c, HINSTANCE language, HINSTANCE bitmaps) {
    load_text(c.toothWindowClass, language, IDS_TOOTH_WINDOW_CLASS);
    // The table starts as the identity, each grey value 0 to 255 mapping to itself.
    for (int i = 0; i < 256; ++i) c.displayLut[i] = static_cast<std::uint8_t>(i);
    load_text(c.greyWedgeClass, language, IDS_GREY_WEDGE_CLASS);
    copy_text(c.fileMask, "*");
    copy_text(c.fileExtension, ".TIF");
    load_text(c.text225, language, IDS_IMAGING_TEXT_225);
    load_text(c.text226, language, IDS_IMAGING_TEXT_226);
    load_text(c.text227, language, IDS_IMAGING_TEXT_227);
    load_text(c.text228, language, IDS_IMAGING_TEXT_228);
    load_text(c.text229, language, IDS_IMAGING_TEXT_229);
    load_text(c.text230, language, IDS_IMAGING_TEXT_230);
    load_text(c.paneClass, language, IDS_IMAGE_PANE_CLASS);
    load_text(c.commandBarSection, language, IDS_COMMAND_BAR_SECTION);
    copy_text(c.acquisitionPanelSection, "XACQCMD");
    load_text(c.reliefClass, language, IDS_RELIEF_VIEW_CLASS);
    load_text(c.statusSlotClass, language, IDS_STATUS_SLOT_CLASS);
    load_text(c.toothBrowserSection, language, IDS_TOOTH_BROWSER_SECTION);
    c.viewerLayout = 0;
    c.smallImageFrame = kSmallImageFrame;
    std::memcpy(c.lastImagePos, kLastImagePos, sizeof kLastImagePos);
    // The copied size includes the end entry, so the field must have room for kSkinHotSpots + 1
    // elements.
    std::memcpy(c.skinHotSpots, kHotSpots, sizeof kHotSpots);
    c.monitorLive = 1;
    c.skinFrame = kSkinFrame;
    std::memcpy(c.lastImageFrames, kLastImageFrames, sizeof kLastImageFrames);
    c.skinArea = kSkinArea;
    c.bitmapLibrary = bitmaps;
    copy_text(c.toothPickerClass, kToothPickerClass);
    copy_text(c.radiographSection, "RVG");
    copy_text(c.stillSection, "STV");
    // The field lies at an odd offset: the table is built aligned and copied in.
    std::array<std::int16_t, workstation_context::kGammaSteps> steps{};
    dibkit::build_gamma_step_table(steps);
    std::memcpy(c.gammaSteps, steps.data(), sizeof c.gammaSteps);
}

int InitWorkstationContext() {
    LogCall("InitWorkstationContext"); // a step of the start-up chain
    // A repeated call succeeds without refilling, so values changed since the first call survive.
    if (Context) return 1;
    HGLOBAL block = g_refuse_allocation
                        ? HGLOBAL()
                        : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WorkstationContext));
    if (!block) return 0;
    auto* context = static_cast<WorkstationContext*>(GlobalLock(block));
    if (!context) {
        GlobalFree(block);
        return 0;
    }
    // Both globals are set before the steps below because RegisterWorkstationClasses returns at
    // once without Context. The fill comes before registration because the class names are read
    // from the block.
    ContextBlock = block;
    Context = context;
    // The program module supplies the strings when no language module is loaded.
    FillNewContext(*context, Modules.language ? Modules.language : Modules.program,
                   Modules.bitmaps);
    RegisterWorkstationClasses(1);
    BuildAppPalette();
    BuildPaletteAnimation(0);
    LoadFilterParams();
    LoadDefaultAdjustments();
    return 1;
}

void FreeWorkstationContext() {
    LogCall("FreeWorkstationContext"); // a step of the shutdown
    if (!Context) return;
    // Windows go first: the closing functions do nothing without Context, and Windows refuses to
    // unregister a class while one of its windows exists.
    CloseToolWindows();
    CloseCommandWindows();
    ReleasePatientImages();
    RestoreSystemPalette();
    Context->bitmapLibrary = HINSTANCE();
    // Needs the block as well, since the classes are unregistered by the names stored in it.
    RegisterWorkstationClasses(0);
    SaveFilterParams();
    GlobalUnlock(ContextBlock);
    GlobalFree(ContextBlock);
    ContextBlock = HGLOBAL();
    // Cleared so that later calls see no block and a new InitWorkstationContext can allocate
    // again.
    Context = nullptr;
}
