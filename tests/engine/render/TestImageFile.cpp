// Image files: each format written and read back, the writers' exact bytes,
// hand-made files of other tools, and damaged or hostile files refused
// without reading past the data.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "engine/core/FileLayer.h"
#include "platform/Files.h"
#include "tests/engine/LargestAllocation.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ImagePtr = std::unique_ptr<Image32>;

// Gives each test a folder of its own, m_dir, made in SetUp and removed in TearDown, so files
// saved through Path can carry short names such as "a.vgf" in several tests without meeting each
// other.
class ImageFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The function-local static runs the pool set-up once per process, even when suite set-up
        // runs again, as it does with gtest's repeat option.
        static int once = InitHandlePools();
        (void)once;
    }

    void SetUp() override
    {
        // Unique per run: other builds may run the same tests at once.
        std::random_device rd;
        // Two random numbers separate runs and the test's name separates tests within a run, so
        // parallel processes do not delete each other's files in TearDown.
        m_dir = std::filesystem::temp_directory_path() / ("kv-image-" + std::to_string(rd()) + "-" + std::to_string(rd()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }

    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The engine takes Windows paths; the files lie in a Linux folder.
    std::string Path(const char* name) const { return plat::FromNativePath((m_dir / name).string().c_str()); }

    // Takes an engine path and turns it back into a native one before opening. A file that cannot
    // be opened gives an empty vector and no error, so callers check the size with an ASSERT
    // before they index into the bytes.
    static Bytes Read(const std::string& path)
    {
        std::ifstream in(plat::ToNativePath(path.c_str()), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static void Write(const std::string& path, const Bytes& b)
    {
        std::ofstream out(plat::ToNativePath(path.c_str()), std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

    std::filesystem::path m_dir;
};

// Le32, Put32 and Put16 handle little-endian fields byte by byte, whatever the alignment, and
// check no bounds: the caller must know that the whole field lies inside the vector. Put32(b, 36,
// 0x0102) stores 02 01 00 00 from offset 36.
uint32_t Le32(const Bytes& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; }
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// Builds a pattern whose pixels differ by position and whose alpha varies, so swapped rows,
// swapped channels or lost alpha show up. Pixel (1,1) is alpha 47, red 20, green 30, blue 2, which
// is 0x2F141E02. From x = 13 the red term passes 255 and its upper bits are ORed into alpha; tests
// compare whole pixels with this image, so that does not matter.
ImagePtr Sample(int w, int h)
{
    auto img = std::make_unique<Image32>(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->Row(y)[x] = uint32_t((x * 40 + y * 7) & 0xFF) << 24 | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | uint32_t(x + y);
    return img;
}

// The readers return a raw pointer that the caller must delete; wrapping it here hands ownership
// to the test. A refused file becomes an empty ImagePtr, which the tests compare with nullptr.
ImagePtr Load(Image32* (*reader)(const void*, unsigned), const Bytes& b) { return ImagePtr(reader(b.data(), unsigned(b.size()))); }

// Compares through Row, so the two images may have different pitches and their row padding is
// ignored. The size checks come first because the loops index both images by a's size. A failed
// ASSERT leaves only this helper and the calling test goes on. A mask of 0x00FFFFFF would leave
// alpha out.
void ExpectSamePixels(const Image32& a, const Image32& b, uint32_t mask = 0xFFFFFFFF)
{
    ASSERT_EQ(a.m_nWidth, b.m_nWidth);
    ASSERT_EQ(a.m_nHeight, b.m_nHeight);
    for (int y = 0; y < a.m_nHeight; ++y)
        for (int x = 0; x < a.m_nWidth; ++x) ASSERT_EQ(a.Row(y)[x] & mask, b.Row(y)[x] & mask) << x << "," << y;
}

// [VGF]

TEST_F(ImageFiles, vgf_raw_3x2_has_the_documented_header_and_reads_back)
{
    ImagePtr img = Sample(3, 2);
    ASSERT_EQ(img->SaveVgf(Path("a.vgf").c_str(), 0), 1);
    Bytes b = Read(Path("a.vgf"));
    // 48 header bytes plus 64 of pixel data: a 3 pixel row is stored at its pitch of 32 bytes, not
    // 12, and there are two rows. The same 32 and 64 are expected in the fields at offsets 28 and
    // 36.
    ASSERT_EQ(b.size(), 112u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x89, 'V', 'G', 'F'}));
    EXPECT_EQ(Le32(b, 4), 0x020004B8u);
    EXPECT_EQ(Le32(b, 8), 1u);
    EXPECT_EQ(Le32(b, 12), 0u);
    EXPECT_EQ(Le32(b, 16), 48u);
    EXPECT_EQ(Le32(b, 20), 3u);
    EXPECT_EQ(Le32(b, 24), 2u);
    EXPECT_EQ(Le32(b, 28), 32u);
    EXPECT_EQ(b[32], 4);
    EXPECT_EQ(b[33], 32);
    EXPECT_EQ(b[34], 0);
    EXPECT_EQ(Le32(b, 36), 64u);
    ImagePtr back = Load(LoadVgfImage, b);
    ASSERT_TRUE(back);
    // Compares all 64 stored bytes, so the padding after each row's three pixels must come back as
    // well, unlike in ExpectSamePixels.
    EXPECT_EQ(std::memcmp(back->m_pPixels, img->m_pPixels, 64), 0);
}

TEST_F(ImageFiles, vgf_compressed_is_one_zlib_stream_and_reads_back)
{
    ImagePtr img = Sample(37, 21);
    ASSERT_EQ(img->SaveVgf(Path("c.vgf").c_str(), 1), 1);
    Bytes b = Read(Path("c.vgf"));
    ASSERT_GT(b.size(), 48u);
    EXPECT_EQ(b[34], 1);
    // The size field must count everything after the 48 byte header, so nothing may follow the
    // compressed stream.
    EXPECT_EQ(Le32(b, 36), b.size() - 48);
    EXPECT_EQ(b[48], 0x78); // zlib header
    ImagePtr back = Load(LoadVgfImage, b);
    ASSERT_TRUE(back);
    // Covers the full pitch of all 21 rows, padding included, so both images must use the same
    // pitch.
    EXPECT_EQ(std::memcmp(back->m_pPixels, img->m_pPixels, size_t(img->m_nPitchBytes) * 21), 0);
    int tex = LoadTexture(Path("c.vgf").c_str(), 0);
    ASSERT_GT(tex, 0);
    EXPECT_EQ(GetTextureWidth(tex, 1), 37);
    ReleaseTexture(tex);
}

TEST_F(ImageFiles, vgf_of_a_wrapped_image_is_written_at_the_standard_pitch)
{
    // The pixels belong to this vector, and the wrapped image is given a pitch of exactly 5
    // pixels, with no padding. The loaded image may have a wider pitch, so the check below goes
    // row by row instead of comparing the blocks as a whole.
    std::vector<uint32_t> pixels(5 * 2);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i);
    Image32 wrapped(5, 2, pixels.data(), 5);
    ASSERT_EQ(wrapped.SaveVgf(Path("w.vgf").c_str(), 1), 1);
    ImagePtr back = Load(LoadVgfImage, Read(Path("w.vgf")));
    ASSERT_TRUE(back);
    ExpectSamePixels(*back, wrapped);
}

TEST_F(ImageFiles, vgf_with_compression_2_is_transparent_black)
{
    ImagePtr img = Sample(4, 3);
    ASSERT_EQ(img->SaveVgf(Path("z.vgf").c_str(), 0), 1);
    Bytes b = Read(Path("z.vgf"));
    // Only the compression byte changes; the sample's pixel bytes are still in the file. The loop
    // below finds zeros over the full pitch, which shows that the reader ignores that data for
    // this value.
    b[34] = 2;
    ImagePtr back = Load(LoadVgfImage, b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nWidth, 4);
    for (int i = 0; i < back->m_nPitch * 3; ++i) ASSERT_EQ(back->m_pPixels[i], 0u);
}

TEST_F(ImageFiles, vgf_damaged_headers_are_refused)
{
    ImagePtr img = Sample(4, 3);
    ASSERT_EQ(img->SaveVgf(Path("r.vgf").c_str(), 0), 1);
    ASSERT_EQ(img->SaveVgf(Path("k.vgf").c_str(), 1), 1);
    const Bytes raw = Read(Path("r.vgf")), packed = Read(Path("k.vgf"));
    // Each case damages a fresh copy of a file that is otherwise as the writer left it, so one
    // fault at a time has to cause the refusal. The flag picks the zlib file for faults that only
    // show while inflating. The lambdas capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Case {
        const char* name;
        bool compressed;
        void (*damage)(Bytes&);
    } cases[] = {
        {"exactly 48 bytes", false, [](Bytes& b) { b.resize(48); }},
        {"data size above the bytes left", false, [](Bytes& b) { Put32(b, 36, uint32_t(b.size() - 48 + 1)); }},
        {"magic", false, [](Bytes& b) { b[1] = 'X'; }},
        {"version", false, [](Bytes& b) { Put32(b, 4, 0x020004B9); }},
        {"the number 1", false, [](Bytes& b) { Put32(b, 8, 2); }},
        {"header size", false, [](Bytes& b) { Put32(b, 16, 44); }},
        {"width 0", false, [](Bytes& b) { Put32(b, 20, 0); }},
        {"height 0", false, [](Bytes& b) { Put32(b, 24, 0); }},
        {"pitch below width", false, [](Bytes& b) { Put32(b, 28, 3); }},
        {"raw data larger than the image", false, [](Bytes& b) {
             // The header now describes a 1 x 1 image while the size field still covers the three
             // rows of the 4 x 3 sample. Copying by the size field alone would write past the
             // smaller image.
             Put32(b, 20, 1);
             Put32(b, 24, 1);
         }},
        {"huge size", false, [](Bytes& b) {
             // A size computed in 32 bits would wrap: 0xFFFFFFFF times 0x7FFFFFFF leaves
             // 0x80000001. The reader has to refuse the header without relying on such a product.
             Put32(b, 20, 0x7FFFFFFF);
             Put32(b, 24, 0x7FFFFFFF);
             Put32(b, 28, 0xFFFFFFFF);
         }},
        {"negative size", false, [](Bytes& b) {
             // Read as signed numbers, the width is the smallest int and the pitch is -1, so a
             // signed test for a pitch below the width would let them through. The width itself
             // has to be refused.
             Put32(b, 20, 0x80000000);
             Put32(b, 28, 0xFFFFFFFF);
         }},
        {"inflated data would not fit", true, [](Bytes& b) { Put32(b, 24, 1); }},
        {"truncated stream", true, [](Bytes& b) {
             // Cuts off the four checksum bytes that end a zlib stream and two bytes before them.
             // The size field is corrected afterwards, otherwise the header check would refuse the
             // file and the unfinished stream would never be tried.
             b.resize(b.size() - 6);
             Put32(b, 36, uint32_t(b.size() - 48));
         }},
        {"garbage stream", true, [](Bytes& b) { b[50] ^= 0xFF, b[51] ^= 0x55; }},
    };
    for (const Case& c : cases) {
        Bytes b = c.compressed ? packed : raw;
        c.damage(b);
        EXPECT_EQ(Load(LoadVgfImage, b), nullptr) << c.name;
    }
    EXPECT_EQ(LoadVgfImage(nullptr, 100), nullptr);
    EXPECT_EQ(LoadVgfImage(raw.data(), 0), nullptr);
}

TEST_F(ImageFiles, vgf_save_to_a_missing_folder_answers_0)
{
    ImagePtr img = Sample(2, 2);
    EXPECT_EQ(img->SaveVgf(Path("no/such/dir.vgf").c_str(), 1), 0);
    EXPECT_EQ(img->WriteVgf(nullptr, 0), 0);
}

// [BMP]

// A BMP as other tools write it: rows padded to 4 bytes, the image size set.
Bytes MakeBmp(int w, int h, int bits, const std::vector<uint32_t>& pixelsTopDown)
{
    // Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is
    // 4 units, so 16 bytes of which the last is padding. A negative h means rows stored from the
    // top down, so the row count is its absolute value.
    int rowBytes = (bits * w + 31) / 32 * 4, rows = h < 0 ? -h : h;
    Bytes b(54 + size_t(rowBytes) * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    Put16(b, 26, 1);
    Put16(b, 28, uint32_t(bits));
    Put32(b, 34, uint32_t(rowBytes * rows));
    for (int y = 0; y < rows; ++y) {
        // The pixels are passed from the top down in either case. For a positive height the file
        // starts with the bottom row, so with 3 rows, row 0 goes to file row 2.
        int fileRow = h > 0 ? rows - 1 - y : y;
        uint8_t* out = b.data() + 54 + size_t(fileRow) * rowBytes;
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixelsTopDown[size_t(y) * w + x];
            // Copies the low bytes of the pixel, which on a little-endian machine are blue, green,
            // red and, at 32 bits, alpha. At 24 bits the top byte of p is dropped.
            std::memcpy(out + x * (bits / 8), &p, size_t(bits / 8));
        }
    }
    return b;
}

TEST_F(ImageFiles, bmp_writer_writes_top_down_32_bit_rows)
{
    ImagePtr img = Sample(3, 2);
    ASSERT_EQ(img->SaveBmp(Path("s.bmp").c_str()), 1);
    Bytes b = Read(Path("s.bmp"));
    ASSERT_EQ(b.size(), 54u + 3 * 2 * 4);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 3u * 2 * 4 + 54);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(int32_t(Le32(b, 22)), -2);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 32);
    EXPECT_EQ(Le32(b, 30), 0u);
    EXPECT_EQ(Le32(b, 34), 0u);
    EXPECT_EQ(Le32(b, 38), 3780u);
    EXPECT_EQ(Le32(b, 42), 3780u);
    // Rows of 3 pixels take 12 bytes without padding, so this offset is the third pixel of the
    // second row. Finding Row(1) there confirms the top-down order that the negative height
    // announces.
    EXPECT_EQ(Le32(b, 54 + 12 + 8), img->Row(1)[2]);
    // Its image size is 0, which the reader refuses, as for other tools'
    // files without one.
    EXPECT_EQ(Load(LoadBmpImage, b), nullptr);
}

