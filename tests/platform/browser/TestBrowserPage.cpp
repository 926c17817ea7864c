// The browser's page and GIF reader on their own: first frames of GIF
// files, the local paths pictures come from, the page's text and pixels,
// and pieces added to a laid-out page drawing as the whole text parsed at
// once does, also when they are stacked in documents of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GifWriter.h"
#include "platform/TempDir.h"
#include "platform/Gdi.h"
#include "platform/browser/GifReader.h"
#include "platform/browser/HtmlPage.h"

namespace {

using namespace plat::browser;

// Checks the GIF reader against files made by WriteGif, and the page against itself: text written
// in pieces to one HtmlPage must measure, read and draw like the same text written at once to
// another. PageTest switches the glyphs for its tests, and StackTest adds generated chat lines,
// with Line making the pieces, Grow feeding them and Differences comparing scrolled views. Since
// equal pictures do not tell how a page was built, FullParses and Documents are checked as well.
BrowserImage Read(const std::string& gif)
{
    BrowserImage image;
    EXPECT_TRUE(ReadGifFirstFrame(reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size(), &image));
    return image;
}

TEST(GifReader, the_first_frame_lands_on_the_logical_screen_with_its_transparent_colour_clear)
{
    giftest::GifPicture p;
    p.width = 6;
    p.height = 4;
    p.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    giftest::GifFrame first;
    first.left = 1;
    first.top = 1;
    first.width = 3;
    first.height = 2;
    // The frame starts at (1, 1), so screen pixel (x, y) takes entry (y - 1) * 3 + (x - 1): (3, 1)
    // is entry 2, the transparent index, and (3, 2) is entry 5, red.
    first.indexes = {0, 1, 2, 2, 1, 0};
    first.transparent = 2;
    giftest::GifFrame second = first;
    // All green, so a reader that went on to the second frame would fail the two red cases.
    second.indexes = {1, 1, 1, 1, 1, 1};
    p.frames = {first, second};
    const BrowserImage image = Read(giftest::WriteGif(p));
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 4);
    struct Case {
        const char* name;
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {"outside the frame", 0, 0, 0x00000000},
        {"red", 1, 1, 0xFFFF0000},
        {"green", 2, 1, 0xFF00FF00},
        {"the transparent index", 3, 1, 0x00000000},
        {"second row", 3, 2, 0xFFFF0000},
        {"below the frame", 2, 3, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.pixels[static_cast<size_t>(c.y) * 6 + c.x], c.expected) << c.name;
}

TEST(GifReader, interlaced_rows_come_back_in_their_places)
{
    giftest::GifPicture p;
    p.width = 1;
    p.height = 10;
    // Row y uses colour y, which is 0x111111 * y, so a row in the wrong place shows at once: rows
    // left in file order would put 0x888888 in row 1. Sixteen entries because the palette length
    // must be a power of two, though ten are used.
    p.palette = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777,
                 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};
    giftest::GifFrame f;
    f.width = 1;
    f.height = 10;
    f.interlace = true;
    for (int y = 0; y < 10; ++y) f.indexes.push_back(static_cast<std::uint8_t>(y));
    p.frames = {f};
    const BrowserImage image = Read(giftest::WriteGif(p));
    ASSERT_EQ(image.height, 10);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(image.pixels[static_cast<size_t>(y)], 0xFF000000u | (0x111111u * static_cast<unsigned>(y))) << y;
}

TEST(GifReader, what_is_no_readable_gif_is_refused)
{
    const std::string good = giftest::SolidGif(4, 4, 0x123456);
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"another format", "\x89PNG\r\n\x1a\n"},
        {"a header alone", "GIF89a"},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"a screen of no pixels", [&] {
             std::string s = good;
             // Bytes 6 and 7 follow the six-byte signature and hold the logical screen's width,
             // low byte first.
             s[6] = s[7] = 0;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        BrowserImage image;
        // A value no case could produce, so the check for 0 below shows that a refusal resets the
        // image instead of leaving it untouched.
        image.width = 99;
        EXPECT_FALSE(ReadGifFirstFrame(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), &image))
            << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

