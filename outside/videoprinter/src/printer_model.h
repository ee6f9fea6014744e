// The thermal video printer on a parallel port, as seen through the port's
// three registers (offset 0 data, 1 status, 2 control): on line, busy or
// off line on the status register; the data byte latched when the control
// register goes from 15 to 14 (the strobe). The byte stream is decoded into
// pages (0 3 opens a page, 2 starts a line, 1 0 closes it); each page is a
// 900 x 612 grey picture, short lines and missing lines padded with 192,
// bytes past 900 on a line dropped. Framing faults are counted and said.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "zw/port_devices.h"

namespace videoprinter {

inline constexpr int kPageWidth = 900;
inline constexpr int kPageLines = 612;

struct Page {
    std::vector<std::uint8_t> pixels; // 900 x 612, rows top first
    int lines_received = 0;
};

// The decoder of the byte stream.
class PageDecoder {
public:
    void feed(std::uint8_t byte);
    std::vector<Page> take_pages();
    const std::vector<std::string>& errors() const { return errors_; }

private:
    enum class State { Idle, Opening, InPage, Closing };
    void finish_page();
    State state_ = State::Idle;
    std::vector<std::vector<std::uint8_t>> lines_;
    bool in_line_ = false;
    std::vector<Page> pages_;
    std::vector<std::string> errors_;
};

// Writes the page as an 8-bit grey PNG.
bool WritePagePng(const Page& page, const std::filesystem::path& file);

class PrinterModel : public zw::PortDevice {
public:
    // Pages and the raw stream go to `folder` (made when missing); an
    // empty folder keeps them in memory only.
    explicit PrinterModel(std::filesystem::path folder = {});
    std::uint32_t read(std::uint32_t offset, int width) override;
    void write(std::uint32_t offset, int width, std::uint32_t value) override;

    // "offline", "online", "slow N" (N busy reads before each ready one),
    // "pace N" (each byte latched takes N microseconds, as a real printer's
    // page takes its time), "output FOLDER"; false when refused.
    bool control(const std::vector<std::string>& words);

    std::vector<Page> pages() const;
    std::vector<std::uint8_t> stream() const;
    std::vector<std::string> errors() const;
    std::string log() const;

private:
    void latch(std::uint8_t byte);
    mutable std::mutex lock_;
    std::filesystem::path folder_;
    bool online_ = true;
    int slow_ = 0, busy_left_ = 0;
    static constexpr long kPaceSleepUs = 5000;
    int pace_us_ = 0;
    long pace_owed_us_ = 0;
    std::uint8_t data_ = 0, control_ = 14;
    PageDecoder decoder_;
    std::vector<Page> pages_;
    std::vector<std::uint8_t> stream_;
    std::vector<std::string> log_;
};

} // namespace videoprinter
