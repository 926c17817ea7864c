// The particle emitter: fixed storage of 500 records, no allocation per
// particle; a dead particle is replaced by the last live one.
#include "engine/render/Particle.h"

#include <cmath>
#include <cstring>

#include "engine/core/Random.h"
#include "engine/render/Painter.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Both sentinels are negative, so the age test in Update passes them over. They are assigned and
// never reached by counting, which is why exact float comparison works.
constexpr float kStopped = -2.0f;
constexpr float kEndless = -1.0f;

uint32_t Channel(float v)
{
    // Fractions are cut off, not rounded: 0.5 gives 127.
    if (!(v > 0.0f)) return 0; // NaN too
    if (v >= 1.0f) return 255;
    return uint32_t(v * 255.0f);
}

// The bit-level inverse square root with one Newton step.
float InverseSqrt(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // For v = 0 the result is large but finite, so Update's dx * r stays 0 for a particle exactly
    // on the emitter, with no division by zero.
    bits = 0x5F3759DFu - (bits >> 1);
    float r;
    std::memcpy(&r, &bits, 4);
    return r * (1.5f - 0.4999f * v * r * r);
}

// Screen coordinates of a position, kept inside int for far-off particles.
int Truncate(float v)
{
    // The negated test also catches NaN, which lands far off the screen and is dropped by Draw.
    if (!(v > -1e9f)) return -1000000000;
    if (v > 1e9f) return 1000000000;
    return int(v);
}

} // namespace

uint32_t ColorToArgb(float red, float green, float blue, float alpha)
{
    return Channel(alpha) << 24 | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}

