// The edit control. Sections: state; text operations; caret and scrolling;
// clipboard; mouse, focus and keys; drawing.
#include "engine/gui/uiEditCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/gui/GuiKernelBase.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/Ime.h"
#include "engine/gui/TextBuffer.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"
#include "platform/Threads.h"
#include "platform/Window.h"

// [state] ---------------------------------------------------------------------

struct uiEditCtrl::Data {
    // Filled by InsertText on its way into text; it holds one insertion at a time.
    TextBuffer scratch; // the text being inserted, cleaned
    TextBuffer text;
    // 0 until EnsureFont gets a default font from the painter; the width helpers measure with it.
    int font = 0;
    // Written only while the caret line is drawn; OnImeMessage places the composition window by
    // it.
    int caretX = 0;
    // A character index from 0 to text.Count(), not a byte offset: behind one double-byte
    // character it is 1, though two bytes precede it.
    int caret = 0;
    // The other end of the selection, on either side of the caret; equal to caret means no
    // selection.
    int anchor = 0;
    // Index of the first character drawn. Text coordinates become control coordinates by
    // subtracting WidthBefore(scroll).
    int scroll = 0;
    int changed = 0;
    int readOnly = 0;
    int focused = 0;
    // The current half of the blink, toggled by Draw rather than by a timer.
    int caretShown = 0;
    // Tick count at which Draw toggles caretShown next.
    plat::DWORD nextBlink = 0;
    uint32_t caretColour = 0xFF000000;
    uint32_t textColour = 0xFF000000;
    uint32_t selectedTextColour = 0xFFFFFFFF;
    uint32_t selectionColour = 0xFF0A246A;
};

