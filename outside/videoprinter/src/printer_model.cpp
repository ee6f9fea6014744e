/*
 * Turns register accesses on a simulated parallel port into printed pages. A control register
 * change from 15 to 14 sends the data byte held at that moment through latch into the decoder, so
 * the data must be written before the strobe. A finished page is kept in memory and, when a folder
 * is set, also written to disk as a PNG next to the raw stream. Port accesses, controls and
 * getters share one mutex, and latch relies on its caller holding it.
 */
#include "printer_model.h"

#include <png.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

namespace videoprinter {

// A state machine stepped one byte at a time. Inside a page 1, 2 and 3 are commands, so no pixel
// can carry those values, while 0 is an ordinary pixel there. For example 0 3 2 100 100 1 0 yields
// a page with one line of two pixels, and an error for the line count.
void PageDecoder::feed(std::uint8_t byte) {
    switch (state_) {
    case State::Idle:
        if (byte == 0)
            state_ = State::Opening;
        else
            errors_.push_back("byte " + std::to_string(byte) + " outside a page");
        return;
    // Further zeros keep the decoder here, so 0 0 3 still opens a page. Another byte drops it back
    // to Idle.
    case State::Opening:
        if (byte == 3) {
            state_ = State::InPage;
            lines_.clear();
            in_line_ = false;
        } else if (byte != 0) {
            errors_.push_back("page opened with " + std::to_string(byte));
            state_ = State::Idle;
        }
        return;
    case State::InPage:
        if (byte == 2) {
            lines_.emplace_back();
            in_line_ = true;
        } else if (byte == 1) {
            state_ = State::Closing;
        } else if (byte == 3) {
            // The fault is only noted: the lines gathered so far stay and the page goes on.
            errors_.push_back("page opened inside a page");
        } else if (!in_line_) {
            errors_.push_back("pixel before the first line");
        } else if (lines_.back().size() < kPageWidth) {
            // The width test above keeps a line within the row that finish_page copies it into.
            lines_.back().push_back(byte);
        }
        return;
    case State::Closing:
        // A wrong closing byte is reported but still ends the page, so the lines received are
        // delivered either way.
        if (byte != 0) errors_.push_back("page closed with " + std::to_string(byte));
        finish_page();
        state_ = State::Idle;
        return;
    }
}

// The picture starts out filled with 192 and the lines are copied over it, which gives the padding
// without a separate step. The loop stops at 612 rows, but lines_received keeps the real count:
// 700 lines give 612 rows, a count of 700 and one error.
void PageDecoder::finish_page() {
    Page page;
    page.pixels.assign(static_cast<std::size_t>(kPageWidth) * kPageLines, 192);
    page.lines_received = static_cast<int>(lines_.size());
    if (lines_.size() != kPageLines)
        errors_.push_back("page of " + std::to_string(lines_.size()) + " lines");
    for (std::size_t y = 0; y < lines_.size() && y < kPageLines; ++y)
        std::copy(lines_[y].begin(), lines_[y].end(), page.pixels.begin() + static_cast<long>(y * kPageWidth));
    pages_.push_back(std::move(page));
    lines_.clear();
    in_line_ = false;
}

// The swap empties the decoder's list, so each page is handed out once. Errors are left to
// accumulate.
std::vector<Page> PageDecoder::take_pages() {
    std::vector<Page> pages;
    pages.swap(pages_);
    return pages;
}

// Rows are read straight from page.pixels without a size check, so the page must hold the full 900
// x 612 bytes. The file is closed by its owner on each return path.
bool WritePagePng(const Page& page, const std::filesystem::path& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure in the calls below by jumping back
    // here, where its structures are freed and false is returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, kPageWidth, kPageLines, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kPageLines; ++y)
        png_write_row(png, page.pixels.data() + static_cast<std::size_t>(y) * kPageWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

PrinterModel::PrinterModel(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::uint32_t PrinterModel::read(std::uint32_t offset, int) {
    std::lock_guard guard(lock_);
    if (offset == 0) return data_;
    if (offset == 2) return control_;
    if (offset != 1) return 0xFF;
    if (!online_) return 0x88; // not busy, not selected
    // Each status read uses up one busy answer, and a ready answer reloads the count. After "slow
    // 2" the reads give ready, busy, busy, ready.
    if (busy_left_ > 0) {
        --busy_left_;
        return 0x18; // busy
    }
    busy_left_ = slow_;
    return 0xD8; // not busy, acknowledge idle, selected, no error
}

// Only the step from 15 to 14 takes a byte; writing 14 again does nothing. Off line the strobe is
// not latched, though the control register still changes.
void PrinterModel::write(std::uint32_t offset, int, std::uint32_t value) {
    long pace_us = 0;
    {
        std::lock_guard guard(lock_);
        const auto byte = static_cast<std::uint8_t>(value);
        if (offset == 0) data_ = byte;
        if (offset != 2) return;
        if (control_ == 15 && byte == 14 && online_) {
            latch(data_);
            // The time owed is slept a few milliseconds at a time: sleeps of
            // microseconds would each take far longer than asked.
            pace_owed_us_ += pace_us_;
            // With a pace of 100 the debt reaches 5000 after 50 bytes, and one sleep of 5 ms pays
            // for them all.
            if (pace_owed_us_ >= kPaceSleepUs) {
                pace_us = pace_owed_us_;
                pace_owed_us_ = 0;
            }
        }
        control_ = byte;
    }
    // The printer's mechanism takes its time, outside the lock: its controls
    // still come through meanwhile.
    if (pace_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(pace_us));
}

// The caller must hold lock_. The decoder keeps its errors for good, so the count taken before
// feeding picks out the new ones for the log.
void PrinterModel::latch(std::uint8_t byte) {
    stream_.push_back(byte);
    const std::size_t errors_before = decoder_.errors().size();
    decoder_.feed(byte);
    for (std::size_t i = errors_before; i < decoder_.errors().size(); ++i)
        log_.push_back("framing: " + decoder_.errors()[i]);
    for (Page& page : decoder_.take_pages()) {
        pages_.push_back(std::move(page));
        log_.push_back("page " + std::to_string(pages_.size()));
        if (folder_.empty()) continue;
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        char name[32];
        std::snprintf(name, sizeof name, "page%03zu.png", pages_.size());
        WritePagePng(pages_.back(), folder_ / name);
        // The file is rewritten with each page and holds the bytes latched since the model was
        // made, not just those of this page.
        std::ofstream raw(folder_ / "stream.bin", std::ios::binary | std::ios::trunc);
        raw.write(reinterpret_cast<const char*>(stream_.data()), static_cast<std::streamsize>(stream_.size()));
    }
}

// Returns false for an unknown verb, a wrong word count or a number outside 0 to 1000000. A
// refused command changes nothing and is not logged.
bool PrinterModel::control(const std::vector<std::string>& words) {
    if (words.empty()) return false;
    std::lock_guard guard(lock_);
    const std::string& verb = words[0];
    if (verb == "offline") {
        online_ = false;
    } else if (verb == "online") {
        online_ = true;
    } else if (verb == "slow" && words.size() == 2) {
        const int n = std::atoi(words[1].c_str());
        if (n < 0 || n > 1000000) return false;
        slow_ = n;
        // Clearing the countdown makes the next on-line status read ready, whatever was left of
        // the earlier setting.
        busy_left_ = 0;
    } else if (verb == "pace" && words.size() == 2) {
        const int n = std::atoi(words[1].c_str());
        if (n < 0 || n > 1000000) return false;
        pace_us_ = n;
        pace_owed_us_ = 0;
    } else if (verb == "output" && words.size() == 2) {
        folder_ = words[1];
    } else {
        return false;
    }
    log_.push_back("sim " + verb);
    return true;
}

// The getters return copies, so a caller can go on reading them after the lock is released while
// the port keeps printing.
std::vector<Page> PrinterModel::pages() const {
    std::lock_guard guard(lock_);
    return pages_;
}
std::vector<std::uint8_t> PrinterModel::stream() const {
    std::lock_guard guard(lock_);
    return stream_;
}
std::vector<std::string> PrinterModel::errors() const {
    std::lock_guard guard(lock_);
    return decoder_.errors();
}
std::string PrinterModel::log() const {
    std::lock_guard guard(lock_);
    std::string text;
    for (const std::string& line : log_) text += line + "\n";
    return text;
}

} // namespace videoprinter
