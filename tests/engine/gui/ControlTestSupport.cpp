/*
 * Gives tests of the stock controls a surface to draw on, resources to show and keys to press,
 * without a real screen or keyboard. The painter copies each text, rectangle and line call into
 * lists that a test reads afterwards, and the kernel here installs such a painter as soon as it is
 * built. Textures and animations are registered by name with the process's resource manager and
 * taken out again when their owner is destroyed. Keys go through a small focused window on the
 * calling thread. Painter and resources share the handle pools, which must exist before either
 * creates a font or a texture.
 */
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include "engine/gui/TextBuffer.h"
#include "engine/render/Font.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Texture.h"
#include "engine/resource/Animation.h"
#include "engine/resource/ResourceManager.h"
#include "platform/Gdi.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace ctltest {

namespace {

void InitPools()
{
    // The initialiser of a static local runs once in a process, so the pools are not rebuilt here,
    // under handles still in use, when a second painter or Animations object is made.
    static const int once = InitHandlePools();
    (void)once;
}

} // namespace

// [painter] -----------------------------------------------------------------

ControlPainter::ControlPainter()
{
    InitPools();
    // Switched on before the font is created, so that text sizes do not depend on the fonts
    // installed on the machine.
    plat::UseBuiltInGlyphs(true);
    m_font = CreateXFont("宋体", 12, 0, 0);
}

ControlPainter::~ControlPainter()
{
    if (m_font) ReleaseXFont(m_font);
}

int ControlPainter::DrawText(const plat::RECT* clip, int x, int y, int, unsigned, uint32_t colour, uint32_t backColour,
                             const char* text, int length)
{
    // The length counts characters, not bytes: one double-byte character followed by one letter
    // has length 2 but takes 3 bytes. The text is copied because the caller's buffer may change
    // before the test looks at it; null text is recorded as empty. A null clip is recorded as four
    // zeros, and the font is the one in force at this call.
    std::string s = text ? std::string(text, static_cast<size_t>(gbk::CharsToBytes(text, length))) : std::string();
    texts.push_back(Text{clip ? *clip : plat::RECT{0, 0, 0, 0}, x, y, colour, backColour, s, GetFont()});
    return 1;
}

int ControlPainter::DrawRect(const plat::RECT*, int x, int y, int w, int h, uint32_t borderColour, uint32_t fillColour)
{
    rects.push_back(Rect{x, y, w, h, borderColour, fillColour});
    return 1;
}

int ControlPainter::DrawLine(const plat::RECT*, int x0, int y0, int x1, int y1, uint32_t colour)
{
    lines.push_back(Line{x0, y0, x1, y1, colour});
    return 1;
}

int ControlPainter::SelectFont(int fontHandle)
{
    // The answer is the raw selection, 0 when nothing was selected. Passing it back therefore
    // restores the default font, because GetFont falls back to that for 0.
    int old = m_selected;
    m_selected = fontHandle;
    return old;
}

void ControlPainter::Forget()
{
    // Only the recorded lists are emptied, including the two inherited ones (images and dirty).
    // The selected font, the clip and the blend mode stay as they are.
    texts.clear();
    rects.clear();
    lines.clear();
    images.clear();
    dirty.clear();
}

// [kernel] --------------------------------------------------------------------

ControlKernel::ControlKernel(int w, int h, guitest::KernelWindow window) : guitest::HeadlessKernel(w, h, false, window)
{
    (void)SetPainter(PainterPtr(new ControlPainter)); // there is none to replace
}

// [animations] ----------------------------------------------------------------

Animations::Animations()
{
    InitPools();
    m_texture = CreateTexture(256, 64, 0xFF336699);
    auto entry = std::make_unique<ResourceEntry>();
    entry->path = ResourceEntry::kMemoryTag;
    entry->object = static_cast<ResourceObject>(m_texture);
    // The manager is gone for good once a test of the program's shut-down
    // ran in this process (ctest runs each test in a process of its own).
    ResourceManager* manager = GetResourceManager();
    if (!manager) {
        ADD_FAILURE() << "no resource manager in this process any more";
        return;
    }
    manager->Add(RESOURCE_TEXTURE, "ctltest.strip", entry, 1);
}