TEST(BrowserPage, pictures_come_from_local_files_only)
{
    // Accepted paths get backslashes for slashes and keep the case of their letters, so z: stays
    // z:. A file: prefix is dropped in either case, and %20 becomes a space.
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"Z:\\res\\Faces\\3.gif", "Z:\\res\\Faces\\3.gif"},
        {"z:/res/faces/3.gif", "z:\\res\\faces\\3.gif"},
        {"file:///Z:/res/a%20b.gif", "Z:\\res\\a b.gif"},
        {"FILE://Z:\\x.png", "Z:\\x.png"},
        {"http://example.com/a.gif", ""},
        {"faces/3.gif", ""},
        {"\\\\server\\share\\a.gif", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalPicturePath(c.source), c.expected) << c.source;
}

class PageTest : public ::testing::Test {
protected:
    // The switch outlives a single test, so the old setting is kept and put back in TearDown.
    void SetUp() override { m_oldGlyphs = plat::UseBuiltInGlyphs(true); }
    void TearDown() override { plat::UseBuiltInGlyphs(m_oldGlyphs); }

    static std::vector<std::uint32_t> Pixels(HtmlPage& page, int w, int h)
    {
        // Lines wrap to the width, so it has to be set before the page is drawn.
        page.SetWidth(w);
        std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
        page.Draw(px.data(), w, h, w, 0, 0);
        return px;
    }

    bool m_oldGlyphs = false;
};

TEST_F(PageTest, entities_show_as_their_characters_and_markup_not_at_all)
{
    HtmlPage page;
    // Entities are decoded once: &amp;lt; must read as &lt; and not go on to become a bare
    // bracket.
    page.Write("<html><body><b>bold</b> &lt;b&gt; &amp;lt; 中文</body></html>");
    EXPECT_EQ(page.Text(), "bold <b> &lt; 中文");
}

TEST_F(PageTest, chat_pieces_added_to_the_laid_out_page_draw_as_the_whole_text_parsed_at_once)
{
    const std::string head = "<html><head><style>body{margin:4px;color:#000000}</style></head><body>";
    std::vector<std::string> pieces;
    for (int i = 0; i < 30; ++i) {
        // Each piece closes what it opens and holds only inline content, which is what lets the
        // page add it without parsing everything again.
        pieces.push_back("<FONT COLOR=\"#ff0000\">line " + std::to_string(i) + " 中文</FONT>");
        pieces.push_back("<FONT COLOR=\"#0000ff\">&lt;b&gt; tail</FONT>");
        pieces.push_back("<BR>");
    }
    HtmlPage grown;
    // The head is written and drawn before the first piece, so that the pieces meet a page already
    // parsed and laid out.
    grown.Write(head);
    (void)Pixels(grown, 200, 120);
    std::string all = head;
    for (const std::string& p : pieces) {
        grown.Write(p);
        all += p;
    }
    HtmlPage whole;
    whole.Write(all);
    whole.SetWidth(200);
    EXPECT_EQ(grown.ContentSize().cy, whole.ContentSize().cy);
    // Two empty pages would also be equal; thirty broken lines must come to more than 360 pixels.
    EXPECT_GT(whole.ContentSize().cy, 30 * 12);
    const auto a = Pixels(grown, 200, 120), b = Pixels(whole, 200, 120);
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(grown.Text(), whole.Text());
    // The template was parsed once; every chat piece was added to it.
    EXPECT_EQ(grown.FullParses(), 1);
}

