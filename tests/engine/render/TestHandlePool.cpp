// Handle pools and the texture functions over POOL_TEXTURE.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "engine/render/Texture.h"

namespace {

// Tests pass only the addresses of these ints, so distinct indexes stand for distinct non-null
// objects and the values are never read.
int g_objects[70000];

void* Obj(int i) { return &g_objects[i]; }

TEST(HandlePool, init_accepts_256_to_65536_once)
{
    // The accepted range is tried at both ends and one step past them: 255 and 65537 fail, 256 and
    // 65536 pass. 1000 shows that a capacity need not be a power of two.
    struct Case {
        int capacity, ok;
    } cases[] = {{255, 0}, {65537, 0}, {0, 0}, {-1, 0}, {256, 1}, {65536, 1}, {1000, 1}};
    for (auto c : cases) {
        HandlePool pool;
        EXPECT_EQ(pool.Init(c.capacity), c.ok) << c.capacity;
        if (c.ok) {
            EXPECT_EQ(pool.Init(c.capacity), 0) << "second Init of " << c.capacity;
            EXPECT_EQ(pool.Capacity(), c.capacity);
        }
    }
}

TEST(HandlePool, hands_out_1_then_2_and_reuses_a_released_handle_first)
{
    HandlePool pool;
    ASSERT_EQ(pool.Init(256), 1);
    EXPECT_EQ(pool.Add(Obj(1)), 1);
    EXPECT_EQ(pool.Add(Obj(2)), 2);
    EXPECT_EQ(pool.Add(Obj(3)), 3);
    // Handle 1 is freed while 2 and 3 stay live, so the next Add has a choice between the hole and
    // the fresh handle 4, and must take the hole.
    EXPECT_EQ(pool.Remove(1), 1);
    EXPECT_EQ(pool.Get(1), nullptr);
    EXPECT_EQ(pool.Add(Obj(4)), 1);
    EXPECT_EQ(pool.Add(Obj(5)), 4); // the hint walks on past the full slots
    EXPECT_EQ(pool.Get(4), Obj(5));
    EXPECT_EQ(pool.Count(), 4);
}

TEST(HandlePool, capacity_256_holds_255_objects)
{
    HandlePool pool;
    ASSERT_EQ(pool.Init(256), 1);
    // Slot 0 is never handed out, so 256 slots give the handles 1 to 255 and the next Add fails
    // with -1.
    for (int i = 1; i <= 255; ++i) ASSERT_EQ(pool.Add(Obj(i)), i);
    EXPECT_EQ(pool.Add(Obj(256)), -1);
    EXPECT_EQ(pool.Remove(100), 1);
    EXPECT_EQ(pool.Add(Obj(300)), 100);
    EXPECT_EQ(pool.Add(Obj(301)), -1);
}

TEST(HandlePool, add_wraps_from_the_last_slot_to_1)
{
    HandlePool pool;
    ASSERT_EQ(pool.Init(256), 1);
    for (int i = 1; i <= 255; ++i) ASSERT_EQ(pool.Add(Obj(i)), i);
    EXPECT_EQ(pool.Remove(3), 1);
    // The order of the two removals matters. 250 is freed last and is taken first; the search then
    // finds 251 to 255 full, wraps past slot 0 and reaches 3.
    EXPECT_EQ(pool.Remove(250), 1);
    EXPECT_EQ(pool.Add(Obj(1000)), 250);
    EXPECT_EQ(pool.Add(Obj(1001)), 3);
}

TEST(HandlePool, refuses_null_objects_and_bad_handles)
{
    HandlePool pool;
    EXPECT_EQ(pool.Add(Obj(1)), -1); // not initialised
    EXPECT_EQ(pool.Get(1), nullptr);
    ASSERT_EQ(pool.Init(256), 1);
    EXPECT_EQ(pool.Add(nullptr), -1);
    int h = pool.Add(Obj(1));
    // 0 is the slot that is never handed out, 256 is one past the last index, and 2 is in range
    // but empty because the single Add above took handle 1.
    for (int bad : {0, -1, -65536, 256, 1000, 2}) {
        EXPECT_EQ(pool.Remove(bad), 0) << bad;
        EXPECT_EQ(pool.Get(bad), nullptr) << bad;
    }
    EXPECT_EQ(pool.Flag(-1), nullptr);
    EXPECT_EQ(pool.Flag(256), nullptr);
    EXPECT_EQ(pool.Remove(h), 1);
    EXPECT_EQ(pool.Remove(h), 0);
}

TEST(HandlePool, flag_bytes_clear_when_a_slot_is_filled_or_emptied)
{
    HandlePool pool;
    ASSERT_EQ(pool.Init(256), 1);
    int h = pool.Add(Obj(1));
    *pool.Flag(h) |= 1;
    EXPECT_EQ(pool.Remove(h), 1);
    // Flag depends on the range of the handle and not on whether the slot is filled, so it can be
    // read after Remove. Setting the byte again while the slot is empty separates the clearing
    // done by Add from that done by Remove.
    EXPECT_EQ(*pool.Flag(h), 0);
    *pool.Flag(h) = 1;
    EXPECT_EQ(pool.Add(Obj(2)), h);
    EXPECT_EQ(*pool.Flag(h), 0);
}

TEST(HandlePool, threads_adding_and_removing_never_share_a_handle)
{
    HandlePool pool;
    // A thread holds at most 51 handles at a time, so six of them need no more than 306 of the
    // 4095 usable slots and the pool does not run full.
    ASSERT_EQ(pool.Init(4096), 1);
    constexpr int kThreads = 6, kRounds = 3000;
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    // Indexed by handle, so it needs as many entries as the pool has slots. Being static it starts
    // at zero, which means that nobody holds the handle.
    static int owners[4096];
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            std::vector<int> mine;
            for (int r = 0; r < kRounds; ++r) {
                int h = pool.Add(Obj(t + 1));
                if (h > 0) {
                    // The exchange marks the handle and reads the old mark in one step. A nonzero
                    // old mark means that another holder has not given the handle up, which counts
                    // as a clash.
                    if (__atomic_exchange_n(&owners[h], t + 1, __ATOMIC_SEQ_CST) != 0) ++clashes;
                    mine.push_back(h);
                }
                if (mine.size() > 50 || (r % 3 == 0 && !mine.empty())) {
                    int g = mine.back();
                    mine.pop_back();
                    // The mark has to go before Remove. Once the slot is free another thread may
                    // get the same handle at once, and would find the stale mark or have its own
                    // mark wiped.
                    __atomic_store_n(&owners[g], 0, __ATOMIC_SEQ_CST);
                    if (pool.Remove(g) != 1) ++clashes;
                }
            }
            // Handles still held after the last round go back too, so that Count can be checked
            // against 0.
            for (int g : mine) {
                __atomic_store_n(&owners[g], 0, __ATOMIC_SEQ_CST);
                pool.Remove(g);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_EQ(pool.Count(), 0);
}

class Textures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static local makes the call run once per process, even if the suite is set up again,
        // because a second InitHandlePools answers 0.
        static int once = InitHandlePools();
        (void)once;
    }
};

