// The Digipan server's window ("DigipanSvrClass"): the workstation's
// bridge sends it blank-separated commands as window texts; the answer is
// the message result. Texts starting with "sim " come from outside (a test,
// zwsend) and play the unit:
//
//   sim expose [program mode patient size arch kV current ms sinus]
//                       an exposure ends the acquisition window (default
//                       exposure: 0 P 0 1 1 70 8 14200 0)
//   sim cancel          the acquisition window ends without an image
//   sim refuse          the next "XrayOpen" answers 0
//   sim noimage         "GetPanoImage" answers 0 from now on
//   sim emptyimage      "GetPanoImage" puts a block of size 0
//   sim noexpo          "GetPanoExpoData" answers 0 from now on
//
// Every text received is appended to "C:\ZWDGP16.LOG".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace zwdgp16 {

inline constexpr char kServerClass[] = "DigipanSvrClass";
inline constexpr char kAcquisitionClass[] = "DigipanAcqClass";
inline constexpr char kLogFile[] = "C:\\ZWDGP16.LOG";
inline constexpr int kImageWidth = 1000;
inline constexpr int kImageHeight = 480;

// The 60 bytes of layout B an exposure hands over; empty when the words
// are not nine numbers (the mode one character).
std::vector<std::uint8_t> ExposureBlock(const std::vector<std::string>& words);

// The synthetic panoramic image (include/synthetic_panoramic.h): grey rising
// from 30 at the left to 220 at the right, a row of teeth, and a white
// 40 x 40 marker in the top-left corner.
HGLOBAL PanoramicImage();

// Creates the hidden server window; false when it cannot.
bool CreateServerWindow(HINSTANCE instance);

} // namespace zwdgp16
