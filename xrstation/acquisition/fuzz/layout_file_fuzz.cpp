// Any bytes as a ".sta" layout file beside a good one in the templates'
// folder of drive C:: read on its own, then listed. A record that reads has
// at most 32 tiles and the path it was read from; the list holds at most the
// two files and numbers below 1000 only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "layout_files.h"
#include "layout_lists.h"
#include "program_state.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr char kFile[] = "C:\\FUZZSTA\\STATUS\\001std.sta";

HWND list_box() {
    static HWND list = [] {
        zw::attach_linked_modules();
        std::strcpy(DataFolder, "C:\\FUZZSTA\\");
        const auto folder = *zw::to_linux_path("C:\\FUZZSTA\\STATUS");
        std::filesystem::create_directories(folder);
        StatusLayoutRecord good{};
        std::strcpy(good.name, "good");
        good.tileCount = 1;
        good.fileNumber = 2;
        std::ofstream(folder / "002std.sta", std::ios::binary)
            .write(reinterpret_cast<const char*>(&good), sizeof good);
        return CreateWindow("LISTBOX", "", 0, 0, 0, 100, 100, HWND(), HMENU(), nullptr, nullptr);
    }();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HWND list = list_box();
    std::ofstream(*zw::to_linux_path(kFile), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    HGLOBAL block = NewLayoutRecordBlock();
    if (ReadStatusLayoutFile(kFile, block)) {
        const auto* r = static_cast<const StatusLayoutRecord*>(GlobalLock(block));
        check(size >= kLayoutRecordSize && r->tileCount <= kMaxLayoutTiles);
        check(std::strcmp(r->path, kFile) == 0);
        GlobalUnlock(block);
    }
    GlobalFree(block);

    ListLayoutTemplates(list);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    check(count >= 1 && count <= 2);
    check(HighestNumberInList(list) < 1000);
    ReleaseLayoutList(list);
    return 0;
}