TEST_F(ImageFiles, bmp_reader_takes_24_and_32_bits_both_row_orders)
{
    std::vector<uint32_t> px = {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00D0E0F0, 0x00010203};
    // The same pixels are stored bottom-up for 2 and top-down for -2, and both must load to the
    // same image with a height of 2. The 24 bit files have no alpha, so 0x00102030 is expected as
    // 0xFF102030.
    for (int h : {2, -2}) {
        ImagePtr img = Load(LoadBmpImage, MakeBmp(3, h, 24, px));
        ASSERT_TRUE(img) << h;
        EXPECT_EQ(img->m_nHeight, 2);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(img->Row(i / 3)[i % 3], 0xFF000000u | px[i]) << h << " " << i;
    }
    std::vector<uint32_t> clear = {0x00FF0000, 0x0000FF00};
    ImagePtr img = Load(LoadBmpImage, MakeBmp(2, 1, 32, clear));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Row(0)[0], 0x00FF0000u); // all alpha 0: fully transparent
    EXPECT_EQ(img->Row(0)[1], 0x0000FF00u);
}

TEST_F(ImageFiles, bmp_damaged_files_are_refused)
{
    const Bytes good = MakeBmp(5, 3, 24, std::vector<uint32_t>(15, 0x123456));
    // The undamaged file has to load first; otherwise the refusals below could all come from a
    // fault in MakeBmp and would prove nothing.
    ASSERT_TRUE(Load(LoadBmpImage, good));
    // The reader wants the image size field to match the rows exactly: this file has 3 rows of 16
    // bytes, so 48 is accepted and 49 is not. The height 0x80000000 is a case of its own because a
    // 32-bit int cannot hold its positive counterpart, so turning a top-down height positive would
    // overflow.
    struct Case {
        const char* name;
        void (*damage)(Bytes&);
    } cases[] = {
        {"image size 0", [](Bytes& b) { Put32(b, 34, 0); }},
        {"image size off by one", [](Bytes& b) { Put32(b, 34, Le32(b, 34) + 1); }},
        {"truncated", [](Bytes& b) { b.pop_back(); }},
        {"8 bits", [](Bytes& b) { Put16(b, 28, 8); }},
        {"16 bits", [](Bytes& b) { Put16(b, 28, 16); }},
        {"offset past the end", [](Bytes& b) { Put32(b, 10, uint32_t(b.size() + 10)); }},
        {"offset inside the header", [](Bytes& b) { Put32(b, 10, 10); }},
        {"rows larger than the data", [](Bytes& b) { Put32(b, 18, 1000); }},
        {"huge width", [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"negative width", [](Bytes& b) { Put32(b, 18, uint32_t(-5)); }},
        {"height 0", [](Bytes& b) { Put32(b, 22, 0); }},
        {"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000); }},
        {"not BM", [](Bytes& b) { b[1] = 'A'; }},
        {"header only", [](Bytes& b) { b.resize(40); }},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.damage(b);
        EXPECT_EQ(Load(LoadBmpImage, b), nullptr) << c.name;
    }
}

// [TGA]

TEST_F(ImageFiles, tga_written_top_left_and_read_back)
{
    ImagePtr img = Sample(5, 3);
    ASSERT_EQ(img->SaveTga(Path("t.tga").c_str()), 1);
    Bytes b = Read(Path("t.tga"));
    ASSERT_EQ(b.size(), 18u + 5 * 3 * 4);
    // The last byte, 0x28, is the descriptor: its low four bits give 8 alpha bits and bit 0x20
    // puts the first row at the top. Width 5 and height 3 are 16-bit little-endian at offsets 12
    // and 14. The pixels follow at 4 bytes each with no row padding, hence 78 bytes in all.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 0x28}));
    ImagePtr back = Load(LoadTgaImage, b);
    ASSERT_TRUE(back);
    ExpectSamePixels(*back, *img);
    int tex = LoadTexture(b.data(), unsigned(b.size()));
    EXPECT_GT(tex, 0);
    ReleaseTexture(tex);
}

TEST_F(ImageFiles, tga_with_bottom_origin_is_flipped)
{
    // The descriptor 0x08 lacks the 0x20 bit, so the file's first row is the bottom one. The pixel
    // of ones comes first in the data and must end up in Row(1).
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 32, 0x08, 1, 1, 1, 1, 2, 2, 2, 2};
    ImagePtr img = Load(LoadTgaImage, b);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Row(0)[0], 0x02020202u);
    EXPECT_EQ(img->Row(1)[0], 0x01010101u);
}

