// The particle emitter with a fixed random seed: emission and its
// remainder, the emitter's lifetime, the particles' life, the 500 cap,
// culling at drawing, the dirty areas and the parameter block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "PainterTestSupport.h"
#include "engine/core/Random.h"
#include "engine/render/Painter.h"
#include "engine/render/Particle.h"
#include "engine/render/Texture.h"

using namespace paintertest;

namespace {

// Runs a seeded particle emitter against a painter 200 by 150 pixels in size and checks its
// counts, positions and pixels. The fixture reseeds the random generator, makes a painter and a 4
// by 4 white texture, and runs one empty scene so that later dirty areas come from the particles.
// A test fills a parameter block, creates the emitter from it, starts it with FireAt and then
// advances time with Update, which spawns, ages and moves particles. Draw works between BeginScene
// and EndScene and is also where particles outside the painter are dropped.
constexpr int kW = 200, kH = 150;

// Makes a block whose particles are predictable: equal life bounds leave nothing to chance, and
// equal start and end colours keep a particle white at any age. The tests pass a lifetime of -1
// for an emitter that runs on without an end.
ParticleParams Steady(int emission, float lifetime, float life)
{
    // The empty braces zero the fields not set below, speed and direction among them, so particles
    // stay near where they were spawned unless a test sets a speed.
    ParticleParams p{};
    p.emission = emission;
    p.lifetime = lifetime;
    p.lifeMin = p.lifeMax = life;
    p.startRed = p.startGreen = p.startBlue = p.startAlpha = 1.0f;
    p.endRed = p.endGreen = p.endBlue = p.endAlpha = 1.0f;
    return p;
}

class Emitter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitPoolsOnce(); }
    void SetUp() override
    {
        // Seeding before each test gives it the same random sequence whichever tests ran before
        // it.
        SetRandomSeed(12345);
        m_painter = CreatePainter(FakeWindow(), kW, kH);
        // A failed ASSERT leaves SetUp at once, so the calls through m_painter below are not
        // reached with a null pointer.
        ASSERT_NE(m_painter, nullptr);
        m_tex = CreateTexture(4, 4, 0xFFFFFFFF);
        m_region = TextureRegion{m_tex, 0, 0, 4, 4, 255};
        // The first frame empties the dirty rectangle.
        m_painter->BeginScene(0);
        m_painter->EndScene(1);
    }
    void TearDown() override
    {
        // The emitter goes before the painter that made it and the texture it draws. Left to the
        // member's own destructor, it would outlive both, since that runs after TearDown.
        m_emitter.reset();
        DestroyPainter(&m_painter);
        ReleaseTexture(m_tex);
    }
    // Replaces the fixture's emitter and returns a borrowed pointer, which dies at the next Make
    // or in TearDown. The size is a separate argument so that a test can announce a block shorter
    // or longer than the structure.
    ParticleEmitter* Make(const ParticleParams& p, int size = int(sizeof(ParticleParams)), int offsetX = 0, int offsetY = 0)
    {
        m_emitter.reset(m_painter->CreateParticleEmitter(&p, size, &m_region, offsetX, offsetY));
        return m_emitter.get();
    }
    plat::RECT Dirty() const
    {
        plat::RECT r;
        m_painter->GetDirtyRect(&r);
        return r;
    }

    UseFakeGlyphs m_fake;
    RecordPresents m_recorder;
    Painter* m_painter = nullptr;
    int m_tex = 0;
    TextureRegion m_region{};
    std::unique_ptr<ParticleEmitter> m_emitter;
};

