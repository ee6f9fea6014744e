// Sliding box-window means over an 8-bit image, shared by the box mean and
// the unsharp masks. Column sums are 32-bit and window sums 32- or 64-bit as
// the radius needs, so no radius can overflow them; the mean is the exact
// integer quotient (computed by a multiply where that is exact).
#pragma once

#include <cstdint>
#include <memory>

#include "dibkit/image_view.h"

namespace dibkit::detail {

class BoxWindow {
  public:
    // Radius r >= 1, already limited to half the shorter side less one.
    // False when the work memory cannot be had.
    bool start(ConstImageView source, std::int64_t radius) noexcept;

    // Processed rows r + 1 <= y < H - r - 1, columns r + 1 <= x <= W - r - 1.
    std::int64_t first_row() const { return radius_ + 1; }
    std::int64_t end_row() const { return source_.height - radius_ - 1; }
    std::int64_t first_column() const { return radius_ + 1; }
    std::int64_t last_column() const { return source_.width - radius_ - 1; }

    // Moves the window to the next row (the first call: first_row()) and
    // returns the means of its processed columns, indexed by column.
    const std::uint8_t* next_row() noexcept;

  private:
    template <class Sum>
    void slide_and_divide(Sum* sums);

    ConstImageView source_;
    std::int64_t radius_ = 0;
    std::int64_t row_ = 0;
    std::uint64_t area_ = 1;
    bool wide_sums_ = false;
    bool multiply_ = false;
    std::uint64_t magic_ = 0;
    unsigned shift_ = 0;
    std::unique_ptr<std::uint32_t[]> columns_;
    std::unique_ptr<std::uint32_t[]> sums32_;
    std::unique_ptr<std::uint64_t[]> sums64_;
    std::unique_ptr<std::uint8_t[]> means_;
};

} // namespace dibkit::detail
