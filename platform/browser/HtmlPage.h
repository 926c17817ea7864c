// One page of the browser: the HTML text written into its document, laid
// out and drawn by litehtml through a document container of the layer's
// own. Text is GBK outside and UTF-8 inside (litehtml's side); glyphs come
// from the layer's GDI fonts; pictures only from local files, GIF through
// the layer's GIF reader and everything else through the image decoder
// the program installs. Nothing is fetched and no script runs.
//
// The document follows the write stream of a browser's document: writes on
// an open document append, a write on a closed one starts a new, empty
// document. A written piece that is a complete run of inline HTML (closed
// phrasing elements, text and line breaks: what a chat line is made of)
// is added to the parsed page where the parser stands, so that a long
// history grows without being parsed again; any other piece makes the
// whole text be parsed anew, at the next layout or at the next such run,
// whichever comes first.
//
// Added lines are kept in a stack of documents, each holding a block of
// lines and starting with the style sheets and the open elements where
// the whole parse ended; all are laid out to the same width, each placed
// where the lines of the one before end. An added line lays out its own
// block only, and a draw walks only the blocks in view. A block is split
// off only after a line break and only where the boxes round the lines
// are plain blocks (no tables, lists, floats, inline, placed, clipping or
// fixed-height boxes), so that the stack shows, measures, reads and
// answers clicks as the one document would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Types.h"
#include "platform/browser/BrowserImage.h"

namespace plat::browser {

// Decodes a picture that is not a GIF (PNG, JPEG, BMP, ...) into out; false
// when it cannot. The layer knows no such formats itself: the program
// installs its decoders, and without one only GIF pictures show.
using ImageDecoder = bool (*)(const std::uint8_t* data, std::size_t size, BrowserImage* out);
// The decoder for every page from now on (null: none); answers the old one.
ImageDecoder SetImageDecoder(ImageDecoder decoder);

// The local file a picture source names, as a Windows path ("X:\..." from
// a drive path or a "file:" URL, with %XX escapes undone); empty for
// anything else (web addresses, relative names).
std::string LocalPicturePath(const std::string& gbkSource);

class HtmlPage {
public:
    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // A new, empty document, open for writing.
    void Open();
    // Ends writing; what was written stays shown.
    void Close();
    bool IsOpen() const { return m_open; }
    // GBK HTML: appended to an open document; a closed document is first
    // replaced by a new, empty one.
    void Write(std::string_view gbk);
    // The document's text so far (UTF-8).
    const std::string& Source() const { return m_source; }

    // The width the page is laid out to (its view without scroll bar).
    void SetWidth(int width);
    // Width and height of the laid-out content, at least the layout width;
    // lays the page out first when something changed.
    SIZE ContentSize();

    // Draws the page into dst (0x00RRGGBB pixels, rows of `pitch` pixels)
    // as seen from document point (scrollX, scrollY), over the page's white.
    void Draw(std::uint32_t* dst, int width, int height, int pitch, int scrollX, int scrollY);

    // A click at a document point: true with the link's address (GBK, as
    // written) when it hit a link.
    bool ClickAt(int x, int y, std::string* url);

    // The text the page shows (GBK), entities resolved, without markup.
    std::string Text();

    // How often the whole text was parsed since the page was made.
    int FullParses() const { return m_fullParses; }

    // The line breaks a block of added lines holds before the next starts
    // a new one (kBlockLines at first); 0 adds every later line to the
    // last block (set before the first layout: the page stays one
    // document).
    static constexpr int kBlockLines = 64;
    void SetBlockLines(int lines);
    // How many documents the page is stacked from.
    int Documents() const;

    struct Impl;
    struct FragmentCheck;

private:
    void Rebuild();
    bool AppendPiece(const std::string& utf8, const FragmentCheck& check);
    bool StartBlock();
    void LayOut();

    std::unique_ptr<Impl> m_impl;
    std::string m_source;
    bool m_open = false;
    bool m_needParse = true;
    bool m_needLayout = true;
    bool m_parsedSinceLayout = false;
    int m_width = 0;
    int m_laidWidth = -1;
    int m_fullParses = 0;
    int m_blockLines = kBlockLines;
    std::size_t m_parsedSize = 0; // of the source at the last whole parse
};

} // namespace plat::browser
