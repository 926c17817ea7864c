// Checking, copying and scaling video frames.
#include "framework/media/VideoFrames.h"

#include "engine/render/Image32.h"
#include "platform/Gdi.h"

// Sorts incoming frames and brings the usable ones into a 160 x 120 texture. ClassifyVideoFrame
// has to come first, because the other two functions get no length and read as much as the size
// implies. A Direct frame can go straight to CopyVideoFrame; a Scaled one goes through
// ScaleVideoFrame, whose output has the layout CopyVideoFrame reads.
VideoFrameKind ClassifyVideoFrame(const BracBitmapHeader& header, size_t length)
{
    // The size is taken without sign: a top-down 160 x -120 frame is not
    // an exact one and goes through the scaled path.
    const uint32_t w = static_cast<uint32_t>(header.biWidth), h = static_cast<uint32_t>(header.biHeight);
    // A 32-bit frame of exactly this size ends here as Dropped; it does not fall through to
    // scaling.
    if (w == static_cast<uint32_t>(kVideoWidth) && h == static_cast<uint32_t>(kVideoHeight))
        return header.biBitCount == 24 && length >= kVideoFrameBytes ? VideoFrameKind::Direct : VideoFrameKind::Dropped;
    // Widened before the negation, since the most negative 32-bit height has no positive 32-bit
    // counterpart.
    const int64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    if (header.biCompression != plat::BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) ||
        header.biWidth <= 0 || header.biWidth > kMaxScaledSide || rows == 0 || rows > kMaxScaledSide)
        return VideoFrameKind::Dropped;
    // For 320 x 240 at 24 bits this is 960 x 240 = 230,400 bytes.
    const uint64_t needed = static_cast<uint64_t>(plat::DibRowBytes(header.biWidth, header.biBitCount)) *
                            static_cast<uint64_t>(rows);
    return length >= needed ? VideoFrameKind::Scaled : VideoFrameKind::Dropped;
}

void CopyVideoFrame(const uint8_t* frame, Image32* texture)
{
    constexpr size_t pitch = kVideoFrameBytes / kVideoHeight;
    for (int r = 0; r < kVideoHeight; ++r) {
        // Row 0 of the texture reads from byte 119 x 480 = 57,120, the last row stored.
        const uint8_t* src = frame + static_cast<size_t>(kVideoHeight - 1 - r) * pitch;
        uint32_t* dst = texture->Row(r);
        // Bytes 10 20 30 (hex) are blue, green and red and become 0xFF302010.
        for (int x = 0; x < kVideoWidth; ++x, src += 3)
            dst[x] = 0xFF000000u | static_cast<uint32_t>(src[2]) << 16 | static_cast<uint32_t>(src[1]) << 8 | src[0];
    }
}

bool ScaleVideoFrame(plat::HWND window, const BracBitmapHeader& header, const uint8_t* frame, uint8_t* out)
{
    plat::BITMAPINFO source{};
    plat::BITMAPINFOHEADER& sh = source.bmiHeader;
    sh.biSize = sizeof sh;
    sh.biWidth = header.biWidth;
    sh.biHeight = header.biHeight;
    sh.biPlanes = 1;
    sh.biBitCount = header.biBitCount;
    sh.biCompression = plat::BI_RGB;
    plat::BITMAPINFO target = source;
    plat::BITMAPINFOHEADER& th = target.bmiHeader;
    th.biWidth = kVideoWidth;
    // A positive height makes GetDIBits deliver the rows bottom-up.
    th.biHeight = kVideoHeight;
    th.biBitCount = 24;
    th.biSizeImage = static_cast<plat::DWORD>(kVideoFrameBytes);

    plat::HDC dc = plat::GetDC(window);
    if (!dc) return false;
    plat::HBITMAP frameBitmap = plat::CreateDIBitmap(dc, &sh, plat::CBM_INIT, frame, &source, plat::DIB_RGB_COLORS);
    plat::HBITMAP scaled = plat::CreateCompatibleBitmap(dc, kVideoWidth, kVideoHeight);
    plat::HDC from = plat::CreateCompatibleDC(dc);
    plat::HDC to = plat::CreateCompatibleDC(dc);
    bool ok = frameBitmap && scaled && from && to;
    if (ok) {
        plat::HGDIOBJ oldFrom = plat::SelectObject(from, frameBitmap);
        plat::HGDIOBJ oldTo = plat::SelectObject(to, scaled);
        plat::SetStretchBltMode(to, plat::HALFTONE);
        // The sign only tells the row order of the stored frame; a negative height given to
        // StretchBlt would mirror the picture.
        const int rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        ok = plat::StretchBlt(to, 0, 0, kVideoWidth, kVideoHeight, from, 0, 0, header.biWidth, rows, plat::SRCCOPY) != 0;
        // Both bitmaps must leave their contexts first: GetDIBits requires a bitmap that is not
        // selected, and DeleteObject fails on one that is.
        plat::SelectObject(from, oldFrom);
        plat::SelectObject(to, oldTo);
        ok = ok && plat::GetDIBits(dc, scaled, 0, kVideoHeight, out, &target, plat::DIB_RGB_COLORS) == kVideoHeight;
    }
    if (from) plat::DeleteDC(from);
    if (to) plat::DeleteDC(to);
    if (frameBitmap) plat::DeleteObject(frameBitmap);
    if (scaled) plat::DeleteObject(scaled);
    plat::ReleaseDC(window, dc);
    return ok;
}
