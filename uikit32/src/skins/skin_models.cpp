/*
 * Carries out the chooser dialog's model actions: listing the .mdl files of the BMP folder,
 * applying, saving and deleting one, and saving the aspects being edited. A model is a whole copy
 * of the skin file, so ApplyModel copies it over the skin file and reads the settings back, and
 * SaveModel copies the other way. The combo box holds the model names, upper-cased and without
 * extension, plus one icon theme entry that is recognised by its item data.
 */
#include "skin_models.h"

#include <array>
#include <cstring>

#include "aspects.h"
#include "class_names.h"
#include "global_lock.h"
#include "lang_strings.h"
#include "library_paths.h"
#include "library_state.h"
#include "skin_file.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/profile.h"
#include "win/user.h"

namespace uikit32 {
namespace {

constexpr std::array<const char*, kAspectKinds> kGlobalKeys = {"Fonds", "Boutons", "Saisies",
                                                               "Liste"};
// The edit field key has no final s here, unlike in the [Global] list above; changing either
// spelling would miss the lines already stored under it.
constexpr std::array<const char*, kAspectKinds> kDialogKeys = {"Fonds", "Boutons", "Saisie",
                                                               "Liste"};

LRESULT list(HWND chooser, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(chooser, kModelList, message, wParam, lParam);
}

std::string entry_text(HWND chooser, int index) {
    auto length = list(chooser, CB_GETLBTEXTLEN, index);
    if (length == CB_ERR) return {};
    // The length leaves out the terminator and may exceed the text's real length, hence the extra
    // byte here and the cut below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    list(chooser, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool is_icon_theme_entry(HWND chooser, int index) {
    return list(chooser, CB_GETITEMDATA, index) == kIconThemeEntry;
}

std::string model_path(const std::string& name) {
    return ModelFolder() + name + ".mdl";
}

void set_name(AspectRecord& r, const char* name) {
    std::memset(r.name, 0, sizeof r.name);
    std::strncpy(r.name, name, sizeof r.name - 1);
}

bool model_upper_contains_pictos(const std::string& name) {
    return UpperText(name).find("PICTOS") != std::string::npos;
}

void show_message(HWND owner, UINT id, UINT type) {
    std::string text;
    if (LangString(id, text)) MessageBox(owner, text.c_str(), "", type);
}

std::string profile_text(const char* section, const char* key, int room) {
    std::string value(static_cast<std::size_t>(room) + 1, '\0');
    value.resize(
        GetPrivateProfileString(section, key, "", value.data(), room, SkinIniPath().c_str()));
    return value;
}

} // namespace

std::string ModelFolder() {
    return LibraryFolder() + "BMP\\";
}

void WriteIconTheme(HWND, int theme) {
    // Compared before IconTheme is overwritten, so the message comes up just when the theme
    // changes.
    bool changed = theme != IconTheme;
    IconTheme = theme;
    WritePrivateProfileString("Fonds", "Pictos", theme ? "1" : "0", SkinIniPath().c_str());
    if (changed) show_message(nullptr, 2, MB_OK | MB_TASKMODAL);
}

void SaveAspects(HWND chooser) {
    WriteIconTheme(chooser,
                   IsDlgButtonChecked(chooser, kNewPictogramsCheck) == BST_CHECKED ? 1 : 0);
    HWND target = GetProp(chooser, MAKEINTATOM(PROP_TARGETDLG));
    std::string section = "D" + std::to_string(ZwGetNumDlg(target));
    Locked<DlgAspectsBlock> block(DlgAspectsOf(target));
    for (int k = 0; k < kAspectKinds; ++k) {
        auto kind = static_cast<AspectKind>(k);
        // A kind goes to one place: [Global] while its flag is set, else the dialog's own section,
        // such as D12. A kind without its flag is not saved when the dialog has no aspects block.
        if (AspectGlobalFlag(kind)) {
            set_name(GlobalAspect(kind), kGlobalKeys[k]);
            WriteGlobalAspect("Global", &GlobalAspect(kind));
        } else if (block) {
            set_name(block->records[k], kDialogKeys[k]);
            WriteGlobalAspect(section.c_str(), &block->records[k]);
        }
    }
}

void ListModels(HWND chooser) {
    list(chooser, CB_RESETCONTENT);
    auto theme = list(chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kIconThemeText));
    // CB_ADDSTRING returns where the entry landed, which in a sorted list need not be the end.
    list(chooser, CB_SETITEMDATA, theme, kIconThemeEntry);
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile((ModelFolder() + "*.mdl").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        auto dot = name.find_last_of('.');
        if (dot != std::string::npos) name.resize(dot);
        // Names are Windows-1252 already: no character set change.
        name = UpperText(name);
        // Files with PICTOS in the name stay out of the list; pictos0 is reached through the icon
        // theme entry instead.
        if (!model_upper_contains_pictos(name))
            list(chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (FindNextFile(search, &found));
    FindClose(search);
}

void SelectCurrentModel(HWND chooser) {
    auto model = profile_text("Fonds", "Model", 260);
    if (!model.empty()) list(chooser, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(model.c_str()));
}

int ApplyModel(HWND chooser) {
    auto index = static_cast<int>(list(chooser, CB_GETCURSEL));
    if (index == CB_ERR) return 0;
    std::string text = entry_text(chooser, index);
    std::string model =
        is_icon_theme_entry(chooser, index) ? model_path("pictos0") : model_path(text);
    auto skin = SkinIniPath();
    // Three nulls make Windows flush its cached copy of the INI file, so that no stale settings
    // land over the file copied in next.
    WritePrivateProfileString(nullptr, nullptr, nullptr, skin.c_str());
    bool copied = true;
    if (BackgroundsOn) {
        copied = CopyFileKeepTimes(skin.c_str(), model.c_str()) == 0;
        // Written after the copy, which replaces the whole file and any name stored before.
        if (copied) WritePrivateProfileString("Fonds", "Model", text.c_str(), skin.c_str());
    }
    // Read even after a failed copy, so that memory matches the skin file as it stands.
    ReadAspectGlobalFlags();
    ReadGlobalAspects();
    BackgroundsOn = static_cast<int>(GetPrivateProfileInt("Fonds", "fonds", 0, skin.c_str()));
    if (UpperText(profile_text("Fonds", "Model", 260)).find("PICTOS0") != std::string::npos)
        IconTheme = 1;
    if (!copied) return 0;
    // The model's Pictos value is compared with the theme in use, not taken over; a difference
    // brings up the same message as in WriteIconTheme.
    if (static_cast<int>(GetPrivateProfileInt("Fonds", "Pictos", 1, skin.c_str())) != IconTheme)
        show_message(chooser, 2, MB_OK | MB_TASKMODAL);
    return 1;
}

int SaveModel(HWND chooser) {
    CreateDirectory((LibraryFolder() + "BMP").c_str(), nullptr);
    auto folder = ModelFolder();
    char file[MAX_PATH] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = chooser;
    ofn.lpstrFilter = "models\0*.mdl\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrDefExt = "mdl";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileName(&ofn)) return 0;

    std::string path = UpperText(file);
    auto slash = path.find_last_of("\\/");
    auto dot = path.find_last_of('.');
    // A dot counts only behind the last slash: C:\BMP.OLD\BLUE.MDL becomes C:\BMP.OLD\BLUE with
    // the title BLUE, while C:\BMP.OLD\BLUE loses nothing.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    std::string title = path.substr(slash == std::string::npos ? 0 : slash + 1);
    path += ".mdl";
    if (CopyFileKeepTimes(path.c_str(), SkinIniPath().c_str()) != 0) return 0;
    ListModels(chooser);
    // Minus 1 searches from the top of the rebuilt list; the title is upper-cased like the listed
    // names.
    list(chooser, CB_SELECTSTRING, static_cast<WPARAM>(-1),
         reinterpret_cast<LPARAM>(title.c_str()));
    return 1;
}

int DeleteModel(HWND chooser) {
    auto index = static_cast<int>(list(chooser, CB_GETCURSEL));
    if (index == CB_ERR || is_icon_theme_entry(chooser, index)) return 0;
    std::string name = entry_text(chooser, index);
    std::string question;
    if (!LangString(1, question)) return 0;
    question += name;
    // Answering no returns 1, as a deletion does; 0 is kept for failures and for entries that
    // cannot be deleted.
    if (MessageBox(nullptr, question.c_str(), "", MB_YESNO | MB_TASKMODAL) != IDYES) return 1;
    if (!DeleteFile(model_path(name).c_str())) return 0;
    list(chooser, CB_DELETESTRING, index);
    // Selects the entry before the deleted one: 3 leads to 2, and 0 stays at 0.
    list(chooser, CB_SETCURSEL, index > 0 ? index - 1 : 0);
    return 1;
}

} // namespace uikit32
