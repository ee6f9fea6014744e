/*
 * Builds and owns the list of implant outlines, each a movable global memory block made of a head
 * and the polygons packed behind it. Loading empties the list, reads the model files beside the
 * program and turns to two outlines written out below when no file gave a model. Lookups hand out
 * handles that still belong to the list, so another load or a free makes them stale. Polygons are
 * measured by one walk that checks each of them against the bytes present instead of relying on
 * the announced count.
 */
#include "implant_models.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "annotation_blocks.h"
#include "annotation_objects.h"
#include "imaging_windows_ids.h"
#include "message_boxes.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"

using annotation::LockedBlock;

namespace {

std::vector<HGLOBAL> g_models;
std::vector<std::string> g_damaged;

std::int32_t read_i32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int profile_int(LPCSTR section, LPCSTR key, int fallback, LPCSTR path) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, path));
}

// The numbers of a POLY line: empty fields are 0; false for a field that
// is no number.
bool parse_numbers(const char* line, std::vector<std::int32_t>* out) {
    // "3,,5" gives 3, 0, 5 and a trailing comma adds one more 0. An empty line gives a single 0,
    // which append_polygon then refuses as a point count. Numbers parted by blanks alone, such as
    // "4 5", fail.
    const char* p = line;
    while (true) {
        while (*p == ' ' || *p == '\t') ++p;
        std::int32_t value = 0;
        if (*p && *p != ',') {
            char* end = nullptr;
            errno = 0;
            const long v = std::strtol(p, &end, 10);
            if (end == p) return false;
            value = static_cast<std::int32_t>(v);
            p = end;
            while (*p == ' ' || *p == '\t') ++p;
            if (*p && *p != ',') return false;
        }
        out->push_back(value);
        if (!*p) return true;
        ++p; // the comma
    }
}

// Appends one polygon read from `line` to the model; false when the line is
// skipped or the block cannot grow.
bool append_polygon(HGLOBAL* model, const char* line, std::size_t* used) {
    std::vector<std::int32_t> numbers;
    if (!parse_numbers(line, &numbers) || numbers.empty()) return false;
    // The first number is the point count, the second the k, then come the x, y pairs.
    const std::int32_t count = numbers[0];
    if (count < 1 || count > annotation::kMaxImplantPolygonPoints) return false;
    numbers.resize(2 + 2 * std::size_t(count), 0); // missing numbers count as 0
    // A count of 3 makes 8 numbers, 32 bytes; the resize has also cut off numbers beyond that.
    const std::size_t bytes = numbers.size() * 4;
    // The block may move, so the caller's handle is replaced at once. On failure the old block
    // stays valid and the caller's handle and size are unchanged, which lets the next line be
    // tried.
    HGLOBAL grown = GlobalReAlloc(*model, *used + bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return false;
    *model = grown;
    LockedBlock block(grown);
    if (!block) return false;
    std::memcpy(block.data() + *used, numbers.data(), bytes);
    *used += bytes;
    return true;
}

std::string program_folder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    // Keeps the backslash so that a folder name can be appended directly; without one the path
    // becomes empty and thus relative.
    char* slash = std::strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    else path[0] = '\0';
    return path;
}

