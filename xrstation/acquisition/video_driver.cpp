// Choosing, loading and binding the capture library, and the wrappers of
// its entries that need nothing of the camera window's surroundings. The
// library's calls may let messages run (its camera window's own, a show
// that activates windows); one of them may end the program and so unload
// the library: every call holds a DriverCall, so that the library is
// unbound at once but freed only when the outermost call has returned.
#include <array>
#include <cstdio>

#include "acquisition_config.h"
#include "call_log.h"
#include "program_library.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "video_binding.h"
#include "video_driver.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"

// Set by BindVideoDriver only once a card has answered its probe, and cleared before the library
// is given up, so a non-null handle means that a card is bound. VideoCardType has a meaning only
// while this handle is set: its reset value 0 is also the number of card 0.
HINSTANCE CaptureModule{};
std::int16_t VideoCardType = 0;
int VideoTriggerOn = 0;
int VideoLive = 0;
int VideoEnabled = 1;

namespace {

// Indexed by the value of VideoSlot. A null entry means that no library is bound or that the bound
// one lacks the entry; the wrappers below test for null before they call.
std::array<void*, kVideoSlotCount> g_slots{};

// Slots every card binds, then those of card 0 alone, in lookup order.
constexpr VideoSlot kCommonSlots[] = {
    VideoSlot::Release,      VideoSlot::OpenWindow, VideoSlot::DestroyWindow,
    VideoSlot::PollTrigger,  VideoSlot::ExportRaw,  VideoSlot::Unused8,
    VideoSlot::Show,         VideoSlot::SetLive,    VideoSlot::ExportPacked,
    VideoSlot::TakeStill,    VideoSlot::ImportRaw,  VideoSlot::ImportRawImage,
    VideoSlot::CaptureWindow};
constexpr VideoSlot kCardZeroSlots[] = {VideoSlot::CardRelease, VideoSlot::RegisterWindow,
                                        VideoSlot::UnregisterWindow, VideoSlot::Unused15,
                                        VideoSlot::Unused17};

// MAKEINTRESOURCE puts the ordinal where GetProcAddress expects a name, which is how it is told to
// search by number. An ordinal the library does not export gives null.
void* lookup(HINSTANCE library, int ordinal) {
    return reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
}

// The same index addresses the slots and kVideoSlotOrdinals, so the ordinal table must keep the
// order of VideoSlot.
void bind_slot(HINSTANCE library, VideoSlot slot) {
    const int index = static_cast<int>(slot);
    g_slots[index] = lookup(library, kVideoSlotOrdinals[index]);
}

// Nothing checks that Proc suits the slot: the caller must pair the two correctly, or the call
// goes out with the wrong signature. An unbound slot stays null through the cast.
template <typename Proc>
Proc entry(VideoSlot slot) {
    return reinterpret_cast<Proc>(g_slots[static_cast<int>(slot)]);
}

// A stored number outside the known cards falls back to card 0, so that LoadVideoDriver can start
// its round from a valid index.
int starting_card() {
    const int card = ReadSettingInt(kVideoSection, "Card");
    return card >= 0 && card < kVideoCardCount ? card : 0;
}

} // namespace

LPCSTR VideoCardFileName(int card) {
    switch (card) {
    case 0:
        return "ZWSTV32.DLL";
    case 1:
        return "camcapture.DLL";
    case 2:
        return "ZWMIL32.DLL";
    case 3:
        return "ZVBMCI32.DLL";
    default:
        return nullptr;
    }
}

void* VideoSlotEntry(VideoSlot slot) {
    return g_slots[static_cast<int>(slot)];
}

void ClearVideoSlots() {
    g_slots.fill(nullptr);
}

// The globals are emptied before the library is handed over for freeing. A wrapper reached through
// a message while an outer call is still under way then finds null slots and does nothing.
void UnloadVideoDriver() {
    const HINSTANCE library = CaptureModule;
    CaptureModule = HINSTANCE();
    ClearVideoSlots();
    FreeLibraryAfterCalls(library);
}

// Expects that no library is bound: the old handle is overwritten here, not freed, which is why
// LoadVideoDriver calls UnloadVideoDriver first. On failure the handle is null, the slots are
// empty and the card type is 0.
bool BindVideoDriver(HWND owner, int card) {
    VideoCardType = 0;
    CaptureModule = HINSTANCE();
    ClearVideoSlots();
    LPCSTR name = VideoCardFileName(card);
    if (!name || !IsInProgramFolder(name)) return false;
    HINSTANCE library = LoadProgramLibrary(name);
    if (!library) return false;
    // The probe is looked up directly instead of through its slot, so the slots stay empty until
    // the card has answered. Messages that run during the probe find nothing bound.
    auto probe = reinterpret_cast<video_driver::ProbeProc>(lookup(library, 2));
    bool present = false;
    // A library without the probe entry counts as an absent card. The block ends the DriverCall
    // before the library may be given up below.
    if (probe) {
        DriverCall under_way;
        present = probe(owner) != 0;
    }
    if (!present) {
        FreeLibraryAfterCalls(library);
        return false;
    }
    CaptureModule = library;
    g_slots[static_cast<int>(VideoSlot::Probe)] = reinterpret_cast<void*>(probe);
    for (VideoSlot slot : kCommonSlots) bind_slot(library, slot);
    // For the other cards these slots stay null, so VideoCardRelease does nothing and the two
    // window registration wrappers return 0.
    if (card == 0)
        for (VideoSlot slot : kCardZeroSlots) bind_slot(library, slot);
    VideoCardType = static_cast<std::int16_t>(card);
    return true;
}

