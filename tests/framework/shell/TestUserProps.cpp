// The user props store and the props library: records made on a user's
// first message, each update's fields, the deduction of a prop use, the
// props list file's catalogues and the own props the item view shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "framework/shell/PropsLibrary.h"
#include "framework/shell/UserPropsTable.h"
#include "tools/roomdata/RoomDataWriter.h"

namespace {

// A props-data record with a distinct value in every field.
PropsData HandBuiltPropsData()
{
    // The ranges lie 100 apart and never meet: values 100 to 109, prop ids 200 to 298, prop counts
    // 300 to 398, timed pairs 400 to 409 and 500 to 509. A copy that mixes up two arrays therefore
    // fails the comparison instead of passing by chance.
    PropsData d{};
    d.result = 0;
    d.money = 1000;
    d.value1 = 11;
    d.value2 = 12;
    d.valueCount = 3;
    for (int i = 0; i < 10; ++i)
        d.values[i] = 100 + i;
    // Four props are declared although 99 slots are filled below. Tests can then tell a copy of
    // the whole arrays (propIds[98] is 298) from a reader that stops at the count.
    d.propCount = 4;
    for (int i = 0; i < 99; ++i) {
        d.propIds[i] = 200 + i;
        d.propCounts[i] = 300 + i;
    }
    d.timedCount = 2;
    for (int i = 0; i < 10; ++i) {
        d.timedFirst[i] = 400 + i;
        d.timedSecond[i] = 500 + i;
    }
    return d;
}

// Takes the account number first, while the table's Update takes the area id first: what Update(9,
// 2002, ...) stores is looked up with User(2002, 9).
UserId User(std::uint32_t accountNumber, std::uint32_t areaId) { return UserId{accountNumber, areaId}; }

} // namespace

// [store] ---------------------------------------------------------------------

TEST(UserPropsTable, an_attribute_update_for_a_new_user_makes_a_zero_record_with_the_attributes)
{
    UserPropsTable table;
    AttributeUpdate update{};
    update.areaId = 7;
    update.accountNumber = 1001;
    update.value1 = -5;
    update.value2 = 6;
    update.count = 2;
    update.values[0] = 70;
    update.values[1] = 71;
    // No record exists yet, so this call has to make one. Money, props and timed props are not
    // part of the update and have to start at zero.
    table.UpdatePartial(update);
    const UserPropsRecord* r = table.Find(User(1001, 7));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->areaId, 7u);
    EXPECT_EQ(r->accountNumber, 1001u);
    EXPECT_EQ(r->money, 0);
    EXPECT_EQ(r->propCount, 0);
    EXPECT_EQ(r->timedCount, 0);
    EXPECT_EQ(r->value1, -5);
    EXPECT_EQ(r->value2, 6);
    EXPECT_EQ(r->valueCount, 2);
    EXPECT_EQ(r->values[1], 71);
    EXPECT_EQ(r->values[2], 0);
    // Under (account number, area id), not the wire's order.
    EXPECT_EQ(table.Find(User(7, 1001)), nullptr);
}

TEST(UserPropsTable, timed_props_land_under_the_user_the_record_names_and_touch_nothing_else)
{
    UserPropsTable table;
    // A full record comes first, so that the timed update has money, props and values it could
    // wrongly disturb.
    table.Update(9, 2002, HandBuiltPropsData());
    TimedProps timed{};
    timed.areaId = 9;
    timed.accountNumber = 2002;
    timed.count = 1;
    timed.first[0] = -1;
    timed.second[0] = -2;
    table.UpdateExtended(timed);
    // Still one record: the timed update found the one made by Update. Had it swapped area id and
    // account number, a second record would stand beside it.
    ASSERT_EQ(table.GetCount(), 1);
    const UserPropsRecord* r = table.Find(User(2002, 9));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->timedCount, 1);
    EXPECT_EQ(r->timedFirst[0], -1);
    EXPECT_EQ(r->timedSecond[0], -2);
    EXPECT_EQ(r->timedFirst[1], 0); // the whole arrays are copied
    EXPECT_EQ(r->money, 1000);
    EXPECT_EQ(r->propCount, 4);
    EXPECT_EQ(r->value1, 11);
}

