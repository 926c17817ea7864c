// PNG through libpng: the reader over a block in memory and the stream
// writer. libpng reports errors by jumping back to the call (its own
// setjmp); no C++ exception passes through the library's frames. The writer
// is built against the installed library's own version string.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"

namespace {

// Larger sides than this are refused before anything is allocated.
constexpr png_uint_32 kMaxPngSide = 32768;

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > r->size - r->pos) png_error(png, "read past the end of the data");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

void Quiet(png_structp, png_const_charp) {}

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Reads into img (already made at the header's size); false on any error.
bool DecodeRows(png_structp png, png_infop info, Image32* img, int passes)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < img->m_nHeight; ++y) png_read_row(png, reinterpret_cast<png_bytep>(img->Row(y)), nullptr);
    png_read_end(png, info);
    return true;
}

} // namespace

namespace {

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int passes = 1;
};

// Reads the header and asks for 8-bit blue, green, red, alpha rows; false
// for an error or an image that is refused (empty, interlaced, or larger
// than its data can fill).
bool ReadHeader(png_structp png, png_infop info, MemoryReader* reader, PngHeader* out)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, ReadFromMemory);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &out->width, &out->height, &depth, &colour, &interlace, nullptr, nullptr);
    if (out->width == 0 || out->height == 0 || interlace != PNG_INTERLACE_NONE) return false;
    // Every row of the inflated data is a filter byte and the row's bytes;
    // the file's data must be able to give them before the image is made.
    uint64_t need = uint64_t(out->height) * (uint64_t(png_get_rowbytes(png, info)) + 1);
    if (!DataCanFill(need, reader->size, kDeflateRatio)) return false;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_PALETTE && depth <= 8) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    out->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(out->width) * 4;
}

} // namespace

Image32* LoadPngImage(const void* data, unsigned size)
{
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    MemoryReader reader = {static_cast<const uint8_t*>(data), size, 0};
    PngHeader head;
    Image32* img = nullptr;
    if (ReadHeader(png, info, &reader, &head)) {
        img = NewImage32(int(head.width), int(head.height), 0);
        if (img && !DecodeRows(png, info, img, head.passes)) {
            delete img;
            img = nullptr;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

namespace {

// The rows of one write; false when libpng reported an error.
bool EncodeRows(png_structp png, png_infop info, FILE* stream, const uint32_t* pixels, int pitch, int width, int height, int alpha)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, stream);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(pitch));
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

int WritePngFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height, int alpha)
{
    if (!stream || !pixels || width <= 0 || height <= 0) throw VCE::PNGError{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) throw VCE::PNGError{};
    png_infop info = png_create_info_struct(png);
    bool ok = info && EncodeRows(png, info, stream, pixels, pitch, width, height, alpha);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) throw VCE::PNGError{};
    return 1;
}
