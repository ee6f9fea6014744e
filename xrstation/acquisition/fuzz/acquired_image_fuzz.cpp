// Any bytes as the image block a sensor plug-in hands over: taken into the
// hand-over (turned as the first byte asks) and stored as a new radiograph
// in a folder of drive C:. The hand-over's size always matches its block,
// and whatever the store accepts reads back at that size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "acquired_image.h"
#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "new_radiograph.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "radfiles/radfiles.h"
#include "radio_info.h"
#include "radio_records.h"
#include "store_globals.h"
#include "win/memory.h"
#include "workstation_context.h"
#include "zw/paths.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

WorkstationContext& context() {
    static WorkstationContext* c = [] {
        alignas(16) static WorkstationContext block;
        std::memset(&block, 0, sizeof block);
        std::memcpy(block.fileMask, "*", 2);
        std::memcpy(block.fileExtension, ".TIF", 5);
        Context = &block;
        ImageRoots roots{};
        std::strcpy(roots.xrays, "C:\\FUZZIMG\\");
        std::strcpy(roots.stills, "C:\\FUZZIMG\\");
        std::strcpy(roots.xrayArchive, "C:\\FUZZARC\\");
        std::strcpy(roots.stillArchive, "C:\\FUZZARC\\");
        ImageRootFolders = roots;
        CurrentPatient.patient.number = 1;
        SetPatientXrayFolders(1);
        return &block;
    }();
    return *c;
}

// The index the store added to, emptied with the records' bitmaps (packed
// context fields are read and written by value).
HGLOBAL release_list(HGLOBAL list, int count) {
    for (int i = 0; list && i < count; ++i)
        if (RadioInfo* r = radio_records::LockRecord(list, i)) {
            for (std::uint32_t h : {r->thumbnail, r->working_image, r->unfiltered_copy})
                if (h) GlobalFree(HGLOBAL(h));
            GlobalUnlock(list);
        }
    if (list) GlobalFree(list);
    return HGLOBAL();
}

void release_index(WorkstationContext& c) {
    for (int i = 0; i < 32; ++i) {
        c.xrayLists[i] = release_list(c.xrayLists[i], c.xrayCounts[i]);
        c.xrayCounts[i] = 0;
    }
    c.xrayUntoothedList = release_list(c.xrayUntoothedList, c.xrayUntoothedCount);
    c.xrayUntoothedCount = 0;
    const HGLOBAL strip = c.panoramicStrip;
    if (strip) GlobalFree(strip);
    c.panoramicStrip = HGLOBAL();
    c.panoramicStripCount = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    WorkstationContext& c = context();
    const std::uint8_t choice = data[0];
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size - 1 ? size - 1 : 1);
    if (!block) return 0;
    if (size > 1) {
        std::memcpy(GlobalLock(block), data + 1, size - 1);
        GlobalUnlock(block);
    }
    c.acquiredExtraOral = choice & 8 ? 1 : 0;
    TakeAcquiredImage(choice % 3, choice & 16, choice & 32, block);
    const HGLOBAL taken = c.acquiredDib;
    check(static_cast<bool>(taken));
    check(c.acquiredWidth == static_cast<std::int16_t>(GetDibWidth(taken)));
    check(c.acquiredHeight == static_cast<std::int16_t>(GetDibHeight(taken)));

    // Panoramic images go to JPEG files through the JPEG library: stored
    // here as intra-oral ones, so that every accepted image reads back.
    c.acquiredExtraOral = 0;
    c.currentRecordList = HGLOBAL();
    const int stored = SaveNewRadiograph(radio_info::kKindIntraOral);
    const HGLOBAL list = c.currentRecordList;
    if (stored && list) {
        const RadioInfo* r = radio_records::LockRecord(list, c.currentRecordIndex);
        check(r != nullptr);
        const std::string file = std::string(c.patientXrayFolder) + "\\" + r->base_name + ".TIF";
        GlobalUnlock(list);
        WORD width = 0, height = 0;
        HGLOBAL pixels = TIFFGetMainRadio(file.c_str(), &width, &height);
        check(static_cast<bool>(pixels) && width == static_cast<WORD>(c.acquiredWidth) &&
              height == static_cast<WORD>(c.acquiredHeight));
        GlobalFree(pixels);
    }
    GlobalFree(c.acquiredDib);
    c.acquiredDib = HGLOBAL();
    c.acquiredWidth = c.acquiredHeight = 0;
    release_index(c);
    std::error_code ec;
    std::filesystem::remove_all(*zw::to_linux_path("C:\\FUZZIMG"), ec);
    return 0;
}
