// Seeds of the image target: small files of every format made by the
// engine's own writers.
#include "fuzz/ImageSeeds.h"

#include <cstdio>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"

namespace {

// Runs the writer on a temporary file and reads the result back. No temporary file, a writer that
// returns 0 or a short read gives an empty vector.
std::vector<unsigned char> Capture(int (*write)(FILE*, const Image32&), const Image32& img)
{
    std::vector<unsigned char> out;
    FILE* f = std::tmpfile();
    if (!f) return out;
    if (write(f, img)) {
        // The position after writing is taken as the length, so a writer must finish at the end of
        // its output.
        long n = std::ftell(f);
        std::rewind(f);
        out.resize(n > 0 ? size_t(n) : 0);
        if (std::fread(out.data(), 1, out.size(), f) != out.size()) out.clear();
    }
    std::fclose(f);
    return out;
}

} // namespace

void WriteImageSeeds(ImageSeedSink sink)
{
    Image32 img(7, 5, 0);
    // Each channel stays within its byte, so the shifted parts never overlap: the last pixel (6,
    // 4) is 0xD8C8B404.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) img.Row(y)[x] = uint32_t(x * 36) << 24 | uint32_t(y * 50) << 16 | uint32_t(x * 30) << 8 | uint32_t(y);
    sink("vgf_raw", Capture([](FILE* f, const Image32& i) { return i.WriteVgf(f, 0); }, img));
    sink("vgf_zlib", Capture([](FILE* f, const Image32& i) { return i.WriteVgf(f, 1); }, img));
    sink("tga", Capture([](FILE* f, const Image32& i) { return WriteTgaFile(f, i.m_pPixels, i.m_nPitch, i.m_nWidth, i.m_nHeight); }, img));
    sink("jpeg", Capture([](FILE* f, const Image32& i) { return WriteJpegFile(f, i.m_pPixels, i.m_nPitch, i.m_nWidth, i.m_nHeight); }, img));
    sink("png", Capture(
                    [](FILE* f, const Image32& i) {
                        // Caught here so that Capture still closes its file; 0 reports the failed
                        // write.
                        try {
                            return WritePngFile(f, i.m_pPixels, i.m_nPitch, i.m_nWidth, i.m_nHeight, 1);
                        } catch (const VCE::PNGError&) {
                            return 0;
                        }
                    },
                    img));
    // The BMP writer leaves the image size 0, which the reader refuses: the
    // seed gets it filled in.
    std::vector<unsigned char> bmp =
        Capture([](FILE* f, const Image32& i) { return WriteBmpFile(f, i.m_pPixels, i.m_nPitch, i.m_nWidth, i.m_nHeight); }, img);
    // A BMP starts with 14 bytes of file header and 40 of info header; the image size stands at
    // offset 34, low byte first. 140 bytes of pixels give 8C 00 00 00.
    if (bmp.size() > 54) {
        unsigned size = unsigned(bmp.size() - 54);
        for (int i = 0; i < 4; ++i) bmp[34 + i] = (unsigned char)(size >> (8 * i));
    }
    sink("bmp", bmp);
}