TEST_F(ImageFiles, tga_damaged_or_other_kinds_are_refused)
{
    const Bytes good = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(Load(LoadTgaImage, good));
    // The sample is 2 x 1 with 8 bytes of pixels. Zeroing the low byte of a size field makes that
    // side 0, as the high byte is 0 already. The large case sets only the high bytes, giving 65282
    // x 65281 pixels against those same 8 bytes.
    struct Case {
        const char* name;
        void (*damage)(Bytes&);
    } cases[] = {
        {"24 bits", [](Bytes& b) { b[16] = 24; }},
        {"run-length", [](Bytes& b) { b[2] = 10; }},
        {"truncated", [](Bytes& b) { b.pop_back(); }},
        {"header only", [](Bytes& b) { b.resize(17); }},
        {"width 0", [](Bytes& b) { b[12] = 0; }},
        {"height 0", [](Bytes& b) { b[14] = 0; }},
        {"large size", [](Bytes& b) { b[13] = 0xFF, b[15] = 0xFF; }},
        {"image identifier", [](Bytes& b) { b[0] = 2; }},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.damage(b);
        EXPECT_EQ(Load(LoadTgaImage, b), nullptr) << c.name;
    }
}

// [PNG]

void PngToVector(png_structp png, png_bytep data, png_size_t n)
{
    // Libpng hands back the pointer given to png_set_write_fn, here the output vector. It calls
    // this once for each piece it writes, so the data has to be appended.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG made with libpng directly, as other tools write them.
Bytes MakePng(int w, int h, int colour, int depth, int interlace, const std::vector<Bytes>& rows, const std::vector<png_color>& palette = {},
              const Bytes& trns = {})
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Libpng reports an error by jumping back to this point, so it must be set before the first
    // call that can fail. A failed build gives an empty vector, which a test can tell from a real
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngToVector, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colour, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    // png_write_image wants pointers to writable rows, while the caller's rows are const. The copy
    // must be complete before the pointers are taken and must stay unchanged until the image is
    // written.
    std::vector<Bytes> copy = rows;
    for (auto& r : copy) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST_F(ImageFiles, png_saved_with_alpha_reads_back_exactly)
{
    ImagePtr img = Sample(19, 7);
    ASSERT_EQ(img->SavePng(Path("p.png").c_str()), 1);
    Bytes b = Read(Path("p.png"));
    ASSERT_GT(b.size(), 8u);
    // The signature takes 8 bytes, the chunk's length and type 8 more, width and height another 8,
    // and the bit depth is at 24, which leaves the colour type at 25.
    EXPECT_EQ(b[25], 6); // colour type RGB with alpha
    ImagePtr back = Load(LoadPngImage, b);
    ASSERT_TRUE(back);
    ExpectSamePixels(*back, *img);
    int tex = LoadTexture(Path("p.png").c_str(), 0);
    EXPECT_GT(tex, 0);
    ReleaseTexture(tex);
}

TEST_F(ImageFiles, png_palette_with_transparency_loads_with_per_pixel_alpha)
{
    std::vector<png_color> pal = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Two alpha values for three palette entries: red becomes fully transparent, green gets 128
    // (0x80), and blue, which has no value, stays opaque.
    Bytes trns = {0, 128};
    Bytes b = MakePng(3, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, {{0, 1, 2}}, pal, trns);
    ImagePtr img = Load(LoadPngImage, b);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Row(0)[0], 0x00FF0000u);
    EXPECT_EQ(img->Row(0)[1], 0x8000FF00u);
    EXPECT_EQ(img->Row(0)[2], 0xFF0000FFu);
}

