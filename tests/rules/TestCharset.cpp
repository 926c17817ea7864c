// The build turns narrow literals into the system code page (GBK).
#include <gtest/gtest.h>

#include <cstring>

TEST(Charset, chinese_literal_is_gbk)
{
    const char* text = "提示"; // the caption of the failed-login box
    const unsigned char expected[] = {0xCC, 0xE1, 0xCA, 0xBE, 0x00};
    ASSERT_EQ(std::strlen(text), 4u);
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}
