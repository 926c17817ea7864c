// Inputs that the fuzzers once found harmful, kept as regressions.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"

namespace {

// A 32-bit BMP header whose width and height multiply past 64 bits.
TEST(ImageFindings, bmp_with_huge_rows_is_refused_without_overflow)
{
    std::vector<unsigned char> file(194, 0);
    const unsigned char head[] = {0x42, 0x4d, 0xc2, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0,
                                  0x07, 0x00, 0x5d, 0x6f, // width 0x6f5d0007
                                  0x06, 0x00, 0x10, 0x61, // height 0x61100006
                                  0x20, 0, 0x20, 0, 0, 0, 0, 0, 0x8c, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), file.begin());
    EXPECT_EQ(LoadBmpImage(file.data(), static_cast<unsigned>(file.size())), nullptr);
}

} // namespace
