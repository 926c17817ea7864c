// Placement and sizing of real controls in a headless kernel window by their
// layout nodes: alignments against the parent, the end point and its
// refusals, and the worked example of a right-hand column.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/gui/KernelTestSupport.h"
#include "framework/shell/ConfigLayout.h"
#include "framework/shell/ConfigNode.h"

namespace {

class ConfigLayoutTest : public kerneltest::KernelFixture {
protected:
    ConfigLayoutTest()
    {
        parent = Add("parent", 0, 0, 1024, 768);
        control = Add("control", 0, 0, 20, 10, parent);
    }
    std::string Where() const
    {
        return std::to_string(control->GetX()) + "," + std::to_string(control->GetY()) + " " +
               std::to_string(control->GetWidth()) + "x" + std::to_string(control->GetHeight());
    }

    GUI* parent = nullptr;
    GUI* control = nullptr;
};

TEST_F(ConfigLayoutTest, the_worked_example_stretches_to_the_right_and_bottom_edges)
{
    ConfigNode node;
    node.horAlign = LA_FAR;
    node.verAlign = LA_NEAR;
    node.offset = {-230, 10};
    node.hasEndPoint = 1; // no Size: the end defaults 3, 3 and 0, 0
    EXPECT_EQ(ApplyLayout(control, &node), 1);
    EXPECT_EQ(Where(), "794,10 230x758");
}

struct PlaceCase {
    const char* name;
    int hor, ver, x, y;
    int answer;
    std::string where;
};

class Placing : public ConfigLayoutTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Placing, the_alignment_takes_the_parent_s_edge_centre_or_middle)
{
    parent->SetSize(101, 51);
    control->SetPosition(7, 7);
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceControl(control, c.hor, c.ver, c.x, c.y), c.answer);
    EXPECT_EQ(Where(), c.where);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Placing,
    ::testing::Values(PlaceCase{"near", 0, 0, 3, 4, 1, "3,4 20x10"},
                      PlaceCase{"centre_line_drops_the_half", 1, 1, 0, 0, 1, "50,25 20x10"},
                      PlaceCase{"centred", 2, 2, 0, 0, 1, "40,20 20x10"},
                      PlaceCase{"far", 3, 3, -20, -10, 1, "81,41 20x10"},
                      PlaceCase{"mixed", 3, 1, -5, 2, 1, "96,27 20x10"},
                      PlaceCase{"unknown_horizontal", 4, 0, 3, 4, 0, "7,7 20x10"},
                      PlaceCase{"unknown_vertical", 0, -1, 3, 4, 0, "7,7 20x10"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigLayoutTest, centring_a_control_wider_than_its_parent_divides_towards_zero)
{
    parent->SetSize(101, 51);
    control->SetSize(120, 60);
    EXPECT_EQ(PlaceControl(control, LA_CENTER_EX, LA_CENTER_EX, 0, 0), 1);
    EXPECT_EQ(Where(), "-9,-4 120x60");
}

struct EndCase {
    const char* name;
    int hor, ver, x, y;
    int answer;
    std::string where;
};

class SizingToEnd : public ConfigLayoutTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SizingToEnd, the_end_point_sizes_the_control_or_nothing_changes)
{
    parent->SetSize(200, 100);
    control->SetPosition(10, 20);
    const EndCase& c = GetParam();
    EXPECT_EQ(SizeControlToEnd(control, c.hor, c.ver, c.x, c.y), c.answer);
    EXPECT_EQ(Where(), c.where);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizingToEnd,
    ::testing::Values(EndCase{"near", 0, 0, 50, 60, 1, "10,20 40x40"},
                      EndCase{"centre_line", 1, 1, 5, 5, 1, "10,20 95x35"},
                      EndCase{"far", 3, 3, -10, 0, 1, "10,20 180x80"},
                      EndCase{"centred_horizontal_fails", 2, 3, 0, 0, 0, "10,20 20x10"},
                      EndCase{"centred_vertical_fails", 3, 2, 0, 0, 0, "10,20 20x10"},
                      EndCase{"unknown_fails", 5, 3, 0, 0, 0, "10,20 20x10"},
                      EndCase{"end_before_start_keeps_that_dimension", 0, 3, 5, 0, 1, "10,20 20x80"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigLayoutTest, an_end_alignment_of_centerex_keeps_the_size_and_still_places)
{
    ConfigNode node;
    node.horAlign = LA_FAR;
    node.offset = {-100, 5};
    node.hasEndPoint = 1;
    node.endHorAlign = LA_CENTER_EX;
    EXPECT_EQ(ApplyLayout(control, &node), 1);
    EXPECT_EQ(Where(), "924,5 20x10");
}

TEST_F(ConfigLayoutTest, a_fixed_size_applies_and_a_zero_keeps_that_dimension)
{
    ConfigNode node;
    node.size = {300, 0};
    node.offset = {1, 2};
    EXPECT_EQ(ApplyLayout(control, &node), 1);
    EXPECT_EQ(Where(), "1,2 300x10");
}

TEST_F(ConfigLayoutTest, a_failed_placement_does_not_stop_the_sizing)
{
    ConfigNode node;
    node.horAlign = 9;
    node.size = {40, 30};
    control->SetPosition(6, 6);
    EXPECT_EQ(ApplyLayout(control, &node), 1);
    EXPECT_EQ(Where(), "6,6 40x30");
}

TEST_F(ConfigLayoutTest, extreme_offsets_stay_within_int)
{
    ConfigNode node;
    node.horAlign = LA_FAR;
    node.verAlign = LA_CENTER;
    node.offset = {INT_MAX, INT_MIN};
    node.hasEndPoint = 1;
    node.endOffset = {INT_MIN, INT_MAX};
    EXPECT_EQ(ApplyLayout(control, &node), 1);
    EXPECT_EQ(control->GetX(), INT_MAX);
    EXPECT_EQ(control->GetY(), INT_MIN + 768 / 2);
}

TEST_F(ConfigLayoutTest, a_control_without_a_parent_or_a_node_is_refused)
{
    GUI loose;
    ASSERT_EQ(loose.Create("loose", 5, 5, nullptr, 0), 1);
    ConfigNode node;
    EXPECT_EQ(PlaceControl(&loose, 0, 0, 1, 1), 0);
    EXPECT_EQ(SizeControlToEnd(&loose, 0, 0, 1, 1), 0);
    EXPECT_EQ(ApplyLayout(&loose, &node), 0);
    EXPECT_EQ(ApplyLayout(control, nullptr), 0);
    EXPECT_EQ(PlaceControl(nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(SizeControlToEnd(nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(ApplyLayout(nullptr, &node), 0);
    EXPECT_EQ(GetPosX(nullptr), 0);
    EXPECT_EQ(GetPosY(nullptr), 0);
    control->SetPosition(3, 4);
    EXPECT_EQ(GetPosX(control), 3);
    EXPECT_EQ(GetPosY(control), 4);
}

} // namespace
