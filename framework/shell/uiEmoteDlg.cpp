// The quick-phrase dialog: its file, its rows and its paging.
//
// [SECTION] Texts and the file
// [SECTION] uiEmoteLabel
// [SECTION] uiEmoteDlg
#include "framework/shell/uiEmoteDlg.h"

#include <tinyxml.h>

#include <cstring>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/XmlDepth.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/render/Font.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiButton.h"
#include "platform/Text.h"

namespace {

// Loads canned phrases from a pack entry into four tables and shows one table nine rows at a time.
// LoadPhrases fills the tables and decides which table buttons appear; a table button picks a
// table by the own player's sex, and ShowPage copies the current page into the rows. Buttons and
// rows have the dialog as receiver, so their events meet in OnEvent, which pages, switches tables,
// or reports a pressed row as table and index. LoadPhrases does not redraw the rows, so ShowPage
// has to follow it before new phrases are seen.
constexpr int kRowTextLimit = 26;
constexpr int kRowWidth = 180;
constexpr int kRowHeight = 14;
constexpr int kBackHeight = 200;
constexpr unsigned kFieldLimit = sizeof(QuickPhrase::say) - 1;

// An attribute into its field, cut to 255 bytes; missing: empty.
void CopyAttribute(const TiXmlElement* e, const char* name, char (&field)[256])
{
    const char* value = e->Attribute(name);
    const size_t n = value ? std::strlen(value) : 0;
    const size_t kept = n < kFieldLimit ? n : kFieldLimit;
    // A missing attribute gives a null value and a kept of 0, so memcpy is not reached with a null
    // pointer.
    if (kept) std::memcpy(field, value, kept);
    field[kept] = 0;
}

// The phrases of one speaker into a table.
int ReadSpeaker(const TiXmlElement* speaker, QuickPhrase* table)
{
    int count = 0;
    if (!speaker) return 0;
    for (const TiXmlElement* e = speaker->FirstChildElement("words"); e && count < kPhrasesPerTable;
         e = e->NextSiblingElement(), ++count) {
        CopyAttribute(e, "say", table[count].say);
        CopyAttribute(e, "ogg_res", table[count].ogg_res);
        CopyAttribute(e, "ani_res", table[count].ani_res);
    }
    return count;
}

} // namespace

// [SECTION] Texts and the file

std::string TruncateDbcs(const char* text, int limit)
{
    if (!text) return std::string();
    const size_t length = std::strlen(text);
    if (limit <= 0 || length < static_cast<size_t>(limit)) return std::string(text, length);
    std::string out;
    const char* p = text;
    // The limit does not bound the result. With limit 26 the loop runs while fewer than 25 bytes
    // are taken: 26 single-byte characters give 25 plus the dots, 28 bytes; 14 double-byte ones
    // reach 24, take a 13th to make 26, and end at 29 with the dots.
    while (*p && out.size() + 1 < static_cast<size_t>(limit)) {
        // A lead byte takes its trail byte along, unless the text ends there.
        const size_t n = plat::IsDBCSLeadByte(static_cast<plat::BYTE>(*p)) && p[1] ? 2 : 1;
        out.append(p, n);
        p += n;
    }
    if (*p) out += "...";
    return out;
}

int ReadQuickPhrases(const char* text, QuickPhrase (*tables)[kPhrasesPerTable], int* counts)
{
    // Cleared before any check, so a failed read also discards the phrases of an earlier one. Both
    // arrays must have room for kPhraseTables entries.
    for (int t = 0; t < kPhraseTables; ++t) {
        counts[t] = 0;
        std::memset(tables[t], 0, sizeof(QuickPhrase) * kPhrasesPerTable);
    }
    // TinyXML recurses once per level: what the check does not pass whole
    // never reaches it.
    if (!text || CheckXmlNesting(text) != XmlNesting::Within) return 0;
    TiXmlDocument document;
    // The file is GBK: the legacy encoding reads it byte by byte.
    document.Parse(text, nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error()) return 0;
    const char* const groups[] = {"dialect", "mandarin"};
    // Group g fills table 2g from its man and 2g + 1 from its woman, so Mandarin lands in 2 and 3.
    // A missing group keeps its counts at 0.
    for (int g = 0; g < 2; ++g) {
        const TiXmlElement* group = document.FirstChildElement(groups[g]);
        if (!group) continue;
        counts[2 * g] = ReadSpeaker(group->FirstChildElement("man"), tables[2 * g]);
        counts[2 * g + 1] = ReadSpeaker(group->FirstChildElement("woman"), tables[2 * g + 1]);
    }
    // 1 means the text parsed, not that it held phrases; the counts tell that.
    return 1;
}

