/*
 * Pins down the rectangle helpers and the message-packing macros with small worked values.
 * Rectangles are half-open: left and top belong to them, right and bottom do not, and one without
 * positive width and height counts as empty. The intersection, union and hit-test checks all rest
 * on that rule. The later tests fix the bit layout of packed words and the numeric values of
 * message, key and cursor constants.
 */
#include <gtest/gtest.h>

#include "platform/Types.h"

using namespace plat;

namespace {

// One row of the table below: two operands, the rectangle that must be written, and the answer
// that says whether they share any area.
struct IntersectCase {
    const char* name;
    RECT a, b, expected;
    BOOL answer;
};

const IntersectCase kIntersect[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, 1},
    {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, 1},
    {"touching_edges_share_nothing", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0},
    {"apart", {0, 0, 1, 1}, {5, 5, 6, 6}, {0, 0, 0, 0}, 0},
    {"empty_operand", {0, 0, 0, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}, 0},
    {"negative_coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, {-5, -10, 0, -5}, 1},
};

} // namespace

TEST(Rect, intersect_answers_the_common_area_or_zeroes)
{
    for (const auto& c : kIntersect) {
        // The output starts as 99s so that the rows without a common area prove that zeroes are
        // really written, not merely left over.
        RECT out{99, 99, 99, 99};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.answer) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(Rect, union_ignores_empty_rectangles)
{
    // The empty rectangle has a height of 2 but no width, which is enough to make it empty. If it
    // were counted, the union with a would stretch to {0, 0, 7, 9}.
    RECT a{0, 0, 5, 5}, b{10, 10, 20, 30}, empty{7, 7, 7, 9}, out{};
    EXPECT_EQ(UnionRect(&out, &a, &b), 1);
    EXPECT_EQ(out, (RECT{0, 0, 20, 30}));
    EXPECT_EQ(UnionRect(&out, &a, &empty), 1);
    EXPECT_EQ(out, a);
    EXPECT_EQ(UnionRect(&out, &empty, &empty), 0);
    EXPECT_EQ(out, (RECT{0, 0, 0, 0}));
}

TEST(Rect, point_inside_includes_left_top_and_excludes_right_bottom)
{
    RECT r{10, 20, 30, 40};
    // With right at 30 and bottom at 40, (29, 39) is the last point inside, while x = 30 or y = 40
    // is already outside.
    struct {
        POINT p;
        BOOL in;
    } cases[] = {{{10, 20}, 1}, {{29, 39}, 1}, {{30, 20}, 0}, {{10, 40}, 0}, {{9, 25}, 0}, {{15, 19}, 0}};
    for (auto& c : cases)
        EXPECT_EQ(PtInRect(&r, c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_EQ(PtInRect(nullptr, POINT{0, 0}), 0);
}

TEST(Rect, helpers_refuse_null_rectangles)
{
    RECT r{1, 2, 3, 4};
    // A null in either the output or an operand position answers 0 instead of being dereferenced;
    // IsRectEmpty treats null as empty.
    EXPECT_EQ(IntersectRect(nullptr, &r, &r), 0);
    EXPECT_EQ(IntersectRect(&r, nullptr, &r), 0);
    EXPECT_EQ(UnionRect(&r, &r, nullptr), 0);
    EXPECT_EQ(OffsetRect(nullptr, 1, 1), 0);
    EXPECT_EQ(InflateRect(nullptr, 1, 1), 0);
    EXPECT_EQ(SetRect(nullptr, 0, 0, 1, 1), 0);
    EXPECT_EQ(CopyRect(&r, nullptr), 0);
    EXPECT_EQ(EqualRect(&r, nullptr), 0);
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(Rect, offset_inflate_and_empty)
{
    RECT r{};
    SetRect(&r, 1, 2, 3, 4);
    OffsetRect(&r, 10, -2);
    EXPECT_EQ(r, (RECT{11, 0, 13, 2}));
    // Inflating moves each side outwards, so {11, 0, 13, 2} by (1, 2) grows by 2 in width and by 4
    // in height.
    InflateRect(&r, 1, 2);
    EXPECT_EQ(r, (RECT{10, -2, 14, 4}));
    EXPECT_FALSE(IsRectEmpty(&r));
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // Left 5 lies beyond right 1, a negative width, and that counts as empty too.
    RECT inverted{5, 5, 1, 10};
    EXPECT_TRUE(IsRectEmpty(&inverted));
}

TEST(Types, message_words_split_signed_coordinates)
{
    // -5 is stored in the low 16 bits as 0xFFFB, so reading it back must extend the sign; a plain
    // LOWORD would give 65531.
    LPARAM lp = MAKELPARAM(-5, 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -120)), -120);
    // Red sits in the lowest byte and blue in the third.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}

TEST(Types, message_ids_keep_the_platform_numbers)
{
    // Stored layouts and the controls compare these numbers directly.
    EXPECT_EQ(WM_TIMER, 0x113u);
    EXPECT_EQ(WM_LBUTTONDBLCLK, 0x203u);
    EXPECT_EQ(WM_MOUSEWHEEL, 0x20Au);
    EXPECT_EQ(WM_IME_CHAR, 0x286u);
    EXPECT_EQ(WM_USER, 0x400u);
    EXPECT_EQ(VK_F4, 0x73);
    EXPECT_EQ(VK_SHIFT, 0x10);
    EXPECT_EQ(IDC_HAND, 32649);
    EXPECT_EQ(DT_VCENTER | DT_SINGLELINE, 0x24u);
}
