// The store's peer in the acquisition benchmarks: an 8-bit grey image written
// by libtiff as the workstation stores a radiograph, LZW with horizontal
// differencing in one strip, followed by its reduced-image thumbnail.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes a grey image and a smaller copy of it as two directories of one TIFF file. pixels must
// hold width times height bytes, row after row without padding. Each thumbnail pixel takes one
// source pixel without averaging: from 640 to 128 columns, column 3 reads column 15. If the file
// cannot be opened, nothing is written.
inline void WriteAnchorTiff(const std::string& path, const std::vector<std::uint8_t>& pixels, int width,
                            int height, int thumb_width, int thumb_height) {
    std::vector<std::uint8_t> thumb(std::size_t(thumb_width) * thumb_height);
    for (int y = 0; y < thumb_height; ++y)
        for (int x = 0; x < thumb_width; ++x)
            thumb[std::size_t(y) * thumb_width + x] =
                pixels[std::size_t(y * height / thumb_height) * width + x * width / thumb_width];
    TIFF* out = TIFFOpen(path.c_str(), "w");
    if (!out) return;
    auto directory = [&](int w, int h, const std::uint8_t* rows, bool reduced) {
        TIFFSetField(out, TIFFTAG_SUBFILETYPE, reduced ? FILETYPE_REDUCEDIMAGE : 0);
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, h);
        // The thumbnail sets no compression and so keeps libtiff's default, which is none.
        if (!reduced) {
            TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(out, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        }
        TIFFWriteEncodedStrip(out, 0, const_cast<std::uint8_t*>(rows), tmsize_t(w) * h);
        // Closes this directory and starts the next, so the main image must come first.
        TIFFWriteDirectory(out);
    };
    directory(width, height, pixels.data(), false);
    directory(thumb_width, thumb_height, thumb.data(), true);
    TIFFClose(out);
}
