// Image files: the engine's own VGF format and the BMP, TGA, PNG and JPEG
// readers and writers. Every reader takes a block in memory and answers a new
// Image32 or null, for every refused, damaged or hostile input (never reading
// past the block); the writers are Image32's Save and Write members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class Image32;

namespace VCE {
// Raised by WritePngFile when libpng reports an error; Image32::SavePng
// answers 0 for it.
struct PNGError {};
} // namespace VCE

[[nodiscard]] Image32* LoadVgfImage(const void* data, unsigned size);
[[nodiscard]] Image32* LoadBmpImage(const void* data, unsigned size);
[[nodiscard]] Image32* LoadPngImage(const void* data, unsigned size);
[[nodiscard]] Image32* LoadJpegImage(const void* data, unsigned size);
[[nodiscard]] Image32* LoadTgaImage(const void* data, unsigned size);

// The image decoder for a block, chosen by its first bytes (VGF, PNG, JPEG,
// BMP, uncompressed true-colour TGA); null for any other start.
[[nodiscard]] Image32* LoadImageByType(const void* data, unsigned size);

// Stream writers of width x height pixels at the given row pitch (pixels).
int WriteBmpFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height);
int WriteTgaFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height);
// Throws VCE::PNGError.
int WritePngFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height, int alpha);
int WriteJpegFile(FILE* stream, const uint32_t* pixels, int pitch, int width, int height);

// VGF header values.
constexpr uint32_t kVgfVersion = 0x020004B8;
constexpr unsigned kVgfHeaderSize = 48;

// Readers make an image only as large as its file can fill, so a small file
// never makes a large allocation: need (the bytes the file's data must
// expand to) may be at most ratio times the bytes there are, or any amount
// up to 64 KiB. The ratios: zlib data 1032 (deflate's limit), raw data 1.
constexpr uint64_t kDeflateRatio = 1032;
bool DataCanFill(uint64_t need, uint64_t bytes, uint64_t ratio);

// The process-wide scratch block of the decoders and the font rasteriser,
// grown to at least bytes (its contents are not kept when it grows); null
// when it cannot grow. Used on the user-interface thread only.
void* ScratchBuffer(size_t bytes);