namespace {

constexpr plat::DWORD kBlinkMs = 500;

bool KeyHeld(int vk)
{
    // The high bit says the key is down; the low bit is the toggle state and must not count as
    // held.
    return (plat::GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

KV_DEFINE_RUNTIME_CLASS(uiEditCtrl, GUI);

uiEditCtrl::uiEditCtrl() = default;
uiEditCtrl::~uiEditCtrl() = default;


// The flag is tested where user input arrives: OnKey, OnChar and TypeCode. InsertText, SetText,
// DeleteSelection, Copy and Paste do not look at it, so an owner can still change a read-only
// control through them.
int uiEditCtrl::SetReadOnly(int on)
{
    int old = D()->readOnly;
    D()->readOnly = on;
    Invalidate(nullptr, 0);
    return old;
}

uint32_t uiEditCtrl::SetCaretColor(uint32_t argb)
{
    uint32_t old = D()->caretColour;
    D()->caretColour = argb;
    Invalidate(nullptr, 0);
    return old;
}

uint32_t uiEditCtrl::SetTextColor(uint32_t argb)
{
    uint32_t old = D()->textColour;
    D()->textColour = argb;
    Invalidate(nullptr, 0);
    return old;
}

const char* uiEditCtrl::GetText() const { return D()->text.Text(); }
int uiEditCtrl::GetLength() const { return D()->text.Count(); }
int uiEditCtrl::GetCaret() const { return D()->caret; }
int uiEditCtrl::GetAnchor() const { return D()->anchor; }
int uiEditCtrl::GetScroll() const { return D()->scroll; }
int uiEditCtrl::IsChanged() const { return D()->changed; }
int uiEditCtrl::IsReadOnly() const { return D()->readOnly; }
int uiEditCtrl::IsFocused() const { return D()->focused; }
int uiEditCtrl::IsCaretShown() const { return D()->caretShown; }
int uiEditCtrl::GetFont() const { return D()->font; }
int uiEditCtrl::GetCaretX() const { return D()->caretX; }

// [text operations] -------------------------------------------------------

int uiEditCtrl::GetSelectedText(char* dst, int size) const
{
    const Data* d = D();
    // Caret and anchor may stand in either order, so the range is sorted first.
    const int start = std::min(d->caret, d->anchor);
    const int end = std::max(d->caret, d->anchor);
    if (dst && size > 0) dst[0] = 0;
    if (start == end) return 0;
    const char* from = d->text.CharPointer(start);
    // The pointers give the length in bytes while the answer is in characters: one selected
    // double-byte character copies two bytes and answers 1.
    const int bytes = static_cast<int>(d->text.CharPointer(end) - from);
    if (dst && size > 0) {
        const int n = std::min(bytes, size - 1);
        std::memcpy(dst, from, static_cast<size_t>(n));
        dst[n] = 0;
    }
    return end - start;
}

void uiEditCtrl::ClearText()
{
    Data* d = D();
    d->text.Clear();
    // Set even when the text was already empty.
    d->changed = 1;
    d->scroll = 0;
    d->caret = 0;
    d->anchor = 0;
    Invalidate(nullptr, 0);
}

// Works in two passes: the text is cleaned into scratch, then inserted at the caret. An existing
// selection is not removed; ReplaceSelection does that first.
int uiEditCtrl::InsertText(const char* text, int charCount, int select)
{
    if (!text || !*text) return 0;
    Data* d = D();
    // A single line: line breaks are dropped, double-byte characters kept
    // whole (a trail byte may look like a line break).
    std::string clean;
    const char* p = text;
    // The limit counts source characters, dropped line breaks included: "a\nbc" with charCount 3
    // reads a, the break and b, and inserts two characters.
    for (int i = 0; *p && (charCount <= 0 || i < charCount); ++i) {
        const int size = gbk::CharSize(p);
        if (!(size == 1 && (*p == '\r' || *p == '\n'))) clean.append(p, static_cast<size_t>(size));
        p += size;
    }
    d->scratch.Clear();
    d->scratch.Insert(0, clean.c_str(), 0);
    // The count that really went in drives the caret below. It is 0 when only line breaks were
    // given or the buffer could not grow, and then caret, anchor and changed stay as they were.
    const int n = d->text.Insert(d->caret, d->scratch.Text(), 0);
    if (n > 0) {
        d->changed = 1;
        const int old = d->caret;
        // Must follow the insertion, since SetCaret refuses an index past the count. With the
        // caret at 3 and four characters inserted it moves to 7; the anchor then goes to 3 with
        // select, else to 7.
        SetCaret(old + n, 0);
        d->anchor = select ? old : d->caret;
    }
    return n;
}

int uiEditCtrl::SetText(const char* text, int charCount, int select)
{
    // Runs before the text is looked at, so a null or empty text still leaves the control empty.
    ClearText();
    return InsertText(text, charCount, select);
}

int uiEditCtrl::ReplaceSelection(const char* text, int charCount, int select)
{
    // Tested before the deletion: without a replacement the selection stays.
    if (!text || !*text) return 0;
    // Leaves the caret at the start of the removed range, which is where InsertText puts the new
    // text.
    DeleteSelection();
    return InsertText(text, charCount, select);
}

int uiEditCtrl::DeleteSelection()
{
    Data* d = D();
    const int start = std::min(d->caret, d->anchor);
    const int end = std::max(d->caret, d->anchor);
    // The caret goes to the start before anything is removed, so it never points past the
    // shrinking text, and a view scrolled beyond the start is brought back.
    SetCaret(start, 0);
    d->anchor = start;
    int deleted = 0;
    // Each removal moves the following characters down by one, so the index stays the same: caret
    // 5 and anchor 2 give three deletions at index 2.
    for (int i = start; i < end; ++i) deleted += d->text.DeleteChar(start);
    if (deleted > 0) d->changed = 1;
    return end - start;
}

// [caret and scrolling] -----------------------------------------------------

void uiEditCtrl::EnsureFont()
{
    Data* d = D();
    // Also ends the recursion: SetCaret below calls this method again, and by then the font is
    // set.
    if (d->font) return;
    Painter* painter = GetPainter();
    if (!painter) return;
    d->font = painter->GetDefaultFont();
    if (!d->font) return;
    // Works out the scroll position again, now that widths can be measured with a real font.
    SetCaret(d->caret, 0);
    Invalidate(nullptr, 0);
    SetSize(0, GetXFontHeight(d->font));
}

int uiEditCtrl::WidthBefore(int index) const
{
    int w = 0;
    // A failed measurement counts as width 0, so callers need no error path.
    if (!XFontMeasureChars(D()->font, D()->text.Text(), index, 0, &w)) return 0;
    return w;
}

int uiEditCtrl::WidthThrough(int index) const
{
    int w = 0;
    if (!XFontMeasureChars(D()->font, D()->text.Text(), index, 1, &w)) return 0;
    return w;
}

// Moves only the caret; the anchor is the caller's business. That is how Shift and dragging extend
// a selection, while other callers set the anchor themselves. After the move the view scrolls just
// far enough to show the caret.
int uiEditCtrl::SetCaret(int index, int margin)
{
    Data* d = D();
    if (index < 0 || index > d->text.Count()) return 0;
    EnsureFont();
    d->caret = index;
    const int left = WidthBefore(d->scroll);
    const int caretLeft = WidthBefore(index);
    const int caretRight = WidthThrough(index);
    const int width = GetWidth();
    if (caretLeft < left) {
        // With margin 2, a caret moved to 4 left of the view scrolls to 2; moved to 1 it scrolls
        // to 0, since there are not two characters to keep.
        if (margin > 0 && margin < index)
            d->scroll = index - margin;
        else if (margin > 0)
            d->scroll = 0;
        else
            d->scroll = index;
    } else if (left + width < caretRight) {
        // The pixels of text that have to disappear on the left for caretRight to meet the right
        // edge.
        const int over = caretRight - width;
        int count = 0, overHalf = 0;
        if (XFontFitChars(d->font, d->text.Text(), over, &count, &overHalf)) {
            int fitted = WidthBefore(count);
            // A partly covered character is scrolled out whole. With caretRight 130, width 100 and
            // characters 12 wide, over is 30: two fit into 24, so scroll becomes 3 and the view
            // spans 36 to 136.
            d->scroll = count + (fitted < over ? 1 : 0);
        }
    }
    Invalidate(nullptr, 0);
    return 1;
}

void uiEditCtrl::ShowCaretNextFrame()
{
    Data* d = D();
    // Draw toggles the flag once nextBlink is due, so hidden and due now makes the next drawing of
    // a focused control show the caret, for a full blink period.
    d->caretShown = 0;
    d->nextBlink = plat::GetTickCount();
    Invalidate(nullptr, 0);
}

int uiEditCtrl::IndexAt(int localX) const
{
    const Data* d = D();
    int count = 0, overHalf = 0;
    // Adding the width scrolled out turns the control's x into a text x. If the fit fails the
    // current caret is the answer, so a click leaves it in place.
    if (!XFontFitChars(d->font, d->text.Text(), localX + WidthBefore(d->scroll), &count, &overHalf)) return d->caret;
    // Rounds to the nearer gap: with characters 10 wide, x 27 fits two and lies past the middle of
    // the third, giving 3; x 23 gives 2.
    if (overHalf && count < d->text.Count()) ++count;
    return count;
}

// [clipboard] ---------------------------------------------------------------

int uiEditCtrl::Copy(int cut)
{
    char probe[1];
    // A one-byte buffer takes only the terminator; the call is for the selection's length. It is
    // kept because a cut collapses the selection before the return.
    const int length = GetSelectedText(probe, 1);
    if (length == 0) return 0;
    if (!plat::OpenClipboard(nullptr)) return 0;
    plat::EmptyClipboard();
    const Data* d = D();
    const int start = std::min(d->caret, d->anchor);
    const int end = std::max(d->caret, d->anchor);
    // Counted in bytes, as a character may take two; the extra byte allocated below holds the
    // terminator.
    const size_t bytes = static_cast<size_t>(d->text.CharPointer(end) - d->text.CharPointer(start));
    bool handedOver = false;
    // The clipboard requires a movable block, hence the lock around the copy.
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, bytes + 1);
    if (block) {
        char* p = static_cast<char*>(plat::GlobalLock(block));
        if (p) {
            GetSelectedText(p, static_cast<int>(bytes + 1));
            plat::GlobalUnlock(block);
            // On success the system owns the block and it must not be freed here; on failure it is
            // still ours.
            handedOver = plat::SetClipboardData(plat::CF_TEXT, block) != nullptr;
        }
        if (!handedOver) plat::GlobalFree(block);
    }
    plat::CloseClipboard();
    // A cut removes the text only once the clipboard holds it.
    if (!handedOver) return 0;
    // Clears the selection and sets the changed flag but sends no event; OnChar does that after a
    // cut.
    if (cut) DeleteSelection();
    return length;
}

int uiEditCtrl::Paste()
{
    if (!plat::OpenClipboard(nullptr)) return 0;
    // The block remains the clipboard's property: it is locked and unlocked here, never freed.
    plat::HGLOBAL block = plat::GetClipboardData(plat::CF_TEXT);
    if (block) {
        const char* p = static_cast<const char*>(plat::GlobalLock(block));
        if (p) {
            // The block's own size bounds the read, terminator or not.
            const size_t size = plat::GlobalSize(block);
            std::string text(p, strnlen(p, size));
            // An empty clipboard text is skipped and leaves the selection alone. Line breaks in
            // the rest are dropped by InsertText.
            if (!text.empty()) ReplaceSelection(text.c_str(), 0, 0);
            plat::GlobalUnlock(block);
        }
    }
    plat::CloseClipboard();
    return 0;
}

// [mouse, focus and keys] ---------------------------------------------------

void uiEditCtrl::OnLButton(int x, int /*y*/, int state)
{
    // Only the press places the caret; no EV_LBUTTON goes out.
    if (state != BTN_DOWN) return;
    // IndexAt measures with the font but cannot fetch it, so this has to come first.
    EnsureFont();
    SetCaret(IndexAt(x), 0);
    // With Shift held the old anchor stays and the click extends the selection.
    if (!KeyHeld(plat::VK_SHIFT)) D()->anchor = D()->caret;
    ShowCaretNextFrame();
}

void uiEditCtrl::OnMouseMove(int /*x*/, int /*y*/)
{
    // Without the mouse capture this is plain hovering and must not move the caret.
    if (GetCaptureControl() != this) return;
    // Dragging moves the caret and leaves the anchor: the selection grows.
    SetCaret(IndexAt(GetMouseX() - GetAbsX()), 0);
}

// Focus and keyboard are separate roles. Gaining focus asks for the keyboard; the focused flag,
// the blinking and EV_EDIT_FOCUS follow the keyboard role alone.
void uiEditCtrl::OnRoleChange(int role, int on)
{
    Data* d = D();
    if (role == ROLE_FOCUS) {
        if (on) {
            SetRole(ROLE_KEYBOARD);
        } else {
            GuiKernelBase* kernel = GetOwner();
            // Given up only while still held, so a control that has already taken the keyboard
            // keeps it.
            if (kernel && kernel->GetRoleHolder(ROLE_KEYBOARD) == this) ClearRole(ROLE_KEYBOARD);
        }
    } else if (role == ROLE_KEYBOARD) {
        if (on) {
            d->focused = 1;
            ShowCaretNextFrame();
            SendEvent(EV_EDIT_FOCUS, 1, 0);
        } else {
            d->focused = 0;
            Invalidate(nullptr, 0);
            SendEvent(EV_EDIT_FOCUS, 0, 0);
        }
    }
}

// The four movement keys leave the switch by break and share the anchor handling at the end; every
// other key returns from its own case.
void uiEditCtrl::OnKey(int vk, plat::LPARAM /*lparam*/, int down)
{
    if (!down) return;
    Data* d = D();
    switch (vk) {
    case plat::VK_TAB:
        SendEvent(EV_EDIT_TAB, 0, 0);
        return;
    case plat::VK_ESCAPE:
        SendEvent(EV_EDIT_ESCAPE, 0, 0);
        return;
    case plat::VK_END:
        SetCaret(d->text.Count(), 0);
        break;
    case plat::VK_HOME:
        SetCaret(0, 0);
        break;
    case plat::VK_LEFT:
        // The margin of 2 keeps two characters of context visible when the caret walks out on the
        // left.
        if (d->caret > 0) SetCaret(d->caret - 1, 2);
        break;
    case plat::VK_RIGHT:
        if (d->caret < d->text.Count()) SetCaret(d->caret + 1, 0);
        break;
    case plat::VK_INSERT:
        if (KeyHeld(plat::VK_CONTROL)) {
            Copy(0);
        } else if (KeyHeld(plat::VK_SHIFT) && !d->readOnly) {
            Paste();
            OnTextChanged();
        }
        return;
    case plat::VK_DELETE: {
        if (d->readOnly) return;
        int deleted = 0;
        if (d->caret != d->anchor) {
            // Sets the changed flag itself, unlike the single-character deletion below.
            deleted = DeleteSelection();
        } else if (d->caret < d->text.Count()) {
            deleted = d->text.DeleteChar(d->caret);
            if (deleted) d->changed = 1;
        }
        if (deleted) OnTextChanged();
        return;
    }
    default:
        return;
    }
    // End, Home, Left and Right.
    if (!KeyHeld(plat::VK_SHIFT)) d->anchor = d->caret;
    ShowCaretNextFrame();
}

// Handles the control codes that Ctrl combinations, Backspace and Enter produce, then passes the
// rest to TypeCode. Input-method characters come through here too, so both kinds obey the same
// rules.
void uiEditCtrl::OnChar(int ch, plat::LPARAM /*lparam*/)
{
    Data* d = D();
    switch (ch) {
    case 1: // Ctrl+A
        SetCaret(d->text.Count(), 0);
        d->anchor = 0;
        return;
    case 3: // Ctrl+C
        Copy(0);
        return;
    case 8: // Backspace
        if (d->readOnly) return;
        if (d->caret != d->anchor) {
            DeleteSelection();
        } else if (d->caret > 0) {
            // Stepping back first makes the character left of the old caret the one at the caret:
            // from 3 the caret goes to 2 and character 2 is deleted.
            SetCaret(d->caret - 1, 2);
            d->anchor = d->caret;
            if (d->text.DeleteChar(d->caret)) d->changed = 1;
        } else {
            return;
        }
        OnTextChanged();
        return;
    case 13:
        SendEvent(EV_EDIT_ENTER, 0, 0);
        return;
    case 22: // Ctrl+V
        if (d->readOnly) return;
        Paste();
        OnTextChanged();
        return;
    case 24: // Ctrl+X
        if (d->readOnly) return;
        Copy(1);
        OnTextChanged();
        return;
    default:
        break;
    }
    if (ch >= 1 && ch <= 29) return; // Tab and Escape arrive as keys
    TypeCode(ch);
}

void uiEditCtrl::TypeCode(int code)
{
    Data* d = D();
    // The filter is asked before the selection is deleted, so a rejected character changes
    // nothing.
    if (d->readOnly || OnCharFilter(code)) return;
    DeleteSelection();
    // A code of 128 or more is a double-byte character, lead byte high, as
    // the input method delivers it; its high byte 0 leaves an empty text.
    char text[3] = {0, 0, 0};
    if (code >= 0 && code < 128) {
        text[0] = static_cast<char>(code);
    } else {
        // 0xB0A1 becomes the bytes B0 and A1; the third byte of the array stays 0 and ends the
        // text.
        text[0] = static_cast<char>((code >> 8) & 0xFF);
        text[1] = static_cast<char>(code & 0xFF);
    }
    InsertText(text, 0, 0);
    OnTextChanged();
}

int uiEditCtrl::OnImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (msg == plat::WM_IME_CHAR) {
        OnChar(static_cast<int>(wparam), lparam);
    } else if (msg == plat::WM_IME_COMPOSITION) {
        // Uses the x of the last drawing, so the composition window opens where the caret was last
        // seen.
        SetImeCompositionWindow(GetWindowHandle(), D()->caretX, GetAbsY(), GetXFontLogFont(D()->font));
    }
    return 0;
}

int uiEditCtrl::OnCharFilter(int code)
{
    return SendEvent(EV_EDIT_CHAR, static_cast<plat::WPARAM>(code), 0);
}

void uiEditCtrl::OnTextChanged()
{
    ShowCaretNextFrame();
    SendEvent(EV_EDIT_CHANGED, static_cast<plat::WPARAM>(D()->changed), 0);
}

// [drawing] -------------------------------------------------------------------

int uiEditCtrl::Draw(int x, int y, int w, int h)
{
    GUI::Draw(x, y, w, h);
    Painter* painter = GetPainter();
    if (!painter) return 1;
    plat::RECT area{x, y, x + w, y + h};
    plat::RECT clip{0, 0, 0, 0};
    // Nothing visible: the early returns stand before SelectFont, so no font needs restoring.
    if (!ClipToPainter(&area, &clip, 0)) return 1;
    EnsureFont();
    Data* d = D();
    const int previous = painter->SelectFont(d->font);
    const int left = WidthBefore(d->scroll);
    const int caretW = WidthBefore(d->caret);
    const int anchorW = WidthBefore(d->anchor);

    // The whole visible text is drawn in the normal colour first; the selection then covers its
    // part with a rectangle and draws those characters again on top.
    painter->DrawText(&clip, x, y, 0, 0, d->textColour, 0, d->text.CharPointer(d->scroll), 0);

    if (d->caret != d->anchor) {
        plat::RECT sel{x + std::min(caretW, anchorW) - left, y, x + std::max(caretW, anchorW) - left, y + h};
        sel.left = std::max(sel.left, area.left);
        sel.right = std::min(sel.right, area.right);
        if (sel.left < sel.right) {
            painter->DrawRect(&clip, sel.left, sel.top, sel.right - sel.left, sel.bottom - sel.top, 0, d->selectionColour);
            // A selection that begins left of the view is redrawn from the first visible
            // character: selection 2 to 8 with scroll 5 draws three characters from 5.
            const int from = std::max(std::min(d->caret, d->anchor), d->scroll);
            const int to = std::max(d->caret, d->anchor);
            if (to > from)
                painter->DrawText(&clip, sel.left, sel.top, 0, 0, d->selectedTextColour, 0, d->text.CharPointer(from),
                                  to - from);
        }
    }

    const plat::DWORD now = plat::GetTickCount();
    if (d->focused) {
        // The signed difference survives the wrap of the tick counter: nextBlink 0xFFFFFFF0 and
        // now 0x10 give 32, which is due.
        if (static_cast<int32_t>(now - d->nextBlink) >= 0) {
            d->caretShown = !d->caretShown;
            d->nextBlink = now + kBlinkMs;
            Invalidate(nullptr, 0);
        }
    } else if (d->caretShown) {
        d->caretShown = 0;
        d->nextBlink = 0;
        Invalidate(nullptr, 0);
    }
    if (d->caretShown) {
        d->caretX = x + caretW - left;
        painter->DrawLine(&clip, d->caretX, y, d->caretX, y + h - 1, d->caretColour);
    }
    // The painter is shared, so its earlier font is put back.
    painter->SelectFont(previous);
    return 1;
}
