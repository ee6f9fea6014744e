/*
 * Writes the search dialog's patient list and one list per practice as text files, then reports
 * the outcome in a message box. The visible list is saved as it stands, while the practice files
 * come from one walk of the patient file into a hidden list, sorted again in memory for each
 * practice. The second hidden list borrows entry blocks from the first, which sets the order of
 * clean-up. The walk reads through the current patient, so that record is loaded again or cleared
 * before the report appears.
 */
#include "patient_list_export.h"

#include <cstring>
#include <string>
#include <vector>

#include "message_boxes.h"
#include "notice_window.h"
#include "patient_search.h"
#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "wait_cursor.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/user.h"
#include "xrres_ids.h"

namespace {

// Writes one export line per entry of the list into a new file; false
// when the file cannot be created or written.
bool write_list(const std::string& path, HWND list) {
    // An existing file of that name is emptied first, and share mode 0 keeps other programs from
    // opening it until the handle is closed.
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = true;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    std::string text;
    for (int i = 0; i < count; ++i) {
        const LRESULT data = SendMessage(list, LB_GETITEMDATA, i, 0);
        if (data == LB_ERR || !data) continue;
        text += ExportLine(EntryOfBlock(static_cast<ULONG_PTR>(data)));
    }
    // An empty list still leaves an empty file and counts as written; a write that stores fewer
    // bytes than asked counts as failed.
    DWORD done = 0;
    if (!text.empty() &&
        (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) ||
         done != text.size()))
        written = false;
    CloseHandle(file);
    return written;
}

// Takes class and style from the dialog's found list so that items hold entry blocks the same way,
// with WS_VISIBLE removed. The caller must destroy the window.
HWND make_hidden_list(HWND dialog, int id) {
    HWND model = GetDlgItem(dialog, IDC_SEARCH_FOUND);
    char class_name[64] = "ListBox";
    RECT r{};
    DWORD style = WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
    if (model) {
        GetClassName(model, class_name, sizeof class_name);
        style = static_cast<DWORD>(GetWindowLong(model, GWL_STYLE)) & ~WS_VISIBLE;
        GetWindowRect(model, &r);
        // The rectangle is in screen coordinates, but a child window is placed in its parent's
        // client coordinates; the two points are the rectangle's corners.
        MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return CreateWindowEx(0, class_name, "", style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, dialog, HMENU(id), Modules.program, nullptr);
}

} // namespace

// A null module handle means the running executable, so "C:\XR\SHELL.EXE" gives "C:\XR\". Without
// a backslash the result is empty and file names become relative.
std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    std::string folder = path;
    const auto slash = folder.rfind('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// "%d patients, %d seconds" is cut to "%d patients, " and then to "%d patients". "%d patients
// written" would be cut to nothing, so it stays whole.
std::string ExportReportFormat(std::string_view text) {
    std::string_view cut = text;
    const auto percent = cut.rfind('%');
    if (percent != std::string_view::npos) {
        cut = cut.substr(0, percent);
        const auto comma = cut.rfind(',');
        if (comma != std::string_view::npos) cut = cut.substr(0, comma);
    }
    // A string with a single conversion would lose it: it is used whole.
    if (cut.find('%') == std::string_view::npos && percent != std::string_view::npos) cut = text;
    return std::string(TrimmedBlanks(cut));
}

// Empty search texts match every record. A click or key press ends the walk early, and the count
// then covers the patients listed so far.
int ListAllPatients(HWND dialog) {
    WaitCursor wait;
    SetCapture(dialog);
    bool interrupted = false;
    const int count = WalkPatientsByName(GetDlgItem(dialog, kAllPatientsListId), "", "", &interrupted);
    ReleaseCapture();
    return count;
}

// Needs the list filled by ListAllPatients, whose name order survives among equal codes because
// the sort is stable.
void SortPatientsByCode(HWND dialog, int practice) {
    HWND to = GetDlgItem(dialog, kPracticeListId);
    SendMessage(to, LB_RESETCONTENT, 0, 0);
    bool interrupted = false;
    SortEntriesInto(GetDlgItem(dialog, kAllPatientsListId), to, kOrderByCode, practice,
                    &interrupted);
}

void ExportPatientList(HWND dialog) {
    const std::string folder = ProgramFolder();
    std::vector<std::string> not_written;
    const std::string search_file = folder + "PATSRCH.TXT";
    if (!write_list(search_file, GetDlgItem(dialog, IDC_SEARCH_LIST))) not_written.push_back(search_file);

    HWND all = make_hidden_list(dialog, kAllPatientsListId);
    HWND practice_list = make_hidden_list(dialog, kPracticeListId);
    // Zero stands for no current patient, which decides between loading and clearing further down.
    const std::int32_t remembered = CurrentPatient.patient.number;
    int count = 0;
    if (all && practice_list && OuvreClients()) {
        std::memset(CurrentPatient.patient.name, 0, kPatientNameSize);
        std::memset(CurrentPatient.patient.first_name, 0, kPatientNameSize);
        count = ListAllPatients(dialog);
        // The practice files need only the blocks in memory, so the patient file can be closed
        // before the loop.
        FermeClients();
        for (int n = 1; n <= CurrentPractice.count; ++n) {
            SortPatientsByCode(dialog, n);
            const std::string file = folder + "PATLIST" + std::to_string(n) + ".TXT";
            if (!write_list(file, practice_list)) not_written.push_back(file);
        }
    }
    // The practice list shares the blocks the list of all patients owns.
    if (practice_list) {
        SendMessage(practice_list, LB_RESETCONTENT, 0, 0);
        DestroyWindow(practice_list);
    }
    if (all) {
        SendMessage(all, LB_RESETCONTENT, 0, 0);
        DestroyWindow(all);
    }
    if (remembered)
        LoadPatient(remembered);
    else
        ClearCurrentPatient();

    // File names are appended after the number has been formatted, so a '%' in a path is not taken
    // for a conversion.
    std::string report =
        FormatWithNumber(ExportReportFormat(LanguageString(IDS_EXPORT_REPORT, 255)), count);
    UINT icon = MB_ICONINFORMATION;
    if (!not_written.empty()) {
        report += "\n\n" + LanguageString(IDS_EXPORT_NOT_WRITTEN, 255);
        for (const std::string& file : not_written) report += "\n" + file;
        icon = MB_ICONEXCLAMATION;
    }
    char caption[128] = "";
    GetDlgItemText(dialog, IDC_SEARCH_EXPORT, caption, sizeof caption);
    ShowNotice(HWND(), 0, nullptr);
    MessageBox(dialog, report.c_str(), caption, MB_OK | icon);
}
