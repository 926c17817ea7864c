// uiEditCtrl: the engine's single-line text entry. It takes typed and
// input-method characters, keyboard commands, mouse placement and dragging,
// keeps a selection, talks to the clipboard, scrolls its text to keep the
// caret in view, blinks a caret while it holds the keyboard and reports the
// edit events 513 to 518 to its receiver.
#pragma once

#include <cstdint>

#include "engine/gui/ControlKit.h"
#include "engine/gui/GUI.h"

class uiEditCtrl : public GUI {
    KV_RUNTIME_CLASS(uiEditCtrl)
public:
    uiEditCtrl();
    ~uiEditCtrl() override;
    int Draw(int x, int y, int w, int h) override;
    void OnMouseMove(int x, int y) override;
    void OnLButton(int x, int y, int state) override;
    void OnRoleChange(int role, int on) override;
    void OnKey(int vk, plat::LPARAM lparam, int down) override;
    void OnChar(int ch, plat::LPARAM lparam) override;
    int OnImeMessage(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Added operations, after those of GUI.
    // Sends EV_EDIT_CHAR; a non-zero answer rejects the character.
    virtual int OnCharFilter(int code);
    // Hides the caret until the next frame, invalidates and sends
    // EV_EDIT_CHANGED with the changed flag.
    virtual void OnTextChanged();

    // Each answers the previous value.
    int SetReadOnly(int on);
    uint32_t SetCaretColor(uint32_t argb);
    uint32_t SetTextColor(uint32_t argb);

    const char* GetText() const;
    int GetLength() const;
    // The selected bytes into dst, cut to size - 1 and terminated; answers
    // the selection's length in characters (0 without one), also when dst
    // is null or the copy was cut.
    int GetSelectedText(char* dst, int size) const;
    // Empties the text; caret, anchor and scroll to 0; no event.
    void ClearText();
    // The first charCount characters (0: all) at the caret, without single
    // "\r" and "\n"; the caret moves behind them, and with select they are
    // selected. Answers the characters inserted; no event.
    int InsertText(const char* text, int charCount, int select);
    int SetText(const char* text, int charCount, int select);
    int ReplaceSelection(const char* text, int charCount, int select);
    // Answers the characters deleted.
    int DeleteSelection();
    // 1, or 0 for an index outside 0..length. margin: characters kept in
    // view left of the caret when it scrolls left.
    int SetCaret(int index, int margin);
    // The selection to the clipboard (and, with cut, out of the text once it
    // is there); answers the selection's length, 0 when nothing was copied.
    int Copy(int cut);
    // Replaces the selection with the clipboard's text; 0.
    int Paste();

    int GetCaret() const;
    int GetAnchor() const;
    int GetScroll() const;
    int IsChanged() const;
    int IsReadOnly() const;
    int IsFocused() const;
    int IsCaretShown() const;
    int GetFont() const;
    // Client x of the caret line as last drawn.
    int GetCaretX() const;

private:
    struct Data;
    Data* D() const { return m_data.get(); }
    void EnsureFont();
    int WidthBefore(int index) const;
    int WidthThrough(int index) const;
    int IndexAt(int localX) const;
    void ShowCaretNextFrame();
    void TypeCode(int code);

    ControlData<Data> m_data;
};
