// Resource kinds and the two name patterns of the resource manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/resource/ResourceName.h"

namespace {

// The table runs through kinds 0 to 4 and then steps just outside both ends with 5 and -1. Kind 0
// is a valid kind called "unknown", while a number out of range gets the name "invalid" and a
// label of its own.
TEST(ResourceName, kind_names_and_labels_cover_every_kind_and_refuse_the_rest) {
    struct Case {
        int kind;
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {0, "unknown", "用户"}, {1, "texture", "纹理"},  {2, "animation", "动画"}, {3, "effect", "音效"},
        {4, "stream", "音频"},  {5, "invalid", "未知"}, {-1, "invalid", "未知"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ResourceKindName(c.kind), c.name) << c.kind;
        EXPECT_STREQ(ResourceKindLabel(c.kind), c.label) << c.kind;
    }
}

TEST(ResourceName, identifiers_are_ascii_letters_digits_and_underscores_not_led_by_a_digit) {
    struct Case {
        const char* text;
        bool identifier;
        bool qualified;
    };
    // A qualified name is exactly two identifiers joined by one dot, so the two answers exclude
    // each other: "a.b.c" is neither, and "a.9b" fails because its second part starts with a
    // digit.
    const Case cases[] = {
        {"Button", true, false},      {"_x9", true, false},           {"9lives", false, false},
        {"", false, false},           {"a b", false, false},          {"a-b", false, false},
        {"Framework.Button", false, true}, {"_GLOBAL._9", false, true}, {"a.9b", false, false},
        {"a.b.c", false, false},      {".b", false, false},           {"a.", false, false},
        {"\xb0\xb4\xc5\xa5", false, false},  // GBK letters are not identifier letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIdentifier(c.text), c.identifier) << c.text;
        EXPECT_EQ(IsQualifiedName(c.text), c.qualified) << c.text;
    }
    EXPECT_FALSE(IsIdentifier(nullptr));
    EXPECT_FALSE(IsQualifiedName(nullptr));
}

TEST(ResourceName, bare_names_are_qualified_into_the_global_namespace) {
    struct Case {
        const char* name;
        const char* qualified;
    };
    // "a.b.c" has dots but is no qualified name, so it takes the prefix like a bare name.
    const Case cases[] = {
        {"Button", "_GLOBAL.Button"},
        {"Framework.Button", "Framework.Button"},
        {"a.b.c", "_GLOBAL.a.b.c"},
        {"9lives", "_GLOBAL.9lives"},  // not checked further
    };
    for (const Case& c : cases) {
        // The extra character holds the terminating zero.
        char out[kMaxQualifiedName + 1];
        ASSERT_EQ(QualifyResourceName(out, c.name), 1) << c.name;
        EXPECT_STREQ(out, c.qualified);
    }
}

TEST(ResourceName, empty_and_overlong_names_are_not_qualified) {
    char out[kMaxQualifiedName + 1];
    EXPECT_EQ(QualifyResourceName(out, nullptr), 0);
    EXPECT_EQ(QualifyResourceName(out, ""), 0);

    // "_GLOBAL." + 251 characters is the longest name that fits.
    const std::string longest(kMaxQualifiedName - 8, 'x');
    // The prefix has 8 characters, so 8 + 251 = 259 fills the buffer up to its terminator.
    ASSERT_EQ(QualifyResourceName(out, longest.c_str()), 1);
    EXPECT_EQ(std::string(out), "_GLOBAL." + longest);
    // At 260 characters the call refuses and empties the buffer, so the previous result does not
    // linger.
    EXPECT_EQ(QualifyResourceName(out, (longest + "x").c_str()), 0);
    EXPECT_STREQ(out, "");

    // An already qualified name gets no prefix and may use the full length itself: 2 + 257 = 259
    // fits, one more does not.
    const std::string fits = "a." + std::string(kMaxQualifiedName - 2, 'b');
    EXPECT_EQ(QualifyResourceName(out, fits.c_str()), 1);
    EXPECT_EQ(QualifyResourceName(out, (fits + "b").c_str()), 0);
}

}  // namespace