TEST_F(Emitter, creation_refuses_missing_params_or_region_and_starts_stopped)
{
    ParticleParams p = Steady(10, -1, 1);
    // Each region has one thing wrong: the first has texture handle 0, the second a real texture
    // but a height of 0.
    TextureRegion noTexture{0, 0, 0, 4, 4, 255}, flat{m_tex, 0, 0, 4, 0, 255};
    EXPECT_EQ(m_painter->CreateParticleEmitter(nullptr, 104, &m_region, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&p, 0, &m_region, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&p, 104, nullptr, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&p, 104, &noTexture, 0, 0), nullptr);
    EXPECT_EQ(m_painter->CreateParticleEmitter(&p, 104, &flat, 0, 0), nullptr);
    ParticleEmitter* e = Make(p);
    ASSERT_NE(e, nullptr);
    // GetAge also tells the state: -2 is stopped, -1 is running without an end, and values from 0
    // up are the seconds run of a limited lifetime.
    EXPECT_EQ(e->GetAge(), -2.0f);
    EXPECT_EQ(e->GetLiveCount(), 0);
    EXPECT_EQ(e->GetBlendMode(), 1);
    EXPECT_EQ(e->GetUserValue(), 0);
    // The setters answer the value they replace, so this answers the initial 0 and not the 7 just
    // stored.
    EXPECT_EQ(e->SetUserValue(7), 0);
    EXPECT_EQ(e->SetBlendMode(9), 1); // stored without a check
    EXPECT_EQ(e->GetBlendMode(), 9);
    e->Update(1.0f);
    EXPECT_EQ(e->GetLiveCount(), 0); // stopped: nothing is spawned
}

TEST_F(Emitter, emission_carries_its_remainder_from_update_to_update)
{
    ParticleEmitter* e = Make(Steady(30, -1, 10));
    e->FireAt(100, 75);
    EXPECT_EQ(e->GetAge(), -1.0f);
    // 30 a second over 1/60 s is half a particle per update. The running sum 0.5, 1.0, 1.5, 2.0
    // gives 0, 1, 1, 2 whole ones; if the half were thrown away, the count would stay 0. A life of
    // 10 s keeps deaths out of the count.
    const int expect[] = {0, 1, 1, 2, 2, 3, 3, 4};
    for (int n : expect) {
        e->Update(1.0f / 60);
        EXPECT_EQ(e->GetLiveCount(), n);
    }
}

TEST_F(Emitter, lifetime_stops_spawning_and_live_particles_finish_their_life)
{
    // 8 a second over 0.25 s is exactly two particles per update. The times used here are exact in
    // binary, which is why the ages can be compared with EXPECT_EQ.
    ParticleEmitter* e = Make(Steady(8, 2.0f, 1.5f));
    e->FireAt(100, 75);
    EXPECT_EQ(e->GetAge(), 0.0f);
    for (int i = 0; i < 7; ++i) e->Update(0.25f);
    EXPECT_EQ(e->GetAge(), 1.75f);
    const int live = e->GetLiveCount();
    // Seven updates spawn 14, and the first pair reaches its 1.5 s during the seventh, which
    // leaves 12.
    EXPECT_EQ(live, 12); // two a quarter second, the first six still alive
    e->Update(0.25f);    // age reaches 2 s: nothing more is spawned
    EXPECT_EQ(e->GetAge(), -2.0f);
    // The second pair dies and no new pair replaces it, so 12 becomes 10. The four updates that
    // follow take away two each and leave 2.
    EXPECT_EQ(e->GetLiveCount(), live - 2);
    for (int i = 0; i < 4; ++i) e->Update(0.25f);
    EXPECT_EQ(e->GetLiveCount(), 2); // the last two, 1.25 s old
    e->Update(0.25f);
    EXPECT_EQ(e->GetLiveCount(), 0);
}

TEST_F(Emitter, fire_at_on_a_stopped_emitter_spawns_nothing_along_the_old_path)
{
    ParticleParams p = Steady(1000, -1, 10);
    ParticleEmitter* e = Make(p);
    // Gives the stopped emitter a position far from the firing point. If FireAt kept it as the
    // start of the path, the first particles would be strewn between (0, 0) and (150, 100).
    e->MoveTo(0, 0, 0);
    e->FireAt(150, 100);
    e->Update(0.05f);
    // 1000 a second over 0.05 s makes 50 particles.
    ASSERT_EQ(e->GetLiveCount(), 50);
    for (int i = 0; i < e->GetLiveCount(); ++i) {
        const Particle& q = e->At(i);
        EXPECT_LE(std::fabs(q.x - 150), 2.0f) << i;
        EXPECT_LE(std::fabs(q.y - 100), 2.0f) << i;
    }
    // A running emitter spreads its new particles along the way it moved.
    e->MoveTo(50, 100, 0);
    e->Update(0.05f);
    float minX = 1e9f;
    // The first 50 are still alive with their life of 10 s, so the new particles start at index
    // 50. The path runs from x 150 to x 50, so some of them must lie left of its middle at 100.
    for (int i = 50; i < e->GetLiveCount(); ++i) minX = std::fmin(minX, e->At(i).x);
    EXPECT_LT(minX, 100.0f);
}

