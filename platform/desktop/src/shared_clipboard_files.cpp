/*
 * Stores what set() receives as one file of bytes per format and turns the bytes back into a
 * global block or bitmap when get() asks. Both work through an index whose sequence number is
 * raised by empty() and set(), which tells other processes that the handles in their cache are
 * stale. Related formats are converted on demand, and null data is a promise that get() redeems by
 * sending WM_RENDERFORMAT to the owner. Calls go open(), then empty(), set() or get(), then
 * close(), on one thread; the owner's set() while it renders a promise is the exception.
 */
#include "shared_clipboard_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "clipboard_conversions.h"
#include "clipboard_index.h"
#include "posix_io.h"
#include "win/clipboard.h"
#include "win/core.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/process_environment.h"
#include "win/user.h"
#include "zw/shared_clipboard.h"

namespace zw::desktop {

namespace {

constexpr std::uint64_t kMaxData = 1ull << 31;

// The formats the clipboard can make from another one that is stored.
constexpr UINT kMadeFormats[] = {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_DIB, CF_BITMAP};

// Formats whose data is or refers to a drawing object, so that copying bytes would mean nothing in
// another process. set() handles CF_BITMAP before it asks here, because a bitmap can be stored as
// a DIB.
bool gdi_format(UINT f) {
    return f == CF_BITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_METAFILEPICT ||
           f == CF_DSPBITMAP || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// A block or bitmap this process handed out for the current contents.
struct Cached {
    ULONG_PTR handle = 0;
    bool bitmap = false;
};

// Frees by the recorded kind: DeleteObject for a bitmap, GlobalFree for a block. A handle that
// get() returned for this entry is dead afterwards.
void release(const Cached& c) {
    if (!c.handle) return;
    if (c.bitmap)
        DeleteObject(HGDIOBJ(static_cast<std::uint32_t>(c.handle)));
    else
        GlobalFree(HGLOBAL(static_cast<std::uint32_t>(c.handle)));
}

// GlobalSize gives 0 both for an empty block and for a bad handle, so GlobalFlags decides: `ok`
// stays true for the first and turns false for the second. That lets set() store an empty format
// yet refuse a bad handle.
std::vector<std::uint8_t> block_bytes(HGLOBAL h, bool* ok) {
    *ok = true;
    SIZE_T size = GlobalSize(h);
    if (GlobalFlags(h) == GMEM_INVALID_HANDLE) {
        *ok = false;
        return {};
    }
    if (size == 0) return {};
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    if (!p) {
        *ok = false;
        return {};
    }
    // Copied straight from the block: no zero-filled buffer first.
    std::vector<std::uint8_t> out(p, p + size);
    GlobalUnlock(h);
    return out;
}

// Gives a null handle when the block cannot be allocated or locked. Empty input still gets a
// block, which is not locked because there is nothing to copy.
HGLOBAL block_of(std::span<const std::uint8_t> bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    if (!h) return h;
    if (!bytes.empty()) {
        void* p = GlobalLock(h);
        if (!p) {
            GlobalFree(h);
            return HGLOBAL();
        }
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

// Two locks work together: mutex_ guards the fields against other threads of this process, the
// flock on the lock file keeps other processes from opening the clipboard. mutex_ is not recursive
// and a window message can lead back into this object, so it must be free during SendMessage.
class DesktopClipboard : public zw::SharedClipboard {
  public:
    explicit DesktopClipboard(const DesktopPaths& paths)
        : folder_(paths.clipboard), index_file_(folder_ / "index"), lock_file_(folder_ / "lock") {}

    // Opening again on the thread that has it open succeeds and changes nothing, not even the
    // window. Another thread or process is refused at once, without waiting.
    BOOL open(HWND window) override {
        std::lock_guard lock(mutex_);
        if (open_) {
            if (open_thread_ == GetCurrentThreadId()) return TRUE;
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // O_CLOEXEC keeps a program started from here from inheriting the descriptor and the lock
        // with it. The kernel drops a flock when its holder ends, so a dead process does not keep
        // the clipboard open.
        Fd fd(::open(lock_file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        std::uint32_t w = window.value;
        ::pwrite(fd.get(), &w, sizeof w, 0);
        lock_fd_ = std::move(fd);
        open_ = true;
        open_thread_ = GetCurrentThreadId();
        open_window_ = window;
        changed_ = false;
        return TRUE;
    }

    BOOL close(bool* changed) override {
        std::lock_guard lock(mutex_);
        if (!opened_by_caller()) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        // Zeroed while the lock is still held: after the unlock another process may have written
        // its own window there, and this write would wipe it out.
        std::uint32_t none = 0;
        ::pwrite(lock_fd_.get(), &none, sizeof none, 0);
        ::flock(lock_fd_.get(), LOCK_UN);
        lock_fd_.reset();
        open_ = false;
        open_window_ = HWND();
        if (changed) *changed = changed_;
        changed_ = false;
        return TRUE;
    }

    // Works in two locked stretches with the message to the old owner between them. The index is
    // read afresh in the second, since the owner's handler may have changed it.
    BOOL empty() override {
        HWND previous_owner;
        {
            std::lock_guard lock(mutex_);
            if (!opened_by_caller()) {
                SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
                return FALSE;
            }
            previous_owner = HWND(read_index().owner);
        }
        // The owner hears it first, without our lock (it may be a window of
        // this process that looks at the clipboard in its handler).
        if (previous_owner && IsWindow(previous_owner))
            SendMessage(previous_owner, WM_DESTROYCLIPBOARD, 0, 0);
        std::lock_guard lock(mutex_);
        ClipboardIndex index = read_index();
        for (const auto& e : index.entries) ::unlink(data_file(e.format).c_str());
        index.entries.clear();
        index.owner = open_window_.value;
        ++index.sequence;
        drop_cache();
        if (!write_index(index)) return FALSE;
        // Marks the cache as current; otherwise the next refresh_cache() would take our own change
        // for one made by another process.
        cache_sequence_ = index.sequence;
        changed_ = true;
        return TRUE;
    }

    // Writes the data file before the index, so a failed write leaves the index as it was. Null
    // data records a promise and removes any older file; the result is then 0 on success too.
    ULONG_PTR set(UINT format, ULONG_PTR data) override {
        std::lock_guard lock(mutex_);
        ClipboardIndex index = read_index();
        if (!opened_by_caller() && !rendering(index, format)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return 0;
        }
        if (format == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        refresh_cache(index);
        ClipboardEntry entry{format, 0, 0};
        std::vector<std::uint8_t> bytes;
        bool bitmap = false;
        if (!data) {
            entry.flags = ClipboardEntry::kDelayed;
        } else if (format == CF_BITMAP) {
            auto dib = dib_of_bitmap(HBITMAP(static_cast<std::uint32_t>(data)));
            if (!dib) {
                SetLastError(ERROR_INVALID_HANDLE);
                return 0;
            }
            bytes = std::move(*dib);
            entry.flags = ClipboardEntry::kFromBitmap;
            bitmap = true;
        } else if (gdi_format(format)) {
            // Other drawing objects cannot leave the process.
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        } else {
            bool ok = false;
            bytes = block_bytes(HGLOBAL(static_cast<std::uint32_t>(data)), &ok);
            if (!ok) {
                SetLastError(ERROR_INVALID_HANDLE);
                return 0;
            }
        }
        entry.size = bytes.size();
        if (!data) {
            ::unlink(data_file(format).c_str());
        } else if (!write_file_atomic(data_file(format), bytes)) {
            SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        bool replaced = false;
        // Replaced in place, so a format set twice keeps its position in the list and does not
        // count twice towards kMaxClipboardFormats.
        for (auto& e : index.entries) {
            if (e.format == format) {
                e = entry;
                replaced = true;
            }
        }
        if (!replaced) {
            if (index.entries.size() >= kMaxClipboardFormats) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return 0;
            }
            index.entries.push_back(entry);
        }
        // What was made from the old contents goes; a block set again stays.
        for (UINT made : kMadeFormats)
            if (made != format && !index.find(made)) forget(made);
        // Erased without release(): forget() below would otherwise free the very block that is
        // being stored.
        if (auto it = cache_.find(format); it != cache_.end() && it->second.handle == data)
            cache_.erase(it);
        forget(format);
        ++index.sequence;
        if (!write_index(index)) {
            SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        cache_sequence_ = index.sequence;
        // From here the clipboard owns the handle and frees it when the contents change. This is
        // recorded only once the index is written.
        if (data) cache_[format] = Cached{data, bitmap};
        changed_ = true;
        return data;
    }

    // Tries the cache, then has the owner render a promised format, then builds a handle with
    // make(). The result is 0 when the format is neither stored nor convertible, or when the owner
    // is gone or delivers nothing.
    ULONG_PTR get(UINT format) override {
        ClipboardIndex index;
        {
            std::lock_guard lock(mutex_);
            if (!opened_by_caller()) {
                SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
                return 0;
            }
            index = read_index();
            refresh_cache(index);
            if (auto it = cache_.find(format); it != cache_.end()) return it->second.handle;
        }
        // Points into the local `index`, which is overwritten after the message, so it must not be
        // used beyond that.
        const ClipboardEntry* e = index.find(format);
        if (e && (e->flags & ClipboardEntry::kDelayed)) {
            // The owner puts the data there now (it may be another process).
            HWND owner(index.owner);
            if (!owner || !IsWindow(owner)) return 0;
            SendMessage(owner, WM_RENDERFORMAT, format, 0);
        }
        // The owner's set() raised the sequence and, if the owner lives in this process, left its
        // block in the cache. Index and cache are therefore consulted again before anything is
        // made.
        std::lock_guard lock(mutex_);
        index = read_index();
        refresh_cache(index);
        if (auto it = cache_.find(format); it != cache_.end()) return it->second.handle;
        Cached made = make(index, format);
        if (made.handle) cache_[format] = made;
        return made.handle;
    }

    BOOL available(UINT format) override {
        std::lock_guard lock(mutex_);
        ClipboardIndex index = read_index();
        return index.find(format) || source_for(index, format) ? TRUE : FALSE;
    }

    int count() override {
        std::lock_guard lock(mutex_);
        return static_cast<int>(formats(read_index()).size());
    }

    // The first call passes 0, each later one the previous result. The end of the list and an
    // unknown format both give 0; a last error of 0 sets them apart from a clipboard that is not
    // open.
    UINT next_format(UINT format) override {
        std::lock_guard lock(mutex_);
        if (!opened_by_caller()) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return 0;
        }
        auto list = formats(read_index());
        SetLastError(0);
        if (format == 0) return list.empty() ? 0 : list.front();
        auto it = std::find(list.begin(), list.end(), format);
        if (it == list.end() || ++it == list.end()) return 0;
        return *it;
    }

    HWND owner() override {
        HWND h;
        {
            std::lock_guard lock(mutex_);
            h = HWND(read_index().owner);
        }
        return h && IsWindow(h) ? h : HWND();
    }

    HWND open_window() override {
        std::lock_guard lock(mutex_);
        if (open_) return open_window_;
        // Opened separately from lock_fd_, so the shared lock below is refused while another
        // process holds the exclusive one. Only then does the number in the file's first four
        // bytes count.
        Fd fd(::open(lock_file_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid()) return HWND();
        // Nobody holds it when the lock can be taken.
        if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) return HWND();
        std::uint32_t w = 0;
        if (::pread(fd.get(), &w, sizeof w, 0) != sizeof w) return HWND();
        return HWND(w);
    }

    DWORD sequence() override {
        std::lock_guard lock(mutex_);
        return read_index().sequence;
    }

  private:
    bool opened_by_caller() const { return open_ && open_thread_ == GetCurrentThreadId(); }

    // While the owner renders a promised format for whoever asked, it sets
    // the data without opening the clipboard (the asker holds it).
    bool rendering(const ClipboardIndex& index, UINT format) const {
        const ClipboardEntry* e = index.find(format);
        if (!e || !(e->flags & ClipboardEntry::kDelayed)) return false;
        DWORD pid = 0;
        HWND owner(index.owner);
        return owner && GetWindowThreadProcessId(owner, &pid) && pid == GetCurrentProcessId();
    }

    // CF_UNICODETEXT, which is 13, gives "data-0000000D": 13 characters, well within the buffer.
    std::filesystem::path data_file(UINT format) const {
        char name[24];
        std::snprintf(name, sizeof name, "data-%08X", format);
        return folder_ / name;
    }

    ClipboardIndex read_index() const {
        auto bytes = read_file(index_file_, 1u << 20);
        if (!bytes || bytes->empty()) return {};
        auto index = decode_clipboard_index(*bytes);
        // A damaged index reads as an empty clipboard: nothing is made of it.
        return index ? *index : ClipboardIndex{};
    }

    bool write_index(const ClipboardIndex& index) {
        return write_file_atomic(index_file_, encode_clipboard_index(index));
    }

    std::optional<std::vector<std::uint8_t>> data_of(const ClipboardEntry& e) const {
        // Index and data are separate files, each replaced on its own. A length that differs from
        // the index means the bytes are not the ones it describes, and nothing is made of them.
        auto bytes = read_file(data_file(e.format), kMaxData);
        if (!bytes || bytes->size() != e.size) return std::nullopt;
        return bytes;
    }

    // The stored format another can be made from.
    const ClipboardEntry* source_for(const ClipboardIndex& index, UINT format) const {
        auto stored = [&](UINT f) -> const ClipboardEntry* {
            const ClipboardEntry* e = index.find(f);
            return e && !(e->flags & ClipboardEntry::kDelayed) ? e : nullptr;
        };
        // The order here decides, not the order of storing: with CF_TEXT and CF_UNICODETEXT both
        // stored, CF_OEMTEXT is made from CF_TEXT.
        if (is_text_format(format)) {
            for (UINT f : {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT})
                if (f != format)
                    if (auto* e = stored(f)) return e;
            return nullptr;
        }
        if (format == CF_DIB) return stored(CF_BITMAP);
        if (format == CF_BITMAP) return stored(CF_DIB);
        return nullptr;
    }

    // Every format on offer: the stored ones in their order, then those
    // that can be made from them.
    std::vector<UINT> formats(const ClipboardIndex& index) const {
        // With only CF_UNICODETEXT stored the list is CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, and
        // count() gives 3.
        std::vector<UINT> list;
        for (const auto& e : index.entries) list.push_back(e.format);
        for (UINT f : kMadeFormats)
            if (!index.find(f) && source_for(index, f)) list.push_back(f);
        return list;
    }

    // Builds a new handle from the stored bytes, or gives 0 for a promise, a missing source or
    // unreadable data. CF_BITMAP and CF_DIB files both hold DIB bytes, so only text needs
    // converting between formats.
    Cached make(const ClipboardIndex& index, UINT format) {
        const ClipboardEntry* e = index.find(format);
        if (e && (e->flags & ClipboardEntry::kDelayed)) return {};
        UINT from = format;
        if (!e) {
            e = source_for(index, format);
            if (!e) return {};
            from = e->format;
        }
        auto bytes = data_of(*e);
        if (!bytes) return {};
        if (format == CF_BITMAP) return {static_cast<ULONG_PTR>(bitmap_of_dib(*bytes).value), true};
        if (from != format && is_text_format(format)) *bytes = convert_text(from, *bytes, format);
        return {static_cast<ULONG_PTR>(block_of(*bytes).value), false};
    }

    void forget(UINT format) {
        if (auto it = cache_.find(format); it != cache_.end()) {
            release(it->second);
            cache_.erase(it);
        }
    }

    void drop_cache() {
        for (const auto& [f, c] : cache_) release(c);
        cache_.clear();
    }

    // Blocks handed out for contents that another process has replaced since.
    void refresh_cache(const ClipboardIndex& index) {
        // If this process cached blocks at sequence 7 and another one then calls set(), the index
        // says 8: the blocks are freed here and 8 is remembered. Callers hold mutex_ and pass an
        // index just read.
        if (index.sequence != cache_sequence_) {
            drop_cache();
            cache_sequence_ = index.sequence;
        }
    }

    std::filesystem::path folder_;
    std::filesystem::path index_file_;
    std::filesystem::path lock_file_;
    std::mutex mutex_;
    Fd lock_fd_;
    bool open_ = false;
    DWORD open_thread_ = 0;
    HWND open_window_;
    // Set by empty() and set(), reported by close(), and cleared by both open() and close().
    bool changed_ = false;
    std::map<UINT, Cached> cache_;
    std::uint32_t cache_sequence_ = 0;
};

} // namespace

void install_shared_clipboard(const DesktopPaths& paths) {
    zw::set_shared_clipboard(std::make_shared<DesktopClipboard>(paths));
}

} // namespace zw::desktop