HGLOBAL built_in_model(int number, const char* name, const std::vector<std::vector<int>>& polygons) {
    std::size_t size = sizeof(ImplantModelHead);
    // Each polygon is a flat list of x, y values behind 8 bytes for count and k: 10 values are 5
    // points and 48 bytes, so three such polygons make a block of 160 + 144 = 304 bytes.
    for (const auto& p : polygons) size += 8 + p.size() * 4;
    HGLOBAL model = GlobalAlloc(GHND, size);
    if (!model) return HGLOBAL();
    LockedBlock block(model);
    if (!block) {
        GlobalFree(model);
        return HGLOBAL();
    }
    ImplantModelHead head{};
    head.number = number;
    // The head starts zeroed and its last name byte is not written, so a name cut at 127
    // characters still ends in a null.
    std::strncpy(head.name, name, sizeof head.name - 1);
    head.diameter_min = 30;
    head.diameter_max = 55;
    head.height_min = 50;
    head.height_max = 200;
    head.design_width = 16;
    head.design_height = 57;
    head.polygon_count = static_cast<std::int32_t>(polygons.size());
    std::memcpy(block.data(), &head, sizeof head);
    std::size_t at = sizeof head;
    for (const auto& p : polygons) {
        const std::int32_t count = static_cast<std::int32_t>(p.size() / 2), k = 0;
        std::memcpy(block.data() + at, &count, 4);
        std::memcpy(block.data() + at + 4, &k, 4);
        for (std::size_t i = 0; i < p.size(); ++i) {
            const std::int32_t v = p[i];
            std::memcpy(block.data() + at + 8 + 4 * i, &v, 4);
        }
        at += 8 + p.size() * 4;
    }
    return model;
}

std::string built_in_name(const char* prefix, unsigned id, const char* fallback) {
    const std::string text = LanguageString(id, 120);
    return text.empty() ? std::string(fallback) : prefix + text;
}

void load_built_in_models() {
    const std::vector<int> head{3, 0, 14, 0, 16, 16, 1, 16, 3, 0};
    const std::string simple = built_in_name("1 - ", IDS_IMPLANT_SIMPLE_NAME, "1 - Simple");
    if (HGLOBAL m = built_in_model(0, simple.c_str(),
                                   {head,
                                    {1, 51, 1, 16, 16, 16, 16, 51, 1, 51},
                                    {1, 51, 5, 57, 12, 57, 16, 51, 1, 51}}))
        g_models.push_back(m);
    std::vector<std::vector<int>> screw{head,
                                        {3, 51, 3, 16, 14, 16, 14, 51, 3, 51},
                                        {3, 51, 5, 57, 12, 57, 14, 51, 3, 51}};
    // Seven slanting bands, 5 units apart and wider than the body: t = 0 spans y 46 to 51, at the
    // body's lower end, and t = 6 spans 16 to 21, at its upper end.
    for (int t = 0; t <= 6; ++t)
        screw.push_back({2, 49 - 5 * t, 15, 46 - 5 * t, 15, 48 - 5 * t, 2, 51 - 5 * t, 2, 49 - 5 * t});
    const std::string vis = built_in_name("2 - ", IDS_IMPLANT_SCREW_NAME, "2 - A Vis");
    if (HGLOBAL m = built_in_model(1, vis.c_str(), screw)) g_models.push_back(m);
}

} // namespace

ImplantPolygonWalk WalkImplantPolygons(std::span<const std::uint8_t> data, int count) {
    ImplantPolygonWalk walk;
    for (int i = 0; i < count; ++i) {
        // walk.bytes never passes the size of the data, so the subtraction cannot wrap. The walk
        // ends at the first bad polygon because the start of the next one is known only from its
        // count.
        if (data.size() - walk.bytes < 8) break;
        const std::int32_t points = read_i32(data.data() + walk.bytes);
        if (points < 1 || points > annotation::kMaxImplantPolygonPoints) break;
        const std::size_t bytes = 8 + 8 * std::size_t(points);
        if (data.size() - walk.bytes < bytes) break;
        walk.bytes += bytes;
        ++walk.polygons;
    }
    return walk;
}

