/*
 * Slides a square window of side 2r + 1 down an image and gives the truncated mean under it, one
 * row at a time. start() must succeed first: it chooses the arithmetic and sums the first 2r + 1
 * rows by column. Each next_row() call moves those column sums down one row, and
 * slide_and_divide() runs a second sum along them, so the cost per pixel does not grow with the
 * radius.
 */
#include "box_window.h"

#include <bit>
#include <cstring>

#include "scratch.h"

namespace dibkit::detail {

bool BoxWindow::start(ConstImageView source, std::int64_t radius) noexcept {
    source_ = source;
    radius_ = radius;
    // next_row() advances before it computes, so the first row handed out is r + 1, not r.
    row_ = radius;
    const auto n = static_cast<std::uint64_t>(2 * radius + 1);
    area_ = n * n;
    const std::uint64_t largest_sum = 255 * area_;
    // Radius 2051 gives at most 4,292,825,295, which still fits 32 bits; from 2052 on the sums
    // need 64.
    wide_sums_ = largest_sum > UINT32_MAX;

    // mean = sum * magic >> shift is the exact quotient for every sum up to
    // largest_sum when 2^shift >= largest_sum * area and magic = ceil(2^shift
    // / area); keep it where both factors fit 32 bits.
    multiply_ = false;
    if (!wide_sums_) {
        const unsigned __int128 bound = static_cast<unsigned __int128>(largest_sum) * area_;
        // For radius 1 the area is 9 and the bound 2295 * 9 = 20,655, so shift is 15 and magic
        // 3641. The sum 2294 then gives 254, as 2294 / 9 does.
        unsigned shift = 0;
        while ((static_cast<unsigned __int128>(1) << shift) < bound) ++shift;
        if (shift < 96) {
            const unsigned __int128 magic =
                ((static_cast<unsigned __int128>(1) << shift) + area_ - 1) / area_;
            if (magic <= UINT32_MAX && shift < 64) {
                multiply_ = true;
                magic_ = static_cast<std::uint64_t>(magic);
                shift_ = shift;
            }
        }
    }

    const auto width = static_cast<std::size_t>(source.width);
    columns_ = try_alloc<std::uint32_t>(width);
    means_ = try_alloc_zeroed<std::uint8_t>(width);
    if (wide_sums_)
        sums64_ = try_alloc<std::uint64_t>(width);
    else
        sums32_ = try_alloc<std::uint32_t>(width);
    if (!columns_ || !means_ || (wide_sums_ ? !sums64_ : !sums32_)) return false;

    // Column sums of rows 0 .. 2r: the window centred on row r.
    std::uint32_t* columns = columns_.get();
    std::memset(columns, 0, width * sizeof(std::uint32_t));
    for (std::int64_t y = 0; y <= 2 * radius; ++y) {
        const std::uint8_t* row = source.row(y);
        for (std::size_t x = 0; x < width; ++x) columns[x] += row[x];
    }
    return true;
}

template <class Sum>
void BoxWindow::slide_and_divide(Sum* sums) {
    const std::uint32_t* columns = columns_.get();
    const std::int64_t r = radius_;
    Sum sum = 0;
    // This is the window centred on column r; the loop's first step must be r + 1, where column 2r
    // + 1 enters and column 0 leaves.
    for (std::int64_t x = 0; x <= 2 * r; ++x) sum += columns[x];
    const std::int64_t first = first_column(), last = last_column();
    for (std::int64_t x = first; x <= last; ++x) {
        sum += columns[x + r];
        sum -= columns[x - r - 1];
        sums[x] = sum;
    }
    std::uint8_t* means = means_.get();
    if (multiply_) {
        const std::uint64_t magic = magic_;
        const unsigned shift = shift_;
        for (std::int64_t x = first; x <= last; ++x)
            means[x] =
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(sums[x]) * magic >> shift);
    } else {
        for (std::int64_t x = first; x <= last; ++x)
            means[x] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(sums[x]) / area_);
    }
}

// The returned row is overwritten by the next call, and it holds means only from first_column() to
// last_column(). The source must stay unchanged between calls, since the leaving row is read from
// it again.
const std::uint8_t* BoxWindow::next_row() noexcept {
    ++row_;
    const std::uint8_t* leaving = source_.row(row_ - radius_ - 1);
    const std::uint8_t* entering = source_.row(row_ + radius_);
    std::uint32_t* columns = columns_.get();
    const auto width = static_cast<std::size_t>(source_.width);
    for (std::size_t x = 0; x < width; ++x) columns[x] = columns[x] + entering[x] - leaving[x];
    if (wide_sums_)
        slide_and_divide(sums64_.get());
    else
        slide_and_divide(sums32_.get());
    return means_.get();
}

} // namespace dibkit::detail
