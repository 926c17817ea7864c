/*
 * Runs the platform layer's GDI, clipboard, input-method and shell calls against the headless
 * backend and checks what they leave behind. Pixels start as DIB arrays built by the small
 * helpers, pass through a window DC, a memory DC or a bitmap, and are read back with
 * GetWindowPixel, GetPixel or GetDIBits. The window fixture supplies top-level windows and a
 * record of the messages they received. Handles follow GDI ownership: a bitmap or font must leave
 * its DC before it can be deleted, so the cleanup order in each test matters.
 */
#include <cstring>
#include <thread>

#include "TempDir.h"
#include "WindowFixture.h"
#include "platform/Gdi.h"
#include "platform/Modules.h"
#include "platform/headless/HeadlessBackend.h"

using namespace plat;
using kvtest::WindowTest;

namespace {

class Gdi : public WindowTest {};

// Describes an uncompressed 32-bit DIB. The sign of h gives the row order: negative means the top
// row comes first in memory, positive means the bottom row does. Fields not set here stay zero,
// which BI_RGB allows for the image size.
BITMAPINFO Info32(int w, int h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

} // namespace

// Copies an inner part of an image, so that mixing up source and target offsets, or width and
// height, would change the pixels checked.
TEST_F(Gdi, a_dib_copied_to_a_window_lands_in_its_surface_and_is_presented)
{
    HWND h = Top(8, 4, WS_POPUP | WS_VISIBLE);
    std::vector<std::uint32_t> image(8 * 4);
    // The index goes into the red byte, so a pixel's value tells where it came from: pixel 9 is
    // 0xFF090000. The largest index, 31, fits in that byte and never carries into the top one.
    for (int i = 0; i < 32; ++i)
        image[static_cast<std::size_t>(i)] = 0x00010000u * static_cast<std::uint32_t>(i) + 0xFF000000u;
    BITMAPINFO bi = Info32(8, -4); // rows top first
    HDC dc = GetDC(h);
    ASSERT_NE(dc, nullptr);
    // Taken before the copy so that presents caused by creating the window are not counted.
    int presentsBefore = headless::Current()->Window(h)->presents;
    // Only a part: 3 x 2 from (1, 1) of the image to (4, 2) of the window.
    EXPECT_EQ(SetDIBitsToDevice(dc, 4, 2, 3, 2, 1, 1, 0, 4, image.data(), &bi, DIB_RGB_COLORS), 2);
    ReleaseDC(h, dc);
    // Target (4, 2) receives source (1, 1), index 9. Target (6, 3) lies two right and one down, so
    // it receives source (3, 2), index 19. The copied rows are the middle two of four, so they are
    // the same rows whether the source y counts from the top or the bottom.
    EXPECT_EQ(GetWindowPixel(h, 4, 2), image[1 * 8 + 1]);
    EXPECT_EQ(GetWindowPixel(h, 6, 3), image[2 * 8 + 3]);
    // One pixel left of the target: still the zero of a new surface.
    EXPECT_EQ(GetWindowPixel(h, 3, 2), 0u);
    EXPECT_EQ(GetWindowPixel(h, 8, 0), 0xFFFFFFFFu); // outside
    auto* rec = headless::Current()->Window(h);
    EXPECT_EQ(rec->presents, presentsBefore + 1);
    // Right and bottom are exclusive: 4 + 3 = 7 and 2 + 2 = 4.
    EXPECT_EQ(rec->lastDirty, (RECT{4, 2, 7, 4}));
    WindowSurface s;
    ASSERT_TRUE(ReadWindowSurface(h, &s));
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 4);
}

TEST_F(Gdi, a_bottom_up_dib_is_turned_the_right_way)
{
    HWND h = Top(2, 2, WS_POPUP | WS_VISIBLE);
    // Bottom-up: the first row in memory is the bottom row.
    std::uint32_t image[4] = {0xB0, 0xB1, 0xA0, 0xA1};
    // The positive height is what marks the image as bottom-up.
    BITMAPINFO bi = Info32(2, 2);
    HDC dc = GetDC(h);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, image, &bi, DIB_RGB_COLORS), 2);
    ReleaseDC(h, dc);
    // The window's top row comes from the second row in memory, so (0, 0) reads image[2] and (1,
    // 1) reads image[1]. Without the flip they would be 0xB0 and 0xA1.
    EXPECT_EQ(GetWindowPixel(h, 0, 0), 0xA0u);
    EXPECT_EQ(GetWindowPixel(h, 1, 1), 0xB1u);
}

