/*
 * Joins a folder from the workstation context, a base name and an extension into a full path. The
 * six public builders differ only in the folder field they hand to from_context, which checks the
 * Context before build writes the text and applies the all-or-nothing rule. RecordFilePath works
 * one level higher, taking the name, extension and choice of folder from a record.
 */
#include "radio_paths.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "workstation_context.h"

namespace {

// The text of a fixed-size field up to its terminator (or its end).
template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
    // The length is bounded by the field, so a text that fills it without a terminator is read no
    // further than its end.
    return {field, strnlen(field, N)};
}

int build(LPSTR out, int size, std::string_view folder, LPCSTR baseName, LPCSTR extension) {
    if (!out || size <= 0) return 0;
    // Nothing is put between the parts: the folder must bring its closing separator and the
    // extension its dot. A null name or extension counts as empty.
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%.*s%s%s",
                                static_cast<int>(folder.size()), folder.data(),
                                baseName ? baseName : "", extension ? extension : "");
    // snprintf answers the length the whole text needs, without the terminator: a 12-character
    // path needs a size of 13. A cut path could name another file, so it is emptied.
    if (n < 0 || n >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// N is deduced from the field, so folder fields of different sizes can share this function.
template <std::size_t N>
int from_context(char (WorkstationContext::*field)[N], LPSTR out, int size, LPCSTR baseName,
                 LPCSTR extension) {
    if (!Context) {
        if (out && size > 0) out[0] = '\0';
        return 0;
    }
    return build(out, size, field_text(Context->*field), baseName, extension);
}

} // namespace

int XrayFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::patientXrayFolder, out, size, baseName, extension);
}
int XrayArchiveFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::xrayArchiveFolder, out, size, baseName, extension);
}
int XrayNumberedFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::xrayNumberedFolder, out, size, baseName, extension);
}
int ImageFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::imageFolder, out, size, baseName, extension);
}
int ImageArchiveFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::imageArchiveFolder, out, size, baseName, extension);
}
int ImageNumberedFilePath(LPSTR out, int size, LPCSTR baseName, LPCSTR extension) {
    return from_context(&WorkstationContext::imageNumberedFolder, out, size, baseName, extension);
}

void RecordFileExtension(const RadioInfo& record, char (&extension)[5]) {
    std::memcpy(extension, ".TIF", sizeof extension);
    // The context's extension counts only if it starts with a dot; otherwise ".TIF" stands.
    if (Context && Context->fileExtension[0] == '.') {
        std::memcpy(extension, Context->fileExtension, 4);
        extension[4] = '\0';
    }
    const char* letters = nullptr;
    if (record.kind == radio_info::kKindPcx)
        letters = "PCX";
    else if (record.kind == radio_info::kKindGif)
        letters = "GIF";
    else if (record.jpeg_file)
        letters = "JPG";
    // The dot stays and three letters change, ".TIF" becoming ".GIF". The kind is tested before
    // the JPEG flag, so it wins when both apply.
    if (letters) std::memcpy(extension + 1, letters, 3);
}

int RecordFilePath(const RadioInfo& record, LPSTR out, int size) {
    char extension[5];
    RecordFileExtension(record, extension);
    // One zeroed byte more than the field, so a name that fills it is still terminated.
    char base[sizeof record.base_name + 1] = {};
    std::memcpy(base, record.base_name, sizeof record.base_name);
    return record.kind == radio_info::kKindVideoStill ? ImageFilePath(out, size, base, extension)
                                                      : XrayFilePath(out, size, base, extension);
}