TEST_F(Textures, pools_have_their_capacities)
{
    EXPECT_EQ(GetHandlePool(POOL_TEXTURE).Capacity(), 65536);
    EXPECT_EQ(GetHandlePool(POOL_SCENE).Capacity(), 256);
    EXPECT_EQ(GetHandlePool(POOL_XFONT).Capacity(), 256);
    EXPECT_EQ(GetHandlePool(POOL_SURFACE).Capacity(), 256);
    EXPECT_EQ(InitHandlePools(), 0); // built once per process
}

TEST_F(Textures, font_pool_holds_255_fonts)
{
    HandlePool& fonts = GetHandlePool(POOL_XFONT);
    std::vector<int> added;
    // 300 tries are more than the pool can take, so the loop has to end on a refusal. The pool is
    // shared by the whole process, which is why the added handles are removed at the end.
    for (int i = 0; i < 300; ++i) {
        int h = fonts.Add(Obj(i + 1));
        if (h < 0) break;
        ASSERT_GE(h, 1);
        ASSERT_LE(h, 255);
        added.push_back(h);
    }
    EXPECT_EQ(fonts.Count(), 255);
    EXPECT_EQ(fonts.Add(Obj(999)), -1);
    for (int h : added) EXPECT_EQ(fonts.Remove(h), 1);
}

