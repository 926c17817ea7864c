// The browser's default look of HTML: block and inline elements, the
// spacing of paragraphs, headings and lists, bold, italic and underlined
// phrases, blue underlined links, tables with cells side by side, and
// nothing shown of the head. Sizes follow the 12-pixel default font of the
// system.
#include "platform/browser/PageStyle.h"

namespace plat::browser {

// Hands out one fixed block of CSS text held in a string literal, so nothing is built or allocated
// per call, the pointer stays valid for the whole run and the caller must not free it. There is no
// state and no failure path, which makes calls from several threads or in any order equivalent.
const char* PageStyleSheet()
{
    // Everything up to the closing )css" is data, so a C++ comment put inside would become part of
    // the sheet. Vertical margins in em follow the element's own font size: with a 12-pixel
    // parent, h1 is 24 pixels and its 0.67em margin about 16, so changing a font-size also moves
    // the spacing. Nested lists drop their vertical margins but keep the 40px padding, so a second
    // level starts 80 pixels in. Cells and rows inherit vertical-align, which is how middle on the
    // row groups reaches td and th. Link colours need an href, leaving named anchors looking like
    // plain text.
    return R"css(
html { display: block; }
head, style, script, title, meta, link, base, noscript, template { display: none; }
body { display: block; margin: 8px; }
div, p, address, blockquote, center, dl, dt, dd, fieldset, form, frame, frameset, hr, ol, ul, menu, dir,
pre, h1, h2, h3, h4, h5, h6, section, article, aside, header, footer, nav, main, figure, figcaption,
details, summary { display: block; }
li { display: list-item; }
ul, menu, dir { list-style-type: disc; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ol { list-style-type: decimal; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
p, blockquote, dl, pre, fieldset, form { margin-top: 1em; margin-bottom: 1em; }
blockquote { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
hr { border: 1px inset #808080; margin-top: 0.5em; margin-bottom: 0.5em; }
h1 { font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
nobr { white-space: nowrap; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: 1.17em; }
small { font-size: 0.83em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
a, span, font, abbr, acronym, label, q { display: inline; }
a[href] { color: #0000ff; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, select, textarea, button { display: inline-block; }
)css";
}

} // namespace plat::browser