Animations::~Animations()
{
    // The animations go before the strip, since their frames refer to it by name. Only names that
    // the manager accepted are in the lists, so an entry of someone else with a refused name is
    // left alone.
    for (const std::string& name : m_names) RemoveResource(RESOURCE_ANIMATION, name.c_str());
    for (const std::string& name : m_textures) RemoveResource(RESOURCE_TEXTURE, name.c_str());
    RemoveResource(RESOURCE_TEXTURE, "ctltest.strip");
}

void Animations::Add(const std::string& name, const std::vector<FrameSize>& frames)
{
    ResourceManager* manager = GetResourceManager();
    if (!manager) return;
    auto* animation = new Animation;
    int x = 0;
    for (const FrameSize& f : frames) {
        IAnimationFrame* frame = animation->InsertFrame(-1);
        frame->SetTextureName("ctltest.strip");
        frame->SetX(x);
        frame->SetWidth(f.w);
        frame->SetHeight(f.h);
        frame->SetAlpha(255);
        // The next frame starts where this one ends: widths 20 and 30 give x 0 and 20. The strip
        // is 256 x 64, and nothing here checks that the frames fit into it.
        x += f.w;
    }
    auto entry = std::make_unique<ResourceEntry>();
    entry->path = ResourceEntry::kMemoryTag;
    // An animation is stored as its pointer, while a texture entry stores the integer handle.
    entry->object = reinterpret_cast<ResourceObject>(animation);
    if (manager->Add(RESOURCE_ANIMATION, name.c_str(), entry, 1) != 1) {
        ADD_FAILURE() << "animation " << name << " refused";
        return;
    }
    m_names.push_back(name);
}

void Animations::AddTexture(const std::string& name)
{
    ResourceManager* manager = GetResourceManager();
    if (!manager) return;
    auto entry = std::make_unique<ResourceEntry>();
    entry->path = ResourceEntry::kMemoryTag;
    entry->object = static_cast<ResourceObject>(CreateTexture(20, 20, 0xFF808080));
    if (manager->Add(RESOURCE_TEXTURE, name.c_str(), entry, 1) != 1) {
        ADD_FAILURE() << "texture " << name << " refused";
        return;
    }
    m_textures.push_back(name);
}

// [keys] ----------------------------------------------------------------------

namespace {

plat::LRESULT KeyWindowProc(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l)
{
    return plat::DefWindowProcA(h, m, w, l);
}

plat::HWND KeyWindow()
{
    static const char* cls = "CtlTestKeys";
    static plat::HWND window = nullptr;
    // The window is kept for later keys, but a reset of the window system may have destroyed it in
    // between, so the stored handle is checked before it is used again.
    if (window && plat::IsWindow(window)) return window;
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &KeyWindowProc;
    wc.lpszClassName = cls;
    plat::RegisterClassExA(&wc);
    window = plat::CreateWindowExA(0, cls, "keys", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    plat::SetFocus(window);
    return window;
}

void PumpKeys()
{
    // GetKeyState follows the key messages a thread has taken from its queue, so a key event alone
    // does not change it. The loop takes every waiting message of the thread, not only those of
    // the key window.
    plat::MSG m;
    while (plat::PeekMessageA(&m, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessageA(&m);
}

} // namespace

HeldKey::HeldKey(int vk) : m_vk(vk)
{
    // The window must have the focus before the key goes down, or the key message would have no
    // window to go to.
    KeyWindow();
    plat::input::KeyDown(vk);
    PumpKeys();
}

HeldKey::~HeldKey()
{
    plat::input::KeyUp(m_vk);
    PumpKeys();
}

void ResetPlatform()
{
    plat::ResetWindowSystem();
    plat::UseRealClock();
}

} // namespace ctltest