TEST_F(ImageFiles, png_grey_and_16_bit_are_expanded)
{
    // At 1 bit per pixel, 0xA0 is 10100000, so the first three pixels are white, black and white.
    // The 16 bit file below keeps the high byte of each channel: 0x1234, 0x5678 and 0x9ABC become
    // 12, 56 and 9A.
    Bytes grey = MakePng(8, 1, PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, {{0xA0}});
    ImagePtr g = Load(LoadPngImage, grey);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Row(0)[0], 0xFFFFFFFFu);
    EXPECT_EQ(g->Row(0)[1], 0xFF000000u);
    EXPECT_EQ(g->Row(0)[2], 0xFFFFFFFFu);
    Bytes deep = MakePng(1, 1, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}});
    ImagePtr d = Load(LoadPngImage, deep);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Row(0)[0], 0xFF12569Au);
    Bytes ga = MakePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {{0x40, 0x80}});
    ImagePtr a = Load(LoadPngImage, ga);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Row(0)[0], 0x80404040u);
}

TEST_F(ImageFiles, png_interlaced_is_refused)
{
    std::vector<Bytes> rows(4, Bytes(4 * 3, 0x7F));
    Bytes b = MakePng(4, 4, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, rows);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Load(LoadPngImage, b), nullptr);
    // The same rows without interlacing load, so the refusal above comes from the interlacing and
    // not from the pixels or the size.
    Bytes plain = MakePng(4, 4, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, rows);
    EXPECT_TRUE(Load(LoadPngImage, plain));
}