TEST(UserPropsTable, update_copies_every_field_of_the_props_data_and_keeps_the_ids)
{
    UserPropsTable table;
    const PropsData d = HandBuiltPropsData();
    table.Update(3, 4, d);
    const UserPropsRecord* r = table.Find(User(4, 3));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->areaId, 3u);
    EXPECT_EQ(r->accountNumber, 4u);
    EXPECT_EQ(r->money, d.money);
    EXPECT_EQ(r->value1, d.value1);
    EXPECT_EQ(r->value2, d.value2);
    EXPECT_EQ(r->valueCount, d.valueCount);
    EXPECT_EQ(r->propCount, d.propCount);
    EXPECT_EQ(r->timedCount, d.timedCount);
    // The loops run over the whole arrays, past the counts of 3, 4 and 2, so slots that are not in
    // use have to be copied too.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(r->values[i], d.values[i]) << i;
        EXPECT_EQ(r->timedFirst[i], d.timedFirst[i]) << i;
        EXPECT_EQ(r->timedSecond[i], d.timedSecond[i]) << i;
    }
    for (int i = 0; i < 99; ++i) {
        EXPECT_EQ(r->propIds[i], d.propIds[i]) << i;
        EXPECT_EQ(r->propCounts[i], d.propCounts[i]) << i;
    }
    // An attribute update keeps money and props.
    AttributeUpdate update{};
    // Only value1 is set, so the update's count is 0 and the record's value count drops from 3 to
    // 0. The attribute fields are replaced as a group, not merged with the old ones.
    update.areaId = 3;
    update.accountNumber = 4;
    update.value1 = 1;
    table.UpdatePartial(update);
    // The pointer was taken before the second update and is read again here, so the update has to
    // change the record in place.
    EXPECT_EQ(r->money, d.money);
    EXPECT_EQ(r->propIds[0], d.propIds[0]);
    EXPECT_EQ(r->value1, 1);
    EXPECT_EQ(r->valueCount, 0);
}

TEST(UserPropsTable, a_successful_use_lowers_every_slot_of_the_prop_unclamped)
{
    UserPropsTable table;
    PropsData d{};
    d.money = 5;
    d.propCount = 3;
    // Prop 50 stands in slots 0 and 2 with prop 51 between them, so the deduction must go on after
    // its first match and pass over the other prop.
    const int ids[] = {50, 51, 50};
    const int counts[] = {1, 4, 2};
    for (int i = 0; i < 3; ++i) {
        d.propIds[i] = ids[i];
        d.propCounts[i] = counts[i];
    }
    d.propIds[3] = 50; // beyond the props count: not a slot
    d.propCounts[3] = 9;
    table.Update(7, 1001, d);
    UsePropsReply reply{};
    reply.propId = 50;
    reply.count = 3;
    reply.money = 20;
    // The whole count of 3 comes off each matching slot and is not shared out between them: 1 - 3
    // = -2 and 2 - 3 = -1. The reply's money is taken off as well, not set: 5 - 20 = -15.
    table.Consume(User(1001, 7), reply);
    const UserPropsRecord* r = table.Find(User(1001, 7));
    EXPECT_EQ(r->money, -15);
    EXPECT_EQ(r->propCounts[0], -2);
    EXPECT_EQ(r->propCounts[1], 4);
    EXPECT_EQ(r->propCounts[2], -1);
    EXPECT_EQ(r->propCounts[3], 9);
    // Nobody's record: nothing is made.
    table.Consume(User(1, 1), reply);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(UserPropsTable, create_for_a_pair_with_a_record_answers_null_and_changes_nothing)
{
    UserPropsTable table;
    // Create hands out the stored record itself, so writing through the pointer changes what Find
    // returns later.
    UserPropsRecord* made = table.Create(User(1001, 7));
    ASSERT_NE(made, nullptr);
    made->money = 42;
    // A caller that may meet an existing user must use Find after a null answer; the null does not
    // mean that the user has no record.
    EXPECT_EQ(table.Create(User(1001, 7)), nullptr);
    EXPECT_EQ(table.Find(User(1001, 7)), made);
    EXPECT_EQ(made->money, 42);
    EXPECT_EQ(table.Find(User(1002, 7)), nullptr);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(User(1001, 7)), nullptr);
}

// [library] -------------------------------------------------------------------

