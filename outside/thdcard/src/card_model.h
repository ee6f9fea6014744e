// The RVG-THD interface card as seen through its two ports (offset 0:
// status in, command out; offset 1: the data words of a frame). It powers
// up waiting for its handshake (0x66), answers the handshake for its cable
// mode, arms a grab (85, then 170), and on an exposure reports status 5 and
// sends 1024 leading words and 768 lines of 512 10-bit samples, each line
// from its last column to its first (the plug-in mirrors it back).
// Driven from outside by control words ("expose", "error", "mute" ...),
// on the thread that reads its ports (its control window's).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "zw/port_devices.h"

namespace thdcard {

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 768;
inline constexpr int kLeadingWords = 1024;

// The synthetic radiograph of 10-bit samples, rows top first.
std::vector<std::uint16_t> SyntheticFrame();
// An 8-bit grey BMP file scaled onto the frame (levels × 4); empty when the
// file is not one.
std::vector<std::uint16_t> FrameFromBmp(const std::string& path);

class CardModel : public zw::PortDevice {
public:
    CardModel();
    std::uint32_t read(std::uint32_t offset, int width) override;
    void write(std::uint32_t offset, int width, std::uint32_t value) override;

    // A control command (verb first); false when refused.
    bool control(const std::vector<std::string>& words);
    // An exposure: status 5 and the frame ready (samples rows top first).
    void expose(std::vector<std::uint16_t> samples);

    std::string log() const;
    std::uint8_t status() const;
    // Words of the frame still to be read.
    std::size_t words_left() const;

private:
    void note(const std::string& line);
    std::uint8_t status_ = 0x66;
    bool then_armed_ = false; // 170 after 85 has been read
    int cable_mode_ = 1;
    std::set<int> muted_;
    std::vector<std::uint16_t> stream_; // what the data port gives, in order
    std::size_t next_ = 0;
    std::vector<std::string> log_;
};

} // namespace thdcard