// The return value is the number of rows left after clipping, so it tells a partial copy from one
// that drew nothing.
TEST_F(Gdi, copies_are_clipped_to_both_surfaces)
{
    HWND h = Top(4, 4, WS_POPUP | WS_VISIBLE);
    std::vector<std::uint32_t> image(16, 0x123456);
    BITMAPINFO bi = Info32(4, -4);
    HDC dc = GetDC(h);
    // The target spans columns -2 to 1 and rows 3 to 6. Inside the 4 x 4 window that leaves
    // columns 0 and 1 of row 3, hence one row; column 2 is beyond the copy and stays zero.
    EXPECT_EQ(SetDIBitsToDevice(dc, -2, 3, 4, 4, 0, 0, 0, 4, image.data(), &bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(GetWindowPixel(h, 0, 3), 0x123456u);
    EXPECT_EQ(GetWindowPixel(h, 2, 3), 0u);
    EXPECT_EQ(SetDIBitsToDevice(dc, 10, 10, 4, 4, 0, 0, 0, 4, image.data(), &bi, DIB_RGB_COLORS), 0);
    // This call takes 32-bit images; 24 bits are refused here although CreateDIBitmap and
    // GetDIBits accept them.
    BITMAPINFO bad = Info32(4, -4);
    bad.bmiHeader.biBitCount = 24;
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, image.data(), &bad, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 4, 4, 0, 0, 0, 4, image.data(), &bi, DIB_RGB_COLORS), 0);
    ReleaseDC(h, dc);
}

// Follows one bitmap through its life: written through its memory pointer, read through a DC,
// blitted to a window, then deselected and deleted.
TEST_F(Gdi, dib_sections_in_memory_dcs_are_drawn_and_blitted)
{
    HDC mem = CreateCompatibleDC(nullptr);
    ASSERT_NE(mem, nullptr);
    BITMAPINFO bi = Info32(4, -3);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<std::uint32_t*>(bits);
    EXPECT_EQ(px[0], 0u); // zero-filled
    // Row 1, column 2 of a 4-pixel-wide, top-first image. Memory holds 0x00RRGGBB while a COLORREF
    // keeps red in the low byte, so GetPixel answers the same colour with red and blue swapped in
    // the number.
    px[1 * 4 + 2] = 0x00ABCDEF;
    // Keeps the bitmap the DC started with; putting it back later is what releases bmp for
    // deletion.
    HGDIOBJ old = SelectObject(mem, bmp);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0xAB, 0xCD, 0xEF));
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bmp, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    // 4 pixels of 4 bytes; 32-bit rows need no padding.
    EXPECT_EQ(info.bmWidthBytes, 16);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A DIB section reports the very pointer that CreateDIBSection handed out, so writes through
    // px and drawing through the DC share one block of pixels.
    EXPECT_EQ(info.bmBits, bits);
    // Selected: it cannot be deleted, nor selected into a second DC.
    EXPECT_FALSE(DeleteObject(bmp));
    HDC other = CreateCompatibleDC(mem);
    EXPECT_EQ(SelectObject(other, bmp), nullptr);
    HWND h = Top(4, 3, WS_POPUP | WS_VISIBLE);
    HDC wdc = GetDC(h);
    EXPECT_TRUE(BitBlt(wdc, 0, 0, 4, 3, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(GetWindowPixel(h, 2, 1), 0x00ABCDEFu);
    EXPECT_FALSE(BitBlt(wdc, 0, 0, 4, 3, mem, 0, 0, 0x00EE0086)); // only SRCCOPY
    // A bitmap cannot go into a window DC.
    EXPECT_EQ(SelectObject(wdc, bmp), nullptr);
    ReleaseDC(h, wdc);
    // With the first bitmap back in the DC, bmp is free: the first delete succeeds, and the second
    // fails because the handle is already gone.
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(bmp));
    // A DC made compatible with another does not depend on it: mem goes first and other can still
    // be deleted. Deleting mem a second time fails like any dead handle.
    EXPECT_TRUE(DeleteDC(mem));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(mem));
}

TEST_F(Gdi, bad_bitmap_requests_answer_null)
{
    BITMAPINFO bi = Info32(4, -4);
    // Starts as a non-null marker, so the null found after the failed call must have been written
    // by it.
    void* bits = reinterpret_cast<void*>(1);
    bi.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // Builds the header afresh, which also restores 32 bits; the zero width is then the sole
    // reason for refusal.
    bi = Info32(0, 4);
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    // Each side fits an int, but at 4 bytes a pixel this is 40,000,000,000 bytes, more than a
    // 32-bit size can hold. The request must answer null rather than a bitmap of a wrapped size.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
}