// [SECTION] uiEmoteLabel

uiEmoteLabel::uiEmoteLabel() = default;
uiEmoteLabel::~uiEmoteLabel() = default;

int uiEmoteLabel::OnInitialize(int w, int h)
{
    auto highlight = std::make_unique<GUI>();
    if (!highlight->FromAnimation("文本背景", "Emote.MoveBack", 0, 0, this, 0)) return 0;
    highlight->Show(0);
    // Like the two labels below, disabled so that the mouse meets the row itself: the dialog
    // recognises a row by comparing the event's sender with m_pRows.
    highlight->Enable(0);
    highlight->SetFitToControl(1);
    m_pHighlight = AdoptChild(this, std::move(highlight), 0, 0);
    if (!m_pHighlight) return 0;

    auto text = std::make_unique<uiTextCtrl>();
    if (!text->Create("文本层", w, h, nullptr, 0)) return 0;
    text->Enable(0);
    m_pText = AdoptChild(this, std::move(text), 0, 0);
    if (!m_pText) return 0;

    auto second = std::make_unique<uiTextCtrl>();
    if (!second->Create("文本层", 0, 14, nullptr, 0)) return 0;
    second->SetTextColor(0xffff0000);
    second->Enable(0);
    m_pSecond = AdoptChild(this, std::move(second), 50, 5);
    if (!m_pSecond) return 0;
    m_nFont = 0;
    return 1;
}

void uiEmoteLabel::OnMouseLeave()
{
    if (m_pSecond) {
        m_pSecond->ClearText();
        m_pSecond->Show(0);
    }
    SendEvent(EV_MOUSE_LEAVE, 0, 0);
}

void uiEmoteLabel::SetPhrase(const QuickPhrase& record)
{
    // Points into the caller's record and copies nothing; a later LoadPhrases rewrites the
    // dialog's tables in place and so changes the text seen through this pointer.
    m_pszPhrase = record.say;
    const std::string shown = TruncateDbcs(record.say, kRowTextLimit);
    if (m_pText) (void)m_pText->SetText(shown.c_str(), 0); // answers the characters stored
    const plat::SIZE extent = MeasureXFontText(m_nFont, 30, 1, shown.c_str(), 0);
    if (extent.cx > 0) SetSize(extent.cx, GetHeight());
}

// [SECTION] uiEmoteDlg

uiEmoteDlg::uiEmoteDlg() = default;
uiEmoteDlg::~uiEmoteDlg() = default;

// The given size is ignored; the dialog sizes itself from its children. The first failure returns
// at once and leaves the children adopted so far in the tree.
int uiEmoteDlg::OnInitialize(int, int)
{
    auto back = std::make_unique<uiStyleCtrl>();
    if (!back->FromAnimation("Emote背景", "Emote.Back", 0, 0, nullptr, 0)) return 0;
    back->Enable(0);
    m_pEmoteBack = AdoptChild(this, std::move(back), 0, 0);
    if (!m_pEmoteBack) return 0;
    m_pEmoteBack->SetSize(kRowWidth, kBackHeight);

    struct ButtonPart {
        uiButton** field;
        const char* name;
        const char* resource;
    };
    const ButtonPart buttons[] = {
        {&m_pPrev, "上一页按钮", "Emote.ButtonPrev"},
        {&m_pNext, "下一页按钮", "Emote.ButtonNext"},
        {&m_pDialect, "方言按钮", "Emote.ButtonDialect"},
        {&m_pMandarin, "普通话按钮", "Emote.ButtonMandarin"},
    };
    for (const ButtonPart& part : buttons) {
        auto button = std::make_unique<uiButton>();
        if (!button->FromAnimation(part.name, part.resource, this)) return 0;
        *part.field = AdoptChild(this, std::move(button), 0, 0);
        if (!*part.field) return 0;
    }
    m_pMandarin->SetPosition(m_pDialect->GetWidth(), 0);
    // Both table buttons stay hidden until LoadPhrases finds phrases for them.
    for (uiButton* table : {m_pDialect, m_pMandarin}) {
        table->Enable(0);
        table->Show(0);
    }

    for (int i = 0; i < kPhraseRows; ++i) {
        auto row = std::make_unique<uiEmoteLabel>();
        if (!row->Create("俏皮话", kRowWidth, kRowHeight, this, 0)) return 0;
        // Rows are 14 high at a pitch of 20, leaving gaps of 6. The ninth starts 164 below the
        // dialect button and ends at 178, within the 200 of the background's height.
        m_pRows[i] = AdoptChild(this, std::move(row), 4, m_pDialect->GetHeight() + 4 + 20 * i);
        if (!m_pRows[i]) return 0;
        m_pRows[i]->Show(0);
        m_pRows[i]->GetTextLabel()->SetTextColor(0xff000000);
    }
    SetSize(kRowWidth, m_pMandarin->GetHeight() + kBackHeight);
    return 1;
}

