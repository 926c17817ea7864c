// GIF writing through giflib into memory.
#include "GifWriter.h"

#include <gif_lib.h>

namespace giftest {

namespace {

// Encodes a picture as GIF bytes in a string: giflib calls Append for its output, and UserData
// leads back to that string. WriteGif puts out the screen with the shared palette, then for each
// frame an optional transparency block, the descriptor and the rows. The flag ok carries a failure
// past the remaining steps to an empty result.
int Append(GifFileType* gif, const GifByteType* data, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
    return count;
}

} // namespace

std::string WriteGif(const GifPicture& picture)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (!gif) return std::string();
    std::vector<GifColorType> colours;
    // The casts keep the low byte of each shift: 0x123456 becomes 0x12, 0x34, 0x56.
    for (std::uint32_t c : picture.palette)
        colours.push_back(GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                       static_cast<GifByteType>(c)});
    // giflib returns null unless the count is a power of two, so three colours end in an empty
    // result.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK;
    EGifSetGifVersion(gif, true);
    for (const GifFrame& f : picture.frames) {
        if (!ok) break;
        // The block applies to the image after it, so it must precede the descriptor.
        if (f.transparent >= 0) {
            GraphicsControlBlock gcb{};
            gcb.TransparentColor = f.transparent;
            GifByteType ext[4];
            const size_t n = EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr) == GIF_OK;
        // An interlaced frame is written in the file's row order.
        std::vector<int> rows;
        if (f.interlace) {
            // Ten rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < f.height; y += steps[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) rows.push_back(y);
        }
        std::vector<GifPixelType> line(static_cast<size_t>(f.width));
        for (int y : rows) {
            if (!ok) break;
            for (int x = 0; x < f.width; ++x) line[static_cast<size_t>(x)] = f.indexes[static_cast<size_t>(y) * f.width + x];
            ok = EGifPutLine(gif, line.data(), f.width) == GIF_OK;
        }
    }
    if (map) GifFreeMapObject(map);
    // Closing writes the trailer and frees the encoder, so it runs after a failure too.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? out : std::string();
}

std::string SolidGif(int w, int h, std::uint32_t rgb)
{
    GifPicture p;
    p.width = w;
    p.height = h;
    // The second colour only fills the palette up to two; the pixels all use index 0.
    p.palette = {rgb, 0x000000};
    GifFrame f;
    f.width = w;
    f.height = h;
    f.indexes.assign(static_cast<size_t>(w) * h, 0);
    p.frames.push_back(f);
    return WriteGif(p);
}

} // namespace giftest
