// The particle emitter: up to 500 particles that share one texture region,
// moved by gravity, radial and tangential acceleration, fading from a start
// to an end colour over each particle's life, drawn through the painter as
// tinted images with each particle's area reported dirty. The painter makes
// emitters; their owner moves, fires, updates and draws them once a frame on
// the frame loop's thread.
#pragma once

#include <cstdint>

#include "engine/render/Texture.h"

class Painter;

// The caller's parameter block (104 bytes), copied into the emitter.
struct ParticleParams {
    int32_t reserved;
    int32_t emission; // particles per second
    float lifetime;   // seconds; -1 endless
    float lifeMin, lifeMax;
    float direction; // radians
    float spread;    // radians
    int32_t relative; // direction measured from the emitter's own motion
    float speedMin, speedMax;
    float gravityMin, gravityMax;
    float radialMin, radialMax;
    float tangentialMin, tangentialMax;
    float startRed, startGreen, startBlue, startAlpha; // 0 to 1
    float endRed, endGreen, endBlue, endAlpha;
    float alphaVariation;  // 0 to 1
    float colourVariation; // 0 to 1
};
static_assert(sizeof(ParticleParams) == 104, "the parameter block is 104 bytes");

struct Particle {
    TextureRegion region;
    int screenX, screenY;
    float x, y;
    float vx, vy;
    float gravity, radial, tangential;
    float red, green, blue, alpha;
    float dRed, dGreen, dBlue, dAlpha; // per second
    float age, life;
};

constexpr int kMaxParticles = 500;

// 0xAARRGGBB of four channels 0 to 1; values outside are clamped.
uint32_t ColorToArgb(float red, float green, float blue, float alpha);

class ParticleEmitter {
public:
    // Made by Painter::CreateParticleEmitter: at most 104 bytes of params are
    // taken, a shorter block is zero-filled; stopped, without particles.
    ParticleEmitter(Painter* painter, const void* params, int paramsSize, const TextureRegion& region, int offsetX, int offsetY);
    virtual ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Stops emitting; with kill every live particle's area is reported dirty
    // and all are dropped. Answers how many were dropped.
    virtual int Clear(int kill);
    // moveParticles: the live particles move along; otherwise no trail is
    // interpolated from the old place when the emitter is stopped.
    virtual void MoveTo(float x, float y, int moveParticles);
    virtual void Fire();
    virtual void FireAt(float x, float y);
    virtual void Update(float dt);
    virtual void Draw();
    virtual ParticleParams* GetParams() { return &m_params; }
    virtual int GetLiveCount() { return m_nLive; }
    virtual float GetAge() { return m_fAge; }
    virtual int GetBlendMode() { return m_blend; }
    virtual int GetUserValue() { return m_nUserValue; }
    // Stored without a range check.
    virtual int SetBlendMode(int mode);
    virtual int SetUserValue(int value);

    const Particle& At(int i) const { return m_particles[i]; }
    float X() const { return m_x; }
    float Y() const { return m_y; }

private:
    void ReportDirty(const Particle& p);
    void Kill(int i);
    void Spawn();
    void PlaceOnScreen(Particle& p);

    Painter* m_pPainter;
    TextureRegion m_region;
    int m_nUserValue = 0;
    int m_offsetX, m_offsetY;
    ParticleParams m_params{};
    uint8_t m_blend = 1;
    float m_prevX = 0, m_prevY = 0, m_x = 0, m_y = 0;
    Particle m_particles[kMaxParticles];
    int m_nLive = 0;
    float m_fRemainder = 0;
    float m_fAge = -2; // -2 stopped, -1 endless, else seconds since firing
};