// Halves a one-row image in both modes. The source differs only in blue, so each expected value
// can be worked out on one channel.
TEST_F(Gdi, stretch_takes_the_nearest_pixel_or_the_mean_in_halftone)
{
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    BITMAPINFO si = Info32(4, -1), di = Info32(2, -1);
    void *sb = nullptr, *db = nullptr;
    HBITMAP s = CreateDIBSection(src, &si, DIB_RGB_COLORS, &sb, nullptr, 0);
    HBITMAP d = CreateDIBSection(dst, &di, DIB_RGB_COLORS, &db, nullptr, 0);
    SelectObject(src, s);
    SelectObject(dst, d);
    auto* sp = static_cast<std::uint32_t*>(sb);
    auto* dp = static_cast<std::uint32_t*>(db);
    sp[0] = 0x000000;
    sp[1] = 0x0000C8; // 200
    sp[2] = 0x000064; // 100
    sp[3] = 0x0000FF;
    // The setter answers the previous mode, and a new DC starts in mode 1. The later change to
    // HALFTONE answers COLORONCOLOR in the same way.
    EXPECT_EQ(SetStretchBltMode(dst, COLORONCOLOR), 1);
    EXPECT_TRUE(StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY));
    // Each target pixel covers two source pixels, and its centre is scaled by 2: 0.5 becomes 1.0,
    // source pixel 1, and 1.5 becomes 3.0, source pixel 3. Truncating the left edge instead would
    // pick pixels 0 and 2.
    EXPECT_EQ(dp[0], 0x0000C8u); // centre of pixel 0 lies on source pixel 1
    EXPECT_EQ(dp[1], 0x0000FFu);
    EXPECT_EQ(SetStretchBltMode(dst, HALFTONE), COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dp[0], 0x000064u); // (0 + 200) / 2
    // 355 / 2 is 177.5, which rounds up to 178, or 0xB2; plain integer division would give 0xB1.
    EXPECT_EQ(dp[1], 0x0000B2u); // (100 + 255) / 2, rounded
    // An empty target is reported as a failure, not as a copy of nothing.
    EXPECT_FALSE(StretchBlt(dst, 0, 0, 0, 1, src, 0, 0, 4, 1, SRCCOPY));
    // The DCs go first because both bitmaps are still selected, and a selected bitmap cannot be
    // deleted.
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(s);
    DeleteObject(d);
}

namespace {

// A 24-bit DIB of w x h, bottom row first, rows padded to 4 bytes; pixel
// (x, y) counted from the top is {blue y, green x, red 0x80 + x + y}.
std::vector<BYTE> Dib24(int w, int h)
{
    const std::size_t pitch = DibRowBytes(w, 24);
    // A padding value other than zero lets a test notice padding bytes that are taken for pixels
    // or copied through.
    std::vector<BYTE> bytes(pitch * static_cast<std::size_t>(h), 0xEE); // padding marked
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The term h - 1 - y turns a row counted from the top into its place in a bottom-up
            // image. With 3 x 2 pixels and a pitch of 12, pixel (2, 0) starts at 1 * 12 + 2 * 3 =
            // 18.
            BYTE* p = &bytes[static_cast<std::size_t>(h - 1 - y) * pitch + static_cast<std::size_t>(x) * 3];
            p[0] = static_cast<BYTE>(y);
            p[1] = static_cast<BYTE>(x);
            p[2] = static_cast<BYTE>(0x80 + x + y);
        }
    return bytes;
}

// Matches Dib24 when h is positive, since that declares the bottom row first.
BITMAPINFO Info24(int w, int h)
{
    BITMAPINFO bi = Info32(w, h);
    bi.bmiHeader.biBitCount = 24;
    return bi;
}

} // namespace

TEST_F(Gdi, dib_rows_are_padded_to_four_bytes)
{
    // 3 pixels take 9 bytes and are padded to 12, while 4 pixels fill 12 exactly and get no
    // padding.
    EXPECT_EQ(DibRowBytes(3, 24), 12u);
    EXPECT_EQ(DibRowBytes(4, 24), 12u);
    EXPECT_EQ(DibRowBytes(160, 24), 480u);
    EXPECT_EQ(DibRowBytes(3, 32), 12u);
    EXPECT_EQ(DibRowBytes(0, 24), 0u);
    // A bit count other than 24 or 32, here 16, gives 0 instead of a size, so 0 also stands for an
    // unsupported format.
    EXPECT_EQ(DibRowBytes(3, 16), 0u);
}

