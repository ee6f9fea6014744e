/*
 * Passes record operations to "zwbtrdll.dll", and turns a status into an error box when a caller
 * asks for it. BtrieveCall offers each operation to the hook first and goes on to the library only
 * if the hook declines, while BtrieveStart and BtrieveStop go to the library directly. All three
 * share one static set of module and procedures, filled by library().
 */
#include "record_manager_gate.h"

#include <string>
#include <string_view>

#include "message_boxes.h"
#include "notice_window.h"
#include "program_library.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "xrres_ids.h"

namespace {

// The same length goes with every call, whatever the caller's buffer measures, so the buffer
// itself must be long enough for the key used.
constexpr BYTE kKeyLength = 255;
constexpr int kMaxStringChars = 127;
constexpr std::size_t kMaxBoxChars = 255;

struct RecordManagerLibrary {
    HINSTANCE module{};
    zwbtrdll::CallProc call = nullptr;
    zwbtrdll::StartProc start = nullptr;
    zwbtrdll::StopProc stop = nullptr;
};

template <typename Proc>
Proc bind(HINSTANCE module, std::uint16_t ordinal) {
    // The ordinal travels in the place of a name. A missing export gives null, which the users of
    // library() test before calling.
    return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
}

// Loaded at the first call that finds it, and kept for the life of the process.
const RecordManagerLibrary& library() {
    static RecordManagerLibrary lib;
    // Only a successful load is remembered; while the module is null, each call tries to load it
    // again.
    if (lib.module) return lib;
    lib.module = LoadProgramLibrary("zwbtrdll.dll");
    if (!lib.module) return lib;
    lib.call = bind<zwbtrdll::CallProc>(lib.module, zwbtrdll::kOrdinalCall);
    lib.start = bind<zwbtrdll::StartProc>(lib.module, zwbtrdll::kOrdinalStart);
    lib.stop = bind<zwbtrdll::StopProc>(lib.module, zwbtrdll::kOrdinalStop);
    return lib;
}

RecordManagerHook g_hook = nullptr;

} // namespace

void SetRecordManagerHook(RecordManagerHook hook) {
    g_hook = hook;
}

int BtrieveCall(WORD operation, void* position_block, void* data, WORD* data_length, void* key,
                signed char key_number) {
    if (g_hook) {
        int status = g_hook(operation, data);
        // A hook answer of 0 counts as success and ends the call here, without the library being
        // loaded; a negative answer lets the call through.
        if (status >= 0) return status;
    }
    const RecordManagerLibrary& lib = library();
    if (!lib.call) return kRecordManagerInactive;
    return lib.call(operation, position_block, data, data_length, key, kKeyLength, key_number);
}

int BtrieveStart(LPCSTR options) {
    const RecordManagerLibrary& lib = library();
    // A library without this ordinal also gives 0, so 0 does not prove that the engine was
    // reached.
    return lib.start ? lib.start(options) : 0;
}

int BtrieveStop() {
    const RecordManagerLibrary& lib = library();
    return lib.stop ? lib.stop() : 0;
}

int BtrieveError(int status) {
    std::string text =
        FormatWithNumber(LanguageString(IDS_RECORD_MANAGER_ERROR, kMaxStringChars), status);
    text += "\r\n\r\n";
    text += LanguageString(RECORD_MANAGER_STATUS_TEXTS + status, kMaxStringChars);
    // The cut falls at the end, so an overlong text loses the tail of the status's explanation
    // before the line with its number.
    if (text.size() > kMaxBoxChars) text.resize(kMaxBoxChars);
    ShowNotice(HWND(), 0, nullptr);
    MessageBox(HWND(), text.c_str(), "", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return 1;
}