ParticleEmitter::ParticleEmitter(Painter* painter, const void* params, int paramsSize, const TextureRegion& region, int offsetX,
                                 int offsetY)
    : m_pPainter(painter), m_region(region), m_offsetX(offsetX), m_offsetY(offsetY)
{
    size_t n = paramsSize < 0 ? 0 : size_t(paramsSize);
    if (n > sizeof m_params) n = sizeof m_params;
    // The member initializer has already zeroed m_params, so a short block leaves its remaining
    // fields at 0.
    if (params) std::memcpy(&m_params, params, n);
    std::memset(m_particles, 0, sizeof m_particles);
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::ReportDirty(const Particle& p)
{
    plat::RECT r{p.screenX, p.screenY, p.screenX + p.region.width, p.screenY + p.region.height};
    m_pPainter->AddDirtyRect(&r, nullptr);
}

void ParticleEmitter::Kill(int i)
{
    --m_nLive;
    // Order isn't kept, and slot i now holds an unvisited particle. Loops that call this must look
    // at i again before advancing.
    if (i != m_nLive) m_particles[i] = m_particles[m_nLive];
}

void ParticleEmitter::PlaceOnScreen(Particle& p)
{
    p.screenX = Truncate(p.x) - m_offsetX;
    p.screenY = Truncate(p.y) - m_offsetY;
}

int ParticleEmitter::Clear(int kill)
{
    m_fAge = kStopped;
    if (!kill) return 0;
    int dropped = m_nLive;
    for (int i = 0; i < m_nLive; ++i) ReportDirty(m_particles[i]);
    m_nLive = 0;
    return dropped;
}

void ParticleEmitter::MoveTo(float x, float y, int moveParticles)
{
    if (moveParticles) {
        const float dx = x - m_x, dy = y - m_y;
        for (int i = 0; i < m_nLive; ++i) {
            m_particles[i].x += dx;
            m_particles[i].y += dy;
            PlaceOnScreen(m_particles[i]);
        }
        // Shifting the previous place too keeps the trail that Spawn interpolates at its old
        // length and direction.
        m_prevX += dx;
        m_prevY += dy;
    } else if (m_fAge == kStopped) {
        m_prevX = x;
        m_prevY = y;
    } else {
        m_prevX = m_x;
        m_prevY = m_y;
    }
    m_x = x;
    m_y = y;
}

void ParticleEmitter::Fire() { m_fAge = m_params.lifetime == kEndless ? kEndless : 0.0f; }

void ParticleEmitter::FireAt(float x, float y)
{
    // Stopping comes first so that MoveTo takes its stopped branch and no trail is drawn from the
    // old place. Particles already alive carry on.
    Clear(0);
    MoveTo(x, y, 0);
    Fire();
}

void ParticleEmitter::Spawn()
{
    const ParticleParams& pp = m_params;
    // The caller must have checked for a free slot. The slot may hold a dead particle's data, so
    // every field has to be set here.
    Particle& p = m_particles[m_nLive++];
    p.life = RandomFloat(pp.lifeMin, pp.lifeMax);
    p.age = 0;
    const float e = RandomFloat(0.0f, 1.0f);
    // Spreads births along the path since the last update: moving from x = 10 to 30 places them
    // between the two, give or take 2.
    p.x = m_prevX + e * (m_x - m_prevX) + RandomFloat(-2.0f, 2.0f);
    p.y = m_prevY + e * (m_y - m_prevY) + RandomFloat(-2.0f, 2.0f);
    // Direction 0 points up the screen, with the spread centred on it.
    float angle = RandomFloat(0.0f, pp.spread) + pp.direction - kPi / 2 - pp.spread / 2;
    // The added quarter turn cancels the one above, so direction 0 now points back along the path:
    // an emitter moving right throws particles left.
    if (pp.relative) angle += std::atan2(m_prevY - m_y, m_prevX - m_x) + kPi / 2;
    const float speed = RandomFloat(pp.speedMin, pp.speedMax);
    p.vx = speed * std::cos(angle);
    p.vy = speed * std::sin(angle);
    p.gravity = RandomFloat(pp.gravityMin, pp.gravityMax);
    p.radial = RandomFloat(pp.radialMin, pp.radialMax);
    p.tangential = RandomFloat(pp.tangentialMin, pp.tangentialMax);
    // Variation 0 gives exactly the start colour. From 0.2 to 1.0 with variation 0.5, the range is
    // 0.2 to 0.6.
    p.red = RandomFloat(pp.startRed, pp.startRed + (pp.endRed - pp.startRed) * pp.colourVariation);
    p.green = RandomFloat(pp.startGreen, pp.startGreen + (pp.endGreen - pp.startGreen) * pp.colourVariation);
    p.blue = RandomFloat(pp.startBlue, pp.startBlue + (pp.endBlue - pp.startBlue) * pp.colourVariation);
    p.alpha = RandomFloat(pp.startAlpha, pp.startAlpha + (pp.endAlpha - pp.startAlpha) * pp.alphaVariation);
    // A particle without life dies at its first update; it needs no fade.
    const float perSecond = p.life > 0 ? 1.0f / p.life : 0.0f;
    p.dRed = (pp.endRed - p.red) * perSecond;
    p.dGreen = (pp.endGreen - p.green) * perSecond;
    p.dBlue = (pp.endBlue - p.blue) * perSecond;
    p.dAlpha = (pp.endAlpha - p.alpha) * perSecond;
    p.region = m_region;
    PlaceOnScreen(p);
}

void ParticleEmitter::Update(float dt)
{
    if (m_fAge >= 0) {
        m_fAge += dt;
        // Expiry is tested before emission, so the call that reaches the lifetime spawns nothing.
        if (m_fAge >= m_params.lifetime) m_fAge = kStopped;
    }
    for (int i = 0; i < m_nLive;) {
        Particle& p = m_particles[i];
        // Reports the place being left, for dying particles too; Draw reports the new one.
        ReportDirty(p);
        p.age += dt;
        if (p.age >= p.life) {
            Kill(i);
            continue;
        }
        const float dx = p.x - m_x, dy = p.y - m_y;
        const float r = InverseSqrt(dx * dx + dy * dy);
        const float ux = dx * r, uy = dy * r;
        // Positive radial pushes away from the emitter; tangential acts at right angles to that.
        p.vx += dt * (p.radial * ux - p.tangential * uy);
        p.vy += dt * (p.radial * uy + p.tangential * ux) + dt * p.gravity;
        // Velocity is added whole, so it counts pixels per update, while accelerations are scaled
        // by dt.
        p.x += p.vx;
        p.y += p.vy;
        p.red += dt * p.dRed;
        p.green += dt * p.dGreen;
        p.blue += dt * p.dBlue;
        p.alpha += dt * p.dAlpha;
        PlaceOnScreen(p);
        ++i;
    }
    if (m_fAge != kStopped) {
        const float total = float(m_params.emission) * dt + m_fRemainder;
        const float whole = std::trunc(total);
        // Carries the fraction over: 10 per second at dt 0.25 gives 2.5, so 2 spawn now and 3 next
        // time.
        m_fRemainder = total - whole;
        // The cap keeps the conversion within int. Spawns that find the storage full are
        // discarded, not carried over.
        for (int n = int(whole > 1e6f ? 1e6f : whole); n > 0 && m_nLive < kMaxParticles; --n) Spawn();
    }
    m_prevX = m_x;
    m_prevY = m_y;
}

void ParticleEmitter::Draw()
{
    const int oldMode = m_pPainter->GetBlendMode();
    m_pPainter->SetBlendMode(m_blend);
    const int width = m_pPainter->GetWidth(), height = m_pPainter->GetHeight();
    for (int i = 0; i < m_nLive;) {
        Particle& p = m_particles[i];
        // Leaving the screen is final, even if the velocity would bring the particle back. No
        // report is needed here, as Update has reported the place it left.
        if (p.screenX < -p.region.width || p.screenY < -p.region.height || p.screenX > width || p.screenY > height) {
            Kill(i);
            continue;
        }
        ReportDirty(p);
        m_pPainter->DrawImage(nullptr, p.screenX, p.screenY, 0, 0, ColorToArgb(p.red, p.green, p.blue, p.alpha), 0, &p.region);
        ++i;
    }
    m_pPainter->SetBlendMode(oldMode);
}

int ParticleEmitter::SetBlendMode(int mode)
{
    int old = m_blend;
    m_blend = uint8_t(mode);
    return old;
}

int ParticleEmitter::SetUserValue(int value)
{
    int old = m_nUserValue;
    m_nUserValue = value;
    return old;
}
