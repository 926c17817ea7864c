// Image files: the decoder choice, the VGF, BMP and TGA formats, the Save
// members and the shared scratch block. PNG and JPEG are in ImagePng.cpp and
// ImageJpeg.cpp.
//
// [SECTION] helpers and scratch
// [SECTION] decoder choice
// [SECTION] VGF
// [SECTION] BMP
// [SECTION] TGA
// [SECTION] Save members
#include "engine/render/ImageFile.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/render/Image32.h"
#include "platform/Files.h"

// [SECTION] helpers and scratch

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Image files are written with the C library's streams; the paths are
// Windows paths, found through the platform. A symbolic link in place of the
// file (a screenshot's name is predictable) is not followed.
FILE* OpenForWrite(const char* path)
{
    return path ? plat::CreateWriteStreamNoLink(path) : nullptr;
}

void* g_scratch = nullptr;
size_t g_scratchSize = 0;

} // namespace

void* ScratchBuffer(size_t bytes)
{
    if (bytes <= g_scratchSize && g_scratch) return g_scratch;
    void* grown = std::malloc(bytes ? bytes : 1);
    if (!grown) return nullptr;
    std::free(g_scratch);
    g_scratch = grown;
    g_scratchSize = bytes;
    return g_scratch;
}

bool DataCanFill(uint64_t need, uint64_t bytes, uint64_t ratio)
{
    constexpr uint64_t kSmallFill = 64 * 1024;
    if (need <= kSmallFill) return true;
    // need is at most kMaxImageBytes-sized in practice; divide to stay clear
    // of an overflowing product.
    return ratio != 0 && (need + ratio - 1) / ratio <= bytes;
}

// [SECTION] decoder choice

Image32* LoadImageByType(const void* data, unsigned size)
{
    if (!data || size < 4) return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (p[0] == 0x89 && p[1] == 'V' && p[2] == 'G' && p[3] == 'F') return LoadVgfImage(data, size);
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0) return LoadPngImage(data, size);
    if (p[0] == 0xFF && p[1] == 0xD8) return LoadJpegImage(data, size);
    if (p[0] == 'B' && p[1] == 'M') return LoadBmpImage(data, size);
    if (p[0] == 0 && p[1] == 0 && p[2] == 2 && p[3] == 0) return LoadTgaImage(data, size);
    return nullptr;
}

// [SECTION] VGF

