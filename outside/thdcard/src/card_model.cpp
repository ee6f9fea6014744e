/*
 * Plays an interface card through two ports: commands written to offset 0 move a status byte, and
 * offset 1 hands out a frame word by word. A frame is generated or read from a bitmap, then
 * expose() turns it into the stream in the order the card sends it and sets status 5. Control
 * words can start an exposure, force a status, or make the card ignore chosen commands. The
 * status, stream and read position are shared by these paths without locking, so they belong on
 * one thread.
 */
#include "card_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace thdcard {

std::vector<std::uint16_t> SyntheticFrame() {
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    // A tooth-like bright crown and root over a darker, graded background,
    // with a little noise from a fixed generator.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A fixed seed makes every call return the same frame, so results can be compared
            // between runs.
            seed = seed * 1103515245u + 12345u;
            const double dx = (x - 256) / 150.0, dy = (y - 300) / 220.0;
            const double root = (std::abs(x - 256) < 60 - (y - 420) / 12 && y > 420 && y < 700) ? 300 : 0;
            const double crown = dx * dx + dy * dy < 1 ? 500 * (1 - dx * dx - dy * dy) + 250 : 0;
            // At the crown's centre (256, 300) this gives 120 + 75 + 750, plus noise of 0 to 15,
            // so 945 to 960, inside the 10-bit range.
            const double level = 120 + y / 4.0 + std::max(crown, root) + ((seed >> 16) % 16);
            frame[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint16_t>(std::clamp(level, 0.0, 1023.0));
        }
    return frame;
}

std::vector<std::uint16_t> FrameFromBmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
    // Assembles a little-endian value byte by byte; an offset too near the end of the file reads
    // as 0.
    auto u32 = [&](std::size_t at) {
        return at + 4 <= file.size() ? static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 |
                                                                  file[at + 2] << 16 | file[at + 3] << 24)
                                     : 0u;
    };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return {};
    const std::uint32_t bits_at = u32(10);
    const auto width = static_cast<std::int32_t>(u32(18));
    const auto height = static_cast<std::int32_t>(u32(22));
    const int depth = file[28] | file[29] << 8;
    if (depth != 8 || width <= 0 || width > 20000 || height == 0 || std::abs(height) > 20000) return {};
    // Rows in the file are padded to a multiple of four bytes: a width of 65 takes 68.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const int rows = std::abs(height);
    if (bits_at + stride * rows > file.size()) return {};
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const int source_row = y * rows / kHeight; // from the top
        // A positive height means that the bottom row is stored first, a negative one that the top
        // row is. With 100 rows bottom first, source row 0 is stored row 99.
        const int stored = height > 0 ? rows - 1 - source_row : source_row;
        for (int x = 0; x < kWidth; ++x) {
            const int source_x = x * width / kWidth;
            // The pixel byte itself is taken as the grey level, without consulting the palette;
            // 255 becomes 1020.
            frame[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint16_t>(file[bits_at + stride * stored + source_x] * 4);
        }
    }
    return frame;
}

CardModel::CardModel() = default;

void CardModel::note(const std::string& line) {
    log_.push_back(line);
}

std::uint32_t CardModel::read(std::uint32_t offset, int) {
    if (offset == 0) {
        // The old status is returned before it changes, so after command 85 the first read gives
        // 85 and the next one 170.
        const std::uint8_t status = status_;
        if (then_armed_ && status_ == 85) {
            status_ = 170;
            then_armed_ = false;
        }
        return status;
    }
    // Reading past the end of the frame gives 0 and leaves the position where it is.
    if (offset == 1) return next_ < stream_.size() ? stream_[next_++] : 0;
    return 0xFF;
}

void CardModel::write(std::uint32_t offset, int, std::uint32_t value) {
    if (offset != 0) return;
    const int command = static_cast<int>(value & 0xFF);
    note("cmd " + std::to_string(command));
    // Checked after logging, so a muted command still shows in the log but has no other effect.
    if (muted_.count(command)) return;
    switch (command) {
    case 17: status_ = 17; break;
    case 112: status_ = 255; break;
    case 34:
    case 51:
        // Command 34 is answered in cable mode 1 and command 51 in mode 2; the wrong one leaves
        // the status unchanged.
        if ((command == 34 ? 1 : 2) == cable_mode_) status_ = 68;
        break;
    case 85:
        status_ = 85;
        then_armed_ = true;
        break;
    case 0:
    case 10:
        // Command 0 leaves a reported exposure (status 5) standing, while 10 clears it too.
        // Neither drops the stream; only 90 does.
        if (status_ != 5 || command == 10) status_ = 0;
        break;
    case 90:
        status_ = 0;
        stream_.clear();
        next_ = 0;
        break;
    default: break;
    }
}

void CardModel::expose(std::vector<std::uint16_t> samples) {
    // Pads a short frame with zeros or cuts a long one, so the indexing below stays in range.
    samples.resize(static_cast<std::size_t>(kWidth) * kHeight);
    stream_.assign(kLeadingWords, 0);
    stream_.reserve(kLeadingWords + samples.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = kWidth - 1; x >= 0; --x)
            stream_.push_back(samples[static_cast<std::size_t>(y) * kWidth + x] & 0x3FF);
    next_ = 0;
    status_ = 5;
    note("exposure");
}

bool CardModel::control(const std::vector<std::string>& words) {
    if (words.empty()) return false;
    const std::string& verb = words[0];
    auto number = [&](std::size_t i, int fallback) {
        // The fallback covers only a missing word; text that is not a number reads as 0.
        return i < words.size() ? std::atoi(words[i].c_str()) : fallback;
    };
    if (verb == "expose") {
        std::vector<std::uint16_t> samples;
        if (words.size() >= 3 && words[1] == "flat")
            samples.assign(static_cast<std::size_t>(kWidth) * kHeight,
                           static_cast<std::uint16_t>(std::clamp(number(2, 0), 0, 1023)));
        else if (words.size() >= 3 && words[1] == "file")
            samples = FrameFromBmp(words[2]);
        else
            samples = SyntheticFrame();
        // An unusable bitmap yields no samples, and the command is refused before the status or
        // stream changes.
        if (samples.empty()) return false;
        expose(std::move(samples));
        return true;
    }
    if (verb == "error") {
        status_ = 254;
    } else if (verb == "power") {
        // Only the status goes back to its starting value; the stream, cable mode and muted
        // commands are kept.
        status_ = 0x66;
    } else if (verb == "cable") {
        const int mode = number(1, 0);
        if (mode != 1 && mode != 2) return false;
        cable_mode_ = mode;
    } else if (verb == "mute" || verb == "answer") {
        const int command = number(1, -1);
        if (command < 0 || command > 255) return false;
        if (verb == "mute")
            muted_.insert(command);
        else
            muted_.erase(command);
    } else if (verb == "status") {
        const int value = number(1, -1);
        if (value < 0 || value > 255) return false;
        status_ = static_cast<std::uint8_t>(value);
    } else {
        return false;
    }
    // Reached only by accepted verbs; "expose" has returned earlier, with its own log entry.
    note("sim " + verb);
    return true;
}

std::string CardModel::log() const {
    std::string text;
    for (const std::string& line : log_) text += line + "\n";
    return text;
}

std::uint8_t CardModel::status() const {
    return status_;
}

std::size_t CardModel::words_left() const {
    // next_ never passes the end of the stream, so this can't wrap below zero.
    return stream_.size() - next_;
}

} // namespace thdcard
