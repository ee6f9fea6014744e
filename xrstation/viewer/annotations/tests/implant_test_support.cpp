/*
 * Keeps a throwaway folder of model files for the tests and turns raw implant bytes back into
 * values they can compare. A model block and an implant state both put a fixed head before the
 * same packed polygon list, so one bounded reader serves both, with the polygon count taken from
 * the head.
 */
#include "implant_test_support.h"

#include <fstream>

#include "implant_object.h"
#include "win/memory.h"
#include "win/modules.h"
#include "zw/paths.h"

namespace implant_test {

namespace {

std::filesystem::path program_folder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    std::string folder(path);
    folder.erase(folder.rfind('\\') + 1);
    return *zw::to_linux_path(folder);
}

std::vector<Polygon> polygons_of(const std::uint8_t* data, std::size_t size, int count) {
    std::vector<Polygon> out;
    std::size_t at = 0;
    for (int p = 0; p < count && at + 8 <= size; ++p) {
        std::int32_t n, k;
        std::memcpy(&n, data + at, 4);
        std::memcpy(&k, data + at + 4, 4);
        // A polygon takes 8 bytes for n and k and 8 for each point, so five points take 48. A
        // count below 1 or one that runs past the end stops the reading, and the polygons before
        // it are kept.
        if (n < 1 || at + 8 + 8 * std::size_t(n) > size) break;
        Polygon polygon{k, std::vector<int>(2 * std::size_t(n))};
        for (int i = 0; i < 2 * n; ++i) {
            std::int32_t v;
            std::memcpy(&v, data + at + 8 + 4 * std::size_t(i), 4);
            polygon.xy[std::size_t(i)] = v;
        }
        out.push_back(polygon);
        at += 8 + 8 * std::size_t(n);
    }
    return out;
}

} // namespace

ModelFolder::ModelFolder() : path_(program_folder() / "implants models") {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ModelFolder::~ModelFolder() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ignored);
}

void ModelFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
}

std::string model_text(const std::string& file, const std::vector<std::string>& lines) {
    std::string text = "[" + file + "]\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

Model read_model(HGLOBAL model) {
    Model m;
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(model));
    // GlobalSize may exceed the size asked for, so the head's count ends the list.
    const std::size_t size = GlobalSize(model);
    std::memcpy(&m.head, data, sizeof m.head);
    m.polygons = polygons_of(data + sizeof m.head, size - sizeof m.head, m.head.polygon_count);
    GlobalUnlock(model);
    return m;
}

std::vector<Polygon> state_polygons(const std::vector<std::uint8_t>& state) {
    const ImplantState s = state_head(state);
    return polygons_of(state.data() + kImplantPolygonsAt, state.size() - kImplantPolygonsAt, s.polygon_count);
}

ImplantState state_head(const std::vector<std::uint8_t>& state) {
    ImplantState s{};
    ReadImplantState(state, &s);
    return s;
}

} // namespace implant_test
