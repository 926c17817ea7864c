// LoadImageA of BMP files the tests write byte by byte: every bit depth and
// header the layer reads, both row orders, scaling, and files it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "TestBmp.h"
#include "WindowFixture.h"
#include "platform/Gdi.h"
#include "platform/System.h"

using namespace plat;
using kvtest::BmpSpec;
using kvtest::MakeBmp;
using kvtest::TempDir;

namespace {

class LoadImage : public kvtest::WindowTest {
protected:
    // Goes through a real file and the public call, so a test sees what a caller sees. A cx and cy
    // of 0 keep the size stored in the file; the caller owns the bitmap that comes back.
    HBITMAP Load(const std::string& bytes, int cx = 0, int cy = 0)
    {
        m_dir.Write("image.bmp", bytes);
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, m_dir.WinOf("image.bmp").c_str(), IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE));
    }
    // The bitmap's pixels through a memory DC as 0x00RRGGBB (GetPixel
    // answers 0x00BBGGRR), rows top first.
    std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int w, int h)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<std::uint32_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                // Swaps red and blue. For the colour 0x123456 GetPixel gives 0x563412: 0x12 moves
                // up to 0x120000, 0x3400 stays and 0x56 comes down, which makes 0x123456 again.
                out.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
            }
        // The bitmap has to leave the DC before the test can delete it, since GDI does not delete
        // a bitmap that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        return out;
    }
    TempDir m_dir;
};

struct DepthCase {
    const char* name;
    BmpSpec spec;
    // What MakeBmp gets as pixels: colours at 24 and 32 bits, palette indices at 8, 4 and 1, raw
    // words at 16.
    std::vector<std::uint32_t> stored;
    std::vector<std::uint32_t> expected; // 0x00RRGGBB
};

std::vector<DepthCase> DepthCases()
{
    // Four different colours reveal swapped rows or columns, and the three different bytes of
    // 0x123456 reveal swapped channels.
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    std::vector<DepthCase> cases;
    BmpSpec s24;
    cases.push_back({"bits24_bottom_up", s24, colours, colours});
    BmpSpec s24top = s24;
    // Stored and expected stay the same as for bottom-up: the pixels are given in picture order,
    // and just the row order inside the file changes.
    s24top.topDown = true;
    cases.push_back({"bits24_top_down", s24top, colours, colours});
    BmpSpec s32;
    s32.bits = 32;
    cases.push_back({"bits32", s32, colours, colours});
    BmpSpec s8;
    s8.bits = 8;
    s8.palette = colours;
    cases.push_back({"bits8_palette", s8, {3, 2, 1, 0}, {0x123456, 0x0000FF, 0x00FF00, 0xFF0000}});
    BmpSpec s4 = s8;
    s4.bits = 4;
    cases.push_back({"bits4_palette", s4, {1, 3, 0, 2}, {0x00FF00, 0x123456, 0xFF0000, 0x0000FF}});
    BmpSpec s1 = s8;
    s1.bits = 1;
    s1.palette = {0x000000, 0xFFFFFF};
    cases.push_back({"bits1", s1, {1, 0, 0, 1}, {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}});
    BmpSpec s16;
    s16.bits = 16; // 5-5-5
    // 0x7C00 is red at 31 of 31, which must widen to a full 0xFF; a bare shift left by three would
    // stop at 0xF8.
    cases.push_back({"bits16_555", s16, {0x7C00, 0x03E0, 0x001F, 0x0000}, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}});
    BmpSpec s565 = s16;
    s565.bitFields = true;
    // Masks go red, green, blue. Green has six bits here and the others five, so white from 0xFFFF
    // shows that both widths reach 0xFF.
    s565.masks[0] = 0xF800, s565.masks[1] = 0x07E0, s565.masks[2] = 0x001F;
    cases.push_back({"bits16_565_masks", s565, {0xF800, 0x07E0, 0x001F, 0xFFFF}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}});
    BmpSpec sv5 = s565;
    sv5.infoSize = 124;
    cases.push_back({"v5_header_masks", sv5, {0xF800, 0x07E0, 0x001F, 0xFFFF}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}});
    BmpSpec core = s1; // a core header's palette has every entry, of 3 bytes
    core.infoSize = 12;
    core.palette = {0x123456, 0xABCDEF};
    cases.push_back({"core_header", core, {0, 1, 1, 0}, {0x123456, 0xABCDEF, 0xABCDEF, 0x123456}});
    return cases;
}

