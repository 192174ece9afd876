// PNG decoding as bytes arrive, through libpng's progressive reader; the whole-buffer decoder feeds
// it all the bytes at once, so both read a file alike. libpng reports errors by longjmp back into
// feed() and finish(); the callbacks it runs on the way hold only trivially destructible locals, so
// no C++ object is skipped by the jump.
//
// What libpng makes of a broken compressed stream depends on where its input was cut: a break read in
// the same call as the last row loses that row, one read in a later call only warns. So the image
// data (the contents of the IDAT chunks) reaches libpng in the same pieces however the bytes arrive:
// blocks of IdatBlock bytes from the start of each chunk's data, the last block of a chunk once the
// chunk is whole (or at finish(), for a file that stops inside it). Everything else goes on at once.
// One set of bytes then gives libpng one sequence of calls, and one answer.
//
// Rows go straight into the image's pixels: libpng hands over one row at a time, and an interlaced
// file's passes come as rows of their own pixels only (libpng's interlace handling is left off, as it
// would need every row kept between passes), which are placed where they belong. The decoder's
// memory is the image plus a row or two of libpng's and less than a block of image data.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/progressive_decoder.h"

namespace plat::detail {

namespace {

constexpr std::size_t MessageSize = 160;
// Image data is handed to libpng in blocks of this many bytes: a partial picture lags the bytes by
// less than that.
constexpr std::size_t IdatBlock = 256;
constexpr std::uint8_t IdatType[4] = {'I', 'D', 'A', 'T'};

// Adam7: the block of the picture each pass's pixel stands for until later passes fill it in.
constexpr std::uint32_t BlockWidth[7] = {8, 4, 4, 2, 2, 1, 1};
constexpr std::uint32_t BlockHeight[7] = {8, 8, 4, 4, 2, 2, 1};

class PngDecoder : public ProgressiveDecoder {
public:
    PngDecoder(double scale, std::int64_t maxPixels, PartialImages partial)
        : ProgressiveDecoder(maxPixels), _scale(scale), _coarse(partial == PartialImages::Shown) {
        _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (_png) _info = png_create_info_struct(_png);
        if (!_png || !_info) {
            fail("out of memory for the PNG decoder");
            return;
        }
        png_set_progressive_read_fn(_png, this, onInfo, onRow, onEnd);
    }

    ~PngDecoder() override {
        if (_png) png_destroy_read_struct(&_png, _info ? &_info : nullptr, nullptr);
    }

    bool feed(std::span<const std::uint8_t> bytes) override {
        if (hasFailed()) return false;
        if (isComplete() || bytes.empty()) return true;
        if (setjmp(png_jmpbuf(_png))) {
            fail(_message);
            return false;
        }
        pass(bytes);
        return true;
    }

    // The image data held back is read now. Then a file whose every row has arrived is an image,
    // whatever is missing after its last row (the end of the compressed stream, a chunk's checksum,
    // the end chunk): its pixel data is all there. What did arrive was read, and a broken checksum
    // among it has failed the decoder already.
    void finish() override {
        if (hasFailed() || isComplete()) return;
        if (setjmp(png_jmpbuf(_png))) {
            fail(_message);
            return;
        }
        if (_heldSize > 0) process({_held, _heldSize});
        _heldSize = 0;
        if (!hasFailed() && !isComplete() && _rowsTotal > 0 && _rowsDone == _rowsTotal) _complete = true;
    }

private:
    // Where the bytes are in the file's layout: the signature, a chunk's length and type, its data,
    // its checksum.
    enum class Part { Signature, Header, Data, Checksum };

    void process(std::span<const std::uint8_t> bytes) {
        png_process_data(_png, _info, const_cast<png_bytep>(bytes.data()), bytes.size());
    }

