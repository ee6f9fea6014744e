// Loading the acquisition configuration: the file's values, the sensor's
// mode with its plug-in bound, the video printer, the panoramic type and
// the QRN540 filter setting.
#include "acquisition_config.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "acquisition_ids.h"
#include "acquisition_paths.h"
#include "call_log.h"
#include "file_checks.h"
#include "message_boxes.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "settings_store.h"
#include "store_globals.h"
#include "viewer.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"

namespace {

int modes_on() {
    return CardModeOn || ParallelModeOn || DriverModeOn;
}

// Types 1 to 3 run through a capture card. Without one, nothing is bound and CardModeOn keeps the
// 0 that ReadAcquisitionValues gave it.
void bind_card_sensor() {
    ParallelModeOn = 0;
    DriverModeOn = 0;
    if (!CaptureCard) return;
    // Packs port, IRQ (from bit 12) and the interlace bit into one word: port 0x300, IRQ 5 and
    // interlaced give 0xD300.
    AcquiryConfigWord = static_cast<std::uint16_t>(CardIoPort | (CardIrq & 15) << 12 |
                                                   (CardInterlace ? 0x8000 : 0));
    // Other cards keep the 1 set at the end of ReadAcquisitionValues.
    if (CaptureCard == 3) AcqPifProgram = 2;
    CardModeOn = BindSensorDriver();
    VideoPrinterPort = 0;
    if (CardModeOn)
        DrvSetRvgConfig(static_cast<std::int16_t>(SensorType), CaptureCard, CardIoPort, CardIrq,
                        static_cast<DWORD>(CardInterlace), CardHertz);
}

// DriverModeOn comes in as the file's request (RVGPC) and goes out as the result of the binding;
// without a request no plug-in is bound.
void bind_driver_sensor() {
    CardModeOn = 0;
    ParallelModeOn = 0;
    bool bound = false;
    if (DriverModeOn) {
        DriverModeOn = BindSensorDriver();
        bound = DriverModeOn != 0;
    }
    // Port 3 is reached here only from 0, with type 5 or 6 bound. A port of 1 or 2 is kept whether
    // or not the binding worked.
    if (bound && (SensorType == 5 || SensorType == 6) && VideoPrinterPort == 0)
        VideoPrinterPort = 3;
    else if (VideoPrinterPort < 1 || VideoPrinterPort > 2)
        VideoPrinterPort = 0;
    AcquiryConfigWord = static_cast<std::uint16_t>(RvgPcPort);
}

void choose_mode() {
    switch (SensorType) {
    case 1:
    case 2:
    case 3:
        bind_card_sensor();
        break;
    case 4:
        AcqPifProgram = 1;
        CardModeOn = 0;
        DriverModeOn = 0;
        ParallelModeOn = BindSensorDriver();
        AcquiryConfigWord = static_cast<std::uint16_t>(ParallelPort);
        break;
    case 5:
        AcqPifProgram = 3;
        bind_driver_sensor();
        break;
    // Type 9 is bound whatever RVGPC says, unlike the types that go through bind_driver_sensor.
    case 9:
        CardModeOn = 0;
        ParallelModeOn = 0;
        TriggerCable = 0;
        DriverModeOn = BindSensorDriver();
        break;
    case 16:
        CardModeOn = 0;
        ParallelModeOn = 0;
        break;
    case 0:
        AcqPifProgram = 1;
        CardModeOn = 0;
        ParallelModeOn = 0;
        DriverModeOn = 0;
        if (VideoPrinterPort < 1 || VideoPrinterPort > 2) VideoPrinterPort = 0;
        break;
    default: // 6-8, 10-15
        bind_driver_sensor();
        break;
    }
}

} // namespace

std::string AcquisitionConfigPath() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    if (!GetComputerName(name, &size)) name[0] = '\0';
    // The cut to 8 characters comes before the trimming, so blanks in front use up part of the 8:
    // two blanks and "STATION12" give "STATIO.cfg". A name of blanks only, or a failed call, ends
    // up empty and leads to xray.cfg.
    std::string trimmed(name, std::min<std::size_t>(std::strlen(name), 8));
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    if (!trimmed.empty()) {
        std::string own = ProgramFolderFile((trimmed + ".cfg").c_str());
        if (FileExists(own.c_str())) return own;
    }
    return ProgramFolderFile("xray.cfg");
}

int IsInProgramFolder(LPCSTR name) {
    return FileExists(ProgramFolderFile(name).c_str());
}

void ValidatePanoType() {
    bool present = false;
    switch (PanoType) {
    case 1:
        present = TrophyPanoPresent();
        break;
    case 2:
        present = DxisProgramPresent();
        break;
    case 3:
        present = SidexisProgramPresent();
        break;
    case 4:
        present = PlanmecaPanoPresent();
        break;
    case 5:
        present = KvexLibraryPresent();
        break;
    case 6:
        present = VistaScanPresent();
        break;
    // Type 9 is accepted without a presence check; numbers not listed here fall to 0.
    case 9:
        present = true;
        break;
    default:
        break;
    }
    if (!present) PanoType = 0;
}

void LoadAcquisitionConfig() {
    LogCall("LoadAcquisitionConfig"); // a step of the start-up chain
    // An earlier plug-in gives back its memory while it is still loaded, and is unloaded before
    // ReadAcquisitionValues overwrites the type and modes it was bound with.
    if (SensorLibrary()) {
        DrvFreeRVGMemory();
        UnloadSensorDriver();
    }
    ReadAcquisitionValues(AcquisitionConfigPath().c_str());

    // The missing root is reported only when some device is configured. The early return skips the
    // binding, printer, panoramic and filter steps, so PanoType keeps its former value.
    if (!FolderExists(ImageRootFolders.xrays) && (DriverModeOn || CaptureCard || SensorType == 4)) {
        ShowInfoMessage(MainWindows.main, IDS_RADIOGRAPH_ROOT_MISSING);
        CardModeOn = 0;
        ParallelModeOn = 0;
        DriverModeOn = 0;
        return;
    }
    choose_mode();
    // For these types the cable is on even if NOCABLECCX switched it off in the file.
    if (SensorType == 7 || SensorType == 8 || SensorType == 10 || SensorType == 12 ||
        SensorType == 13)
        TriggerCable = 1;
    // Has to follow choose_mode, which may still clear the printer port or set it to 3.
    if (VideoPrinterPort) BindVideoPrinter();
    if (GetScreenBitsPerPixel() < 8 && modes_on())
        ShowInfoMessage(GetFocus(), IDS_TOO_FEW_SCREEN_COLOURS);
    // Read from the workstation settings, not from the configuration file, and then reset to 0 if
    // the device is not found.
    PanoType = ReadSettingInt("Radios", "DigiPan");
    ValidatePanoType();
    LoadSensorFilterSetting();
    SetHideFilterOsp();
}
