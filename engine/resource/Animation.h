// Animation data: an animation resource is a box, a clip flag and an ordered
// list of frames, each naming a texture resource, a source rectangle in it,
// a draw offset, a delay, a blend method, an alpha, an optional keyword and
// an optional sound effect. The script reader builds them, the resource
// manager owns them, and binding one to a control turns its frames into
// PlayerFrame records (engine/resource/PlayerFrame.h).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

// One frame of an animation resource. Numeric setters answer the old value.
// Text setters answer 1 when the text was stored and 0 when it was longer
// than kMaxText characters, in which case the old text stays: a cut name
// could name some other resource.
class IAnimationFrame {
public:
    static constexpr int kMaxText = 63;

    virtual ~IAnimationFrame() = default;

    virtual int SetKeyword(const char* text) = 0;  // null sets the empty text
    virtual const char* GetKeyword() const = 0;
    virtual int HasKeyword() const = 0;
    virtual int SetDelay(int ticks) = 0;
    virtual int GetDelay() const = 0;
    virtual int SetMethod(int method) = 0;
    virtual int GetMethod() const = 0;
    virtual int SetOffsetX(int x) = 0;
    virtual int GetOffsetX() const = 0;
    virtual int SetOffsetY(int y) = 0;
    virtual int GetOffsetY() const = 0;
    virtual int SetTextureName(const char* text) = 0;  // null sets the empty text
    virtual const char* GetTextureName() const = 0;
    virtual int HasTextureName() const = 0;
    virtual int SetX(int x) = 0;
    virtual int GetX() const = 0;
    virtual int SetY(int y) = 0;
    virtual int GetY() const = 0;
    virtual int SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual int SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual std::uint8_t SetAlpha(std::uint8_t alpha) = 0;
    virtual std::uint8_t GetAlpha() const = 0;
    virtual int SetEffectName(const char* text) = 0;  // null sets the empty text
    virtual const char* GetEffectName() const = 0;
    virtual int HasEffectName() const = 0;
};

class AnimationFrame final : public IAnimationFrame {
public:
    int SetKeyword(const char* text) override;
    const char* GetKeyword() const override { return m_keyword; }
    int HasKeyword() const override { return m_keyword[0] != '\0'; }
    int SetDelay(int ticks) override { return Swap(m_delay, ticks); }
    int GetDelay() const override { return m_delay; }
    int SetMethod(int method) override { return Swap(m_method, method); }
    int GetMethod() const override { return m_method; }
    int SetOffsetX(int x) override { return Swap(m_offsetX, x); }
    int GetOffsetX() const override { return m_offsetX; }
    int SetOffsetY(int y) override { return Swap(m_offsetY, y); }
    int GetOffsetY() const override { return m_offsetY; }
    int SetTextureName(const char* text) override;
    const char* GetTextureName() const override { return m_textureName; }
    int HasTextureName() const override { return m_textureName[0] != '\0'; }
    int SetX(int x) override { return Swap(m_x, x); }
    int GetX() const override { return m_x; }
    int SetY(int y) override { return Swap(m_y, y); }
    int GetY() const override { return m_y; }
    int SetWidth(int width) override { return Swap(m_width, width); }
    int GetWidth() const override { return m_width; }
    int SetHeight(int height) override { return Swap(m_height, height); }
    int GetHeight() const override { return m_height; }
    std::uint8_t SetAlpha(std::uint8_t alpha) override;
    std::uint8_t GetAlpha() const override { return m_alpha; }
    int SetEffectName(const char* text) override;
    const char* GetEffectName() const override { return m_effectName; }
    int HasEffectName() const override { return m_effectName[0] != '\0'; }

private:
    static int Swap(int& field, int value) {
        const int old = field;
        field = value;
        return old;
    }

    char m_keyword[kMaxText + 1] = {};
    int m_delay = 0;   // update ticks: the frame shows for delay + 1 ticks
    int m_method = 0;  // painter blend method 1 to 4; others keep the mode
    int m_offsetX = 0;
    int m_offsetY = 0;
    char m_textureName[kMaxText + 1] = {};  // qualified texture resource name
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    std::uint8_t m_alpha = 0;  // 0 invisible, 255 opaque
    char m_effectName[kMaxText + 1] = {};  // qualified effect name; empty: none
};

// An animation resource. Positions and indexes that are negative or not
// below the frame count are refused (null, 0 or -1).
class IAnimation {
public:
    virtual ~IAnimation() = default;  // deletes every frame

    virtual int SetWidth(int width) = 0;    // -> old; negative stored as 0
    virtual int GetWidth() const = 0;
    virtual int SetHeight(int height) = 0;  // -> old; negative stored as 0
    virtual int GetHeight() const = 0;
    virtual int SetClip(int flag) = 0;      // -> old; stores 1 for non-zero
    virtual int GetClip() const = 0;
    virtual int GetDeclaredFrameCount() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual IAnimationFrame* GetFrame(int index) const = 0;
    // 0 puts the new frame in front, -1 appends it, any other position must
    // hold a frame and the new one goes before it.
    virtual IAnimationFrame* InsertFrame(int position) = 0;
    virtual int DeleteFrame(int index) = 0;
    virtual int ClearFrames() = 0;
    virtual const char* GetFrameKeyword(int index) const = 0;
    virtual int FindFrame(const char* keyword, int start) const = 0;
    virtual int CountFrames(const char* keyword, int start) const = 0;
    virtual int GetFrameWidth(int index) const = 0;
    virtual int GetFrameHeight(int index) const = 0;
};

class Animation final : public IAnimation {
public:
    int SetWidth(int width) override;
    int GetWidth() const override { return m_width; }
    int SetHeight(int height) override;
    int GetHeight() const override { return m_height; }
    int SetClip(int flag) override;
    int GetClip() const override { return m_clip; }
    int GetDeclaredFrameCount() const override;
    int GetFrameCount() const override { return static_cast<int>(m_frames.size()); }
    IAnimationFrame* GetFrame(int index) const override;
    IAnimationFrame* InsertFrame(int position) override;
    int DeleteFrame(int index) override;
    int ClearFrames() override;
    const char* GetFrameKeyword(int index) const override;
    int FindFrame(const char* keyword, int start) const override;
    int CountFrames(const char* keyword, int start) const override;
    int GetFrameWidth(int index) const override;
    int GetFrameHeight(int index) const override;

private:
    bool HasIndex(int index) const { return index >= 0 && index < GetFrameCount(); }

    int m_width = 0;   // 0: not set, each frame's own size counts
    int m_height = 0;
    int m_clip = 0;
    int m_declaredCount = 0;  // nothing in this system declares one
    std::deque<std::unique_ptr<IAnimationFrame>> m_frames;
};
