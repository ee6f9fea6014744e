// The suite's commands run one after the other on the current patient.
#include "link_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition.h"
#include "alias_index.h"
#include "card_show.h"
#include "link_grammar.h"
#include "main_commands.h"
#include "main_window.h"
#include "patient_delete.h"
#include "patient_store.h"
#include "preferences.h"
#include "program_state.h"
#include "store_globals.h"
#include "viewer.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

// These three keep their values from one link text to the next; the commands here switch
// ExportByLink on and have no counterpart that switches it off.
bool ExportByLink = false;
char ExportByLinkLabel[1024] = "";
bool ExportWithProcessing = false;

namespace {

constexpr int kMouthChartItem = 120;
// An alias shorter than this is read as a patient number; from seven characters on it goes through
// the alias index.
constexpr std::size_t kShortAlias = 7;

bool patient_current() {
    return CurrentPatient.patient.number != 0;
}

void show_and_enable() {
    ShowPatient(MainWindows.main);
    EnablePatientCommands();
}

void bring_up_mouth() {
    BringWindowToTop(MainWindows.main);
    if (MainWindows.mouth) BringWindowToTop(MainWindows.mouth);
}

// SendMessage returns after the main window has handled the command, so the new mouth window can
// be brought up right away.
void open_mouth_when_needed() {
    if (MainWindows.mouth) return;
    SendMessage(MainWindows.main, WM_COMMAND, IDC_MAIN_MOUTH, 0);
    bring_up_mouth();
}

// After a selection that left a patient current.
void take_into_imaging_windows(bool mode_was_on) {
    // Tool windows and images of the previous patient go before PatientChanged. Radiography mode
    // is left first and entered again at the end, because it is tied to the mouth window, which
    // may have to be opened in between.
    ShowPatient(MainWindows.main);
    CloseToolWindows();
    ReleasePatientImages();
    if (AcquisitionModeOn && MainWindows.mouth) {
        LeaveRadiographyMode();
        AcquisitionModeOn = 0;
    }
    PatientChanged(1);
    VideoEnabled = 0;
    if (!MainWindows.mouth) SendMessage(MainWindows.main, WM_COMMAND, IDC_MAIN_MOUTH, 0);
    // AcquisitionModeOn may have been zeroed above, so the wish to return to the mode comes from
    // the caller's copy.
    if (mode_was_on && MainWindows.mouth && patient_current()) {
        AcquisitionModeOn = EnterRadiographyMode(MainWindows.mouth);
        if (AcquisitionModeOn)
            InvalidateRect(GetDlgItem(MainWindows.mouth, kMouthChartItem), nullptr, TRUE);
    }
    bring_up_mouth();
    if (MainWindows.mouth) SetFocus(MainWindows.mouth);
}

void prepare_selection() {
    CloseToolWindows();
    ReleasePatientImages();
    ClearCurrentPatient();
}

// The card is shown even when the selection left no patient, so that the main window does not keep
// the previous one.
void finish_selection(bool mode_was_on) {
    ShowPatient(MainWindows.main);
    if (patient_current()) take_into_imaging_windows(mode_was_on);
}

// "AB12,DOE,JOHN" gives the code "AB12" with two blanks and the fields "DOE,JOHN", which serve if
// the code has to be created. LinkCode pads with blanks, so a blank in front means the argument
// starts with no letter or digit: that deselects the patient.
void select(std::string_view argument) {
    std::string code = LinkCode(argument);
    if (code[0] != ' ') {
        // Read before prepare_selection, since the steps that follow may change the mode.
        const bool mode_was_on = AcquisitionModeOn != 0;
        prepare_selection();
        if (!LoadPatientByCode(code)) LinkSelectOrCreate(code, AfterFirstComma(argument));
        finish_selection(mode_was_on);
    } else {
        CloseSideWindows();
        ClearCurrentPatient();
        show_and_enable();
    }
    WritePatientNumberFile();
    // Switched off in take_into_imaging_windows while the windows change over, and on again here.
    VideoEnabled = 1;
}

// False when the alias is unknown and cannot be registered: stop.
bool select_alias(std::string_view argument) {
    // "123,DOE" is looked up as patient number 123, "ABC1234,DOE" through the alias index. An
    // empty alias deselects the patient and still lets the following commands run.
    const bool mode_was_on = AcquisitionModeOn != 0;
    std::string alias(LeadingAlphanumerics(argument, kLinkAliasSize));
    prepare_selection();
    std::string_view fields = AfterFirstComma(argument);
    if (alias.size() < kShortAlias) {
        if (alias.empty()) {
            CloseSideWindows();
            ClearCurrentPatient();
            show_and_enable();
            return true;
        }
        // Text that starts with no digit gives 0. Such a number is not found, and
        // LinkSelectOrCreate then refuses it because it accepts numbers above 0.
        std::int32_t number = static_cast<std::int32_t>(std::strtol(alias.c_str(), nullptr, 10));
        bool found = false;
        if (OuvreClients()) {
            found = FindPatientByNumber(number) != 0;
            FermeClients();
        }
        if (!found) LinkSelectOrCreate(alias, fields);
    } else if (std::int32_t known = AliasToNumber(alias)) {
        // A known alias whose card cannot be loaded gets a new card under the number the index
        // already holds, so the alias stays valid.
        if (!LoadPatient(known)) LinkSelectOrCreate(std::to_string(known), fields);
    } else {
        std::int32_t created = AliasToNumberOrCreate(alias);
        if (!created) return false;
        LinkSelectOrCreate(std::to_string(created), fields);
    }
    finish_selection(mode_was_on);
    VideoEnabled = 1;
    return true;
}

void close_before_delete() {
    CloseToolWindows();
    CloseCommandWindows();
    ReleasePatientImages();
    CloseSideWindows();
    show_and_enable();
}

// efface_fiche takes no argument, so the patient to delete must be made current first. An unknown
// code returns before any window is closed.
void delete_by_code(std::string_view argument) {
    if (!LoadPatientByCode(LinkCode(argument))) return;
    close_before_delete();
    efface_fiche();
    ClearCurrentPatient();
    show_and_enable();
}

// False when the alias is unknown: stop.
bool delete_by_alias(std::string_view argument) {
    std::string alias(LeadingAlphanumerics(argument, kLinkAliasSize));
    std::int32_t number = 0;
    if (alias.size() < kShortAlias) {
        number = static_cast<std::int32_t>(std::strtol(alias.c_str(), nullptr, 10));
    } else {
        number = AliasToNumber(alias);
        if (!number) return false;
    }
    bool found = OuvreClients() && FindPatientByNumber(number);
    FermeClients();
    if (found) {
        close_before_delete();
        // The alias entry goes only after the card was deleted. Short aliases were read as numbers
        // and were not looked up in the index, so there is no entry to remove.
        if (efface_fiche() && alias.size() >= kShortAlias) DeleteAlias(alias);
        ClearCurrentPatient();
    }
    show_and_enable();
    return true;
}

// False when there is no patient or it cannot be locked: stop.
bool rename(std::string_view argument) {
    // The client file stays open from here until the record is updated, and each later way out
    // closes it.
    if (!patient_current() || !OuvreClients()) return false;
    std::size_t comma = argument.find(',');
    std::string_view name = argument.substr(0, comma);
    // Without a comma the whole text is the name and the first name becomes empty, which erases
    // the one on the card.
    std::string_view first =
        comma == std::string_view::npos ? std::string_view() : argument.substr(comma + 1);
    const std::int32_t number = CurrentPatient.patient.number;
    if (!BloqueFiche()) {
        // The number kept from before the lock attempt is put back so that the reread starts from
        // the same patient.
        CurrentPatient.patient.number = number;
        RereadCurrentPatient();
        FermeClients();
        return false;
    }
    auto put = [](char* field, std::size_t size, std::string_view text) {
        // Zeroing the whole field first keeps the end of a longer old name from showing after a
        // shorter new one; text beyond the field size is cut.
        std::memset(field, 0, size);
        if (!text.empty()) std::memcpy(field, text.data(), std::min(size, text.size()));
    };
    put(CurrentPatient.patient.name, sizeof CurrentPatient.patient.name, name);
    put(CurrentPatient.patient.first_name, sizeof CurrentPatient.patient.first_name, first);
    _updateClient();
    ShowPatient(MainWindows.main);
    FermeClients();
    SetPatientCaption(MainWindows.mouth);
    return true;
}

void set_options(std::string_view argument) {
    // An argument without digits leaves the preferences untouched and unsaved. With "1,0,1" the
    // flag and keep_erase go on, beep goes off, and so do the four options whose digits are
    // absent.
    auto digits = ParseOptionDigits(argument);
    if (!digits) return;
    const auto& d = *digits;
    if (d[0])
        Prefs.radio_info_flags |= 0x80;
    else
        Prefs.radio_info_flags &= ~0x80;
    Prefs.beep = d[1];
    Prefs.keep_erase = d[2];
    Prefs.upper_arch = d[3];
    Prefs.lower_arch = d[4];
    Prefs.left_orientation = d[5];
    Prefs.right_orientation = d[6];
    SavePreferences(0);
}

void select_tooth(std::string_view argument) {
    if (!patient_current()) return;
    open_mouth_when_needed();
    // A digit out of range arrives as -1 and is passed on as it is, both to the selection and to
    // the image window.
    LinkTooth t = ParseToothDigits(argument);
    SelectedTooth = {t.quadrant, t.tooth};
    OpenToothImageWindow(t.quadrant, t.tooth, -1);
}

void set_folder(char* global, std::size_t capacity, std::string_view argument) {
    // The folder is checked before the patient is deselected, so one that is too long changes
    // nothing. LinkFolder has counted the terminator, which makes the copy of size plus one fit
    // the capacity.
    std::optional<std::string> folder = LinkFolder(argument, capacity);
    if (!folder) return;
    DeselectPatient();
    std::memcpy(global, folder->c_str(), folder->size() + 1);
}

// False when the rest of the text is not to be run.
bool run(const LinkAction& a) {
    // A false answer ends the loop in LinkCommand, so the commands after this one in the same text
    // are dropped.
    switch (a.verb) {
    case LinkVerb::ExportOn:
        ExportByLink = true;
        std::snprintf(ExportByLinkLabel, sizeof ExportByLinkLabel, "%s", "[ ]");
        return true;
    case LinkVerb::ExportLabel:
        ExportByLink = true;
        // A label too long for the buffer is cut by snprintf and stays terminated; "ABC" gives "[
        // ABC ]".
        std::snprintf(ExportByLinkLabel, sizeof ExportByLinkLabel, "[ %s ]", a.argument.c_str());
        return true;
    case LinkVerb::ExportWithProcessing:
        // Anything but a leading "1", an empty argument included, switches processing off.
        ExportWithProcessing = !a.argument.empty() && a.argument[0] == '1';
        return true;
    case LinkVerb::Rename:
        return rename(a.argument);
    case LinkVerb::Configure:
        BringWindowToTop(MainWindows.main);
        SendMessage(MainWindows.main, WM_COMMAND, IDC_MAIN_DEVICE_CONFIG, 0);
        return true;
    case LinkVerb::End:
        // The commands after this one would work on a destroyed main window, so the run stops.
        DestroyWindow(MainWindows.main);
        return false;
    case LinkVerb::Options:
        set_options(a.argument);
        return true;
    case LinkVerb::Delete:
        delete_by_code(a.argument);
        return true;
    case LinkVerb::DeleteAlias:
        // Outside alias mode the two alias commands do nothing and answer true, so the rest of the
        // text still runs.
        return !AliasLinkMode || delete_by_alias(a.argument);
    case LinkVerb::SelectAlias:
        return !AliasLinkMode || select_alias(a.argument);
    case LinkVerb::Select:
        select(a.argument);
        return true;
    case LinkVerb::Tooth:
        select_tooth(a.argument);
        return true;
    case LinkVerb::Viewer:
        if (patient_current()) {
            open_mouth_when_needed();
            ClickViewerButton();
        }
        return true;
    case LinkVerb::DataFolder:
        set_folder(DataFolder, sizeof DataFolder - 1, a.argument);
        return true;
    case LinkVerb::XrayFolder:
        set_folder(ImageRootFolders.xrays, kImageRootSize, a.argument);
        return true;
    case LinkVerb::StillFolder:
        set_folder(ImageRootFolders.stills, kImageRootSize, a.argument);
        return true;
    case LinkVerb::XrayArchiveFolder:
        set_folder(ImageRootFolders.xrayArchive, kImageRootSize, a.argument);
        return true;
    case LinkVerb::StillArchiveFolder:
        set_folder(ImageRootFolders.stillArchive, kImageRootSize, a.argument);
        return true;
    }
    return true;
}

} // namespace

// The whole text is parsed before its first command runs. The number is read at the end, so it
// reflects whatever the last command run left current, also after an early stop.
std::int32_t LinkCommand(std::string_view text) {
    for (const LinkAction& a : ParseLinkText(text))
        if (!run(a)) break;
    return CurrentPatient.patient.number;
}
