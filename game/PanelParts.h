// Pieces the game's panels and dialogs share: children made and attached in
// one call, player names cut for the panels, fonts a control makes and
// frees, and the room modes that show panels at once.
#pragma once

#include <cstddef>
#include <string>

class GUI;
class uiButton;
class uiTextCtrl;

// The bytes of a name field the game's panels read: the server's and the
// game area's nicknames are 32-byte fields.
constexpr std::size_t kNameFieldBytes = 32;

// A plain control of an animation attached to parent at (x, y); null (and
// nothing left behind) when it cannot be made or attached.
GUI* AttachImage(GUI* parent, const char* name, const char* resource, GUI* receiver, int x, int y);
// A four-look button of an animation, the same way.
uiButton* AttachButton(GUI* parent, const char* name, const char* resource, GUI* receiver, int x, int y);
// A text control of w x h (0: 1) attached at (x, y) with the colour and
// the font (0: the painter's, taken once it has a painter); disabled when
// enabled is 0, so presses go to the control below. Null on failure.
uiTextCtrl* AttachText(GUI* parent, const char* name, int w, int h, int x, int y, unsigned colour, int font,
                       int enabled);

// A player's name as the panels show it: read within its field of size
// bytes (terminated or not); up to 12 bytes it stays whole, a longer one is
// cut after the character that reaches its 12th byte (12 bytes, or 13 when a
// double-byte character straddles it) and "..." follows. A lead byte that
// ends the field is one character: nothing past the field is read.
std::string CutPlayerName(const char* field, std::size_t size = kNameFieldBytes);

// 1 in the room modes where panels appear at once, without sliding or
// fading (3 and 200, as the framework's room mode says); 0 otherwise and
// without framework services.
int PanelsAppearAtOnce();

// A font the control made itself (CreateXFont); released with its owner.
class OwnedFont {
public:
    OwnedFont() = default;
    explicit OwnedFont(int handle) : m_handle(handle) {}
    ~OwnedFont();
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;

    // Takes handle, releasing the one held before.
    void Reset(int handle);
    int Get() const { return m_handle; }

private:
    int m_handle = 0;
};