TEST_F(Textures, released_handle_is_handed_out_again)
{
    int a = CreateTexture(4, 4, 0xFF112233);
    ASSERT_GT(a, 0);
    int b = CreateTexture(4, 4, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(ReleaseTexture(a), 1);
    EXPECT_EQ(GetTextureBits(a), nullptr);
    int c = CreateTexture(2, 2, 0);
    // The most recently freed handle comes back even though the new texture has another size.
    EXPECT_EQ(c, a);
    EXPECT_EQ(ReleaseTexture(b), 1);
    EXPECT_EQ(ReleaseTexture(c), 1);
}

TEST_F(Textures, width_is_exact_or_the_row_pitch)
{
    int h = CreateTexture(10, 3, 0x80FFFFFF);
    ASSERT_GT(h, 0);
    // Width 10 is raised to 12 and four more are added, giving 16. A second argument of 0 asks for
    // this pitch, 1 for the exact width.
    EXPECT_EQ(GetTextureWidth(h, 0), 16);
    EXPECT_EQ(GetTextureWidth(h, 1), 10);
    EXPECT_EQ(GetTextureHeight(h), 3);
    uint32_t* bits = GetTextureBits(h);
    ASSERT_NE(bits, nullptr);
    // Rows are a pitch apart, so the last visible pixel, column 9 of row 2, is at index 41 and not
    // at 29.
    EXPECT_EQ(bits[16 * 2 + 9], 0x80FFFFFFu);
    EXPECT_EQ(ReleaseTexture(h), 1);
}

TEST_F(Textures, bad_handles_answer_zero_everywhere)
{
    int live = CreateTexture(2, 2, 0);
    int released = CreateTexture(2, 2, 0);
    ReleaseTexture(released);
    // The released handle is in range but its slot is empty; no texture is created after it that
    // could take the slot over.
    for (int bad : {0, -1, -2, 65536, 70000, released}) {
        EXPECT_EQ(ReleaseTexture(bad), 0) << bad;
        EXPECT_EQ(GetTextureWidth(bad, 1), 0) << bad;
        EXPECT_EQ(GetTextureHeight(bad), 0) << bad;
        EXPECT_EQ(GetTextureBits(bad), nullptr) << bad;
        EXPECT_EQ(FillTexture(bad, 0, 0, 1, 1, 0), 0) << bad;
        EXPECT_EQ(SetTextureColorKey(bad, 0, 0, 1, 1, 0, 32, nullptr, 0), 0) << bad;
        // Both ends of a copy are checked, so the bad handle is tried once as destination and once
        // as source.
        EXPECT_EQ(CopyTexture(bad, 0, 0, live, 0, 0, 1, 1), 0) << bad;
        EXPECT_EQ(CopyTexture(live, 0, 0, bad, 0, 0, 1, 1), 0) << bad;
    }
    EXPECT_EQ(GetSurface(0), nullptr);
    EXPECT_EQ(GetSurface(-1), nullptr);
    EXPECT_EQ(GetSurface(256), nullptr);
    EXPECT_EQ(ReleaseTexture(live), 1);
}

TEST_F(Textures, create_refuses_empty_and_huge_sizes)
{
    // Failure is 0 here, unlike the -1 of HandlePool::Add. 100000 x 100000 is ten billion pixels,
    // more than 32 bits can count.
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-3, 4}, {100000, 100000}}) EXPECT_EQ(CreateTexture(w, h, 0), 0) << w << "x" << h;
}

TEST_F(Textures, fill_copy_and_color_key_work_on_the_image)
{
    int a = CreateTexture(4, 4, 0xFF000000);
    int b = CreateTexture(4, 4, 0xFFFF00FF);
    EXPECT_EQ(FillTexture(a, 1, 1, 2, 2, 0xFF00FF00), 1);
    EXPECT_EQ(GetTextureImage(a)->Row(1)[1], 0xFF00FF00u);
    EXPECT_EQ(CopyTexture(a, 0, 0, b, 0, 0, 1, 1), 1);
    EXPECT_EQ(GetTextureImage(a)->Row(0)[0], 0xFFFF00FFu);
    // The key is given without alpha and still hits the opaque pixel copied in above. That pixel
    // keeps its colour and drops to alpha 0, while the green one stays opaque.
    EXPECT_EQ(SetTextureColorKey(a, 0, 0, 4, 4, 0xFF00FF, 32, nullptr, 0), 1);
    EXPECT_EQ(GetTextureImage(a)->Row(0)[0], 0x00FF00FFu);
    EXPECT_EQ(GetTextureImage(a)->Row(1)[1], 0xFF00FF00u);
    ReleaseTexture(a);
    ReleaseTexture(b);
}

TEST_F(Textures, a_full_texture_pool_refuses_and_frees_the_image)
{
    std::vector<int> made;
    for (;;) {
        int h = CreateTexture(1, 1, 0);
        if (h == 0) break;
        made.push_back(h);
        // Stops the loop if creation never refuses.
        ASSERT_LT(made.size(), 70000u);
    }
    // 65536 slots less slot 0. The count is exact only because the other tests release every
    // texture they make.
    EXPECT_EQ(GetHandlePool(POOL_TEXTURE).Count(), 65535);
    static const uint8_t kTga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28, 1, 2, 3, 4};
    // Loading needs a handle as well, so it has to answer 0 while the pool is full.
    EXPECT_EQ(LoadTexture(kTga, sizeof kTga), 0);
    for (int h : made) ASSERT_EQ(ReleaseTexture(h), 1);
}

} // namespace
