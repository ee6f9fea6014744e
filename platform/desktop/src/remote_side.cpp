/*
 * Connects the windowing layer to windows held by other processes. Outgoing operations find the
 * holder's pid from the handle, encode a request and pass through exchange, which turns each
 * failure into a last error. Searches and listings read the published window records instead and
 * send nothing. In the other direction, the observer publishes this process's own top-level
 * windows and withdraws them when destroyed. install_remote_side must run first, since everything
 * here relies on the paths it stores.
 */
#include "remote_side.h"

#include <chrono>
#include <map>
#include <mutex>

#include "desktop_log.h"
#include "desktop_table.h"
#include "message_carriage.h"
#include "peer_client.h"
#include "posix_io.h"
#include "registered_names.h"
#include "win/errors.h"
#include "win/user.h"
#include "zw/codepage.h"
#include "zw/remote_windows.h"

namespace zw::desktop {

namespace {

// Borrowed, not owned: the paths given to install_remote_side must outlive every use of the remote
// side.
const DesktopPaths* g_paths = nullptr;

// Gives 0 for this process's own windows, so callers treat them as not remote and send no request
// to themselves.
std::uint32_t holder_of(HWND hwnd) {
    std::uint32_t pid = zw::window_handle_process(hwnd);
    return pid == this_process().pid ? 0 : pid;
}

// An answer, or nullopt with the last error set and the failure reported.
std::optional<Answer> exchange(HWND hwnd, std::uint32_t pid, UINT message,
                               std::span<const std::uint8_t> head,
                               std::span<const std::uint8_t> payload) {
    auto r = request(*g_paths, pid, head, payload);
    if (!r.answer) {
        // A silent process sets ERROR_TIMEOUT; other failures to reach it are reported as if the
        // window were gone.
        if (r.failure == RequestFailure::Silent) {
            log_line("window %08X of process %u answers nothing (message 0x%04X): the call gives 0",
                     hwnd.value, pid, message);
            SetLastError(ERROR_TIMEOUT);
        } else {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return std::nullopt;
    }
    // Only Done leaves with the answer; the other statuses set an error and end at the nullopt
    // below.
    switch (r.answer->status()) {
    case wire::Status::Done:
        return r.answer;
    case wire::Status::NoWindow:
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        break;
    case wire::Status::Hung:
        // For a hung window the result field carries the milliseconds since it last looked at its
        // messages.
        log_line("window %08X of process %u has not looked at its messages for %lld ms (message "
                 "0x%04X): reported as hung, the call gives 0",
                 hwnd.value, pid, static_cast<long long>(r.answer->fields.result), message);
        SetLastError(ERROR_TIMEOUT);
        break;
    case wire::Status::Refused:
        SetLastError(ERROR_INVALID_PARAMETER);
        break;
    }
    return std::nullopt;
}

// Packs what the message's parameters refer to, waits for the other process's result, then applies
// the returned bytes. A 0 may be a failure or the window's own result.
LRESULT remote_send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::uint32_t pid = holder_of(hwnd);
    if (!pid) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto out = carry_for_send(hwnd, message, wParam, lParam);
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The head states the payload's size, and the payload itself follows separately.
    auto head = wire::encode_message_head(wire::Kind::Send, out->fields, out->bytes.size());
    auto answer = exchange(hwnd, pid, message, head, out->bytes);
    if (!answer) return 0;
    // Done before returning, while the memory the caller's wParam and lParam may point to is still
    // there for the answer.
    take_answer(message, wParam, lParam, answer->bytes);
    return static_cast<LRESULT>(answer->fields.result);
}

// Waits for the holder's answer about the posting, not for the message to be handled.
bool remote_post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Checked before the window, so a message that cannot be posted gives ERROR_MESSAGE_SYNC_ONLY
    // even for a bad handle.
    if (!can_post(message, wParam, lParam)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return false;
    }
    std::uint32_t pid = holder_of(hwnd);
    if (!pid) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    wire::MessageFields f{};
    f.hwnd = hwnd.value;
    f.message = message;
    f.wparam = static_cast<std::int64_t>(wParam);
    f.lparam = static_cast<std::int64_t>(lParam);
    // The payload size is 0: a post carries its two parameters as plain numbers.
    auto head = wire::encode_message_head(wire::Kind::Post, f, 0);
    auto answer = exchange(hwnd, pid, message, head, {});
    return answer && answer->fields.result != 0;
}

// Runs one windowing call in the process that holds the window. out is written only on success,
// and the other side's error goes into out.error, not into this thread's last error.
bool remote_call(HWND hwnd, zw::WindowCall call, const zw::WindowCallArgs& args,
                 zw::WindowCallResult& out) {
    std::uint32_t pid = holder_of(hwnd);
    if (!pid) return false;
    wire::CallFields f{};
    f.hwnd = hwnd.value;
    f.call = static_cast<std::uint32_t>(call);
    for (std::size_t i = 0; i < args.size(); ++i) f.args[i] = args[i];
    // A call has no message, so 0 is passed; exchange uses it only in its log lines.
    auto answer = exchange(hwnd, pid, 0, wire::encode_call(f), {});
    if (!answer) return false;
    out.value = static_cast<LRESULT>(answer->fields.result);
    out.error = answer->fields.error;
    out.rect = RECT{answer->fields.rect[0], answer->fields.rect[1], answer->fields.rect[2],
                    answer->fields.rect[3]};
    out.text.assign(answer->bytes.begin(), answer->bytes.end());
    return true;
}

bool class_matches(const WindowRecord& r, LPCSTR class_name) {
    if (!class_name) return true;
    // A class may be given as an atom in place of a pointer. Records hold names, so the atom is
    // turned into its name first; an unknown atom matches nothing.
    if (IS_INTRESOURCE(class_name)) {
        char name[256];
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name));
        if (!GlobalGetAtomName(atom, name, sizeof name)) return false;
        return zw::equal_nocase_1252(r.class_name, name);
    }
    return zw::equal_nocase_1252(r.class_name, class_name);
}

