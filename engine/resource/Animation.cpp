// Animation data: frames and their container.
#include "engine/resource/Animation.h"

#include <cstring>
#include <new>

#include "engine/core/Log.h"

namespace {

// Keeps an animation's frames in order and answers queries on them by index or keyword. Each frame
// belongs to the container through a unique_ptr, and callers get plain pointers that end with
// DeleteFrame, ClearFrames or the animation itself. The box set on the animation takes precedence
// over a frame's own size. Frame texts go through StoreText, which measures first and copies only
// what fits whole: 63 characters and the terminator fill the 64-byte field, 64 characters are
// refused.
int StoreText(char (&field)[IAnimationFrame::kMaxText + 1], const char* text) {
    if (!text)
        text = "";
    const std::size_t length = std::strlen(text);
    if (length > IAnimationFrame::kMaxText)
        return 0;
    std::memcpy(field, text, length + 1);
    return 1;
}

}  // namespace

int AnimationFrame::SetKeyword(const char* text) { return StoreText(m_keyword, text); }

int AnimationFrame::SetTextureName(const char* text) { return StoreText(m_textureName, text); }

int AnimationFrame::SetEffectName(const char* text) { return StoreText(m_effectName, text); }

std::uint8_t AnimationFrame::SetAlpha(std::uint8_t alpha) {
    const std::uint8_t old = m_alpha;
    m_alpha = alpha;
    return old;
}

int Animation::SetWidth(int width) {
    const int old = m_width;
    // A negative width becomes 0, the value that makes GetFrameWidth fall back to the frame's own
    // width.
    m_width = width < 0 ? 0 : width;
    return old;
}

int Animation::SetHeight(int height) {
    const int old = m_height;
    m_height = height < 0 ? 0 : height;
    return old;
}

int Animation::SetClip(int flag) {
    const int old = m_clip;
    m_clip = flag != 0;
    return old;
}

int Animation::GetDeclaredFrameCount() const {
    return m_declaredCount != 0 ? m_declaredCount : GetFrameCount();
}

IAnimationFrame* Animation::GetFrame(int index) const {
    return HasIndex(index) ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
}

IAnimationFrame* Animation::InsertFrame(int position) {
    // Position 0 is let through by itself because HasIndex(0) fails on an empty list. With 3
    // frames, 2 inserts before the last one, while 3 is refused: appending is asked for with -1.
    if (position != 0 && position != -1 && !HasIndex(position)) {
        LogPrintf(LOG_INFO, "无法在无效位置创建动画单元帧.");
        return nullptr;
    }
    std::unique_ptr<IAnimationFrame> frame(new (std::nothrow) AnimationFrame);
    if (!frame) {
        LogPrintf(LOG_INFO, "无法在内存中创建动画单元帧数据.");
        return nullptr;
    }
    // Taken before the move, which leaves the unique_ptr empty.
    IAnimationFrame* result = frame.get();
    if (position == -1)
        m_frames.push_back(std::move(frame));
    else
        m_frames.insert(m_frames.begin() + position, std::move(frame));
    return result;
}

int Animation::DeleteFrame(int index) {
    if (!HasIndex(index)) {
        LogPrintf(LOG_INFO, "无法删除无效位置的动画单元帧.#1");
        return 0;
    }
    m_frames.erase(m_frames.begin() + index);
    return 1;
}

int Animation::ClearFrames() {
    m_frames.clear();
    return 1;
}

const char* Animation::GetFrameKeyword(int index) const {
    if (index < 0 || index >= GetDeclaredFrameCount())
        return nullptr;
    const IAnimationFrame* frame = GetFrame(index);
    return frame ? frame->GetKeyword() : nullptr;
}

int Animation::FindFrame(const char* keyword, int start) const {
    if (!keyword || start < 0)
        return -1;
    // A start past the end skips the loop and answers -1. The comparison is exact, so an empty
    // keyword finds the first frame without one.
    for (int i = start; i < GetFrameCount(); ++i) {
        if (std::strcmp(m_frames[static_cast<std::size_t>(i)]->GetKeyword(), keyword) == 0)
            return i;
    }
    return -1;
}

int Animation::CountFrames(const char* keyword, int start) const {
    if (!HasIndex(start))
        return 0;
    // A null keyword counts every frame from start on: 5 frames and start 2 give 3.
    if (!keyword)
        return GetFrameCount() - start;
    int count = 0;
    for (int i = start; i < GetFrameCount(); ++i) {
        if (std::strcmp(m_frames[static_cast<std::size_t>(i)]->GetKeyword(), keyword) == 0)
            ++count;
    }
    return count;
}

int Animation::GetFrameWidth(int index) const {
    // The index matters only when no box width is set.
    if (m_width != 0)
        return m_width;
    const IAnimationFrame* frame = GetFrame(index);
    return frame ? frame->GetWidth() : 0;
}

int Animation::GetFrameHeight(int index) const {
    if (m_height != 0)
        return m_height;
    const IAnimationFrame* frame = GetFrame(index);
    return frame ? frame->GetHeight() : 0;
}
