// BMP files written byte by byte for the tests: any bit depth and header
// that LoadImageA reads, either row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// The defaults give a 2 by 2, 24-bit, bottom-up image. Width and height stay positive; topDown
// alone makes the stored height negative.
struct BmpSpec {
    int width = 2;
    int height = 2;
    int bits = 24;
    bool topDown = false;
    // 12 selects the short header with 16-bit sizes, which ignores bitFields. Other values must be
    // at least 40, since the header is cut or padded to this length.
    std::uint32_t infoSize = 40;
    bool bitFields = false;
    std::uint32_t masks[3] = {0, 0, 0};
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
};

// Low byte first: 0x1234 becomes 34 12. Higher bits are dropped, so a height of -2 is stored as FE
// FF.
inline void Put16(std::string& s, std::uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// values: rows top first; palette indices up to 8 bits, else the pixel as
// stored (16, 24 or 32 bits).
inline std::string MakeBmp(const BmpSpec& spec, const std::vector<std::uint32_t>& values)
{
    // Collects header, masks and palette. The file header comes before them but needs their total
    // size, so it is built last.
    std::string info;
    if (spec.infoSize == 12) {
        Put32(info, 12);
        Put16(info, static_cast<std::uint32_t>(spec.width));
        Put16(info, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(spec.bits));
    } else {
        Put32(info, spec.infoSize);
        Put32(info, static_cast<std::uint32_t>(spec.width));
        Put32(info, static_cast<std::uint32_t>(spec.topDown ? -spec.height : spec.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(spec.bits));
        // 3 is BI_BITFIELDS, 0 is BI_RGB.
        Put32(info, spec.bitFields ? 3 : 0);
        Put32(info, static_cast<std::uint32_t>(((static_cast<std::size_t>(spec.width) * spec.bits + 31) / 32) * 4 *
                                               spec.height)); // the image's bytes, as real writers give them
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, static_cast<std::uint32_t>(spec.palette.size()));
        Put32(info, 0);
        // A header of 52 bytes or more has the masks inside it at offset 40, so they go in before
        // the padding. After a 40-byte header they follow it, which makes 52 bytes before the
        // palette.
        if (spec.bitFields && spec.infoSize >= 52)
            for (std::uint32_t m : spec.masks)
                Put32(info, m);
        info.resize(spec.infoSize, '\0');
        if (spec.bitFields && spec.infoSize < 52)
            for (std::uint32_t m : spec.masks)
                Put32(info, m);
    }
    // Entries are stored blue, green, red, with a fourth zero byte except after the 12-byte
    // header.
    for (std::uint32_t c : spec.palette) {
        info += static_cast<char>(c & 0xFF);
        info += static_cast<char>((c >> 8) & 0xFF);
        info += static_cast<char>((c >> 16) & 0xFF);
        if (spec.infoSize != 12)
            info += '\0';
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(spec.width) * spec.bits + 31) / 32) * 4;
    std::string pixels(stride * spec.height, '\0');
    for (int y = 0; y < spec.height; ++y) {
        // In a bottom-up file of height 2, the top row y = 0 goes to file row 1.
        int fileRow = spec.topDown ? y : spec.height - 1 - y;
        char* row = pixels.data() + static_cast<std::size_t>(fileRow) * stride;
        for (int x = 0; x < spec.width; ++x) {
            std::uint32_t v = values[static_cast<std::size_t>(y) * spec.width + x];
            // Below 8 bits the leftmost pixel takes the highest bits. The values are OR-ed into
            // zeroed bytes, so an index too large for its depth would spill into its neighbour.
            switch (spec.bits) {
            case 1: row[x / 8] = static_cast<char>(row[x / 8] | (v << (7 - x % 8))); break;
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | (v << (x % 2 ? 0 : 4))); break;
            case 8: row[x] = static_cast<char>(v); break;
            default:
                // Low byte first, so 0x00RRGGBB is stored as blue, green, red; at 24 bits the top
                // byte is dropped.
                for (int b = 0; b < spec.bits / 8; ++b)
                    row[x * (spec.bits / 8) + b] = static_cast<char>(v >> (8 * b));
            }
        }
    }
    // The file header is 14 bytes: "BM", the file size, a zero field and the offset of the pixels.
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + pixels;
}

// A 24-bit image of one colour (0x00RRGGBB).
inline std::string SolidBmp(int width, int height, std::uint32_t colour)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    return MakeBmp(spec, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour));
}

} // namespace kvtest
