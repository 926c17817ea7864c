// Chat lines as the framework writes them (system tags, nicknames, face
// codes made by GetFaceCode, escaped brackets), GIF pictures from
// giflib's encoder and navigated addresses.
#include "fuzz/ChatSeeds.h"

#include "framework/social/FaceArchive.h"
#include "platform/browser/GifWriter.h"

// Passes seed inputs to the callback in three groups, chat lines, GIF pictures and page addresses,
// each with a group name, a seed name and raw bytes. Text seeds are named by their position in the
// array, so inserting one in the middle renames those after it. New entries at the end keep the
// existing names.
void WriteChatSeeds(const std::function<void(const char*, const std::string&, const std::vector<unsigned char>&)>& seed)
{
    // Copies by the string's length, so zero bytes inside a seed are kept.
    auto bytes = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    const std::string lines[] = {
        std::string("a") + GetFaceCode(3) + "b",
        "1/2",
        "/EM010 and /em0031",
        "&lt;b&gt;x&lt;/b&gt; <b>x</b>",
        "\xa1\xbe\xcf\xb5\xcd\xb3\xcc\xe1\xca\xbe\xa1\xbf connection lost",
        std::string(300, 'r') + GetFaceCode(7),
        "<a href=\"app:42\">x</a><IMG SRC=\"Z:\\x.gif\">",
    };
    int i = 0;
    for (const std::string& line : lines) seed("chat_line", "line" + std::to_string(i++), bytes(line));
    giftest::GifPicture p;
    p.width = 5;
    p.height = 9;
    // Four colours give the indexes 0 to 3, and index 3 is the one the frame marks as transparent.
    p.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    giftest::GifFrame f;
    // An offset of 1 plus a width of 4 fills the picture's width of 5.
    f.left = 1;
    f.width = 4;
    f.height = 9;
    f.interlace = true;
    f.transparent = 3;
    // 4 by 9 pixels need 36 indexes. Each row comes out as 0, 1, 2, 3, so the last column is
    // transparent.
    for (int k = 0; k < 36; ++k) f.indexes.push_back(static_cast<unsigned char>(k % 4));
    p.frames = {f, f};
    seed("gif", "interlaced", bytes(giftest::WriteGif(p)));
    seed("gif", "solid", bytes(giftest::SolidGif(20, 20, 0x336699)));

    // Navigated addresses at the edges of the check, the split and the
    // "app:" links; double-byte text as GBK bytes.
    const std::string zhong = "\xd6\xd0";
    // Zero bytes are added as characters to a std::string, because a plain literal would be cut at
    // the first one. The long entries place a double-byte pair at chosen offsets: after 30 letters
    // it fills bytes 30 and 31, and after "x:" and 254 letters bytes 256 and 257.
    const std::string addresses[] = {
        "",
        "ad.html",
        "about:blank",
        "ABOUT:BLANK",
        "about:config",
        "http://example.com/page?x=1#y",
        "HTTPS://EXAMPLE.COM:443/",
        "https:",
        "http//a",
        " http://a",
        "http://a/?u=javascript:x",
        "mailto:a",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "res://x.dll/y",
        "app:42",
        "APP: 7",
        "app:x",
        "app",
        "app:\t99999999999999999999999",
        std::string("http://a/") + '\0' + "file:///x",
        std::string("app:4") + '\0' + "2",
        "%68ttp://a/",
        "http%3a//a",
        "%00:%20x",
        zhong + "\xce\xc4:\xd2\xb3\xc3\xe6",
        "\x81:x",
        "x:y\x81 z",
        std::string(40, 'a') + ":r",
        std::string(30, 'a') + zhong + ":r",
        "x:" + std::string(300, 'b'),
        "x:" + std::string(254, 'b') + zhong,
        "x:a b",
        "x: a",
        "x:a\tb\r\n",
        ":x",
        ":",
    };
    // Numbering restarts, so the addresses begin at "address0" whatever the number of chat lines.
    i = 0;
    for (const std::string& address : addresses) seed("page_address", "address" + std::to_string(i++), bytes(address));
}
