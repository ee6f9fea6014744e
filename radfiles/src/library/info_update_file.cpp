// The information update of a stored radiograph or still: its Model and
// Make records and resolution rewritten in place, and its date (the file's
// last-write time) set from the record.
#include <string>

#include "file_access.h"
#include "file_exports.h"
#include "frame_routines.h"
#include "info_update.h"
#include "outside_libraries.h"
#include "record_blocks.h"
#include "win/modules.h"

namespace radfiles {

namespace {

bool same_time(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool set_times(LPCSTR path, const FileTimes& times) {
    FileHandle f(CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return f.valid() && SetFileTimes(f.get(), times);
}

std::string last_name(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const std::size_t cut = folder.find_last_of("\\/:");
    return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

// Some file systems do not keep a time set on an open file, but keep the
// time a copy carries: the file goes through a copy in the temporary folder
// "XTMP" beside this library, which gets the times and is copied back. The
// file is set aside (as "tmp" and its extension) until the copy is back.
void stick_time_through_copy(const std::string& path, const FileTimes& times) {
    char library[MAX_PATH] = "";
    if (!GetModuleFileName(LibraryInstance(), library, sizeof library)) return;
    const std::string folder = FolderOf(path);
    const std::string temp_folder = FolderOf(library) + "XTMP";
    const std::string sub_folder = temp_folder + "\\" + last_name(folder);
    CreateDirectory(temp_folder.c_str(), nullptr);
    CreateDirectory(sub_folder.c_str(), nullptr);
    const std::string name = path.substr(folder.size());
    const std::string temp_copy = sub_folder + "\\" + name;
    if (!CopyFile(path.c_str(), temp_copy.c_str(), FALSE)) return;
    if (!set_times(temp_copy.c_str(), times)) {
        DeleteFile(temp_copy.c_str());
        return;
    }
    const std::size_t dot = name.find_last_of('.');
    const std::string set_aside =
        folder + "tmp" + (dot == std::string::npos ? "" : name.substr(dot));
    if (!MoveFile(path.c_str(), set_aside.c_str())) {
        DeleteFile(temp_copy.c_str());
        return;
    }
    if (CopyFile(temp_copy.c_str(), path.c_str(), FALSE)) {
        DeleteFile(temp_copy.c_str());
        DeleteFile(set_aside.c_str());
    } else {
        MoveFile(set_aside.c_str(), path.c_str());
    }
}

} // namespace

int UpdateRadioInfoFile(LPCSTR path, HGLOBAL radioInfo) {
    RecordCopy r(radioInfo);
    if (!r) return 0;
    if (!HasRadioSignature(*r)) {
        ShowIncompatibleRecord();
        return 0;
    }
    if (IsPcxPath(path) || IsGifPath(path)) return 0;

    FileTimes kept;
    InfoUpdatePlan plan;
    {
        FileHandle file(OpenForUpdate(path));
        if (!file.valid() || !GetFileTimes(file.get(), kept)) return 0;
        FileSource source(file.get());
        unsigned image_width, image_height;
        DibPixelSize(HGLOBAL(r->working_image), image_width, image_height);
        if (!PlanInfoUpdate(source, *r, OemModelRecord(*r), r.full(), image_width, image_height,
                            plan))
            return 0;
        for (const FilePatch& p : plan.patches)
            if (!WriteAt(file.get(), p.offset, p.bytes)) return 0;
        if (!file.close()) return 0;
    }

    const FileTimes dated = WithRecordDate(kept, *r);
    set_times(path, dated);
    FILETIME now_written{};
    {
        FileHandle file(OpenForReading(path));
        if (file.valid()) GetFileTime(file.get(), nullptr, nullptr, &now_written);
    }
    if (!same_time(now_written, dated.written)) stick_time_through_copy(path, dated);
    return plan.model && plan.make ? 1 : 0;
}

} // namespace radfiles