// Converts the Dib24 pattern into a device bitmap and compares each pixel, so a flipped row, a
// swapped channel or a wrong pitch shows up at a known place.
TEST_F(Gdi, a_bottom_up_24_bit_dib_becomes_a_bitmap_the_right_way_up)
{
    const std::vector<BYTE> bytes = Dib24(3, 2);
    BITMAPINFO bi = Info24(3, 2);
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, bytes.data(), &bi, DIB_RGB_COLORS);
    ASSERT_NE(bmp, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bmp, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32); // device-dependent: the DC's own format
    // The bitmap owns its converted pixels and offers no pointer to them, unlike a DIB section.
    // They can be read through a DC or GetDIBits.
    EXPECT_EQ(info.bmBits, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The expected colour repeats the Dib24 formula: (2, 1) is red 0x83, green 2, blue 1. Blue
    // carries y, so an image left upside down would fail in each row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(mem, x, y), RGB(0x80 + x + y, x, y)) << x << "," << y;
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST_F(Gdi, a_32_bit_top_down_dib_and_an_uninitialised_bitmap)
{
    const std::uint32_t top[4] = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C};
    BITMAPINFO bi = Info32(2, -2);
    HBITMAP bmp = CreateDIBitmap(nullptr, &bi.bmiHeader, CBM_INIT, top, &bi, DIB_RGB_COLORS);
    ASSERT_NE(bmp, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // A negative height keeps memory order: (1, 0) is top[1] and (0, 1) is top[2]. Reading the
    // second row first would give 0x0A0B0C at (1, 0).
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0x04, 0x05, 0x06));
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0x07, 0x08, 0x09));
    SelectObject(mem, old);
    // Without CBM_INIT the pixels stay zero and no bits are needed.
    HBITMAP blank = CreateDIBitmap(nullptr, &bi.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(blank, nullptr);
    SelectObject(mem, blank);
    EXPECT_EQ(GetPixel(mem, 1, 1), 0u);
    // Takes blank out of the DC so that it can be deleted; bmp was already taken out above.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteObject(blank);
}

// Makes the round trip from 24-bit DIB to bitmap and back, first whole, then by single scan lines.
TEST_F(Gdi, get_dibits_reads_rows_back_bottom_up_in_24_bits)
{
    const std::vector<BYTE> bytes = Dib24(3, 4);
    BITMAPINFO bi = Info24(3, 4);
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, bytes.data(), &bi, DIB_RGB_COLORS);
    ASSERT_NE(bmp, nullptr);

    // Asked without bits, it describes the bitmap.
    BITMAPINFO query{};
    // Only the bit count is given, because it decides the row size; the call fills in the rest.
    // Three 24-bit pixels pad to 12 bytes, and 4 rows make 48.
    query.bmiHeader.biBitCount = 24;
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 4, nullptr, &query, DIB_RGB_COLORS), 4);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biHeight, 4);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 48u);

    // The fill is neither zero nor the source's padding value, so the check below proves that the
    // padding was written as zero and not left alone or copied.
    std::vector<BYTE> back(bytes.size(), 0x55);
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 4, back.data(), &bi, DIB_RGB_COLORS), 4);
    for (std::size_t row = 0; row < 4; ++row) // the pixels as written, the padding zero
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(back[row * 12 + i], i < 9 ? bytes[row * 12 + i] : 0) << row << ":" << i;

    // Scan lines count from the bottom: line 0 is the bitmap's last row.
    std::vector<BYTE> one(12, 0x55);
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 1, one.data(), &bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(one[2], 0x80 + 0 + 3);
    // Lines past the end are not written.
    EXPECT_EQ(GetDIBits(screen, bmp, 3, 5, one.data(), &bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(one[0], 0); // the top row: blue = y = 0
    ReleaseDC(nullptr, screen);
    DeleteObject(bmp);
}

// Takes the whole path a frame follows: DIB to bitmap, halftone stretch between two memory DCs,
// then back to 24-bit rows.
TEST_F(Gdi, a_frame_stretched_in_halftone_reads_back_as_the_mean)
{
    // 4 x 2 of two colours side by side, scaled to 2 x 1: each half's mean.
    const std::size_t pitch = DibRowBytes(4, 24);
    std::vector<BYTE> frame(pitch * 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            BYTE* p = &frame[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 3];
            p[0] = x < 2 ? 10 : 200;
            // Green differs between the rows on the left half, so the mean must include both rows:
            // (0 + 0 + 20 + 20) / 4 = 10. The order of the rows does not affect it.
            p[1] = static_cast<BYTE>(x < 2 ? 20 * y : 100);
            p[2] = x < 2 ? 0 : 255;
        }
    BITMAPINFO fi = Info24(4, 2);
    HDC screen = GetDC(nullptr);
    HBITMAP source = CreateDIBitmap(screen, &fi.bmiHeader, CBM_INIT, frame.data(), &fi, DIB_RGB_COLORS);
    HBITMAP target = CreateCompatibleBitmap(screen, 2, 1);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, target);
    // Each target pixel now averages its 2 x 2 block of source pixels. The blocks end at the
    // colour border, so a filter reaching further would mix the two halves.
    SetStretchBltMode(to, HALFTONE);
    EXPECT_TRUE(StretchBlt(to, 0, 0, 2, 1, from, 0, 0, 4, 2, SRCCOPY));
    // GetDIBits needs a bitmap that is not selected into a DC, so both bitmaps leave their DCs
    // before the result is read.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    BITMAPINFO oi = Info24(2, 1);
    // Two 24-bit pixels take 6 bytes and are padded to 8.
    BYTE out[8] = {};
    EXPECT_EQ(GetDIBits(screen, target, 0, 1, out, &oi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 10); // (0 + 20) / 2
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 200);
    EXPECT_EQ(out[4], 100);
    EXPECT_EQ(out[5], 255);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(source);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);
}

