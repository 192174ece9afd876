#pragma once
// The scans a JPEG may have, for both JPEG decoders. Each scan of a progressive file walks every block
// of the components it covers, and the format allows 2,090 valid scans for a colour picture (each of
// its 64 coefficients of 3 components refined bit by bit), so a file of a few hundred kilobytes can
// cost a minute of work. Real encoders write a few dozen at most: libjpeg's own progression writes 10
// for a colour picture and 6 for a grey one.
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace plat::detail {

inline constexpr int MaxJpegScans = 256;

inline std::string jpegScanRefusal() { return "a JPEG of more than " + std::to_string(MaxJpegScans) + " scans"; }

// libjpeg calls the progress monitor before it reads each piece of input, a scan's start included:
// past the limit it takes libjpeg's error exit (which longjmps out of the decoder) with `exceeded`
// set, before the scan is decoded.
struct JpegScanLimit {
    jpeg_progress_mgr base{};
    // Set on the way to the longjmp and read after it: a local of the decoder's frame must be volatile
    // for that read to see the write (an optimiser may otherwise keep the value it had at setjmp).
    volatile bool exceeded = false;

    void watch(jpeg_decompress_struct& info) {
        base.progress_monitor = check;
        info.progress = &base;
    }

private:
    static void check(j_common_ptr common) {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (info->input_scan_number <= MaxJpegScans) return;
        reinterpret_cast<JpegScanLimit*>(info->progress)->exceeded = true;
        common->err->error_exit(common);
    }
};

}  // namespace plat::detail