TEST_F(PageTest, a_piece_that_is_no_closed_inline_run_parses_the_whole_text_again)
{
    struct Case {
        const char* name;
        // Written one by one to the grown page and joined for the whole one. The pieces "ab" and
        // "cd", for example, must end up as the single word "abcd".
        std::vector<std::string> pieces;
    } cases[] = {
        {"a tag opened in one write and closed in the next", {"<b>", "x</b>"}},
        {"a block element", {"<div>x</div>"}},
        {"text meeting text", {"ab", "cd"}},
        {"a piece cut inside a tag", {"<FONT COLOR=\"#ff0000", "\">x</FONT>"}},
    };
    for (const Case& c : cases) {
        HtmlPage grown;
        // Measuring the page after this write causes the first parse, so a count above 1 further
        // down means that a piece forced another.
        grown.Write("<html><body>");
        (void)grown.ContentSize();
        std::string all = "<html><body>";
        for (const std::string& p : c.pieces) {
            grown.Write(p);
            all += p;
        }
        HtmlPage whole;
        whole.Write(all);
        EXPECT_EQ(grown.Text(), whole.Text()) << c.name;
        EXPECT_GT(grown.FullParses(), 1) << c.name;
        const auto a = Pixels(grown, 100, 40), b = Pixels(whole, 100, 40);
        EXPECT_EQ(a, b) << c.name;
    }
}

TEST_F(PageTest, writes_on_an_open_document_append_and_a_closed_one_starts_anew)
{
    HtmlPage page;
    page.Write("one ");
    page.Write("two");
    EXPECT_EQ(page.Text(), "one two");
    page.Close();
    EXPECT_FALSE(page.IsOpen());
    EXPECT_EQ(page.Text(), "one two");
    // Writing to a closed page drops "one two" and opens the page again, whereas a write to an
    // open one appends.
    page.Write("three");
    EXPECT_TRUE(page.IsOpen());
    EXPECT_EQ(page.Text(), "three");
}

// A chat history as the chat view writes it, over a template styled as the
// program's: each line a coloured nickname, text runs with faces between
// them (now and then a face that is a link, or a line long enough to wrap)
// and a break. Faces are GIF files of a temporary directory.
class StackTest : public PageTest {
protected:
    // A line height of 150% of 12px gives 18 pixels, the figure the height checks below multiply
    // by the number of lines. The newline after the body tag is part of the page's text, so Text()
    // starts with it.
    static constexpr const char* kTemplate =
        "<html><head><style>body { margin: 4px; background: #fbf7ec; color: #202020; font-size: 12px; "
        "line-height: 150%; word-wrap: break-word; } img { vertical-align: middle; } a { color: #1e50b4; }"
        "</style></head><body>\n";

    // Writes the picture on first use and returns its path. n must be 0 to 7, since the flags are
    // kept by n % 8 but the file is named by n. Sizes run from 12 x 10 for face 0 to 33 x 31 for
    // face 7, against text lines of 18 pixels.
    std::string Face(int n)
    {
        const std::string name = "face" + std::to_string(n) + ".gif";
        if (!m_made[n % 8]) {
            // Faces of several heights, some taller than a line of text.
            m_dir.Write(name, giftest::SolidGif(12 + 3 * n, 10 + 3 * n, 0x102030u * static_cast<unsigned>(n + 1)));
            m_made[n % 8] = true;
        }
        return m_dir.WinOf(name);
    }
    std::vector<std::string> Line(int i)
    {
        auto font = [](const std::string& colour, const std::string& text) {
            return "<FONT COLOR=\"#" + colour + "\">" + text + "</FONT>";
        };
        auto img = [&](int n, const std::string& href) {
            std::string piece = "<IMG SRC=\"" + Face(n) + "\" ALT=\"\" BORDER=\"0\" />";
            return href.empty() ? piece : "<A HREF=\"" + href + "\">" + piece + "</A>";
        };
        std::vector<std::string> pieces;
        // The links are the tallest faces, whose edges are those of their
        // lines.
        if (i % 5 == 0)
            pieces.push_back(img(7, "app:" + std::to_string(i)));
        pieces.push_back(font("0000ff", "[player " + std::to_string(i % 4) + "]: "));
        pieces.push_back(font("202020", "line " + std::to_string(i) + " &lt;b&gt; 中文"));
        if (i % 3 == 0)
            pieces.push_back(img(i % 8, ""));
        // The 90 letters hold no space, so in a view narrower than the run only the template's
        // break-word can split them.
        if (i % 11 == 0)
            pieces.push_back(font("ff0000", std::string(90, 'w') + " and some words that wrap round"));
        pieces.push_back(font("202020", " ok"));
        pieces.push_back("<BR>");
        return pieces;
    }

