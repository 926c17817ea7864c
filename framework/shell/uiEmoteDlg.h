// The quick-phrase dialog: canned chat lines with a recorded voice, in four
// tables (dialect and Mandarin, each spoken by a man and by a woman), read
// from "Game\Emote.xml" in the game's pack. The player pages through the
// table of the own player's sex and presses a row; the dialog then tells
// its receiver (the Framework) with EV_QUICK_PHRASE_CHOSEN (table, index).
// When a choice comes back from the room, every client looks the phrase up
// here (GetPhrase), plays its sound and writes its text to the chat.
//
// Everything runs on the user-interface thread.
#pragma once

#include <string>

#include "engine/gui/uiTextCtrl.h"

class uiButton;
class uiStyleCtrl;

// One phrase: three zero-terminated texts of at most 255 bytes (GBK).
struct QuickPhrase {
    char say[256];     // the text shown
    char ogg_res[256]; // the sound effect played with it
    char ani_res[256]; // an animation resource name (not used)
};
static_assert(sizeof(QuickPhrase) == 768);

// The tables: 0 dialect by a man, 1 dialect by a woman, 2 Mandarin by a
// man, 3 Mandarin by a woman.
inline constexpr int kPhraseTables = 4;
inline constexpr int kPhrasesPerTable = 100;
inline constexpr int kPhraseRows = 9;

// The text whole when it is shorter than limit bytes; otherwise whole
// characters (a double-byte lead byte with its trail byte) while fewer than
// limit - 1 bytes are taken, then "..." when any character is left. With 26,
// 25 single-byte characters or 13 double-byte ones stay. A lead byte before
// the terminator counts as one byte. Null reads as empty.
std::string TruncateDbcs(const char* text, int limit);

// The phrases of a quick-phrase file's text (up to its first zero byte):
// top-level elements without a root, the first "dialect" and the first
// "mandarin", each with its first "man" and "woman"; from the first "words"
// of these on, that element and every following sibling element, up to 100,
// give "say", "ogg_res" and "ani_res" (missing: empty; longer: cut to 255
// bytes). counts[t] is the number read into tables[t]. 1, or 0 with every
// table empty when the text is malformed or nests deeper than the engine's
// XML object allows (checked before TinyXML's recursive parser sees it).
int ReadQuickPhrases(const char* text, QuickPhrase (*tables)[kPhrasesPerTable], int* counts);

// One row of the dialog: a text control (keeping the text control's class
// record) that shows a phrase, with a hover highlight under it.
class uiEmoteLabel : public uiTextCtrl {
public:
    uiEmoteLabel();
    ~uiEmoteLabel() override;

    // The highlight ("Emote.MoveBack", hidden, fitted to the row), the text
    // label (w x h at (0, 0), empty) and the red second label (0 x 14 at
    // (50, 5)), none of them hit-testable. 1, or 0 when one cannot be made.
    int OnInitialize(int w, int h) override;
    // Empties and hides the second label; EV_MOUSE_LEAVE to the receiver.
    void OnMouseLeave() override;

    // Shows the record's say text cut with TruncateDbcs(say, 26). The row
    // takes the width MeasureXFontText(font, 30, 1, text) reports when that
    // is not 0; with the font handle 0 it reports 0 and the row keeps its
    // width. The record must outlive the row's use of it (the dialog's own
    // tables).
    void SetPhrase(const QuickPhrase& record);

    const char* GetPhraseText() const { return m_pszPhrase; }
    uiTextCtrl* GetTextLabel() const { return m_pText; }
    uiTextCtrl* GetSecondLabel() const { return m_pSecond; }
    GUI* GetHighlight() const { return m_pHighlight; }
    int IsHovered() const { return m_bHovered; }
    void SetHovered(int on) { m_bHovered = on ? 1 : 0; }

private:
    // Children, owned by the control tree.
    GUI* m_pHighlight = nullptr;
    uiTextCtrl* m_pText = nullptr;
    uiTextCtrl* m_pSecond = nullptr;
    const char* m_pszPhrase = "";
    int m_nFont = 0; // 0: the font the text label draws with
    int m_bHovered = 0;
};

class uiEmoteDlg : public GUI {
public:
    uiEmoteDlg();
    ~uiEmoteDlg() override;

    // The background, the four buttons and the nine rows; the dialog
    // becomes 180 x (Mandarin button height + 200). 1, or 0 when a child
    // cannot be made.
    int OnInitialize(int w, int h) override;
    // The background below the table buttons, the page buttons in the
    // bottom corners.
    void OnSized(int w, int h) override;
    // Page buttons page, table buttons switch tables; a hovered row is
    // highlighted; a row pressed down sends EV_QUICK_PHRASE_CHOSEN (table,
    // (page x 9 + row) & 0xff) to the receiver. Always 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Reads entryName from the pack packName (against the resource
    // directory) and fills the tables (ReadQuickPhrases); shows and enables
    // the dialect button when table 0 or 1 has phrases, the Mandarin button
    // when table 2 or 3 has; without the dialect button the Mandarin button
    // stands at (0, 0). 1, or 0 (every table empty, both buttons hidden)
    // when the entry is missing or malformed; nothing is logged.
    int LoadPhrases(const char* entryName, const char* packName);

    // A copy of the phrase at (table, index & 0xff); all zero for a table
    // outside 0..3 or an index of 100 or more.
    QuickPhrase GetPhrase(int table, int index) const;
    // The phrases read into table (0 outside 0..3).
    int GetPhraseCount(int table) const;

    // Shows the current page of the current table; nothing for a page below
    // 0 or beyond count / 9. The previous button is enabled on pages after
    // the first, the next button while phrases follow.
    void ShowPage();
    // Makes table (0..3) the current one; the page is kept when the new
    // table has it, else the new table's page 0 is current. The caller
    // shows the page. 0 for a table outside 0..3, else 1.
    int SetTable(int table);
    // The own player's table of dialect (0 man, else 1) or Mandarin (2, 3),
    // then ShowPage; nothing without the own player.
    void OnDialect();
    void OnMandarin();

    int GetTable() const { return m_nTable; }
    int GetPage() const { return m_nPage; }
    uiEmoteLabel* GetRow(int row) const { return row >= 0 && row < kPhraseRows ? m_pRows[row] : nullptr; }
    uiEmoteLabel* GetHoveredRow() const { return m_pHovered; }
    uiStyleCtrl* GetBackground() const { return m_pEmoteBack; }
    uiButton* GetPrevButton() const { return m_pPrev; }
    uiButton* GetNextButton() const { return m_pNext; }
    uiButton* GetDialectButton() const { return m_pDialect; }
    uiButton* GetMandarinButton() const { return m_pMandarin; }

private:
    // The own player's sex picks between the two tables; nothing without him.
    void ChooseBySex(int maleTable, int femaleTable);

    int m_nCounts[kPhraseTables] = {};
    QuickPhrase m_phrases[kPhraseTables][kPhrasesPerTable] = {};
    int m_nPage = 0;
    // Children, owned by the control tree.
    uiStyleCtrl* m_pEmoteBack = nullptr;
    uiButton* m_pPrev = nullptr;
    uiButton* m_pNext = nullptr;
    uiButton* m_pDialect = nullptr;
    uiButton* m_pMandarin = nullptr;
    int m_nTable = 0;
    uiEmoteLabel* m_pRows[kPhraseRows] = {};
    uiEmoteLabel* m_pHovered = nullptr;
};
