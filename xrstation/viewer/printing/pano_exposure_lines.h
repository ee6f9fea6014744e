// The two lines a printed panoramic carries under its caption: the program
// with its layer offset and the exposure values, then the patient's build,
// size and arch.
#pragma once

#include <cstdint>
#include <string>

// `area` is the record's 104-byte exposure data.
void PanoExposureLines(const std::uint8_t* area, std::string* line1, std::string* line2);