    // A page of the head (laid out) and n lines, in blocks of blockLines
    // lines (laid out now and then, as painted); its whole text.
    std::string Grow(HtmlPage& page, int blockLines, int width, int n, const std::string& head = kTemplate)
    {
        // Block size and width are set before the first write, so the head is already laid out
        // with the values the lines will use.
        page.SetBlockLines(blockLines);
        page.SetWidth(width);
        page.Write(head);
        (void)page.ContentSize();
        std::string all = head;
        for (int i = 0; i < n; ++i) {
            for (const std::string& piece : Line(i)) {
                page.Write(piece);
                all += piece;
            }
            if (i % 37 == 0)
                (void)page.ContentSize();
        }
        return all;
    }

    // The text written at once: one document.
    static void WriteWhole(HtmlPage& page, const std::string& all, int width)
    {
        page.SetWidth(width);
        page.Write(all);
    }

    // The same view of both pages at every scroll position a step apart,
    // and at the end; the number of differing pixels.
    static int Differences(HtmlPage& a, HtmlPage& b, int w, int h, int step)
    {
        // The last scroll position, or 0 when the content is shorter than the view, which then is
        // compared once. It comes from b alone, so callers compare the heights separately.
        const int end = std::max(0, static_cast<int>(b.ContentSize().cy) - h);
        std::vector<std::uint32_t> pa(static_cast<size_t>(w) * h), pb(pa.size());
        int differ = 0;
        // The step must be above 0 for the loop to reach the end. With content of 400, a view of
        // 198 and a step of 53, y takes 0, 53, 106, 159 and then 202, cut back from 212.
        for (int y = 0;; y = std::min(end, y + step)) {
            a.Draw(pa.data(), w, h, w, 0, y);
            b.Draw(pb.data(), w, h, w, 0, y);
            for (size_t i = 0; i < pa.size(); ++i) differ += pa[i] != pb[i];
            if (y == end)
                return differ;
        }
    }

    kvtest::TempDir m_dir;
    bool m_made[8] = {};
};

TEST_F(StackTest, lines_in_stacked_documents_draw_measure_and_read_as_one_document)
{
    struct Case {
        const char* name;
        int blockLines;
        int width;
    } cases[] = {
        {"blocks of the usual size", HtmlPage::kBlockLines, 282},
        {"small blocks", 5, 282},
        {"small blocks in a narrow view", 5, 150},
    };
    for (const Case& c : cases) {
        HtmlPage grown;
        HtmlPage whole;
        // Grow runs first, as the argument, and returns the very text it fed to the grown page, so
        // both pages hold the same characters.
        WriteWhole(whole, Grow(grown, c.blockLines, c.width, 240), c.width);
        EXPECT_EQ(grown.ContentSize().cy, whole.ContentSize().cy) << c.name;
        // The reference must really be one document, or stacked pages would be compared with each
        // other.
        ASSERT_EQ(whole.Documents(), 1) << c.name;
        // Blocks of 5 lines must give at least 48 documents for the 240 lines.
        EXPECT_GE(grown.Documents(), 240 / c.blockLines) << c.name;
        EXPECT_EQ(grown.FullParses(), 1) << c.name;
        EXPECT_EQ(grown.ContentSize().cx, whole.ContentSize().cx) << c.name;
        // At least 18 pixels a line, 4320 in all, which rules out agreement between pages that
        // lost their content.
        EXPECT_GT(whole.ContentSize().cy, 240 * 18) << c.name;
        EXPECT_EQ(grown.Text(), whole.Text()) << c.name;
        EXPECT_EQ(Differences(grown, whole, c.width, 198, 53), 0) << c.name;
    }
}

