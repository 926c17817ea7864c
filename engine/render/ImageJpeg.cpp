// JPEG through libjpeg: the reader over a block in memory (its source hands
// the whole block at once, then a fake end-of-image code for a truncated
// file) and the stream writer at quality 80. libjpeg's errors jump back to
// the call; its messages are not printed.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"

namespace {

// libjpeg may use this much memory for one image (progressive files keep
// every coefficient); more fails the decode instead of the process.
constexpr long kMaxJpegMemory = 512L << 20;

constexpr uint64_t kJpegPixelsPerByte = 512;

struct ErrorJump {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1); }
void NoMessage(j_common_ptr) {}

jpeg_error_mgr* QuietErrors(ErrorJump* err)
{
    jpeg_std_error(&err->mgr);
    err->mgr.error_exit = ErrorExit;
    err->mgr.output_message = NoMessage;
    return &err->mgr;
}

struct BlockSource {
    jpeg_source_mgr mgr;
    const JOCTET* data;
    size_t size;
    bool delivered;
};

const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<BlockSource*>(cinfo->src);
    if (!src->delivered && src->size > 0) {
        src->delivered = true;
        src->mgr.next_input_byte = src->data;
        src->mgr.bytes_in_buffer = src->size;
        return TRUE;
    }
    if (!src->delivered) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // The data ran out: finish the image as if it ended here.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->mgr.next_input_byte = kFakeEnd;
    src->mgr.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<BlockSource*>(cinfo->src);
    if (count <= 0) return;
    while (size_t(count) > src->mgr.bytes_in_buffer) {
        count -= long(src->mgr.bytes_in_buffer);
        FillInput(cinfo);
    }
    src->mgr.next_input_byte += count;
    src->mgr.bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

// Decodes into a new image (also left in *made); null on any error.
Image32* Decode(jpeg_decompress_struct* cinfo, Image32** made)
{
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return nullptr;
    if (size_t(cinfo->image_width) * cinfo->image_height * 4 > kMaxImageBytes) return nullptr;
    // A coded block of 8 x 8 pixels takes at least one bit: a file claims no
    // more pixels than 512 per byte it has (libjpeg allocates for the whole
    // image before it reads the first scan).
    auto* src = reinterpret_cast<const BlockSource*>(cinfo->src);
    if (!DataCanFill(uint64_t(cinfo->image_width) * cinfo->image_height, src->size, kJpegPixelsPerByte)) return nullptr;
    jpeg_start_decompress(cinfo);
    int width = int(cinfo->output_width), height = int(cinfo->output_height), comps = cinfo->output_components;
    *made = NewImage32(width, height, 0);
    if (!*made) return nullptr;
    auto* line = static_cast<JSAMPLE*>(ScratchBuffer(size_t(width) * size_t(comps)));
    if (!line) return nullptr;
    while (cinfo->output_scanline < cinfo->output_height) {
        int y = int(cinfo->output_scanline);
        JSAMPROW rows[1] = {line};
        if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return nullptr;
        uint32_t* out = (*made)->Row(y);
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* px = line + size_t(x) * comps;
            out[x] = comps == 1 ? 0xFF000000u | uint32_t(px[0]) * 0x010101u
                                : 0xFF000000u | uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | uint32_t(px[2]);
        }
    }
    jpeg_finish_decompress(cinfo);
    return *made;
}

} // namespace

namespace {

// The setjmp frame of one decode: a jump lands here and answers null. made
// lives in the caller's frame, so it still holds the image made so far.
Image32* DecodeGuarded(jpeg_decompress_struct* cinfo, ErrorJump* err, BlockSource* src, Image32** made)
{
    if (setjmp(err->jump) != 0) return nullptr;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxJpegMemory;
    cinfo->src = &src->mgr;
    return Decode(cinfo, made);
}

} // namespace

Image32* LoadJpegImage(const void* data, unsigned size)
{
    if (!data || size == 0) return nullptr;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorJump err;
    cinfo.err = QuietErrors(&err);
    BlockSource src = {};
    src.mgr.init_source = InitSource;
    src.mgr.fill_input_buffer = FillInput;
    src.mgr.skip_input_data = SkipInput;
    src.mgr.resync_to_restart = jpeg_resync_to_restart;
    src.mgr.term_source = TermSource;
    src.data = static_cast<const JOCTET*>(data);
    src.size = size;
    Image32* made = nullptr;
    Image32* result = DecodeGuarded(&cinfo, &err, &src, &made);
    if (!result) delete made;
    jpeg_destroy_decompress(&cinfo);
    return result;
}

namespace {

bool Encode(jpeg_compress_struct* cinfo, FILE* stream, const uint32_t* pixels, int pitch, int width, int height)
{
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, stream);
    cinfo->image_width = JDIMENSION(width);
    cinfo->image_height = JDIMENSION(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, 80, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    auto* line = static_cast<JSAMPLE*>(ScratchBuffer(size_t(width) * 3));
    if (!line) return false;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            line[3 * x] = JSAMPLE(in[x] >> 16);
            line[3 * x + 1] = JSAMPLE(in[x] >> 8);
            line[3 * x + 2] = JSAMPLE(in[x]);
        }
        JSAMPROW rows[1] = {line};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

namespace {

bool EncodeGuarded(jpeg_compress_struct* cinfo, ErrorJump* err, FILE* stream, const uint32_t* pixels, int pitch, int width, int height)
{
    if (setjmp(err->jump) != 0) return false;
    return Encode(cinfo, stream, pixels, pitch, width, height);
}

} // namespace

int WriteJpegFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height)
{
    if (!stream || !pixels || width <= 0 || height <= 0) return 0;
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorJump err;
    cinfo.err = QuietErrors(&err);
    bool ok = EncodeGuarded(&cinfo, &err, stream, pixels, pitch, width, height);
    jpeg_destroy_compress(&cinfo);
    return ok ? 1 : 0;
}
