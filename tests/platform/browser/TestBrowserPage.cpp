// The browser's page and GIF reader on their own: first frames of GIF
// files, the local paths pictures come from, the page's text and pixels,
// and pieces added to a laid-out page drawing as the whole text parsed at
// once does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GifWriter.h"
#include "platform/Gdi.h"
#include "platform/browser/GifReader.h"
#include "platform/browser/HtmlPage.h"

namespace {

using namespace plat::browser;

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
    first.indexes = {0, 1, 2, 2, 1, 0};
    first.transparent = 2;
    giftest::GifFrame second = first;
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
             s[6] = s[7] = 0;
             return s;
         }()},
    };
    for (const Case& c : cases) {
        BrowserImage image;
        image.width = 99;
        EXPECT_FALSE(ReadGifFirstFrame(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size(), &image))
            << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

TEST(BrowserPage, pictures_come_from_local_files_only)
{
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
    void SetUp() override { m_oldGlyphs = plat::UseBuiltInGlyphs(true); }
    void TearDown() override { plat::UseBuiltInGlyphs(m_oldGlyphs); }

    static std::vector<std::uint32_t> Pixels(HtmlPage& page, int w, int h)
    {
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
    page.Write("<html><body><b>bold</b> &lt;b&gt; &amp;lt; 中文</body></html>");
    EXPECT_EQ(page.Text(), "bold <b> &lt; 中文");
}

TEST_F(PageTest, chat_pieces_added_to_the_laid_out_page_draw_as_the_whole_text_parsed_at_once)
{
    const std::string head = "<html><head><style>body{margin:4px;color:#000000}</style></head><body>";
    std::vector<std::string> pieces;
    for (int i = 0; i < 30; ++i) {
        pieces.push_back("<FONT COLOR=\"#ff0000\">line " + std::to_string(i) + " 中文</FONT>");
        pieces.push_back("<FONT COLOR=\"#0000ff\">&lt;b&gt; tail</FONT>");
        pieces.push_back("<BR>");
    }
    HtmlPage grown;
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
        std::vector<std::string> pieces;
    } cases[] = {
        {"a tag opened in one write and closed in the next", {"<b>", "x</b>"}},
        {"a block element", {"<div>x</div>"}},
        {"text meeting text", {"ab", "cd"}},
        {"a piece cut inside a tag", {"<FONT COLOR=\"#ff0000", "\">x</FONT>"}},
    };
    for (const Case& c : cases) {
        HtmlPage grown;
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
    page.Write("three");
    EXPECT_TRUE(page.IsOpen());
    EXPECT_EQ(page.Text(), "three");
}

} // namespace
