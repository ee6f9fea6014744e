/*
 * Includes the generated table and indexes it: quadrant 2, tooth 3 is entry 19.
 */
#include "tooth_record.h"

namespace dentchart {
namespace {
#include "chart_shapes_data.inc"
}  // namespace

const ToothRecord& tooth_record(int quadrant, int tooth) {
    return kToothTable[quadrant * kTeethPerQuadrant + tooth];
}

}  // namespace dentchart