namespace {

// Records the library's notices: how many came and which record the latest one carried. The tests
// read both to see that a change is told once and that a refused one is not told.
class Library : public PropsLibrary {
public:
    void OnChanged(const PropsData* record) override
    {
        ++changes;
        last = record;
    }
    int changes = 0;
    // Keeps the pointer it was given, not a copy, so reading it depends on the record behind it
    // still being there.
    const PropsData* last = nullptr;
};

// Appends each pair at the current propCount and then raises it, so the count matches the pairs
// given and the order is kept. Repeated ids stay as separate slots, and the remaining fields are
// zero.
PropsData Pairs(std::initializer_list<std::pair<int, int>> pairs)
{
    PropsData d{};
    for (const auto& [id, count] : pairs) {
        d.propIds[d.propCount] = id;
        d.propCounts[d.propCount] = count;
        ++d.propCount;
    }
    return d;
}

} // namespace

TEST(PropsLibrary, the_props_list_file_fills_both_catalogues)
{
    using kvtools::PropsElement;
    using kvtools::PropsListProps;
    using kvtools::PropSetProps;
    // Six props in two lists leave three in the catalogue: 50, 51 and 70. The one with an empty
    // key, the one without a key and the second 50 drop out.
    kvtools::PropsListFile file;
    PropsElement noKey = PropsListProps("3", "空", "");
    PropsElement missing = {{"id", "4"}, {"name", "无键"}}; // no "propsid" at all
    file.lists.push_back({PropsListProps("1", "玫瑰", "50", "10"), noKey, missing, PropsListProps("2", "钻石", "51")});
    // A second list, and a key seen before: the first stays.
    file.lists.push_back({PropsListProps("9", "假玫瑰", "50", "99"), PropsListProps("5", "鸡蛋", "70")});
    // Of these four sets two remain: the one without a number is skipped, and the second "1" does
    // not replace the first.
    file.sets.push_back({PropSetProps("1", "鲜花礼包", "50"), PropSetProps("", "无编号", "70"),
                         PropSetProps("1", "重复", "71"), PropSetProps("2", "恶搞礼包", "70")});
    coretest::TempDir dir;
    coretest::WriteHostFile(dir.Host("Props.zip"), kvtools::WritePropsList(file));

    Library library;
    ASSERT_EQ(library.LoadFile(dir.Win("Props.zip").c_str()), 1);
    EXPECT_EQ(library.GetCatalogueSize(), 3);
    const PropsEntry* rose = library.FindProp(50);
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(rose->id, "1");
    EXPECT_EQ(rose->name, "玫瑰");
    // The later entry with key 50 has price 99, so a 10 here shows that the first one was kept.
    EXPECT_EQ(rose->price, "10");
    EXPECT_EQ(rose->priceType, "1");
    EXPECT_EQ(rose->awardSr, "1");
    EXPECT_EQ(rose->awardDou, "0");
    ASSERT_NE(library.FindProp(51), nullptr);
    ASSERT_NE(library.FindProp(70), nullptr);
    // An empty or absent key must not be stored as prop 0.
    EXPECT_EQ(library.FindProp(0), nullptr);
    // "propses" by "id".
    EXPECT_EQ(library.GetPropSetCatalogueSize(), 2);
    ASSERT_NE(library.FindPropSet(1), nullptr);
    EXPECT_EQ(library.FindPropSet(1)->name, "鲜花礼包");
    EXPECT_EQ(library.FindPropSet(1)->propsId, "50");
    EXPECT_EQ(library.FindPropSet(2)->name, "恶搞礼包");
    // Loading catalogues sends no notice; that is kept for changes of the own props.
    EXPECT_EQ(library.changes, 0);
}

TEST(PropsLibrary, a_missing_or_broken_file_answers_0_and_leaves_the_catalogues)
{
    coretest::TempDir dir;
    Library library;
    // Nothing has been written to the folder yet, so this is the missing file. The null path has
    // to give the same answer.
    EXPECT_EQ(library.LoadFile(dir.Win("Props.zip").c_str()), 0);
    EXPECT_EQ(library.LoadFile(nullptr), 0);
    coretest::WriteHostFile(dir.Host("Broken.zip"), "<props><propslist>");
    EXPECT_EQ(library.LoadFile(dir.Win("Broken.zip").c_str()), 0);
    EXPECT_EQ(library.GetCatalogueSize(), 0);
    // The owned props work without a catalogue.
    const PropsData d = Pairs({{7, 3}});
    EXPECT_EQ(library.SetOwnProps(&d), 1);
    EXPECT_EQ(library.GetPropCount(7), 3);
}

// One record with the answers expected from it. For a count above 99 the owned list is checked by
// its size alone, and the field owned is left empty.
struct OwnedCase {
    const char* name;
    PropsData record;
    std::vector<int> owned;
    std::vector<std::pair<int, int>> counts; // prop id -> count answered
};

