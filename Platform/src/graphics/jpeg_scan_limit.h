#pragma once
// The scans a JPEG may have, for both JPEG decoders. Each scan of a progressive file walks every block
// of the components it covers, and the format allows 2,090 valid scans for a colour picture (each of
// its 64 coefficients of 3 components refined bit by bit), so a file of a few hundred kilobytes can
// cost a minute of work. Real encoders write a few dozen at most: libjpeg's own progression writes 10
// for a colour picture and 6 for a grey one.
//
// The count alone does not bound the work, which is the blocks each scan walks, added up: 255 scans
// over a large picture of a few kilobytes cost several times what the picture's own decoding does.
// So the blocks walked are bounded too, in passes over the whole picture (all blocks of every
// component): libjpeg's progressions walk 5 to 6 of them, an encoder refining every band bit by bit
// from a sixteenth of its precision 12; past 16 the file is refused. A small picture may walk up to
// MaxJpegScanBlocks whatever its size, which costs a few milliseconds at most.
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace plat::detail {

inline constexpr int MaxJpegScans = 256;
inline constexpr std::int64_t MaxJpegPicturePasses = 16;
inline constexpr std::int64_t MaxJpegScanBlocks = std::int64_t{1} << 20;

// Blocks of every component of the picture: one pass of a scan over all of them.
inline std::int64_t jpegPictureBlocks(const jpeg_decompress_struct& info) {
    std::int64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += std::int64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
    return blocks;
}

// The most blocks the scans of a picture of `pictureBlocks` blocks may walk.
inline std::int64_t jpegScanBlockBudget(std::int64_t pictureBlocks) {
    return pictureBlocks > MaxJpegScanBlocks / MaxJpegPicturePasses ? pictureBlocks * MaxJpegPicturePasses : MaxJpegScanBlocks;
}

inline std::string jpegScanRefusal() { return "a JPEG of more than " + std::to_string(MaxJpegScans) + " scans"; }
inline std::string jpegScanBlocksRefusal(std::int64_t budget) {
    return "a JPEG whose scans walk more than " + std::to_string(budget) + " blocks";
}

// libjpeg calls the progress monitor before it reads each piece of input, a scan's start included
// (the scan's components and blocks are known by then): past either limit it takes libjpeg's error
// exit (which longjmps out of the decoder) with the refusal kept, before the scan is decoded.
struct JpegScanLimit {
    jpeg_progress_mgr base{};
    // Set on the way to the longjmp and read after it: a local of the decoder's frame must be volatile
    // for that read to see the write (an optimiser may otherwise keep the value it had at setjmp).
    volatile bool exceeded = false;
    volatile std::int64_t blockBudget = 0;  // set with `exceeded` when the blocks exceeded it

    void watch(jpeg_decompress_struct& info) {
        base.progress_monitor = check;
        info.progress = &base;
    }

    // Why the picture was refused, once exceeded.
    std::string refusal() const { return blockBudget > 0 ? jpegScanBlocksRefusal(blockBudget) : jpegScanRefusal(); }

private:
    static void check(j_common_ptr common) {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        auto* self = reinterpret_cast<JpegScanLimit*>(info->progress);
        if (info->input_scan_number > MaxJpegScans) return self->refuse(common);
        if (info->input_scan_number == self->_counted) return;
        self->_counted = info->input_scan_number;
        const std::int64_t blocks = self->_blocks + std::int64_t{info->MCUs_per_row} * info->MCU_rows_in_scan * info->blocks_in_MCU;
        self->_blocks = blocks;
        const std::int64_t budget = jpegScanBlockBudget(jpegPictureBlocks(*info));
        if (blocks > budget) {
            self->blockBudget = budget;
            self->refuse(common);
        }
    }

    void refuse(j_common_ptr common) {
        exceeded = true;
        common->err->error_exit(common);
    }

    int _counted = 0;          // the last scan whose blocks were added
    std::int64_t _blocks = 0;  // blocks of the scans so far
};

}  // namespace plat::detail