// The null tests let this run before OnInitialize has made the children, or after it stopped part
// way.
void uiEmoteDlg::OnSized(int w, int h)
{
    if (m_pEmoteBack && m_pMandarin) m_pEmoteBack->SetPosition(0, m_pMandarin->GetHeight());
    if (m_pPrev) m_pPrev->SetPosition(10, h - m_pPrev->GetHeight() - 2);
    if (m_pNext) m_pNext->SetPosition(w - m_pNext->GetWidth() - 10, h - m_pNext->GetHeight() - 2);
}

int uiEmoteDlg::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM)
{
    if (!sender) return 0;
    if (code == EV_BUTTON_CLICK) {
        if (sender == m_pPrev) {
            --m_nPage;
            ShowPage();
        } else if (sender == m_pNext) {
            ++m_nPage;
            ShowPage();
        } else if (sender == m_pDialect) {
            OnDialect();
        } else if (sender == m_pMandarin) {
            OnMandarin();
        }
        return 0;
    }
    int row = -1;
    for (int j = 0; j < kPhraseRows; ++j)
        if (m_pRows[j] == sender) row = j;
    if (row < 0) return 0;
    uiEmoteLabel* label = m_pRows[row];
    if (code == EV_MOUSE_ENTER) {
        // A row whose label has no text takes no highlight and leaves the previous row's in place.
        const char* shown = label->GetTextLabel() ? label->GetTextLabel()->GetText() : nullptr;
        if (!shown || !*shown) return 0;
        // EV_MOUSE_LEAVE is not acted on here, so a row keeps its highlight until another row with
        // text is entered.
        if (m_pHovered && m_pHovered != label) {
            m_pHovered->SetHovered(0);
            if (m_pHovered->GetHighlight()) m_pHovered->GetHighlight()->Show(0);
        }
        label->SetHovered(1);
        if (GUI* highlight = label->GetHighlight()) {
            highlight->SetSize(label->GetWidth() - 8, label->GetHeight());
            highlight->Show(1);
        }
        m_pHovered = label;
    } else if (code == EV_LBUTTON && wparam == static_cast<plat::WPARAM>(BTN_DOWN)) {
        // Sent on the press, not on the completed click. The index counts through the whole table:
        // row 3 of page 2 is 2 * 9 + 3 = 21. Indexes run to 99 at most, so the mask leaves them
        // unchanged.
        SendEvent(EV_QUICK_PHRASE_CHOSEN, static_cast<plat::WPARAM>(m_nTable),
                  static_cast<plat::LPARAM>((m_nPage * kPhraseRows + row) & 0xff));
    }
    return 0;
}