TEST_F(Gdi, bad_dib_conversions_are_refused)
{
    const std::vector<BYTE> bytes = Dib24(4, 4);
    // One refused CreateDIBitmap call: name is printed when the check fails, init holds the flags,
    // and withBits chooses between real pixels and a null pointer.
    struct Case {
        const char* name;
        BITMAPINFO info;
        DWORD init;
        bool withBits;
    };
    // Takes the header by value and returns the changed copy, so that a case can be written as one
    // expression in the table.
    auto with = [](BITMAPINFO bi, auto change) {
        change(bi.bmiHeader);
        return bi;
    };
    // Each case breaks one thing. The size cases ask for no initialisation and pass no bits, so
    // missing pixels cannot be the reason for the refusal.
    const Case cases[] = {
        {"16 bits", with(Info24(4, 4), [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }), CBM_INIT, true},
        {"compressed", with(Info24(4, 4), [](BITMAPINFOHEADER& h) { h.biCompression = 1; }), CBM_INIT, true},
        {"zero height", Info24(4, 0), 0, false},
        {"zero width", Info24(0, 4), 0, false},
        {"too wide", Info24(20000, 1), 0, false},
        {"too tall", Info24(1, -20000), 0, false},
        {"init without bits", Info24(4, 4), CBM_INIT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateDIBitmap(nullptr, &c.info.bmiHeader, c.init, c.withBits ? bytes.data() : nullptr, &c.info,
                                 DIB_RGB_COLORS),
                  nullptr)
            << c.name;
    EXPECT_EQ(CreateDIBitmap(nullptr, nullptr, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);

    // A valid bitmap, so that each refusal below comes from the arguments of GetDIBits.
    BITMAPINFO bi = Info24(4, 4);
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, bytes.data(), &bi, DIB_RGB_COLORS);
    ASSERT_NE(bmp, nullptr);
    std::vector<BYTE> out(bytes.size());
    // Asking for another width does not crop or scale; the call answers 0 lines.
    BITMAPINFO wrong = Info24(3, 4); // not the bitmap's width
    EXPECT_EQ(GetDIBits(screen, bmp, 0, 4, out.data(), &wrong, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(screen, bmp, 4, 1, out.data(), &bi, DIB_RGB_COLORS), 0); // past the last line
    EXPECT_EQ(GetDIBits(nullptr, bmp, 0, 4, out.data(), &bi, DIB_RGB_COLORS), 0); // no DC
    // A live handle of the wrong kind: a DC passed as a bitmap must be refused by its type, not
    // merely by whether the handle exists.
    EXPECT_EQ(GetDIBits(screen, reinterpret_cast<HBITMAP>(screen), 0, 4, out.data(), &bi, DIB_RGB_COLORS), 0);
    ReleaseDC(nullptr, screen);
    DeleteObject(bmp);
}

TEST_F(Gdi, dc_settings_answer_their_previous_values)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // The first answers reveal a new DC's defaults: black text, a white background, an opaque
    // background mode and MM_TEXT mapping.
    EXPECT_EQ(SetTextColor(dc, 0xFFFFFF), 0u);
    EXPECT_EQ(SetTextColor(dc, 0x123456), 0xFFFFFFu);
    EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode answers 0 and changes nothing, as the next line confirms.
    EXPECT_EQ(SetBkMode(dc, 99), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    // Failure has its own value because 0 would mean that the previous colour was black.
    EXPECT_EQ(SetTextColor(nullptr, 1), CLR_INVALID);
    DeleteDC(dc);
}

namespace {

// The metrics of the DC's font are the 12-pixel default font's grid.
void ExpectDefaultGrid(HDC dc)
{
    TEXTMETRICA tm{};
    // A failed ASSERT leaves this helper only; the calling test goes on after it.
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmMaxCharWidth, 12);
}

} // namespace

TEST_F(Gdi, the_default_font_draws_while_the_fonts_are_prepared_in_the_background)
{
    // Nothing waits for the preparation to finish, so the text calls below may run while it is
    // still going on and must give the default font's results regardless.
    PrepareFonts();
    // A DC made for pixels alone, then the default font's text at once.
    HDC dc = CreateCompatibleDC(nullptr);
    ExpectDefaultGrid(dc);
    GLYPHMETRICS gm{};
    const UINT code = 0xC5C6; // a double-byte character
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_BITMAP, &gm, 0, nullptr, nullptr);
    // Checked apart from the size, because GDI_ERROR is the largest DWORD and would pass the test
    // for more than zero.
    EXPECT_NE(size, GDI_ERROR);
    EXPECT_GT(size, 0u);
    DeleteDC(dc);
}