int Image32::WriteVgf(FILE* file, int compression) const
{
    if (!file) return 0;
    // Readers take the rows at the standard pitch; an image wrapped over
    // somebody else's pixels at another pitch is written re-packed to it.
    int pitch = Image32Pitch(m_nWidth);
    size_t raw = size_t(pitch) * 4 * size_t(m_nHeight);
    const uint8_t* out = reinterpret_cast<const uint8_t*>(m_pPixels);
    std::vector<uint32_t> repacked;
    if (pitch != m_nPitch) {
        try {
            repacked.assign(size_t(pitch) * size_t(m_nHeight), 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        int n = m_nPitch < pitch ? m_nPitch : pitch;
        for (int y = 0; y < m_nHeight; ++y) std::memcpy(&repacked[size_t(y) * pitch], Row(y), size_t(n) * 4);
        out = reinterpret_cast<const uint8_t*>(repacked.data());
    }
    std::vector<uint8_t> packed;
    size_t outSize = raw;
    if (compression == 1) {
        uLongf bound = compressBound(uLong(raw));
        try {
            packed.resize(bound);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        if (compress(packed.data(), &bound, out, uLong(raw)) != Z_OK) return 0;
        out = packed.data();
        outSize = bound;
    }
    uint8_t head[kVgfHeaderSize] = {0x89, 'V', 'G', 'F'};
    Put32(head + 4, kVgfVersion);
    Put32(head + 8, 1);
    Put32(head + 16, kVgfHeaderSize);
    Put32(head + 20, uint32_t(m_nWidth));
    Put32(head + 24, uint32_t(m_nHeight));
    Put32(head + 28, uint32_t(pitch * 4));
    head[32] = 4;
    head[33] = 32;
    head[34] = uint8_t(compression);
    Put32(head + 36, uint32_t(outSize));
    if (std::fwrite(head, 1, sizeof head, file) != sizeof head || std::fflush(file) != 0) return 0;
    if (std::fwrite(out, 1, outSize, file) != outSize || std::fflush(file) != 0) return 0;
    return 1;
}

int Image32::SaveVgf(const char* path, int compression) const
{
    FILE* f = OpenForWrite(path);
    if (!f) return 0;
    int ok = WriteVgf(f, compression);
    if (std::fclose(f) != 0) ok = 0;
    return ok;
}

Image32* LoadVgfImage(const void* data, unsigned size)
{
    if (!data || size <= kVgfHeaderSize) return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    if (p[0] != 0x89 || p[1] != 'V' || p[2] != 'G' || p[3] != 'F') return nullptr;
    if (Le32(p + 4) != kVgfVersion || Le32(p + 8) != 1 || Le32(p + 16) != kVgfHeaderSize) return nullptr;
    uint32_t width = Le32(p + 20), height = Le32(p + 24), pitch = Le32(p + 28), dataSize = Le32(p + 36);
    if (width == 0 || height == 0 || pitch < width) return nullptr;
    if (size - kVgfHeaderSize < dataSize) return nullptr;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return nullptr;
    uint8_t compression = p[34];
    // Before anything is allocated: the claimed size against what the data
    // can fill (compression 2 carries none).
    int rowPitch = Image32Pitch(int(width));
    if (rowPitch == 0) return nullptr;
    uint64_t need = uint64_t(rowPitch) * 4 * height;
    uint64_t ratio = compression == 1 ? kDeflateRatio : compression == 2 ? 0 : 1;
    if (!DataCanFill(need, dataSize, ratio)) return nullptr;
    Image32* img = NewImage32(int(width), int(height), 0);
    if (!img) return nullptr;
    size_t room = size_t(img->m_nPitchBytes) * size_t(img->m_nHeight);
    const uint8_t* body = p + kVgfHeaderSize;
    if (compression == 1) {
        uLongf got = uLongf(room);
        if (uncompress(reinterpret_cast<Bytef*>(img->m_pPixels), &got, body, uLong(dataSize)) != Z_OK) {
            delete img;
            return nullptr;
        }
    } else if (compression == 2) {
        // Known to the reader, never written: the image stays transparent
        // black.
    } else {
        if (dataSize > room) {
            delete img;
            return nullptr;
        }
        std::memcpy(img->m_pPixels, body, dataSize);
    }
    return img;
}

// [SECTION] BMP

int WriteBmpFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height)
{
    uint8_t head[54] = {'B', 'M'};
    Put32(head + 2, uint32_t(width) * uint32_t(height) * 4 + 54);
    Put32(head + 10, 54);
    Put32(head + 14, 40);
    Put32(head + 18, uint32_t(width));
    Put32(head + 22, uint32_t(-height)); // negative: rows top-down
    Put16(head + 26, 1);
    Put16(head + 28, 32);
    Put32(head + 38, 3780);
    Put32(head + 42, 3780);
    // Write errors are not reported: the screenshot is simply incomplete.
    (void)std::fwrite(head, 1, sizeof head, stream);
    for (int y = 0; y < height; ++y) (void)std::fwrite(pixels + size_t(y) * pitch, 4, size_t(width), stream);
    return 1;
}

Image32* LoadBmpImage(const void* data, unsigned size)
{
    if (!data || size < 54) return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    if (p[0] != 'B' || p[1] != 'M') return nullptr;
    uint32_t offset = Le32(p + 10);
    int32_t width = int32_t(Le32(p + 18)), height = int32_t(Le32(p + 22));
    uint32_t bits = Le16(p + 28), imageSize = Le32(p + 34);
    // The pixel block must be exactly what the header says (a header
    // without an image size is refused).
    if (offset < 54 || offset > size || size - offset != imageSize || imageSize == 0) return nullptr;
    if (bits != 24 && bits != 32) return nullptr;
    if (width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
    long long rows = height < 0 ? -(long long)height : height;
    long long rowBytes = ((long long)bits * width + 31) / 32 * 4;
    // Divide rather than multiply: hostile sizes overflow the product.
    if (rowBytes > imageSize || rows > imageSize / rowBytes) return nullptr;
    Image32* img = NewImage32(width, int(rows), 0);
    if (!img) return nullptr;
    // A positive height stores the bottom row first.
    img->ImportRows(p + offset, int(rowBytes), width, int(rows), int(bits), height > 0);
    return img;
}

// [SECTION] TGA

int WriteTgaFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height)
{
    uint8_t head[18] = {0, 0, 2};
    Put16(head + 12, uint32_t(width));
    Put16(head + 14, uint32_t(height));
    head[16] = 32;
    head[17] = 0x28; // top-left origin, 8 alpha bits
    (void)std::fwrite(head, 1, sizeof head, stream);
    for (int y = 0; y < height; ++y) (void)std::fwrite(pixels + size_t(y) * pitch, 4, size_t(width), stream);
    return 1;
}

Image32* LoadTgaImage(const void* data, unsigned size)
{
    if (!data || size < 18) return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    // The pixels follow the header directly: an image identifier would lie
    // between, so a file with one is not read.
    if (p[0] != 0 || p[2] != 2 || p[16] != 32) return nullptr;
    uint32_t width = Le16(p + 12), height = Le16(p + 14);
    if (width == 0 || height == 0) return nullptr;
    if (size - 18 < uint64_t(width) * height * 4) return nullptr;
    Image32* img = NewImage32(int(width), int(height), 0);
    if (!img) return nullptr;
    bool topDown = (p[17] & 0x20) != 0;
    img->ImportRows(p + 18, int(width * 4), int(width), int(height), 32, !topDown);
    return img;
}

// [SECTION] Save members

namespace {

using StreamWriter = int (*)(FILE*, const uint32_t*, int, int, int);

int SaveWith(const Image32& img, const char* path, StreamWriter write)
{
    FILE* f = OpenForWrite(path);
    if (!f) return 0;
    int ok = write(f, img.m_pPixels, img.m_nPitch, img.m_nWidth, img.m_nHeight);
    std::fclose(f);
    return ok;
}

} // namespace

int Image32::SaveBmp(const char* path) const { return SaveWith(*this, path, WriteBmpFile); }
int Image32::SaveTga(const char* path) const { return SaveWith(*this, path, WriteTgaFile); }
int Image32::SaveJpeg(const char* path) const { return SaveWith(*this, path, WriteJpegFile); }

int Image32::SavePng(const char* path) const
{
    FILE* f = OpenForWrite(path);
    if (!f) return 0;
    int ok;
    try {
        ok = WritePngFile(f, m_pPixels, m_nPitch, m_nWidth, m_nHeight, 1);
    } catch (const VCE::PNGError&) {
        ok = 0;
    }
    std::fclose(f);
    return ok;
}