TEST_F(ImageFiles, png_damaged_files_are_refused)
{
    ImagePtr img = Sample(16, 16);
    ASSERT_EQ(img->SavePng(Path("d.png").c_str()), 1);
    const Bytes good = Read(Path("d.png"));
    // The cuts leave the signature alone, stop inside the header chunk, stop right after it (8 +
    // 25 bytes), halve the file, and finally remove the 12 byte end chunk together with one byte
    // before it.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), good.size() / 2, good.size() - 13}) {
        Bytes b(good.begin(), good.begin() + long(cut));
        EXPECT_EQ(Load(LoadPngImage, b), nullptr) << "cut at " << cut;
    }
    Bytes crc = good;
    // Offset 29 is the first of the four stored CRC bytes, since the 13 header bytes fill 16 to
    // 28. Width, height and format stay valid, and only the checksum disagrees.
    crc[29] ^= 0x01; // inside the header chunk: its CRC fails
    EXPECT_EQ(Load(LoadPngImage, crc), nullptr);
    Bytes sig = good;
    sig[3] = 'X';
    EXPECT_EQ(Load(LoadPngImage, sig), nullptr);
}

TEST_F(ImageFiles, png_save_to_a_missing_folder_answers_0)
{
    ImagePtr img = Sample(2, 2);
    EXPECT_EQ(img->SavePng(Path("no/such/a.png").c_str()), 0);
    // SavePng answers 0 when the file cannot be made, but WritePngFile, called directly without a
    // file, throws PNGError.
    EXPECT_THROW(WritePngFile(nullptr, img->m_pPixels, img->m_nPitch, 2, 2, 1), VCE::PNGError);
}

// [JPEG]

Bytes MakeGreyJpeg(int w, int h)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the colour space, so in_color_space has to be set before this call,
    // and compression can start only after it.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = uint8_t(x * 8);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The memory destination allocates the buffer and leaves it to the caller. Its address and
    // length are final only after jpeg_finish_compress, so the bytes are copied here and the
    // buffer is freed afterwards.
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