int uiEmoteDlg::LoadPhrases(const char* entryName, const char* packName)
{
    // Hidden first, so a failed load or a file with fewer groups does not leave a button from an
    // earlier load on screen.
    for (uiButton* table : {m_pDialect, m_pMandarin}) {
        if (!table) continue;
        table->Enable(0);
        table->Show(0);
    }
    unsigned size = 0;
    void* data = LoadFromPacks(entryName, &size, MakeFullPath(packName, nullptr));
    // TinyXML reads up to the first zero byte, as from the file.
    const std::string text = data ? std::string(static_cast<const char*>(data), size) : std::string();
    // The string made above is a copy with a terminator of its own, which the parser relies on, so
    // the loaded buffer is no longer needed.
    FreeFileData(data);
    const int read = ReadQuickPhrases(data ? text.c_str() : nullptr, m_phrases, m_nCounts);

    // Either sex's table is enough to show the button, so the table chosen for the own player can
    // still be empty; ShowPage then hides all rows and disables both page buttons.
    if (m_pDialect && (m_nCounts[0] > 0 || m_nCounts[1] > 0)) {
        m_pDialect->Show(1);
        m_pDialect->Enable(1);
    }
    if (m_pMandarin && (m_nCounts[2] > 0 || m_nCounts[3] > 0)) {
        m_pMandarin->Show(1);
        m_pMandarin->Enable(1);
    }
    if (m_pMandarin)
        m_pMandarin->SetPosition(m_pDialect && m_pDialect->IsVisible() && m_pDialect->IsEnabled()
                                     ? m_pDialect->GetWidth()
                                     : 0,
                                 0);
    return read;
}

QuickPhrase uiEmoteDlg::GetPhrase(int table, int index) const
{
    QuickPhrase out{};
    // Masked before the range test, so a negative index cannot reach the array: -1 becomes 255 and
    // is refused, while 256 becomes 0 and is accepted.
    index &= 0xff;
    if (table < 0 || table >= kPhraseTables || index >= kPhrasesPerTable) return out;
    return m_phrases[table][index];
}

int uiEmoteDlg::GetPhraseCount(int table) const
{
    return table >= 0 && table < kPhraseTables ? m_nCounts[table] : 0;
}

void uiEmoteDlg::ShowPage()
{
    const int count = m_nCounts[m_nTable];
    // A refused page leaves rows and buttons as they were, since nothing has been hidden yet.
    if (m_nPage < 0 || count / kPhraseRows < m_nPage) return;
    // All rows are hidden before the page is filled, so a short last page shows no leftovers from
    // the page before.
    for (uiEmoteLabel* row : m_pRows)
        if (row) row->Show(0);
    for (int j = 0; j < kPhraseRows && m_nPage * kPhraseRows + j < count; ++j) {
        if (!m_pRows[j]) continue;
        m_pRows[j]->SetPhrase(m_phrases[m_nTable][m_nPage * kPhraseRows + j]);
        m_pRows[j]->Show(1);
    }
    // With 20 phrases, page 1 still enables the next button (18 < 20); page 2 shows the last two
    // and disables it (27 < 20 fails). A disabled button sends no click from the mouse, which
    // keeps OnEvent from stepping past either end.
    if (m_pPrev) m_pPrev->Enable(m_nPage > 0);
    if (m_pNext) m_pNext->Enable(m_nPage * kPhraseRows + kPhraseRows < count);
}

int uiEmoteDlg::SetTable(int table)
{
    if (table < 0 || table >= kPhraseTables) return 0;
    // With 18 phrases in the new table, page 1 is kept (9 < 18) and page 2 falls back to 0,
    // because 18 >= 18 leaves it no phrase.
    m_nTable = table;
    // A page the new table does not have would keep the old rows on screen
    // while a press names the new table: its first page is shown instead.
    if (m_nPage != 0 && m_nPage * kPhraseRows >= m_nCounts[table]) m_nPage = 0;
    return 1;
}

void uiEmoteDlg::ChooseBySex(int maleTable, int femaleTable)
{
    FrameworkServices* services = nullptr;
    Player* own = nullptr;
    // The two calls signal success in opposite ways: GetFrameworkServices by 0, GetOwnPlayer by a
    // nonzero result. On failure the table, the page and the rows stay as they are.
    if (GetFrameworkServices(&services) != 0 || !services || !services->GetOwnPlayer(&own) || !own) return;
    (void)SetTable(own->IsMale() ? maleTable : femaleTable); // both tables exist
    ShowPage();
}

// The table numbers here and in OnMandarin must match the order in which ReadQuickPhrases fills
// the tables.
void uiEmoteDlg::OnDialect() { ChooseBySex(0, 1); }

void uiEmoteDlg::OnMandarin() { ChooseBySex(2, 3); }
