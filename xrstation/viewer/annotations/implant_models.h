// Implant models: outlines of dental implants made of filled polygons in a
// small design box, with the lengths and diameters the implant comes in.
// They are read from the "*.ini" files of the folder "implants models\"
// beside the program, else two built-in models serve. The loaded list is
// held while the implant window is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

#pragma pack(push, 1)
// A model block: this head, then `polygon_count` polygons, each an i32
// count, an i32 k (kept, not used) and count pairs of i32 x, y.
struct ImplantModelHead {
    std::int32_t number;
    char name[128];
    std::int32_t diameter_min, diameter_max; // tenths of a millimetre
    std::int32_t height_min, height_max;
    std::int32_t design_width, design_height; // the design box
    std::int32_t polygon_count;
};
#pragma pack(pop)
static_assert(sizeof(ImplantModelHead) == 160);

// The polygons at the start of `data`: how many of the `count` announced
// are whole (a point count of 1-127, all points inside `data`) before the
// first that is not, and the bytes they take.
struct ImplantPolygonWalk {
    int polygons = 0;
    std::size_t bytes = 0;
};
ImplantPolygonWalk WalkImplantPolygons(std::span<const std::uint8_t> data, int count);

// Reads the program folder's model files (or the built-in models when none
// is readable) into the list; whether at least one model is loaded.
int LoadImplantModels();
// One model file (the section is the file's name); 0 when its `NBPOLY` is
// not 1-128 or its implant would pass an object's 65,535 bytes. `damaged`
// is set then, and when a polygon line was skipped.
HGLOBAL ReadImplantModel(LPCSTR section, LPCSTR path, bool* damaged = nullptr);
// The names of the files the last LoadImplantModels left out in whole or
// in part.
const std::vector<std::string>& DamagedImplantModelFiles();
void FreeImplantModels();
int ImplantModelCount();
// Model `index` (0-based, load order) of the list; 0 outside it.
HGLOBAL ImplantModelAt(int index);
// The first model whose number is `key`, else the last one; 0 for an empty
// list.
HGLOBAL FindImplantModel(int key);
// The bytes of the polygons of FindImplantModel(key); 0 without a model.
std::size_t ImplantPolygonBytes(int key);
