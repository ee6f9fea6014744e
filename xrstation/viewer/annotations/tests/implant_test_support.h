// Model folders beside the test program and the bytes of implant states,
// for the implant tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "annotation_objects.h"
#include "implant_models.h"

namespace implant_test {

// The folder "implants models" beside the test program, emptied when made
// and removed with the object.
class ModelFolder {
  public:
    ModelFolder();
    ~ModelFolder();
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;
    void write(const std::string& name, const std::string& text) const;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A model file's text: the section is the file's name.
std::string model_text(const std::string& file, const std::vector<std::string>& lines);

struct Polygon {
    int k = 0;
    std::vector<int> xy; // x1, y1, x2, y2, ...
};

struct Model {
    ImplantModelHead head{};
    std::vector<Polygon> polygons;
};
Model read_model(HGLOBAL model);

// The polygons of an implant state (after its fixed part).
std::vector<Polygon> state_polygons(const std::vector<std::uint8_t>& state);
ImplantState state_head(const std::vector<std::uint8_t>& state);

} // namespace implant_test
