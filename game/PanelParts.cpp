// Shared pieces of the game's panels and dialogs.
#include "game/PanelParts.h"

#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "platform/Text.h"

// The unique_ptr keeps the control until AdoptChild takes it, so a failed load frees it on return.
// The receiver is handed to the control itself, separately from the parent it is attached to.
GUI* AttachImage(GUI* parent, const char* name, const char* resource, GUI* receiver, int x, int y)
{
    auto image = std::make_unique<GUI>();
    if (!image->FromAnimation(name, resource, 0, 0, receiver, 0)) return nullptr;
    return AdoptChild(parent, std::move(image), x, y);
}

uiButton* AttachButton(GUI* parent, const char* name, const char* resource, GUI* receiver, int x, int y)
{
    auto button = std::make_unique<uiButton>();
    if (!button->FromAnimation(name, resource, receiver)) return nullptr;
    return AdoptChild(parent, std::move(button), x, y);
}

uiTextCtrl* AttachText(GUI* parent, const char* name, int w, int h, int x, int y, unsigned colour, int font,
                       int enabled)
{
    auto text = std::make_unique<uiTextCtrl>();
    if (!text->Create(name, w, h, nullptr, 0)) return nullptr;
    uiTextCtrl* attached = AdoptChild(parent, std::move(text), x, y);
    if (!attached) return nullptr;
    attached->SetTextColor(colour);
    (void)attached->SetFont(font); // the previous handle: none yet
    attached->Enable(enabled);
    return attached;
}

std::string CutPlayerName(const char* field, std::size_t size)
{
    if (!field) return std::string();
    std::size_t length = 0;
    while (length < size && field[length]) ++length;
    // A terminated copy: stepping through it never leaves the field.
    const std::string name(field, length);
    if (length <= 12) return name;
    // Steps over whole characters until at least 12 bytes are passed. Thirteen single-byte letters
    // give the first 12 plus "...", 15 bytes in all; eleven of them followed by a double-byte
    // character move p from 11 to 13, so 13 bytes are kept.
    const char* start = name.c_str();
    const char* p = start;
    while (p - start < 12 && *p) p = plat::CharNextA(p);
    return std::string(start, static_cast<std::size_t>(p - start)) + "...";
}

int PanelsAppearAtOnce()
{
    FrameworkServices* services = nullptr;
    (void)GetFrameworkServices(&services); // services stays null without a framework
    if (!services) return 0;
    const int mode = services->GetRoomMode();
    return mode == 3 || mode == 200 ? 1 : 0;
}

OwnedFont::~OwnedFont() { Reset(0); }

void OwnedFont::Reset(int handle)
{
    // Resetting to the handle already held must not release it, because it is stored again right
    // below. Handle 0 releases the font and leaves none held, which is how the destructor uses it.
    if (m_handle && m_handle != handle) (void)ReleaseXFont(m_handle); // 0 only for a handle already gone
    m_handle = handle;
}