TEST_F(StackTest, links_in_any_block_answer_a_click_on_every_row_as_in_one_document)
{
    HtmlPage grown;
    HtmlPage whole;
    WriteWhole(whole, Grow(grown, 5, 282, 60), 282);
    ASSERT_GT(grown.Documents(), 10);
    // Down the column of the face links that start every fifth line (the
    // last of its block), and over the text beside them.
    int links = 0;
    for (int y = 0; y < whole.ContentSize().cy; ++y) {
        // With a body margin of 4, the 33 pixel wide face of a link covers columns 4 to 36: 8
        // falls inside it and 40 just beyond, on the text.
        for (int x : {8, 40}) {
            std::string a, b;
            const bool hitA = grown.ClickAt(x, y, &a), hitB = whole.ClickAt(x, y, &b);
            EXPECT_EQ(hitA, hitB) << x << ", " << y;
            // The targets are compared too, as a hit on the link of another line would still count
            // as a hit.
            EXPECT_EQ(a, b) << x << ", " << y;
            links += hitB;
        }
    }
    EXPECT_GT(links, 12 * 20);
}

TEST_F(StackTest, a_new_width_lays_every_block_out_again)
{
    HtmlPage grown;
    const std::string all = Grow(grown, 4, 282, 60);
    (void)grown.ContentSize();
    // Everything has been laid out at 282 by now, so no block may keep its old line breaks or
    // height.
    grown.SetWidth(120);
    HtmlPage whole;
    WriteWhole(whole, all, 120);
    // More than 1620 pixels, where 60 unwrapped lines of 18 would take 1080, so the narrow width
    // did wrap the text.
    EXPECT_GT(whole.ContentSize().cy, 60 * 18 * 3 / 2);
    EXPECT_EQ(grown.ContentSize().cy, whole.ContentSize().cy);
    EXPECT_EQ(Differences(grown, whole, 120, 150, 97), 0);
}

TEST_F(StackTest, lines_inside_boxes_sized_by_their_content_stay_in_one_document)
{
    struct Case {
        const char* name;
        std::string open;
        // Whether the lines may be split over several documents inside this box. Height, text and
        // pixels must match the whole page either way.
        bool stacked;
    } cases[] = {
        {"a box with margins, padding and a border",
         "<div style=\"margin:5px 9px;padding:3px;border:2px solid #ff0000;background:#e0e0ff\">", true},
        {"a centred box", "<center>", true},
        {"a table cell", "<table><tr><td>", false},
        {"a floating box", "<div style=\"float:left;width:100px\">", false},
        {"a box of its own height", "<div style=\"height:300px\">", false},
        {"an inline box left open", "<span style=\"border:1px solid #000000\">", false},
        {"a list item", "<ul><li>", false},
    };
    for (const Case& c : cases) {
        HtmlPage grown, whole;
        // The box is opened at the end of the head and never closed, so all twenty lines fall
        // inside it.
        WriteWhole(whole, Grow(grown, 3, 200, 20, kTemplate + c.open), 200);
        EXPECT_EQ(grown.Documents() > 1, c.stacked) << c.name;
        EXPECT_EQ(grown.ContentSize().cy, whole.ContentSize().cy) << c.name;
        EXPECT_EQ(grown.Text(), whole.Text()) << c.name;
        EXPECT_EQ(Differences(grown, whole, 200, 120, 41), 0) << c.name;
    }
}

TEST_F(StackTest, opening_the_page_again_empties_every_block)
{
    HtmlPage page;
    (void)Grow(page, 2, 200, 20);
    // Makes sure there are several blocks to empty: 20 lines in blocks of 2.
    ASSERT_GT(page.Documents(), 5);
    // The page is still open here, and without this call the next write would append to the old
    // lines.
    page.Open();
    page.Write(kTemplate);
    page.Write("<FONT COLOR=\"#000000\">again</FONT>");
    // The newline is the one that ends the template; nothing of the earlier lines may be left.
    EXPECT_EQ(page.Text(), "\nagain");
    EXPECT_EQ(page.Documents(), 1);
    HtmlPage fresh;
    WriteWhole(fresh, kTemplate + std::string("<FONT COLOR=\"#000000\">again</FONT>"), 200);
    EXPECT_EQ(page.ContentSize().cy, fresh.ContentSize().cy);
    // Compared with a page that never held anything else, so a leftover block would show in the
    // pixels even where the text is right.
    EXPECT_EQ(Pixels(page, 200, 100), Pixels(fresh, 200, 100));
}

} // namespace