TEST_F(ImageFiles, jpeg_saved_reads_back_close_and_opaque)
{
    auto img = std::make_unique<Image32>(32, 16, 0);
    // Two flat halves meet at x = 16, on a block boundary, so no 8 x 8 block mixes the colours.
    // The checks below look at columns 4 and 28, away from the edge, and allow 12 steps per
    // channel because JPEG is lossy. The source alpha of 0x10 is not kept: the loaded pixel must
    // be opaque.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) img->Row(y)[x] = 0x10000000u | (x < 16 ? 0xC03020u : 0x2050E0u);
    ASSERT_EQ(img->SaveJpeg(Path("j.jpg").c_str()), 1);
    Bytes b = Read(Path("j.jpg"));
    ASSERT_GT(b.size(), 100u);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 0xD8);
    ImagePtr back = Load(LoadJpegImage, b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nWidth, 32);
    EXPECT_EQ(back->m_nHeight, 16);
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8) {
            int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
            if (d < -12 || d > 12) return false;
        }
        return true;
    };
    EXPECT_EQ(back->Row(8)[4] >> 24, 0xFFu);
    EXPECT_TRUE(near(back->Row(8)[4], 0xC03020)) << std::hex << back->Row(8)[4];
    EXPECT_TRUE(near(back->Row(8)[28], 0x2050E0)) << std::hex << back->Row(8)[28];
}

TEST_F(ImageFiles, jpeg_grey_loads_with_equal_channels)
{
    ImagePtr img = Load(LoadJpegImage, MakeGreyJpeg(16, 8));
    ASSERT_TRUE(img);
    for (int x = 0; x < 16; ++x) {
        uint32_t p = img->Row(3)[x];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    }
}

TEST_F(ImageFiles, jpeg_truncated_ends_at_the_fake_end_of_image)
{
    // noisy, so that most of the file is scan data after the tables
    auto img = std::make_unique<Image32>(64, 64, 0);
    std::mt19937 rng(5);
    for (int i = 0; i < img->m_nPitch * 64; ++i) img->m_pPixels[i] = rng();
    ASSERT_EQ(img->SaveJpeg(Path("t.jpg").c_str()), 1);
    Bytes b = Read(Path("t.jpg"));
    ASSERT_GT(b.size(), 2000u);
    // Two thirds of the bytes still cover the headers and tables, so the size is known and the
    // scan simply stops early. The reader must return the full 64 x 64 image instead of refusing,
    // unlike for a file whose bytes are far too few for the size it claims.
    b.resize(b.size() * 2 / 3);
    ImagePtr back = Load(LoadJpegImage, b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nWidth, 64);
    EXPECT_EQ(back->m_nHeight, 64);
}

TEST_F(ImageFiles, jpeg_damaged_headers_are_refused)
{
    Bytes good = MakeGreyJpeg(16, 8);
    EXPECT_EQ(Load(LoadJpegImage, Bytes{0xFF, 0xD8}), nullptr);
    EXPECT_EQ(Load(LoadJpegImage, Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00}), nullptr);
    // 30 bytes end inside the first quantisation table, before the frame header that holds the
    // size, so there is no image to return.
    Bytes head(good.begin(), good.begin() + 30);
    EXPECT_EQ(Load(LoadJpegImage, head), nullptr);
    Bytes junk = good;
    for (size_t i = 2; i < 60 && i < junk.size(); ++i) junk[i] = 0xFF;
    EXPECT_EQ(Load(LoadJpegImage, junk), nullptr);
    EXPECT_EQ(LoadJpegImage(nullptr, 10), nullptr);
}

TEST_F(ImageFiles, jpeg_save_to_a_missing_folder_answers_0)
{
    ImagePtr img = Sample(2, 2);
    EXPECT_EQ(img->SaveJpeg(Path("no/such/a.jpg").c_str()), 0);
}

// [Decoder choice]

TEST_F(ImageFiles, textures_pick_the_decoder_by_the_first_bytes)
{
    ImagePtr img = Sample(6, 4);
    ASSERT_EQ(img->SaveVgf(Path("a.vgf").c_str(), 1), 1);
    ASSERT_EQ(img->SavePng(Path("a.png").c_str()), 1);
    ASSERT_EQ(img->SaveJpeg(Path("a.jpg").c_str()), 1);
    ASSERT_EQ(img->SaveTga(Path("a.tga").c_str()), 1);
    // This file comes from MakeBmp and not from SaveBmp, because SaveBmp leaves the image size
    // field at 0 and the reader refuses that.
    Write(Path("a.bmp"), MakeBmp(6, 4, 24, std::vector<uint32_t>(24, 0x445566)));
    for (const char* name : {"a.vgf", "a.png", "a.jpg", "a.tga", "a.bmp"}) {
        Bytes b = Read(Path(name));
        // LoadTexture takes either a block of bytes with its size, as here, or a path with size 0,
        // as in the calls below. It answers 0 when nothing can be loaded.
        int t = LoadTexture(b.data(), unsigned(b.size()));
        ASSERT_GT(t, 0) << name;
        EXPECT_EQ(GetTextureWidth(t, 1), 6) << name;
        EXPECT_EQ(GetTextureHeight(t), 4) << name;
        ReleaseTexture(t);
    }
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    Write(Path("a.gif"), gif);
    EXPECT_EQ(LoadTexture(gif.data(), unsigned(gif.size())), 0);
    EXPECT_EQ(LoadTexture(Path("a.gif").c_str(), 0), 0);
    EXPECT_EQ(LoadTexture(Path("missing.png").c_str(), 0), 0);
    EXPECT_EQ(LoadTexture(nullptr, 0), 0);
    EXPECT_EQ(LoadTexture("BM", 2), 0);
    EXPECT_EQ(LoadImageByType(gif.data(), 3), nullptr);
}

