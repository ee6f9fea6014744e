// Implant model files are written by hand: any text read as a model must
// give a model whose polygons fit its block, or none.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "annotation_objects.h"
#include "implant_models.h"
#include "win/files.h"
#include "win/memory.h"
#include "zw/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file of this process in the temporary folder, by its Windows name.
    static const std::string windows = [] {
        char folder[MAX_PATH] = "";
        GetTempPath(sizeof folder, folder);
        return std::string(folder) + "implant_model_fuzz_" + std::to_string(::getpid()) + ".ini";
    }();
    static const std::filesystem::path file = zw::to_linux_path(windows).value_or("");
    if (file.empty()) return 0;
    // The section line first, so that the keys of the input are read.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fputs("[m.ini]\r\n", f);
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    HGLOBAL model = ReadImplantModel("m.ini", windows.c_str());
    if (!model) return 0;
    const auto* block = static_cast<const std::uint8_t*>(GlobalLock(model));
    const std::size_t bytes = GlobalSize(model);
    ImplantModelHead head;
    std::memcpy(&head, block, sizeof head);
    const ImplantPolygonWalk walk =
        WalkImplantPolygons(std::span(block + sizeof head, bytes - sizeof head), head.polygon_count);
    // Every polygon read is whole, and the implant it makes fits an object.
    if (walk.polygons != head.polygon_count || walk.bytes != bytes - sizeof head ||
        annotation::kImplantObjectSize + walk.bytes > annotation::kMaxObjectSize)
        __builtin_trap();
    GlobalUnlock(model);
    GlobalFree(model);
    return 0;
}