// Checks the default font, then selects a bold font of the same height and follows it as far as
// its deletion.
TEST_F(Gdi, the_default_font_has_the_twelve_pixel_metrics)
{
    HDC dc = CreateCompatibleDC(nullptr);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmMaxCharWidth, 12);
    LOGFONTA lf{};
    // A positive height asks for the height of the whole cell, which is what tmHeight reports.
    lf.lfHeight = 12;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_GE(tm.tmWeight, FW_BOLD);
    // Reads the description back from the font object, so the face name compared is the one
    // requested, whatever face does the drawing.
    LOGFONTA back{};
    EXPECT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_STREQ(back.lfFaceName, "宋体");
    EXPECT_FALSE(DeleteObject(font)); // still selected
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    DeleteDC(dc);
}

// Follows the usual two calls: one without a buffer to learn the size and the black box, then one
// that fills a buffer of exactly that size.
TEST_F(Gdi, glyph_outlines_answer_sizes_then_rows_padded_to_four_bytes)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Each entry is a FIXED with the fraction first, so {0, 1} is 1.0 and the matrix leaves the
    // glyph unscaled.
    MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (UINT format : {GGO_BITMAP, GGO_GRAY8_BITMAP}) {
        GLYPHMETRICS gm{};
        DWORD need = GetGlyphOutlineA(dc, 0xD6D0 /* 中 */, format, &gm, 0, nullptr, &identity);
        ASSERT_NE(need, GDI_ERROR) << format;
        ASSERT_GT(need, 0u) << format;
        // A bitmap row holds one bit per pixel rounded up to 32 bits, a grey row one byte per
        // pixel rounded up to 4. A box 10 pixels wide needs 4 bytes in the first format and 12 in
        // the second.
        UINT pitch = format == GGO_BITMAP ? ((gm.gmBlackBoxX + 31) / 32) * 4 : ((gm.gmBlackBoxX + 3) / 4) * 4;
        EXPECT_EQ(need, pitch * gm.gmBlackBoxY) << format;
        std::vector<BYTE> buffer(need);
        EXPECT_EQ(GetGlyphOutlineA(dc, 0xD6D0, format, &gm, need, buffer.data(), &identity), need) << format;
        // The exact shape depends on the font, so it is enough that some pixel was set.
        bool any = false;
        for (BYTE b : buffer)
            any = any || b;
        EXPECT_TRUE(any) << format;
        if (format == GGO_GRAY8_BITMAP) {
            for (BYTE b : buffer) {
                // The GRAY8 format has 65 levels, 0 to 64, not 0 to 255; code that blends with
                // these values must scale by 64.
                EXPECT_LE(b, 64);
            }
        }
    }
    GLYPHMETRICS gm{};
    // A space has no pixels, so 0 is a valid answer and differs from GDI_ERROR, which the bad
    // format, matrix and DC below return.
    EXPECT_EQ(GetGlyphOutlineA(dc, ' ', GGO_BITMAP, &gm, 0, nullptr, &identity), 0u); // blank
    EXPECT_EQ(GetGlyphOutlineA(dc, 'A', 99, &gm, 0, nullptr, &identity), GDI_ERROR);
    // A matrix that doubles the size is refused; the glyph is not quietly returned unscaled.
    MAT2 scaled{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    EXPECT_EQ(GetGlyphOutlineA(dc, 'A', GGO_BITMAP, &gm, 0, nullptr, &scaled), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(nullptr, 'A', GGO_BITMAP, &gm, 0, nullptr, &identity), GDI_ERROR);
    DeleteDC(dc);
}