// The head is filled locally and written last, because each added polygon may move the block.
// Skipped lines leave no gap and are not counted: with NBPOLY 3 and a bad POLY2, the head says 2
// polygons. If every line is bad, a model without polygons is still returned. The caller owns the
// handle.
HGLOBAL ReadImplantModel(LPCSTR section, LPCSTR path, bool* damaged) {
    bool ignored = false;
    bool& bad = damaged ? *damaged : ignored;
    bad = false;
    const int polygons = profile_int(section, "NBPOLY", 0, path);
    if (polygons < 1 || polygons > annotation::kMaxImplantPolygons) {
        bad = true;
        return HGLOBAL();
    }
    HGLOBAL model = GlobalAlloc(GHND, sizeof(ImplantModelHead));
    if (!model) return HGLOBAL();
    ImplantModelHead head{};
    head.number = profile_int(section, "NUMBER", 0, path);
    GetPrivateProfileString(section, "NAME", "default", head.name, sizeof head.name, path);
    head.diameter_min = profile_int(section, "DIAMETERMIN", 30, path);
    head.diameter_max = profile_int(section, "DIAMETERMAX", 55, path);
    head.height_min = profile_int(section, "HEIGHTMIN", 50, path);
    head.height_max = profile_int(section, "HEIGHTMAX", 200, path);
    head.design_width = profile_int(section, "DIAMETERPIX", 16, path);
    head.design_height = profile_int(section, "HEIGHTPIX", 57, path);
    std::size_t used = sizeof head;
    for (int n = 1; n <= polygons; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "POLY%d", n);
        char line[1024] = "";
        GetPrivateProfileString(section, key, "", line, sizeof line, path);
        if (append_polygon(&model, line, &used))
            ++head.polygon_count;
        else
            bad = true;
    }
    // The implant object keeps its size in 16 bits: a model whose implant
    // would not fit is dropped rather than stored cut.
    if (annotation::kImplantObjectSize + (used - sizeof head) > annotation::kMaxObjectSize) {
        bad = true;
        GlobalFree(model);
        return HGLOBAL();
    }
    {
        LockedBlock block(model);
        if (!block) {
            GlobalFree(model);
            return HGLOBAL();
        }
        std::memcpy(block.data(), &head, sizeof head);
    }
    return model;
}

int LoadImplantModels() {
    FreeImplantModels();
    g_damaged.clear();
    const std::string folder = program_folder() + "implants models\\";
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder + "*.ini").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while, continue goes to the condition, so the search still moves on.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string path = folder + found.cFileName;
            bool damaged = false;
            // A file's section must bear the file's own name, extension included.
            if (HGLOBAL model = ReadImplantModel(found.cFileName, path.c_str(), &damaged)) g_models.push_back(model);
            if (damaged) g_damaged.push_back(found.cFileName);
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    if (g_models.empty()) load_built_in_models();
    return g_models.empty() ? 0 : 1;
}

const std::vector<std::string>& DamagedImplantModelFiles() {
    return g_damaged;
}

void FreeImplantModels() {
    for (HGLOBAL model : g_models) GlobalFree(model);
    g_models.clear();
}

int ImplantModelCount() {
    return static_cast<int>(g_models.size());
}

HGLOBAL ImplantModelAt(int index) {
    if (index < 0 || index >= ImplantModelCount()) return HGLOBAL();
    return g_models[std::size_t(index)];
}

// With only the built-in models 0 and 1 loaded, key 7 gives model 1, so a result need not bear the
// number asked for.
HGLOBAL FindImplantModel(int key) {
    for (HGLOBAL model : g_models) {
        LockedBlock block(model);
        if (block && block.size() >= sizeof(ImplantModelHead) && read_i32(block.data()) == key) return model;
    }
    return g_models.empty() ? HGLOBAL() : g_models.back();
}

std::size_t ImplantPolygonBytes(int key) {
    LockedBlock block(FindImplantModel(key));
    if (!block || block.size() < sizeof(ImplantModelHead)) return 0;
    ImplantModelHead head;
    std::memcpy(&head, block.data(), sizeof head);
    const std::span<const std::uint8_t> data(block.data() + sizeof head, block.size() - sizeof head);
    // A global block can be larger than what was asked for, so the polygons are measured by the
    // walk and not by the block's size.
    return WalkImplantPolygons(data, head.polygon_count).bytes;
}