TEST_F(Emitter, no_more_than_500_particles_live)
{
    ParticleEmitter* e = Make(Steady(100000, -1, 10));
    e->FireAt(100, 75);
    // 100000 a second over 0.01 s asks for 1000 particles, twice the cap. The second update finds
    // the emitter full and must add none.
    e->Update(0.01f);
    EXPECT_EQ(e->GetLiveCount(), kMaxParticles);
    e->Update(0.01f);
    EXPECT_EQ(e->GetLiveCount(), kMaxParticles);
}

TEST_F(Emitter, particles_beyond_the_painter_are_dropped_at_the_next_draw)
{
    ParticleParams p = Steady(10, -1, 100);
    p.speedMin = p.speedMax = 60; // straight up at first, then sideways
    ParticleEmitter* e = Make(p);
    e->FireAt(100, 75);
    e->Update(0.1f);
    ASSERT_EQ(e->GetLiveCount(), 1);
    m_painter->BeginScene(0);
    e->Draw();
    EXPECT_EQ(e->GetLiveCount(), 1);
    // Clear with 0 stops the spawning but keeps the live particle. Without it the next two updates
    // would add particles near the start point, and the count after drawing would not be 0.
    e->Clear(0);
    e->Update(0.1f); // two updates take it 120 pixels up, off the top
    e->Update(0.1f);
    e->Draw();
    EXPECT_EQ(e->GetLiveCount(), 0);
    m_painter->EndScene(0);

    // Past the right edge.
    ParticleParams side = Steady(10, -1, 100);
    side.direction = 3.14159265f / 2; // to the right
    side.speedMin = side.speedMax = 150;
    e = Make(side);
    e->FireAt(100, 75);
    e->Update(0.1f);
    e->Clear(0);
    e->Update(0.1f);
    // Update moves the particle past the right edge but does not drop it; the count falls when
    // Draw runs.
    ASSERT_EQ(e->GetLiveCount(), 1);
    EXPECT_GT(e->At(0).screenX, kW);
    m_painter->BeginScene(0);
    e->Draw();
    m_painter->EndScene(0);
    EXPECT_EQ(e->GetLiveCount(), 0);
}

TEST_F(Emitter, clear_with_kill_drops_every_particle_and_reports_their_areas)
{
    ParticleEmitter* e = Make(Steady(120, -1, 10), int(sizeof(ParticleParams)), 10, 20);
    e->FireAt(100, 75);
    e->Update(0.1f);
    ASSERT_EQ(e->GetLiveCount(), 12);
    plat::RECT before = Dirty();
    EXPECT_TRUE(plat::IsRectEmpty(&before));
    // The screen position is the particle's position, cut to a whole number, less the emitter's
    // offset of 10 and 20.
    EXPECT_EQ(e->At(0).screenX, int(e->At(0).x) - 10);
    EXPECT_EQ(e->At(0).screenY, int(e->At(0).y) - 20);
    // UnionRect ignores an empty rectangle, so the first particle's 4 by 4 area replaces this one
    // instead of being stretched to the origin.
    plat::RECT areas{0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        const Particle& q = e->At(i);
        plat::RECT r{q.screenX, q.screenY, q.screenX + 4, q.screenY + 4};
        plat::UnionRect(&areas, &areas, &r);
    }
    // Clear with 1 answers how many particles it dropped, and a second call finds none. Their
    // joined areas become the dirty rectangle, so the places they covered get repainted.
    EXPECT_EQ(e->Clear(1), 12);
    EXPECT_EQ(e->GetLiveCount(), 0);
    EXPECT_EQ(e->GetAge(), -2.0f);
    EXPECT_EQ(Dirty(), areas);
    EXPECT_EQ(e->Clear(1), 0);
}