TEST_F(ImageFiles, textures_load_from_an_attached_pack_through_the_file_layer)
{
    ImagePtr img = Sample(5, 3);
    ASSERT_EQ(img->SavePng(Path("p.png").c_str()), 1);
    ASSERT_EQ(img->SaveVgf(Path("v.vgf").c_str(), 1), 1);
    Bytes png = Read(Path("p.png")), vgf = Read(Path("v.vgf"));
    kvtools::PackBuilder pack;
    pack.Add("Res/Card.png", std::string(png.begin(), png.end()));
    pack.AddWithPassword("Res/Lock.vgf", std::string(vgf.begin(), vgf.end()), "secret", kvtools::PackMethod::Stored);
    ASSERT_TRUE(pack.WriteTo(plat::ToNativePath(Path("Textures.Dat").c_str())));
    ASSERT_EQ(AttachPack(Path("Textures.Dat").c_str(), "secret", 0), 1);
    // The names differ on purpose from those in the pack: a backslash for the slash here, and
    // lower case for the second one. Both must still find their entries.
    int a = LoadTexture("Res\\Card.png", 0);
    int b = LoadTexture("res/lock.vgf", 0);
    int none = LoadTexture("Res\\Missing.png", 0);
    // Detaching before the ASSERTs keeps the pack from staying attached for later tests if one of
    // them fails and returns. It also means that the pixel comparisons below run with the pack
    // gone, so the textures must not depend on it.
    DetachAllPacks();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(none, 0);
    ExpectSamePixels(*GetTextureImage(a), *img);
    ExpectSamePixels(*GetTextureImage(b), *img);
    ReleaseTexture(a);
    ReleaseTexture(b);
}

// Every truncation and many single-byte changes of each format's files: a
// reader answers null or an image of a sane size, and never reads past the
// block (the sanitizers watch; the block is copied to its exact size).
TEST_F(ImageFiles, damaged_files_of_every_format_never_crash_a_reader)
{
    ImagePtr img = Sample(9, 5);
    ASSERT_EQ(img->SaveVgf(Path("a.vgf").c_str(), 1), 1);
    ASSERT_EQ(img->SaveVgf(Path("b.vgf").c_str(), 0), 1);
    ASSERT_EQ(img->SavePng(Path("a.png").c_str()), 1);
    ASSERT_EQ(img->SaveJpeg(Path("a.jpg").c_str()), 1);
    ASSERT_EQ(img->SaveTga(Path("a.tga").c_str()), 1);
    std::vector<Bytes> files = {Read(Path("a.vgf")), Read(Path("b.vgf")), Read(Path("a.png")), Read(Path("a.jpg")), Read(Path("a.tga")),
                                MakeBmp(9, 5, 32, std::vector<uint32_t>(45, 0x80FF8000)), MakeGreyJpeg(8, 8)};
    std::mt19937 rng(99);
    // Copies the bytes to a heap block of exactly their length, because a vector may have spare
    // capacity in which a read past the end would go unnoticed. Empty input still gets a valid
    // pointer, with size 0. LoadImageByType gives up ownership, so the image is deleted here.
    auto check = [](const Bytes& b) {
        auto exact = std::make_unique<uint8_t[]>(b.size() ? b.size() : 1);
        if (!b.empty()) std::memcpy(exact.get(), b.data(), b.size());
        Image32* out = LoadImageByType(exact.get(), unsigned(b.size()));
        if (out) {
            EXPECT_GT(out->m_nWidth, 0);
            EXPECT_LE(size_t(out->m_nPitchBytes) * out->m_nHeight, kMaxImageBytes);
        }
        delete out;
    };
    for (const Bytes& f : files) {
        // Files up to 400 bytes are cut at every length and longer ones at every seventh. The full
        // length is left out because the changed copies below have it.
        for (size_t n = 0; n < f.size(); n += (f.size() > 400 ? 7 : 1)) check(Bytes(f.begin(), f.begin() + long(n)));
        for (int r = 0; r < 300; ++r) {
            Bytes b = f;
            // Changes one to three bytes at random places; two may hit the same byte or write the
            // value already there. The fixed seed repeats the same sequence on each run, but the
            // generator is shared, so adding or reordering files shifts the changes of those that
            // follow.
            int changes = 1 + int(rng() % 3);
            for (int c = 0; c < changes; ++c) b[rng() % b.size()] = uint8_t(rng());
            check(b);
        }
    }
}