// A null argument matches anything, while an empty window_name matches only windows with empty
// text. The first match in the order of other_windows wins.
HWND find_top_level(LPCSTR class_name, LPCSTR window_name) {
    for (const auto& r : other_windows(*g_paths)) {
        if (!class_matches(r, class_name)) continue;
        if (window_name && !zw::equal_nocase_1252(r.text, window_name)) continue;
        return HWND(r.handle);
    }
    return HWND();
}

std::vector<HWND> top_levels() {
    std::vector<HWND> out;
    for (const auto& r : other_windows(*g_paths)) out.push_back(HWND(r.handle));
    return out;
}

DWORD thread_process(HWND hwnd, DWORD* pid) {
    std::uint32_t holder = holder_of(hwnd);
    if (!holder) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The pid is known from the handle, but the thread id has to be asked of the holder. *pid is
    // written only if that succeeds.
    zw::WindowCallResult out;
    if (!remote_call(hwnd, zw::WindowCall::ThreadId, {}, out)) return 0;
    if (pid) *pid = holder;
    return static_cast<DWORD>(out.value);
}

// Creation order of this process's published windows. Made on first use:
// joining the desktop publishes the windows that already exist while the
// library's static objects are still being made.
std::mutex g_order_mutex;

std::map<std::uint32_t, std::uint64_t>& order_table() {
    static std::map<std::uint32_t, std::uint64_t> table;
    return table;
}

std::uint64_t order_of(std::uint32_t handle) {
    std::lock_guard lock(g_order_mutex);
    // The stamp is set only when the handle is new, so publishing a window again after a change
    // keeps its place in the order. The steady clock is shared by all processes on the machine, so
    // their stamps can be compared.
    auto [it, added] = order_table().emplace(handle, 0);
    if (added)
        it->second =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return it->second;
}

// A handle used again later must get a fresh stamp and not inherit the old window's place.
void forget_order(std::uint32_t handle) {
    std::lock_guard lock(g_order_mutex);
    order_table().erase(handle);
}

// Writes the whole record each time, for new and changed windows alike. Class and text come from
// the caller; the rest is asked of the window now.
void publish(HWND hwnd, const std::string& class_name, const std::string& text) {
    WindowRecord r;
    r.handle = hwnd.value;
    r.pid = this_process().pid;
    r.start_time = this_process().start_time;
    r.thread = GetWindowThreadProcessId(hwnd, nullptr);
    r.owner = GetWindow(hwnd, GW_OWNER).value;
    r.visible = IsWindowVisible(hwnd) != 0;
    r.order = order_of(hwnd.value);
    r.class_name = class_name;
    r.text = text;
    publish_window(*g_paths, r);
}

void on_top_level(const zw::TopLevelEvent& e) {
    // Any other event publishes the window again with its current state.
    if (e.kind == zw::TopLevelEvent::Kind::Destroyed) {
        withdraw_window(*g_paths, e.hwnd.value);
        forget_order(e.hwnd.value);
        return;
    }
    publish(e.hwnd, e.class_name, e.text);
}

// Made on first use, after g_paths is set, and never deleted, so late callers still find it while
// the program ends.
RegisteredNames& names() {
    static auto* n = new RegisteredNames(g_paths->names);
    return *n;
}

} // namespace

void install_remote_side(const DesktopPaths& paths) {
    // Set before the enumeration, because publish already uses it.
    g_paths = &paths;
    // Windows made before the desktop joined (a library that brings it in late).
    EnumWindows(
        [](HWND hwnd, LPARAM) -> BOOL {
            // Only this process's windows are published; each process describes its own.
            if (zw::window_handle_process(hwnd) == this_process().pid) {
                // One byte more than the longest class name and recorded text, for the terminating
                // zero.
                char cls[257] = {}, text[kMaxRecordedText + 1] = {};
                GetClassName(hwnd, cls, sizeof cls);
                GetWindowText(hwnd, text, sizeof text);
                publish(hwnd, cls, text);
            }
            return TRUE;
        },
        0);
    zw::RemoteWindows r;
    r.exists = [](HWND hwnd) { return holder_of(hwnd) != 0; };
    r.send = remote_send;
    r.post = remote_post;
    r.find_top_level = find_top_level;
    r.top_levels = top_levels;
    r.thread_process = thread_process;
    r.call = remote_call;
    zw::set_remote_windows(std::move(r));
    zw::set_top_level_observer(on_top_level);
    // Both functions share one RegisteredNames, so a name registered here is found again without
    // reading the file.
    zw::set_shared_names(
        {[](LPCSTR name) { return static_cast<UINT>(names().register_name(name)); },
         [](UINT id) { return names().name_of(id); }});
}

} // namespace zw::desktop
