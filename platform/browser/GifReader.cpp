// First frames of GIF files through giflib's record reader: records are
// walked up to the first image, a graphics control block before it gives
// the transparent colour, and the image's rows (interlaced or not) land on
// a transparent canvas of the logical screen.
#include "platform/browser/GifReader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace plat::browser {

namespace {

// Decodes a GIF held in memory into one still picture, with giflib pulling its bytes through a
// callback. ReadGifFirstFrame checks the signature, opens the decoder over a Source and loops over
// the records. Extensions may update the transparent index, and the first image is painted with
// the latest one and ends the loop. The Source must outlive the decoder, which keeps a pointer to
// it.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    // Bytes already consumed; it never exceeds size, so the subtraction in ReadFromSource cannot
    // wrap.
    std::size_t at;
};

int ReadFromSource(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* src = static_cast<Source*>(gif->UserData);
    if (count <= 0)
        return 0;
    // Near the end this gives fewer bytes than asked, or 0, which giflib takes as a read error.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), src->size - src->at);
    std::memcpy(buffer, src->data + src->at, n);
    src->at += n;
    return static_cast<int>(n);
}

// Closes the decoder on every way out of ReadGifFirstFrame; this also frees the colour maps that
// ReadImage points into.
struct GifFile {
    GifFileType* gif = nullptr;
    ~GifFile()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

// Skips an extension's sub-blocks; the graphics control block's
// transparent index is kept.
bool ReadExtension(GifFileType* gif, int* transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock gcb{};
        // The first byte of a sub-block is its length, so the data starts one byte later. A block
        // without the transparency flag sets the index back to NO_TRANSPARENT_COLOR.
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            *transparent = gcb.TransparentColor;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

bool ReadImage(GifFileType* gif, int transparent, BrowserImage* out)
{
    if (DGifGetImageDesc(gif) != GIF_OK)
        return false;
    const GifImageDesc& d = gif->Image;
    // The image's own colour map takes precedence over the screen's.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || d.Width <= 0 || d.Height <= 0 ||
        static_cast<std::uint64_t>(d.Width) * static_cast<std::uint64_t>(d.Height) > kMaxImagePixels)
        return false;
    std::vector<GifPixelType> row(static_cast<std::size_t>(d.Width));
    // The rows in the order the file holds them: four passes when
    // interlaced.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(d.Height));
    if (d.Interlace) {
        // For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < d.Height; y += steps[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < d.Height; ++y)
            order.push_back(y);
    }
    for (int y : order) {
        // Rows are decoded in sequence, so one that falls outside the canvas must still be read
        // before it is skipped.
        if (DGifGetLine(gif, row.data(), d.Width) != GIF_OK)
            return false;
        const int cy = d.Top + y;
        if (cy < 0 || cy >= out->height)
            continue;
        std::uint32_t* dst = out->pixels.data() + static_cast<std::size_t>(cy) * out->width;
        for (int x = 0; x < d.Width; ++x) {
            const int cx = d.Left + x;
            const int index = row[static_cast<std::size_t>(x)];
            // NO_TRANSPARENT_COLOR is -1 and matches no index. Skipped pixels keep the canvas's
            // zero, which is fully transparent.
            if (cx < 0 || cx >= out->width || index == transparent || index >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[index];
            dst[cx] = 0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
        }
    }
    return true;
}

} // namespace

bool IsGif(const std::uint8_t* data, std::size_t size)
{
    return data && size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool ReadGifFirstFrame(const std::uint8_t* data, std::size_t size, BrowserImage* out)
{
    if (!out)
        return false;
    *out = BrowserImage{};
    if (!IsGif(data, size))
        return false;
    Source src{data, size, 0};
    GifFile file;
    int error = 0;
    file.gif = DGifOpen(&src, ReadFromSource, &error);
    if (!file.gif)
        return false;
    GifFileType* gif = file.gif;
    // The product is taken in 64 bits: 65535 x 65535 would overflow an int.
    if (gif->SWidth <= 0 || gif->SHeight <= 0 ||
        static_cast<std::uint64_t>(gif->SWidth) * static_cast<std::uint64_t>(gif->SHeight) > kMaxImagePixels)
        return false;
    // Painted apart from out, so a failure halfway through the rows leaves out empty.
    BrowserImage image;
    image.width = gif->SWidth;
    image.height = gif->SHeight;
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            if (!ReadExtension(gif, &transparent))
                return false;
            break;
        case IMAGE_DESC_RECORD_TYPE:
            if (!ReadImage(gif, transparent, &image))
                return false;
            *out = std::move(image);
            return true;
        default:
            // The end, or a record that has no place before the first image.
            return false;
        }
    }
}

} // namespace plat::browser
