#pragma once
// Image files made with libjpeg and libpng for tests and benchmarks, so that no large or hostile
// file is kept in the sources: progressive JPEGs of any number of scans, and small 1-bit PNGs of a
// large size (a flat picture of 8192 × 8192 pixels compresses to some 8 KB).
//
// Header-only: a program that includes it links libjpeg and libpng itself.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// After <cstdio>, which it needs.
#include <jpeglib.h>
#include <png.h>

namespace plat::testing {

// Every scan a progressive JPEG of `components` components may have, in an order a decoder accepts:
// the DC coefficients of all components at once, first at a tenth of their precision and then
// refined bit by bit, then each AC coefficient of each component on its own, likewise. That is 11 +
// 63 × 11 × components scans: 704 for grey, 2,090 for colour.
inline std::vector<jpeg_scan_info> everyProgressiveScan(int components) {
    constexpr int Bits = 10;  // the coarsest first scan libjpeg writes for 8-bit samples
    std::vector<jpeg_scan_info> scans;
    auto add = [&](int count, int first, int ss, int se, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = count;
        for (int i = 0; i < count; ++i) scan.component_index[i] = first + i;
        scan.Ss = ss;
        scan.Se = se;
        scan.Ah = ah;
        scan.Al = al;
        scans.push_back(scan);
    };
    add(components, 0, 0, 0, 0, Bits);
    for (int al = Bits - 1; al >= 0; --al) add(components, 0, 0, 0, al + 1, al);
    for (int k = 1; k < 64; ++k)
        for (int c = 0; c < components; ++c) {
            add(1, c, k, k, 0, Bits);
            for (int al = Bits - 1; al >= 0; --al) add(1, c, k, k, al + 1, al);
        }
    return scans;
}

namespace detail {

// The steps of the makers below that libjpeg or libpng may longjmp out of. GCC never inlines a function
// that calls setjmp, so every C++ object (the rows, the scan script, the output) is made by the caller
// and outlives the jump; here there are only plain locals and calls into the C libraries.
inline bool compressProgressiveJpeg(int width, int height, int components, std::vector<jpeg_scan_info>& script,
                                    std::vector<JSAMPLE>& row, unsigned char*& buffer, unsigned long& size) {
    struct Errors {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };
    jpeg_compress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<Errors*>(common->err)->jump, 1); };
    jpeg_create_compress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[static_cast<std::size_t>(x) * components + c] =
                    static_cast<JSAMPLE>((x * 255 / width + info.next_scanline * 97 + c * 60) % 256);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

inline bool writeOneBitPng(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, bool interlaced,
                           const std::vector<png_byte>& dark, const std::vector<png_byte>& dotted) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, y % 64 == 0 ? dotted.data() : dark.data());
    png_write_end(png, info);
    return true;
}

}  // namespace detail

// libjpeg's own progression for a picture of `components` components (10 scans for colour, 6 for
// grey), as its encoder writes a progressive file by default.
inline std::vector<jpeg_scan_info> libjpegProgression(int components) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> script(info.scan_info, info.scan_info + info.num_scans);
    jpeg_destroy_compress(&info);
    return script;
}

// A JPEG of `width` × `height` pixels (a gradient, grey or colour) written with `script`; empty when
// libjpeg refuses.
inline std::vector<std::uint8_t> makeJpeg(int width, int height, int components, std::vector<jpeg_scan_info> script) {
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> bytes;
    if (detail::compressProgressiveJpeg(width, height, components, script, row, buffer, size)) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The progressive JPEG with its header claiming `width` × `height` pixels (at most 65535 a side):
// a few bytes of scan data then stand for a picture of any size, as in a hostile file.
inline std::vector<std::uint8_t> claimingSize(std::vector<std::uint8_t> jpeg, int width, int height) {
    for (std::size_t at = 0; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc2) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    return {};
}

// A progressive JPEG of `width` × `height` pixels (a gradient, grey or colour) of the first `scans`
// of everyProgressiveScan(); empty when libjpeg refuses.
inline std::vector<std::uint8_t> makeProgressiveJpeg(int width, int height, int components, std::size_t scans) {
    std::vector<jpeg_scan_info> script = everyProgressiveScan(components);
    if (scans < script.size()) script.resize(scans);
    return makeJpeg(width, height, components, std::move(script));
}

// A 1-bit grey PNG of `width` × `height` pixels, black but for a white pixel at every 64th column
// of every 64th row; compressed as libpng does by default. Empty when libpng refuses.
inline std::vector<std::uint8_t> makeOneBitPng(std::uint32_t width, std::uint32_t height, bool interlaced = false) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<std::uint8_t> bytes;
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    std::vector<png_byte> dark((width + 7) / 8, 0), dotted = dark;
    for (std::uint32_t x = 0; x < width; x += 64) dotted[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
    const bool written = detail::writeOneBitPng(png, info, width, height, interlaced, dark, dotted);
    png_destroy_write_struct(&png, &info);
    if (!written) bytes.clear();
    return bytes;
}

}  // namespace plat::testing
