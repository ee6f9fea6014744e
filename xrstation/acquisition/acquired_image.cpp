/*
 * Readies an acquired bitmap for storing and works out the choices that go with it.
 * TakeAcquiredImage settles which bitmap is meant, turns and mirrors it, and leaves its handle,
 * size and level in the workstation context. The record kind comes from the same context's
 * extra-oral flag and, failing that, from the device globals. The jaw settings yield a half turn
 * and a mirror in the form TakeAcquiredImage takes as arguments, so they have to be worked out
 * before it is called.
 */
#include "acquired_image.h"

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "dibkit/dib_toolkit.h"
#include "new_radiograph.h"
#include "radio_info.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "workstation_context.h"

namespace {

constexpr char kRadios[] = "Radios";
constexpr BYTE kLevelBase = 128;
constexpr int kCaptureCardOfStills = 4;

// The text read only shows whether the key is there; the value comes from the second read. A
// stored 0 therefore switches off even a setting whose when_missing is true.
bool setting_on(const char* key, bool when_missing) {
    char text[16] = "";
    if (!ReadSettingString(kRadios, key, text, sizeof text)) return when_missing;
    return ReadSettingInt(kRadios, key) != 0;
}

std::int16_t dib_side(LONG pixels) {
    return static_cast<std::int16_t>(pixels);
}

} // namespace

int TakeAcquiredImage(int orientation, int halfTurn, int mirror, HGLOBAL dib) {
    if (!Context) return 1;
    WorkstationContext& c = *Context;
    if (!dib) dib = DrvGetRVGBufferHandle();
    if (!dib) dib = c.acquiredDib;
    const bool extra_oral = c.acquiredExtraOral != 0;
    if (dib) {
        if (halfTurn && !extra_oral) RotateDibHalf(dib);
        if (mirror) MirrorDib(dib);
    }
    c.acquiredDib = dib;
    c.acquiredWidth = dib_side(GetDibWidth(dib));
    c.acquiredHeight = dib_side(GetDibHeight(dib));
    const bool wide = c.acquiredWidth > c.acquiredHeight;
    const bool high = c.acquiredHeight > c.acquiredWidth;
    if (dib && !extra_oral &&
        ((orientation == kOrientationPortrait && wide) ||
         (orientation == kOrientationLandscape && high))) {
        // The turn yields a separate block, so the old one is freed and the sides are swapped:
        // 1200 x 900 with portrait asked becomes 900 x 1200. If the turn fails, the old bitmap and
        // its sizes stay. A square image is neither wide nor high and is not turned.
        if (HGLOBAL turned = RotateDibCounterClockwise(dib)) {
            GlobalFree(dib);
            c.acquiredDib = turned;
            const std::int16_t width = c.acquiredWidth;
            c.acquiredWidth = c.acquiredHeight;
            c.acquiredHeight = width;
        }
    }
    // Starting at the base makes levelByte 0 if the call leaves the level alone. The difference
    // wraps to a byte: 130 gives 2, 127 gives 255.
    BYTE level = kLevelBase;
    DrvGetImageLevel(&level);
    c.levelByte = static_cast<std::uint8_t>(level - kLevelBase);
    return 1;
}

int AcquiredImageKind() {
    if (Context && Context->acquiredExtraOral) return radio_info::kKindPanoramic;
    switch (SensorType) {
    case 1:
    case 2:
    case 3:
        if (CaptureCard == kCaptureCardOfStills) return radio_info::kKindIntraOral;
        if (SensorType == 2 && Context && Context->sensorOption == 1)
            return radio_info::kKindOtherWidth;
        return radio_info::kKindWidth160;
    case 4:
    case 5:
        return radio_info::kKindOtherWidth;
    case 6:
        return radio_info::kKindWidth512;
    default:
        return radio_info::kKindIntraOral;
    }
}

JawTurns JawTurnsForSelectedTooth() {
    const int quadrant = SelectedTooth.quadrant;
    const bool upper = quadrant == 0 || quadrant == 1;
    const bool lower = quadrant == 2 || quadrant == 3;
    const bool left = quadrant == 1 || quadrant == 2;
    const bool right = quadrant == 0 || quadrant == 3;
    JawTurns turns{};
    // With no settings stored, quadrant 1 gives a half turn and no mirror. Quadrant -1 (no tooth)
    // matches no jaw and no side, so both stay 0.
    turns.halfTurn =
        (upper && setting_on("arcsup", true)) || (lower && setting_on("arcinf", false));
    turns.mirror = (left && setting_on("MesDDisGauche", false)) ||
                   (right && setting_on("MesDDisDroite", false));
    return turns;
}
