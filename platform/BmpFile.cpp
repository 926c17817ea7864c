// Reading BMP files for LoadImageA. Every offset and size in the file is
// checked against the data before it is used: a short or forged file is
// refused, never read past.
#include "platform/detail/BmpFile.h"

#include <cstring>

namespace plat::detail {

namespace {

// Decodes an uncompressed or bit-masked BMP held in memory into 32-bit 0x00RRGGBB pixels, top row
// first. DecodeBmp reads the header, then the masks or the palette, then checks that all the rows
// are present before it allocates the picture. Channel widens masked colours to 8 bits. The result
// is built in a local and moved to the caller at the end, so a refused file leaves the output
// untouched.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::int64_t kMaxSide = 16384;
// Equals 16384 x 16384, the largest picture the side limit lets through.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit an int.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One channel of a masked pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        // Ends because the mask is not zero here. 0x7C00 gives shift 10 and max 31; a zero mask
        // keeps max 0, and Of then answers 0.
        while (!((mask >> shift) & 1))
            ++shift;
        max = mask >> shift;
    }
    std::uint32_t Of(std::uint32_t v) const
    {
        if (max == 0)
            return 0;
        // 64 bits, since a wide mask times 255 overflows 32. Adding max / 2 rounds to nearest:
        // level 16 of 31 gives (4080 + 15) / 31 = 132, not 131.
        const std::uint64_t level = (v & mask) >> shift;
        return static_cast<std::uint32_t>((level * 255 + max / 2) / max);
    }
};

} // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedBmp* out)
{
    if (!data || size < kFileHeaderBytes + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    const std::uint32_t bitsOffset = U32(data + 10);
    const std::uint8_t* info = data + kFileHeaderBytes;
    const std::uint32_t infoSize = U32(info);
    // The size test above keeps this subtraction from wrapping, and passing here means the whole
    // header can be read.
    if (infoSize < 12 || infoSize > size - kFileHeaderBytes)
        return false;

    // 64 bits wide, so that negating the lowest 32-bit height below cannot overflow.
    std::int64_t width, height;
    std::uint32_t bits, compression = kRgb, coloursUsed = 0;
    std::size_t paletteEntryBytes = 4;
    if (infoSize == 12) { // the core header: 16-bit sides, 3-byte palette entries
        width = static_cast<std::int16_t>(U16(info + 4));
        height = static_cast<std::int16_t>(U16(info + 6));
        bits = U16(info + 10);
        paletteEntryBytes = 3;
    } else if (infoSize >= 40) {
        width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        bits = U16(info + 14);
        compression = U32(info + 16);
        coloursUsed = U32(info + 32);
    } else {
        return false;
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32)))
        return false;

    // Masks: in the header from 52 bytes on, else right after a 40-byte one.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    std::size_t afterHeader = kFileHeaderBytes + infoSize;
    if (compression == kBitFields) {
        const std::uint8_t* m = info + 40;
        if (infoSize < 52) {
            if (size - afterHeader < 12)
                return false;
            m = data + afterHeader;
            afterHeader += 12;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(m + 4 * i);
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        std::size_t entries = coloursUsed ? coloursUsed : (std::size_t(1) << bits);
        // A larger count is cut to what the pixel bits can index, and a count of zero means the
        // full palette.
        if (entries > (std::size_t(1) << bits))
            entries = std::size_t(1) << bits;
        if ((size - afterHeader) / paletteEntryBytes < entries)
            return false;
        // Filled to full size with black, so no pixel can index past the end: with 10 entries at 4
        // bits, index 12 reads 0.
        palette.assign(std::size_t(1) << bits, 0);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = data + afterHeader + i * paletteEntryBytes;
            palette[i] = (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
        }
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes. A width
    // of at least 1 keeps the stride above zero for the division below.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (bitsOffset > size || (size - bitsOffset) / stride < static_cast<std::size_t>(height))
        return false;

    DecodedBmp result;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // Rows are stored bottom up unless the height was negative: with 3 rows, y 0 reads file
        // row 2.
        const std::int64_t fileRow = topDown ? y : height - 1 - y;
        const std::uint8_t* row = data + bitsOffset + static_cast<std::size_t>(fileRow) * stride;
        std::uint32_t* dst = result.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t p;
            switch (bits) {
            // The leftmost pixel sits in the highest bit: x 10 is bit 5 of byte 1.
            case 1: p = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: p = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: p = palette[row[x]]; break;
            case 24: p = (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
            default: {
                // Plain 16-bit and 32-bit pixels come this way too, through the default masks; an
                // 8-bit channel passes through Of unchanged.
                const std::uint32_t v = bits == 16 ? U16(row + 2 * x) : U32(row + 4 * x);
                p = (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
                break;
            }
            }
            dst[x] = p;
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat::detail