TEST_F(Gdi, draw_text_paints_the_text_colour_into_the_selected_bitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 64, 16);
    // The DC's first bitmap is not kept, so at the end the DC must be deleted before bmp.
    SelectObject(dc, bmp);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    RECT r{0, 0, 64, 16};
    // DT_CALCRECT writes into its rectangle, so it gets a copy and r keeps the full drawing area.
    RECT measure = r;
    EXPECT_EQ(DrawTextA(dc, "Hi中", -1, &measure, DT_CALCRECT | DT_SINGLELINE), 12);
    EXPECT_EQ(measure.right, 6 + 6 + 12); // average width for ASCII, maximum for the rest
    EXPECT_GT(DrawTextA(dc, "Hi中", -1, &r, DT_SINGLELINE | DT_LEFT | DT_TOP), 0);
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            red += GetPixel(dc, x, y) == RGB(255, 0, 0);
    // The number of lit pixels varies with the font, so the limit is a loose one: enough to show
    // that text was drawn in the chosen colour.
    EXPECT_GT(red, 10);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hi", 2, &extent));
    EXPECT_EQ(extent.cx, 12);
    EXPECT_EQ(extent.cy, 12);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST_F(Gdi, begin_paint_hands_out_the_update_area_and_validates)
{
    HWND h = Top(20, 10, WS_POPUP | WS_VISIBLE);
    RECT part{2, 2, 5, 5};
    // Clears what creating the window left to be painted, so that the update area is exactly the
    // part set next.
    ValidateRect(h, nullptr);
    // The last argument asks for erasing, which is why BeginPaint sends WM_ERASEBKGND before it
    // returns.
    InvalidateRect(h, &part, 1);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ps.rcPaint, part);
    EXPECT_EQ(Take(WM_ERASEBKGND).size(), 1u);
    EXPECT_TRUE(EndPaint(h, &ps));
    RECT update;
    // Nothing is left to paint: the BeginPaint and EndPaint pair validated the area without a
    // further call.
    EXPECT_FALSE(GetUpdateRect(h, &update, 0));
}

TEST_F(Gdi, a_surface_saves_as_a_bmp_file)
{
    kvtest::TempDir dir;
    HWND h = Top(3, 2, WS_POPUP | WS_VISIBLE);
    std::uint32_t image[6] = {1, 2, 3, 4, 5, 6};
    BITMAPINFO bi = Info32(3, -2);
    HDC dc = GetDC(h);
    SetDIBitsToDevice(dc, 0, 0, 3, 2, 0, 0, 0, 2, image, &bi, DIB_RGB_COLORS);
    ReleaseDC(h, dc);
    ASSERT_TRUE(SaveWindowSurfaceBmp(h, dir.WinOf("shot.bmp").c_str()));
    std::string bytes = dir.Read("shot.bmp");
    // 54 bytes are the 14-byte file header and the 40-byte info header; 24 are 3 x 2 pixels of 4
    // bytes.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The first stored pixel is the window's top left and the last, 5 * 4 = 20 bytes on, its
    // bottom right. The rows are therefore saved top first; stored bottom first, these bytes would
    // be 4 and 3.
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[54 + 20]), 6);
}

TEST_F(Gdi, clipboard_text_goes_round_and_the_block_belongs_to_the_clipboard)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    const char* text = "复制 me";
    // One byte more than the text, for the terminating zero that strcpy writes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    ASSERT_NE(block, nullptr);
    char* p = static_cast<char*>(GlobalLock(block));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, text);
    // GlobalUnlock answers zero when the last lock is released, so false is the expected result
    // here.
    EXPECT_FALSE(GlobalUnlock(block)); // no longer locked
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    // After a successful SetClipboardData the block belongs to the clipboard and the caller must
    // not use or free the handle; here it no longer even has a size.
    EXPECT_EQ(GlobalSize(block), 0u); // handed over
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr); // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    const char* q = static_cast<const char*>(GlobalLock(got));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, text);
    // The block from GetClipboardData stays the clipboard's: it is unlocked but not freed.
    GlobalUnlock(got);
    EXPECT_EQ(SetClipboardData(2, GlobalAlloc(0, 4)), nullptr); // text only
    CloseClipboard();
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(Gdi, the_clipboard_is_held_by_one_thread_at_a_time)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starts as true, so the false found below must come from the refused call.
    BOOL otherGot = 1;
    // Joining before the result is read makes the shared variable free of a race.
    std::thread([&] { otherGot = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(otherGot);
    CloseClipboard();
    // The thread that opened the clipboard also closes it, since the hold belongs to a thread and
    // not to the process.
    std::thread([&] {
        otherGot = OpenClipboard(nullptr);
        CloseClipboard();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST_F(Gdi, the_input_method_module_is_found_by_name_and_places_the_composition)
{
    // The calls are looked up at run time, as a program that does not link to the module would do
    // it.
    HMODULE imm = LoadLibraryA("IMM32.DLL");
    ASSERT_NE(imm, nullptr);
    using GetContextFn = HIMC (*)(HWND);
    using SetWindowFn = BOOL (*)(HIMC, const COMPOSITIONFORM*);
    using ReleaseFn = BOOL (*)(HWND, HIMC);
    // The lookup trusts the type named here; a signature that differs from the real function would
    // still compile and then fail when called.
    auto getContext = GetProcAs<GetContextFn>(imm, "ImmGetContext");
    auto setWindow = GetProcAs<SetWindowFn>(imm, "ImmSetCompositionWindow");
    auto release = GetProcAs<ReleaseFn>(imm, "ImmReleaseContext");
    ASSERT_NE(getContext, nullptr);
    ASSERT_NE(setWindow, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_NE(GetProcAddress(imm, "ImmSetCompositionFontA"), nullptr);
    EXPECT_EQ(GetProcAddress(imm, "ImmNoSuchCall"), nullptr);
    HWND h = Top(100, 100, WS_POPUP | WS_VISIBLE);
    HIMC ctx = getContext(h);
    ASSERT_NE(ctx, nullptr);
    COMPOSITIONFORM form{CFS_POINT, {30, 40}, {}};
    EXPECT_TRUE(setWindow(ctx, &form));
    EXPECT_TRUE(release(h, ctx));
    // The backend stores the point as it was passed, in client coordinates, without adding the
    // window's position.
    EXPECT_EQ(headless::Current()->Window(h)->imePosition, (POINT{30, 40}));
    EXPECT_EQ(getContext(nullptr), nullptr);
    EXPECT_TRUE(FreeLibrary(imm));
}

TEST_F(Gdi, shell_open_requests_are_recorded)
{
    // ShellExecute reports through its handle value: above 32 is success, 32 or less an error
    // code.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, "open", "http://example.com/pay", nullptr,
                                                             nullptr, SW_SHOW)),
              32u);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, "print", "x", nullptr, nullptr, SW_SHOW)), 32u);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOW)),
              32u);
    // The whole list is compared, so this also shows that the two refused requests left no entry.
    EXPECT_EQ(GetShellRequests(), std::vector<std::string>{"http://example.com/pay"});
}

