// One dab of a stroke tool over a 24-bit image: the footprint mask placed
// with its top-left at (left, top), clipped to the image, and the tool's
// kernel run over the clipped block row by row. Pure: everything it reads
// and writes is passed in, so the kernels are tested without a window.
#pragma once

#include <cstddef>

#include "dib_lock.h"
#include "win/types.h"

namespace retoucher {

struct DabInputs {
    LONG tool = 0; // kToolBrush .. kToolSpoonbill (Spoonbill uses the Stamp kernel)
    LONG left = 0, top = 0;
    HGLOBAL image{};      // 24-bit, changed in place
    HGLOBAL mask{};       // 8-bit footprint, 1 inside
    HGLOBAL coverage{};   // Brush: 8-bit, image size
    HGLOBAL startImage{}; // Brush, Smooth mode: the image at the stroke's press
    HGLOBAL kept{};       // Rubber: the run's kept copy
    HGLOBAL pickup{};     // Stamp and Spoonbill: the carried pixels
    COLORREF colour = 0;
    LONG opacity = 100;
    LONG fadeMode = 0; // 0 Full, 1 Smooth
};

// 1 when the dab was laid (also when it lies wholly outside the image); 0
// when the image or the mask is not usable, or a buffer the kernel needs is
// missing.
BOOL LayDab(const DabInputs& in);

// The blocks of DabInputs locked once, for a run of dabs over the same
// blocks (a stroke step's): lay(in) is LayDab(in) without locking again;
// `in` names the blocks the locks were taken for.
class DabLocks {
  public:
    explicit DabLocks(const DabInputs& in);
    BOOL lay(const DabInputs& in) const;
    const DibLock& image() const { return image_; }

  private:
    DibLock image_, mask_, coverage_, start_, kept_, pickup_;
};

// The Aerograph's blend over a row's bytes: each byte whose `cover` is not 0
// becomes int((old x (100 - q) + target x q) / 100) in doubles, q its
// weight; the others stay.
void BlendBytesTowards(BYTE* row, const BYTE* target, const double* weight, const BYTE* cover,
                       std::size_t count);

} // namespace retoucher