// A small file claims a large image: the claim is held against what the
// file's data can fill before anything is allocated.
TEST_F(ImageFiles, a_small_file_claiming_a_large_image_is_refused_before_any_allocation)
{
    ImagePtr img = Sample(4, 3);
    ASSERT_EQ(img->SaveVgf(Path("r.vgf").c_str(), 0), 1);
    ASSERT_EQ(img->SaveVgf(Path("k.vgf").c_str(), 1), 1);
    ASSERT_EQ(img->SavePng(Path("p.png").c_str()), 1);
    const Bytes raw = Read(Path("r.vgf")), packed = Read(Path("k.vgf")), png = Read(Path("p.png"));
    // Claims 4096 rows of 16400 bytes, about 64 MB, over the data of a 4 x 3 image. The data size
    // field stays true to the file, so the refusal has to come from weighing the claim against the
    // data.
    auto claimVgf = [](Bytes b, uint8_t compression) {
        Put32(b, 20, 4096);
        Put32(b, 24, 4096);
        Put32(b, 28, (4096 + 4) * 4);
        b[34] = compression;
        return b;
    };
    // IHDR: width and height big-endian at 16, its CRC after the 13 bytes.
    auto claimPng = [](Bytes b, uint32_t side) {
        for (int i = 0; i < 4; ++i) b[16 + i] = b[20 + i] = uint8_t(side >> (24 - 8 * i));
        // The CRC covers the 4 type bytes and the 13 header bytes, 17 from offset 12. Without the
        // new value the file would be refused for its checksum and the size claim would never be
        // tested.
        uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i) b[29 + i] = uint8_t(crc >> (24 - 8 * i));
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
        Image32* (*reader)(const void*, unsigned);
    } cases[] = {
        {"a VGF whose short zlib stream inflates to less than the image", claimVgf(packed, 1), LoadVgfImage},
        {"a VGF of compression 2", claimVgf(raw, 2), LoadVgfImage},
        {"a raw VGF with 64 bytes of data", claimVgf(raw, 0), LoadVgfImage},
        {"a PNG whose header claims 8000 x 8000", claimPng(png, 8000), LoadPngImage},
    };
    for (const Case& c : cases) {
        // Created after the files are built, so that it surrounds only the load. The limit of 1 MB
        // is far below what each claimed image would need. Where the measurement is not available,
        // only the refusal is checked.
        enginetest::LargestAllocation largest;
        EXPECT_EQ(Load(c.reader, c.file), nullptr) << c.name;
        if (largest.Available()) {
            EXPECT_LT(largest.Bytes(), size_t(1) << 20) << c.name;
        }
    }
}

TEST_F(ImageFiles, a_truncated_jpeg_claiming_far_more_pixels_than_its_bytes_is_refused)
{
    Bytes jpeg = MakeGreyJpeg(16, 8);
    // Baseline frame header: FF C0, length, precision, height, width (big-endian).
    size_t sof = 0;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    // Height lies 5 bytes after the marker and width 7, each two bytes big-endian. 8000 is 0x1F40,
    // so 1F is written first and then 40, and a 16 x 8 file claims 64 million pixels.
    for (size_t at : {sof + 5, sof + 7}) {
        jpeg[at] = 8000 >> 8;
        jpeg[at + 1] = 8000 & 0xFF;
    }
    enginetest::LargestAllocation largest;
    EXPECT_EQ(Load(LoadJpegImage, jpeg), nullptr);
    if (largest.Available()) {
        EXPECT_LT(largest.Bytes(), size_t(1) << 20);
    }
}

TEST_F(ImageFiles, images_up_to_what_their_data_can_fill_still_load)
{
    // Within the small size every claim loads as before; beyond it a file
    // written by the engine always carries the data for its size.
    ImagePtr small = Sample(100, 100);
    ASSERT_EQ(small->SaveVgf(Path("s.vgf").c_str(), 0), 1);
    Bytes s = Read(Path("s.vgf"));
    // Compression 2 needs no pixel data, so a 100 x 100 claim cannot be backed by the file and
    // still has to load; the 4096 x 4096 claim of the same kind is refused in the test above.
    s[34] = 2;
    EXPECT_TRUE(Load(LoadVgfImage, s));
    // One flat colour is the hardest honest case for the size check: 4 MB of pixels shrink to a
    // few kilobytes, close to the best ratio that deflate can reach. A stricter limit on pixels
    // per byte would refuse files that the engine wrote itself.
    ImagePtr flat = std::make_unique<Image32>(1024, 1024, 0xFF102030);
    for (int compression : {0, 1}) {
        ASSERT_EQ(flat->SaveVgf(Path("f.vgf").c_str(), compression), 1);
        ImagePtr back = Load(LoadVgfImage, Read(Path("f.vgf")));
        ASSERT_TRUE(back) << compression;
        ExpectSamePixels(*back, *flat);
    }
    ASSERT_EQ(flat->SavePng(Path("f.png").c_str()), 1);
    EXPECT_TRUE(Load(LoadPngImage, Read(Path("f.png"))));
    ASSERT_EQ(flat->SaveJpeg(Path("f.jpg").c_str()), 1);
    EXPECT_TRUE(Load(LoadJpegImage, Read(Path("f.jpg"))));
}

} // namespace