TEST_F(Emitter, draw_queues_tinted_images_in_the_emitters_blend_mode)
{
    ParticleParams p = Steady(10, -1, 100);
    p.startRed = 1.0f;
    p.startGreen = p.startBlue = 0.0f;
    p.endRed = 1.0f;
    p.endGreen = p.endBlue = 0.0f;
    ParticleEmitter* e = Make(p);
    e->FireAt(50, 50);
    e->Update(0.1f);
    ASSERT_EQ(e->GetLiveCount(), 1);
    e->SetBlendMode(BLEND_ADD);
    m_painter->BeginScene(0);
    m_painter->Clear(0xFF000080);
    e->Draw();
    EXPECT_EQ(m_painter->GetBlendMode(), BLEND_ALPHA); // restored
    m_painter->EndScene(1);
    const Particle& q = e->At(0);
    Image32& back = *m_painter->BackBuffer()->GetImage();
    // 255 x 255 is 65025, and shifted right by 8 it is 254, hence FE rather than FF in the red
    // channel. The navy's blue of 80 is unchanged because the tint has no blue.
    EXPECT_EQ(Pixel(back, q.screenX + 1, q.screenY + 1), 0xFFFE0080u); // red (255 x 255 >> 8) added over the navy
    // The image covers screenX to screenX + 3, so this pixel is the first one to its right and
    // must still show the background.
    EXPECT_EQ(Pixel(back, q.screenX + 4, q.screenY + 1), 0xFF000080u);
}

TEST_F(Emitter, a_short_parameter_block_is_zero_filled_and_a_long_one_is_cut)
{
    alignas(ParticleParams) unsigned char block[200];
    std::memset(block, 0x41, sizeof block);
    // Eight bytes are announced although the buffer holds more. The emission comes from them as
    // four bytes of 0x41, while the lifetime lies beyond them and must read 0 rather than the
    // filler.
    ParticleEmitter* e = Make(*reinterpret_cast<const ParticleParams*>(block), 8);
    ASSERT_NE(e, nullptr);
    const ParticleParams& got = *e->GetParams();
    EXPECT_EQ(got.emission, 0x41414141);
    EXPECT_EQ(got.lifetime, 0.0f);
    EXPECT_EQ(got.colourVariation, 0.0f);
    e = Make(*reinterpret_cast<const ParticleParams*>(block), 200);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::memcmp(e->GetParams(), block, sizeof(ParticleParams)), 0);
}

TEST(ParticleColour, channels_pack_into_argb_clamped_to_their_byte)
{
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, 0.25 gives 63.75
    // and so 3F. Values above 1 become FF, negative ones 00, and a NaN also becomes 00.
    struct Case {
        float r, g, b, a;
        uint32_t argb;
    } cases[] = {
        {1, 0, 0, 1, 0xFFFF0000},
        {0.5f, 0.25f, 0, 1, 0xFF7F3F00},
        {2.0f, -1.0f, 0, 0.5f, 0x7FFF0000},
        {NAN, 0, 1.5f, -0.1f, 0x000000FF},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToArgb(c.r, c.g, c.b, c.a), c.argb) << c.r << " " << c.a;
}

TEST_F(Emitter, move_with_particles_shifts_them_along)
{
    ParticleEmitter* e = Make(Steady(10, -1, 100));
    e->FireAt(100, 75);
    e->Update(0.1f);
    ASSERT_EQ(e->GetLiveCount(), 1);
    const float x = e->At(0).x, y = e->At(0).y;
    // With a last argument of 1 the live particles take the emitter's own step: 110 - 100 is 10 to
    // the right, 70 - 75 is 5 up.
    e->MoveTo(110, 70, 1);
    EXPECT_FLOAT_EQ(e->At(0).x, x + 10);
    EXPECT_FLOAT_EQ(e->At(0).y, y - 5);
    EXPECT_EQ(e->X(), 110.0f);
}

} // namespace
