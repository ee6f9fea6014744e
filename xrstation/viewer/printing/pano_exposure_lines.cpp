/*
 * Copies the exposure record into a typed block and formats it as two caption lines, each cut to
 * 255 characters. When the program number has no name, the offset text is skipped too and the
 * first line begins at its separator.
 */
#include "pano_exposure_lines.h"

#include <cstring>

#include "pano_driver.h"

void PanoExposureLines(const std::uint8_t* area, std::string* line1, std::string* line2) {
    pano_driver::PanoExpoData data{};
    std::memcpy(data.bytes, area, pano_driver::kExposureSize);
    const pano_driver::ExposureB& b = data.b;
    std::string first;
    if (const char* name = pano_driver::PanoProgramName(b.program)) {
        first = name;
        first += pano_driver::SinusOffsetText(b.program, b.sinus_offset);
    }
    first += " - " + pano_driver::ExposureValuesText(b);
    std::string second = pano_driver::PatientText(b);
    second += " - Size:";
    second += pano_driver::CodeDigit(b.size);
    second += " - Arch type:";
    second += pano_driver::CodeDigit(b.arch);
    second += ' ';
    *line1 = first.substr(0, 255);
    *line2 = second.substr(0, 255);
}