TEST(PropsLibrary, owned_props_and_counts_come_from_the_record)
{
    // The pair given here is overwritten by the loop, which fills ids 1000 to 1098; the last of
    // them is asked for in the table below.
    PropsData many = Pairs({{5, 1}});
    many.propCount = 150; // the reader never gives this; 99 pairs are read
    for (int i = 0; i < 99; ++i) {
        many.propIds[i] = 1000 + i;
        many.propCounts[i] = 1;
    }
    // The list of owned props and the count lookup follow different rules. A prop held in two
    // slots is listed twice, but its count is that of the first slot: {7, 2} and {7, 5} answer 2,
    // not 7. A count of -1 is not owned, yet the lookup answers -1.
    const OwnedCase cases[] = {
        {"zero counts are not owned", Pairs({{7, 3}, {9, 0}, {12, 1}}), {7, 12}, {{9, 0}, {12, 1}, {7, 3}, {8, 0}}},
        {"a prop twice", Pairs({{7, 2}, {8, 1}, {7, 5}}), {7, 8, 7}, {{7, 2}, {8, 1}}},
        {"a count above 99 reads 99 pairs", many, {}, {{1098, 1}, {1000, 1}}},
        {"negative counts are not owned", Pairs({{3, -1}}), {}, {{3, -1}}},
    };
    for (const OwnedCase& c : cases) {
        // A fresh library for each case lets the change count below be exactly 1.
        Library library;
        EXPECT_EQ(library.SetOwnProps(&c.record), 1) << c.name;
        if (c.record.propCount > 99)
            EXPECT_EQ(library.GetOwnedProps().size(), 99u) << c.name;
        else
            EXPECT_EQ(library.GetOwnedProps(), c.owned) << c.name;
        for (const auto& [id, count] : c.counts)
            EXPECT_EQ(library.GetPropCount(id), count) << c.name << " " << id;
        EXPECT_EQ(library.changes, 1) << c.name;
    }
}

TEST(PropsLibrary, each_set_tells_the_owner_once_with_the_record_as_set)
{
    Library library;
    const PropsData first = Pairs({{7, 3}});
    const PropsData second = Pairs({{8, 1}});
    library.SetOwnProps(&first);
    library.SetOwnProps(&second);
    EXPECT_EQ(library.changes, 2);
    ASSERT_NE(library.last, nullptr);
    EXPECT_EQ(library.last->propIds[0], 8);
    EXPECT_EQ(library.GetOwnProps().propIds[0], 8);
}

TEST(PropsLibrary, own_props_from_the_user_store_copy_every_field_with_result_0)
{
    Library library;
    // A user without a record gives a null pointer here. The call answers 0 and the owner hears
    // nothing.
    EXPECT_EQ(library.SetOwnPropsFromUser(nullptr), 0);
    EXPECT_EQ(library.changes, 0);

    UserPropsTable table;
    PropsData d = HandBuiltPropsData();
    // A result other than 0 in the source makes the check below meaningful: the own props must
    // come out with 0 whatever the update carried.
    d.result = 5;
    table.Update(7, 1001, d);
    EXPECT_EQ(library.SetOwnPropsFromUser(table.Find(User(1001, 7))), 1);
    EXPECT_EQ(library.changes, 1);
    const PropsData& own = library.GetOwnProps();
    EXPECT_EQ(own.result, 0);
    EXPECT_EQ(own.money, d.money);
    EXPECT_EQ(own.value1, d.value1);
    EXPECT_EQ(own.value2, d.value2);
    EXPECT_EQ(own.valueCount, d.valueCount);
    // Indexes 9 and 98 are the last slots and lie beyond the counts in use, so they show that the
    // arrays are copied to their ends.
    EXPECT_EQ(own.values[9], d.values[9]);
    EXPECT_EQ(own.propCount, d.propCount);
    EXPECT_EQ(own.propIds[98], d.propIds[98]);
    EXPECT_EQ(own.propCounts[98], d.propCounts[98]);
    EXPECT_EQ(own.timedCount, d.timedCount);
    EXPECT_EQ(own.timedFirst[9], d.timedFirst[9]);
    EXPECT_EQ(own.timedSecond[9], d.timedSecond[9]);
    // Four props although 99 slots are filled, because propCount is 4. Their counts, 300 to 303,
    // are above zero, so each of them is owned.
    EXPECT_EQ(library.GetOwnedProps(), (std::vector<int>{200, 201, 202, 203}));
}