    // Hands the bytes on to libpng, the image data in its blocks (see the top of the file). Runs
    // inside feed()'s setjmp: only trivially destructible locals, and none read after a jump.
    [[gnu::noinline]] void pass(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty() && !hasFailed() && !isComplete()) {
            if (_part == Part::Data && _inIdat) {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(_partLeft, IdatBlock - _heldSize));
                const std::size_t take = std::min(n, bytes.size());
                if (_heldSize == 0 && take == IdatBlock) {
                    process(bytes.first(take));
                } else {
                    std::copy_n(bytes.begin(), take, _held + _heldSize);
                    _heldSize += take;
                    if (_heldSize == IdatBlock || take == _partLeft) {
                        process({_held, _heldSize});
                        _heldSize = 0;
                    }
                }
                bytes = bytes.subspan(take);
                advance(take);
                continue;
            }
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(_partLeft, bytes.size()));
            if (_part == Part::Header) std::copy_n(bytes.begin(), take, _header + (8 - _partLeft));
            process(bytes.first(take));
            bytes = bytes.subspan(take);
            advance(take);
        }
    }

    // `n` bytes of the current part went by.
    void advance(std::size_t n) {
        _partLeft -= n;
        while (_partLeft == 0) {
            switch (_part) {
            case Part::Signature:
            case Part::Checksum:
                _part = Part::Header;
                _partLeft = 8;
                return;
            case Part::Header:
                _part = Part::Data;
                _partLeft = (std::uint64_t{_header[0]} << 24) | (std::uint64_t{_header[1]} << 16) | (std::uint64_t{_header[2]} << 8) | _header[3];
                _inIdat = std::equal(_header + 4, _header + 8, IdatType);
                break;  // an empty chunk goes on to its checksum at once
            case Part::Data:
                _part = Part::Checksum;
                _partLeft = 4;
                return;
            }
        }
    }

    static PngDecoder& of(png_structp png) { return *static_cast<PngDecoder*>(png_get_progressive_ptr(png)); }

    static void onError(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
        std::snprintf(self->_message, MessageSize, "broken PNG data: %s", message ? message : "");
        png_longjmp(png, 1);
    }
    // libpng takes a broken compressed stream for an error only until the last row is out: past it
    // (the stream's end and its checksum, or data the picture has no room for) it merely warns and
    // reads on, and a stream broken before the last row only warns too, losing the rows. Each of
    // these refuses the image, wherever in the stream the break lies.
    static void onWarning(png_structp png, png_const_charp message) {
        if (!message) return;
        // (libpng may put the chunk's name before its text.)
        for (const char* broken : {"Truncated compressed data in IDAT", "Extra compressed data in IDAT", "ADLER32 checksum mismatch"})
            if (std::strstr(message, broken)) onError(png, message);
    }

    static void onInfo(png_structp png, png_infop info) {
        PngDecoder& self = of(png);
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        // Every colour type and depth becomes 8-bit RGBA in sRGB: a file without colour-space chunks
        // is taken to be sRGB already, at 16 bits a channel too.
        png_set_expand(png);
        png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        if (!self.allocate(width, height, self._scale, "a PNG")) {
            std::snprintf(self._message, MessageSize, "%s", self.error().c_str());
            png_longjmp(png, 1);
        }
        self._interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        self._rowsTotal = height;
        if (self._interlaced) {
            // libpng skips the passes that hold no pixel of a small image.
            self._rowsTotal = 0;
            for (int pass = 0; pass < 7; ++pass)
                if (PNG_PASS_COLS(width, pass) > 0) self._rowsTotal += PNG_PASS_ROWS(height, pass);
        }
        png_read_update_info(png, info);
    }

    static void onRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
        PngDecoder& self = of(png);
        if (!row || !self._image) return;
        if (self._interlaced)
            self.placePassRow(row, rowNumber, pass);
        else
            self.placeRow(row, rowNumber);
        ++self._rowsDone;
        ++self._progress;
    }

    static void onEnd(png_structp png, png_infop) {
        PngDecoder& self = of(png);
        self._complete = self._rowsDone == self._rowsTotal;
    }

    void placeRow(const std::uint8_t* rgba, std::uint32_t y) {
        const std::uint32_t width = static_cast<std::uint32_t>(_image->pixelWidth());
        if (y >= static_cast<std::uint32_t>(_image->pixelHeight())) return;
        std::uint32_t* out = _image->data() + static_cast<std::size_t>(y) * width;
        for (std::uint32_t x = 0; x < width; ++x, rgba += 4) out[x] = premultipliedPixel(rgba[0], rgba[1], rgba[2], rgba[3]);
        rowsWritten(y, y + 1);
    }

    // One row of a pass: every pass's pixel goes where it belongs; for a partial picture it also
    // covers the block that later passes refine (those blocks hold no pixel of an earlier pass).
    void placePassRow(const std::uint8_t* rgba, std::uint32_t rowNumber, int pass) {
        if (pass < 0 || pass > 6) return;
        const std::uint32_t width = static_cast<std::uint32_t>(_image->pixelWidth());
        const std::uint32_t height = static_cast<std::uint32_t>(_image->pixelHeight());
        const std::uint32_t y = PNG_ROW_FROM_PASS_ROW(rowNumber, pass);
        if (y >= height) return;
        const std::uint32_t columns = PNG_PASS_COLS(width, pass);
        const std::uint32_t blockWidth = _coarse ? BlockWidth[pass] : 1;
        const std::uint32_t rows = _coarse ? std::min(BlockHeight[pass], height - y) : 1;
        std::uint32_t* top = _image->data() + static_cast<std::size_t>(y) * width;
        for (std::uint32_t column = 0; column < columns; ++column, rgba += 4) {
            const std::uint32_t x = PNG_COL_FROM_PASS_COL(column, pass);
            const std::uint32_t pixel = premultipliedPixel(rgba[0], rgba[1], rgba[2], rgba[3]);
            const std::uint32_t across = std::min(blockWidth, width - x);
            for (std::uint32_t r = 0; r < rows; ++r) std::fill_n(top + static_cast<std::size_t>(r) * width + x, across, pixel);
        }
        rowsWritten(y, y + rows);
    }

    double _scale;
    bool _coarse;
    png_structp _png = nullptr;
    png_infop _info = nullptr;
    bool _interlaced = false;
    std::uint64_t _rowsTotal = 0;  // rows libpng delivers, pass by pass for an interlaced file
    std::uint64_t _rowsDone = 0;
    char _message[MessageSize] = {};
    Part _part = Part::Signature;
    std::uint64_t _partLeft = 8;  // bytes of the current part still to come
    std::uint8_t _header[8] = {};
    bool _inIdat = false;
    std::uint8_t _held[IdatBlock] = {};  // image data of a block not yet whole
    std::size_t _heldSize = 0;
};

}  // namespace

std::unique_ptr<ProgressiveDecoder> makePngDecoder(double scale, std::int64_t maxPixels, PartialImages partial) {
    return std::make_unique<PngDecoder>(scale, maxPixels, partial);
}

}  // namespace plat::detail