// Tries the card from the settings first and then the others in a ring, stopping at the first that
// binds. With four cards and a start of 2 the order is 2, 3, 0, 1.
bool LoadVideoDriver(HWND owner) {
    LogCall("LoadVideoDriver"); // a step of the start-up
    const int start = starting_card();
    VideoTriggerOn = 0;
    VideoCardType0 = 0;
    UnloadVideoDriver();
    for (int i = 0; i < kVideoCardCount; ++i) {
        const int card = (start + i) % kVideoCardCount;
        const bool ok = BindVideoDriver(owner, card);
        // Each attempt at card 0 or 1 rewrites the flags, and the loop ends at the first success.
        // So VideoTriggerOn ends as 1 only when card 0 or 1 is bound, and VideoCardType0 only for
        // card 0.
        if (card == 0) VideoTriggerOn = VideoCardType0 = ok ? 1 : 0;
        if (card == 1) VideoTriggerOn = ok ? 1 : 0;
        if (!CaptureModule) continue;
        // Another card than the configured one answered: it is stored, so that the next start
        // tries it first. One digit is enough as long as card numbers stay below 10.
        if (card != start) {
            const char digit[2] = {static_cast<char>('0' + card), 0};
            WriteSetting(kVideoSection, "Card", digit);
        }
        return true;
    }
    return false;
}

// The -1 keeps "no library" apart from card 0, which VideoCardType alone cannot do.
int CaptureCardType() {
    return CaptureModule ? VideoCardType : -1;
}

int CloseVideoDriver(HWND window) {
    LogCall("CloseVideoDriver"); // a step of the shutdown
    // Both entries are fetched before the first call, because messages run by destroy may clear
    // the slots. The DriverCall keeps the library loaded, so the fetched release pointer stays
    // valid.
    auto destroy = entry<video_driver::DestroyDialogProc>(VideoSlot::DestroyWindow);
    auto release = entry<video_driver::ReleaseProc>(VideoSlot::Release);
    if (destroy && release) {
        DriverCall under_way;
        destroy(static_cast<int>(window));
        release(static_cast<int>(window));
    }
    UnloadVideoDriver();
    return 1;
}

int DestroyVideoWindow(HWND window) {
    if (auto destroy = entry<video_driver::DestroyDialogProc>(VideoSlot::DestroyWindow)) {
        DriverCall under_way;
        destroy(static_cast<int>(window));
    }
    return 1;
}

// Null without a bound library; the video panel takes a null result to mean that there is no
// camera.
HWND GetVideoWindow() {
    if (auto window = entry<video_driver::CaptureDialogProc>(VideoSlot::CaptureWindow)) {
        DriverCall under_way;
        return window();
    }
    return HWND();
}

int PollVideoTrigger() {
    if (auto poll = entry<video_driver::PollPedalProc>(VideoSlot::PollTrigger)) {
        DriverCall under_way;
        // Only the low 16 bits of the answer count, and they are sign-extended: 0xFFFF comes back
        // as -1.
        return static_cast<std::int16_t>(poll());
    }
    return 0;
}

// Either size pointer may be null. Without an image, or when it cannot be locked, the sizes are
// left untouched, so a caller that reads them must set them beforehand. The handle is passed on to
// the caller and not freed here.
HGLOBAL GetVideoFrame(WORD* width, WORD* height) {
    auto export_packed = entry<video_driver::ExportPackedProc>(VideoSlot::ExportPacked);
    if (!export_packed) return HGLOBAL();
    HGLOBAL image;
    {
        DriverCall under_way;
        image = export_packed();
    }
    if (!image) return image;
    if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image))) {
        if (width) *width = static_cast<WORD>(header->biWidth);
        if (height) *height = static_cast<WORD>(header->biHeight);
        GlobalUnlock(image);
    }
    return image;
}

void VideoCardRelease(int flag) {
    if (auto release = entry<video_driver::CardReleaseProc>(VideoSlot::CardRelease)) {
        DriverCall under_way;
        release(flag);
    }
}

// The 0 returned without the entry is what a caller gets with any card but card 0.
int VideoRegisterWindow(HWND window, int flag) {
    if (auto announce = entry<video_driver::RegisterWindowProc>(VideoSlot::RegisterWindow)) {
        DriverCall under_way;
        return announce(window, flag);
    }
    return 0;
}

int VideoUnregisterWindow(HWND window) {
    if (auto withdraw = entry<video_driver::UnregisterWindowProc>(VideoSlot::UnregisterWindow)) {
        DriverCall under_way;
        return withdraw(window);
    }
    return 0;
}