class LoadImageDepth : public LoadImage, public ::testing::WithParamInterface<DepthCase> {};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

} // namespace

TEST_P(LoadImageDepth, reads_the_pixels_top_row_first)
{
    const DepthCase& c = GetParam();
    HBITMAP bitmap = Load(MakeBmp(c.spec, c.stored));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(Pixels(bitmap, 2, 2), c.expected);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// The case name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Depths, LoadImageDepth, ::testing::ValuesIn(DepthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadImage, sizes_other_than_zero_scale_to_the_nearest_pixel)
{
    BmpSpec spec;
    // Doubles the width of a 2 by 2 picture and keeps its height. Target columns 0 to 3 take
    // source columns 0, 0, 1, 1, so each colour appears twice in a row; a smoothing scaler would
    // put blends between them.
    HBITMAP bitmap = Load(MakeBmp(spec, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}), 4, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(Pixels(bitmap, 4, 2), (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF,
                                                                 0x0000FF, 0x123456, 0x123456}));
    DeleteObject(bitmap);
}

TEST_F(LoadImage, a_file_that_is_not_there_answers_null_with_its_error)
{
    EXPECT_EQ(LoadImageA(nullptr, m_dir.WinOf("missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(LoadImage, requests_it_does_not_serve_answer_null)
{
    // A good file is in place, so the refusals below come from the arguments: another image type,
    // no load-from-file flag, a negative width, an extra flag bit.
    m_dir.Write("image.bmp", MakeBmp(BmpSpec{}, {0, 0, 0, 0}));
    std::string path = m_dir.WinOf("image.bmp");
    struct Case {
        UINT type;
        int cx;
        UINT flags;
    } cases[] = {{1, 0, LR_LOADFROMFILE}, {IMAGE_BITMAP, 0, 0}, {IMAGE_BITMAP, -1, LR_LOADFROMFILE},
                 {IMAGE_BITMAP, 0, LR_LOADFROMFILE | 0x8000}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadImageA(nullptr, path.c_str(), c.type, c.cx, 0, c.flags), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(LoadImage, broken_files_are_refused)
{
    const std::string good = MakeBmp(BmpSpec{}, {0, 0, 0, 0});
    // Overwrites four bytes of the good file at a file offset, low byte first: 20 at offset 14
    // becomes 14 00 00 00 in hex. The offset 0xFFFFFFF0 is chosen near the top of 32 bits: adding
    // the 16 bytes of pixel rows wraps to 0, so a 32-bit sum would look as if it fitted.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        std::string s = good;
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    // The file really holds its 20000 pixels, so the width is what gets it refused.
    BmpSpec huge;
    huge.width = 20000;
    huge.height = 1;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not BM", "XY" + good.substr(2)},
        {"cut rows", good.substr(0, good.size() - 1)},
        {"pixel offset past the end", patched(10, 0xFFFFFFF0)},
        {"info size past the end", patched(14, 0x7FFFFFFF)},
        {"info size between core and 40", patched(14, 20)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, 0xFFFFFFFE)},
        {"bits 7", patched(28, 0x00010007) /* planes 1, bits 7 */},
        {"run-length compression", patched(30, 1)},
        {"too wide", MakeBmp(huge, std::vector<std::uint32_t>(20000, 0))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.name;
    }
    BmpSpec shortPalette;
    shortPalette.bits = 8;
    shortPalette.palette = {0x112233};
    std::string p = MakeBmp(shortPalette, {0, 0, 0, 0});
    EXPECT_NE(Load(p), nullptr) << "a palette shorter than 256 named by its count";
    std::string lying = p;
    // Changes the low byte of the colour count in the info header, which starts at offset 14. 200
    // entries of 4 bytes would take 800 bytes, far beyond the end of this file.
    lying[14 + 32] = static_cast<char>(200); // says 200 colours, holds 1
    EXPECT_EQ(Load(lying), nullptr);
}