TEST_F(Gdi, the_built_in_box_font_has_the_default_grid_and_draws_boxes)
{
    // Answers the previous setting, here off. The switch takes no DC, so it must be turned off
    // again at the end or later tests would draw boxes too.
    EXPECT_FALSE(UseBuiltInGlyphs(true));
    HDC dc = CreateCompatibleDC(nullptr);
    ExpectDefaultGrid(dc);
    GLYPHMETRICS gm{};
    // A single-byte character: a 4 x 9 box one pixel into its 6-pixel cell.
    EXPECT_EQ(GetGlyphOutlineA(dc, 'A', GGO_BITMAP, &gm, 0, nullptr, nullptr), 4u * 9u);
    // 4 pixels of one bit fit into one 4-byte row, and 9 rows make 36 bytes.
    EXPECT_EQ(gm.gmBlackBoxX, 4u);
    EXPECT_EQ(gm.gmBlackBoxY, 9u);
    // The origin lies 9 above the baseline. With an ascent of 10 the box starts at row 10 - 9 = 1
    // of the cell, which agrees with the corner checked below.
    EXPECT_EQ(gm.gmptGlyphOrigin, (POINT{1, 9}));
    EXPECT_EQ(gm.gmCellIncX, 6);
    // A double-byte one: 10 pixels wide in its 12-pixel cell, grey rows of 12 bytes.
    EXPECT_EQ(GetGlyphOutlineA(dc, 0xD6D0, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), 12u * 9u);
    EXPECT_EQ(gm.gmBlackBoxX, 10u);
    EXPECT_EQ(GetGlyphOutlineA(dc, ' ', GGO_BITMAP, &gm, 0, nullptr, nullptr), 0u);
    // Four bytes are fewer than the 36 needed, so the call fails instead of writing part of the
    // glyph.
    std::vector<BYTE> small(4);
    EXPECT_EQ(GetGlyphOutlineA(dc, 'A', GGO_BITMAP, &gm, 4, small.data(), nullptr), GDI_ERROR);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 20, 12);
    SelectObject(dc, bmp);
    SetTextColor(dc, RGB(0, 0, 255));
    RECT r{0, 0, 20, 12};
    EXPECT_EQ(DrawTextA(dc, "a", -1, &r, DT_SINGLELINE), 12);
    // The box's corners: (1, 1) to (4, 9).
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    // The far corner is inclusive: 1 + 4 - 1 = 4 and 1 + 9 - 1 = 9. Column 5, tested below, is the
    // gap before the next cell.
    EXPECT_EQ(GetPixel(dc, 4, 9), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 5), 0u); // hollow
    EXPECT_EQ(GetPixel(dc, 5, 5), 0u);
    SIZE extent{};
    // The length counts bytes, not characters: two single bytes and one double-byte character, 6 +
    // 6 + 12 = 24 pixels. The source must be compiled with a double-byte narrow character set; in
    // UTF-8 this text would be 5 bytes long.
    GetTextExtentPoint32A(dc, "ab中", 4, &extent);
    EXPECT_EQ(extent.cx, 24);
    EXPECT_TRUE(UseBuiltInGlyphs(false));
    DeleteDC(dc);
    DeleteObject(bmp);
}
