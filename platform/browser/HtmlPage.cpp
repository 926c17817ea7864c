// A browser page over litehtml: the document container (fonts, text,
// pictures, backgrounds, borders and list markers drawn into a 32-bit DIB
// section through the layer's GDI), the GBK and UTF-8 boundary, local
// pictures, and the document's write stream with its incremental append.
//
// Sections: [text] [pictures] [container] [page]
#include "platform/browser/HtmlPage.h"

#include <gumbo.h>
#include <litehtml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/browser/GifReader.h"
#include "platform/browser/PageStyle.h"
#include "platform/glyph/GlyphFont.h"

namespace plat::browser {

// [text] ---------------------------------------------------------------------

namespace {

void PutUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// GBK to UTF-8 by the code page's table; what is no character becomes '?'
// and zero bytes are dropped (litehtml reads zero-terminated text).
std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b == 0)
            continue;
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        char32_t cp = 0;
        if (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size() && gbk[i + 1] != 0) {
            cp = glyph::GbkToUnicode(b * 256u + static_cast<unsigned char>(gbk[i + 1]));
            ++i;
        } else {
            cp = glyph::GbkToUnicode(b);
        }
        PutUtf8(out, cp ? cp : U'?');
    }
    return out;
}

// UTF-8 to GBK; malformed sequences and characters GBK lacks become '?'.
std::string Utf8ToGbk(const char* utf8)
{
    std::string out;
    if (!utf8)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        char32_t cp;
        int extra;
        if (*p < 0x80) {
            out += static_cast<char>(*p++);
            continue;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            out += '?';
            ++p;
            continue;
        }
        ++p;
        bool good = true;
        for (int k = 0; k < extra; ++k) {
            if ((*p & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        const std::uint32_t code = good ? glyph::UnicodeToGbk(cp) : 0;
        if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else if (code) {
            out += static_cast<char>(code);
        } else {
            out += '?';
        }
    }
    return out;
}

} // namespace

// [pictures] -----------------------------------------------------------------

namespace {

ImageDecoder g_decoder = nullptr;

constexpr DWORD kMaxPictureBytes = 32u << 20;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxPictureBytes;
    if (ok) {
        out->resize(size);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(h, out->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(h);
    return ok;
}

} // namespace

ImageDecoder SetImageDecoder(ImageDecoder decoder)
{
    ImageDecoder old = g_decoder;
    g_decoder = decoder;
    return old;
}

std::string LocalPicturePath(const std::string& gbkSource)
{
    std::string s = gbkSource;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    auto startsNoCase = [&](const char* prefix) {
        std::size_t n = std::strlen(prefix);
        if (s.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
                return false;
        return true;
    };
    if (startsNoCase("file:")) {
        s.erase(0, 5);
        while (!s.empty() && (s.front() == '/' || s.front() == '\\'))
            s.erase(0, 1);
        std::string decoded;
        for (std::size_t i = 0; i < s.size(); ++i) {
            int hi, lo;
            if (s[i] == '%' && i + 2 < s.size() && (hi = HexValue(s[i + 1])) >= 0 && (lo = HexValue(s[i + 2])) >= 0) {
                decoded += static_cast<char>(hi * 16 + lo);
                i += 2;
            } else {
                decoded += s[i];
            }
        }
        s = decoded;
    }
    if (s.size() < 3 || !std::isalpha(static_cast<unsigned char>(s[0])) || s[1] != ':' ||
        (s[2] != '\\' && s[2] != '/'))
        return std::string();
    std::replace(s.begin(), s.end(), '/', '\\');
    if (s.find('\0') != std::string::npos)
        return std::string();
    return s;
}

// [container] ------------------------------------------------------------------

namespace {

struct PageFont {
    HFONT font = nullptr;
    litehtml::font_metrics metrics;
    bool shared = false;
};

// The fonts of the pages, made once per process for each description (a
// chat page is made anew with every navigation; finding a face is slow).
// Past kMaxSharedFonts descriptions a page makes its own, deleted with it.
constexpr std::size_t kMaxSharedFonts = 256;

PageFont MakePageFont(const LOGFONTA& lf)
{
    PageFont f;
    f.font = CreateFontIndirectA(&lf);
    if (!f.font)
        return f;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f.font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    f.metrics.height = tm.tmHeight;
    f.metrics.ascent = tm.tmAscent;
    f.metrics.descent = tm.tmDescent;
    f.metrics.x_height = std::max<int>(1, tm.tmAscent / 2);
    f.metrics.draw_spaces = lf.lfUnderline || lf.lfStrikeOut;
    return f;
}

PageFont SharedFont(const LOGFONTA& lf)
{
    static auto* fonts = new std::map<std::string, PageFont>;
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    auto it = fonts->find(key);
    if (it != fonts->end())
        return it->second;
    PageFont f = MakePageFont(lf);
    if (f.font && fonts->size() < kMaxSharedFonts) {
        f.shared = true;
        (*fonts)[key] = f;
    }
    return f;
}

class PageContainer final : public litehtml::document_container {
public:
    PageContainer()
    {
        m_dc = CreateCompatibleDC(nullptr);
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~PageContainer()
    {
        if (m_dc)
            SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
        for (PageFont& f : m_fonts)
            if (f.font && !f.shared)
                DeleteObject(f.font);
        if (m_bitmap) {
            SelectObject(m_dc, m_oldBitmap);
            DeleteObject(m_bitmap);
        }
        DeleteDC(m_dc);
    }

    // The drawing surface of at least w x h pixels; its pixels.
    std::uint32_t* Surface(int w, int h)
    {
        if (!m_bitmap || w != m_surfaceW || h != m_surfaceH) {
            if (m_bitmap) {
                SelectObject(m_dc, m_oldBitmap);
                DeleteObject(m_bitmap);
                m_bitmap = nullptr;
            }
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = w;
            bi.bmiHeader.biHeight = -h;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (!m_bitmap)
                return nullptr;
            m_oldBitmap = SelectObject(m_dc, m_bitmap);
            m_bits = static_cast<std::uint32_t*>(bits);
            m_surfaceW = w;
            m_surfaceH = h;
        }
        m_clips.clear();
        return m_bits;
    }
    void SetView(int w, int h)
    {
        m_viewW = w;
        m_viewH = h;
    }
    // A clip round everything drawn until PopClip (surface coordinates):
    // one document of a stack draws only its own part of the view.
    void PushClip(const litehtml::position& pos) { m_clips.push_back(Clip(pos)); }
    void PopClip()
    {
        if (!m_clips.empty())
            m_clips.pop_back();
    }
    std::string TakeClickedLink()
    {
        std::string url;
        url.swap(m_clicked);
        return url;
    }

    // --- fonts and text ----------------------------------------------------
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override
    {
        LOGFONTA lf{};
        lf.lfHeight = -std::max(1, size);
        lf.lfWeight = weight;
        lf.lfItalic = italic == litehtml::fontStyleItalic;
        lf.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
        lf.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::string face = FirstFamily(faceName);
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        PageFont f = SharedFont(lf);
        if (!f.font)
            return 0;
        if (fm)
            *fm = f.metrics;
        m_fonts.push_back(f);
        return m_fonts.size();
    }
    // Fonts are shared by every page of the process (see SharedFont).
    void delete_font(litehtml::uint_ptr handle) override
    {
        if (PageFont* f = Font(handle); f && !f->shared && f->font) {
            SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(f->font);
            f->font = nullptr;
        }
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        PageFont* f = Font(handle);
        if (!f || !f->font)
            return 0;
        std::string gbk = Utf8ToGbk(text);
        SelectObject(m_dc, f->font);
        SIZE s{};
        GetTextExtentPoint32A(m_dc, gbk.c_str(), static_cast<int>(gbk.size()), &s);
        return s.cx;
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override
    {
        PageFont* f = Font(handle);
        if (!f || !f->font || !m_bits || color.alpha == 0)
            return;
        // Text is not cut to a clip: a run wholly outside it is left out.
        RECT box{pos.left(), pos.top(), pos.right(), pos.bottom()};
        if (!m_clips.empty() && !IntersectRect(&box, &box, &m_clips.back()))
            return;
        std::string gbk = Utf8ToGbk(text);
        SelectObject(m_dc, f->font);
        SetTextColor(m_dc, RGB(color.red, color.green, color.blue));
        TextOutA(m_dc, pos.x, pos.y, gbk.c_str(), static_cast<int>(gbk.size()));
    }
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 12; }
    const litehtml::tchar_t* get_default_font_name() const override
    {
        return reinterpret_cast<const char*>(u8"宋体");
    }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        for (char& c : text) {
            if (tt == litehtml::text_transform_uppercase)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (tt == litehtml::text_transform_lowercase)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }

    // --- pictures ----------------------------------------------------------
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override { Picture(src); }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) override
    {
        const BrowserImage& p = Picture(src);
        sz.width = p.width;
        sz.height = p.height;
    }

    // --- drawing -----------------------------------------------------------
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override
    {
        RECT clip = Clip(bg.clip_box);
        if (bg.image.empty()) {
            FillBlend(clip, bg.color);
            return;
        }
        const BrowserImage& p = Picture(bg.image.c_str());
        if (p.width <= 0 || p.height <= 0)
            return;
        const int w = bg.image_size.width > 0 ? bg.image_size.width : p.width;
        const int h = bg.image_size.height > 0 ? bg.image_size.height : p.height;
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        int x0 = bg.position_x, y0 = bg.position_y;
        if (repeatX)
            while (x0 > clip.left)
                x0 -= w;
        if (repeatY)
            while (y0 > clip.top)
                y0 -= h;
        for (int y = y0; y < clip.bottom; y += h) {
            for (int x = x0; x < clip.right; x += w) {
                DrawPicture(p, x, y, w, h, clip);
                if (!repeatX)
                    break;
            }
            if (!repeatY)
                break;
        }
    }
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos,
                      bool) override
    {
        auto side = [&](const litehtml::border& edge, RECT r) {
            if (edge.width <= 0 || edge.style == litehtml::border_style_none ||
                edge.style == litehtml::border_style_hidden)
                return;
            FillBlend(Clip(r), edge.color);
        };
        const int l = pos.left(), t = pos.top(), r = pos.right(), btm = pos.bottom();
        side(b.top, {l, t, r, t + b.top.width});
        side(b.bottom, {l, btm - b.bottom.width, r, btm});
        side(b.left, {l, t, l + b.left.width, btm});
        side(b.right, {r - b.right.width, t, r, btm});
    }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
    {
        if (!marker.image.empty()) {
            const BrowserImage& p = Picture(marker.image.c_str());
            DrawPicture(p, marker.pos.x, marker.pos.y, p.width, p.height, Clip(marker.pos));
            return;
        }
        if (marker.marker_type == litehtml::list_style_type_none)
            return;
        if (marker.marker_type == litehtml::list_style_type_disc ||
            marker.marker_type == litehtml::list_style_type_circle ||
            marker.marker_type == litehtml::list_style_type_square) {
            const litehtml::position& p = marker.pos;
            FillBlend(Clip(litehtml::position(p.x + 1, p.y + 1, std::max(1, p.width - 2), std::max(1, p.height - 2))),
                      marker.color);
            return;
        }
        // Numbered lists: the number and a dot before the item.
        std::string text = std::to_string(marker.index) + ".";
        litehtml::position at = marker.pos;
        at.x -= text_width(text.c_str(), marker.font);
        draw_text(hdc, text.c_str(), marker.font, marker.color, at);
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        m_clips.push_back(Clip(pos));
    }
    void del_clip() override
    {
        if (!m_clips.empty())
            m_clips.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override
    {
        client = litehtml::position(0, 0, m_viewW, m_viewH);
    }

    // --- what a page has no use for ------------------------------------------
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        m_clicked = url ? url : "";
        m_hasClick = true;
    }
    void set_cursor(const litehtml::tchar_t*) override {}
    // Nothing is fetched: an imported style sheet stays empty.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = m_viewW;
        media.height = m_viewH;
        media.device_width = GetSystemMetrics(SM_CXSCREEN);
        media.device_height = GetSystemMetrics(SM_CYSCREEN);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "zh";
        culture = "CN";
    }

    bool m_hasClick = false;

private:
    PageFont* Font(litehtml::uint_ptr handle)
    {
        return handle >= 1 && handle <= m_fonts.size() ? &m_fonts[handle - 1] : nullptr;
    }

    // The first family of a font-family list, in GBK; generic families
    // and an empty list give the system's default face.
    static std::string FirstFamily(const char* list)
    {
        std::string s = list ? list : "";
        s = s.substr(0, s.find(','));
        s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
        s.erase(std::remove(s.begin(), s.end(), '\''), s.end());
        while (!s.empty() && s.front() == ' ')
            s.erase(0, 1);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        if (s.empty() || s == "serif" || s == "sans-serif" || s == "monospace" || s == "cursive" || s == "fantasy")
            s = reinterpret_cast<const char*>(u8"宋体");
        std::string gbk = Utf8ToGbk(s.c_str());
        if (gbk.size() >= LF_FACESIZE)
            gbk.resize(LF_FACESIZE - 1);
        return gbk;
    }

    const BrowserImage& Picture(const char* src)
    {
        std::string key = src ? src : "";
        auto it = m_pictures.find(key);
        if (it != m_pictures.end())
            return it->second;
        BrowserImage& p = m_pictures[key];
        std::string path = LocalPicturePath(Utf8ToGbk(key.c_str()));
        std::vector<std::uint8_t> data;
        if (!path.empty() && ReadWholeFile(path, &data)) {
            bool ok = IsGif(data.data(), data.size()) ? ReadGifFirstFrame(data.data(), data.size(), &p)
                                                       : g_decoder && g_decoder(data.data(), data.size(), &p);
            if (!ok || p.width <= 0 || p.height <= 0 ||
                p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
                p = BrowserImage{};
        }
        return p;
    }

    // A box cut to the surface and the innermost clip.
    RECT Clip(const litehtml::position& pos) const { return Clip(RECT{pos.left(), pos.top(), pos.right(), pos.bottom()}); }
    RECT Clip(RECT r) const
    {
        RECT all{0, 0, m_surfaceW, m_surfaceH};
        if (!m_bits || !IntersectRect(&r, &r, &all))
            return RECT{0, 0, 0, 0};
        if (!m_clips.empty() && !IntersectRect(&r, &r, &m_clips.back()))
            return RECT{0, 0, 0, 0};
        return r;
    }

    static std::uint32_t Mix(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        const std::uint32_t ia = 255 - a;
        const std::uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
        return (((r * a + dr * ia) / 255) << 16) | (((g * a + dg * ia) / 255) << 8) | ((b * a + db * ia) / 255);
    }

    void FillBlend(const RECT& r, const litehtml::web_color& c)
    {
        if (c.alpha == 0 || r.right <= r.left || r.bottom <= r.top)
            return;
        const std::uint32_t solid = (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = m_bits + static_cast<std::size_t>(y) * m_surfaceW;
            for (int x = r.left; x < r.right; ++x)
                row[x] = c.alpha == 255 ? solid : Mix(row[x], c.red, c.green, c.blue, c.alpha);
        }
    }

    // The picture scaled to w x h at (x, y), over what is there, within clip.
    void DrawPicture(const BrowserImage& p, int x, int y, int w, int h, const RECT& clip)
    {
        if (p.width <= 0 || p.height <= 0 || w <= 0 || h <= 0)
            return;
        RECT r{x, y, x + w, y + h};
        if (!IntersectRect(&r, &r, &clip))
            return;
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const int sy = static_cast<int>(static_cast<long long>(dy - y) * p.height / h);
            const std::uint32_t* src = p.pixels.data() + static_cast<std::size_t>(sy) * p.width;
            std::uint32_t* row = m_bits + static_cast<std::size_t>(dy) * m_surfaceW;
            for (int dx = r.left; dx < r.right; ++dx) {
                const std::uint32_t s = src[static_cast<long long>(dx - x) * p.width / w];
                const std::uint32_t a = s >> 24;
                if (a == 255)
                    row[dx] = s & 0xFFFFFF;
                else if (a)
                    row[dx] = Mix(row[dx], (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, a);
            }
        }
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::uint32_t* m_bits = nullptr;
    int m_surfaceW = 0;
    int m_surfaceH = 0;
    int m_viewW = 0;
    int m_viewH = 0;
    std::vector<PageFont> m_fonts;
    std::vector<RECT> m_clips;
    std::map<std::string, BrowserImage> m_pictures;
    std::string m_clicked;
};

} // namespace

// [page] ---------------------------------------------------------------------------

// What a written piece is made of.
struct HtmlPage::FragmentCheck {
    bool closedPhrasing = false;
    bool startsWithText = false;
    bool endsWithBreak = false;
    bool hasAnchor = false;
};

namespace {

using FragmentCheck = HtmlPage::FragmentCheck;

// One document of the page's stack. The first holds the text of the last
// whole parse; each later one starts with the style sheets and the open
// elements of that text and holds the lines added after it.
struct PageBlock {
    litehtml::document::ptr document;
    // Where pieces are added, and the block box whose lines they become.
    std::weak_ptr<litehtml::element> insertion;
    std::weak_ptr<litehtml::element> lineBox;
    int top = 0;   // the page y of the document's origin
    int start = 0; // the page y where its own part of the page begins
    int lines = 0; // line breaks added to it
    bool laidOut = false;
};

} // namespace

struct HtmlPage::Impl {
    litehtml::context context;
    PageContainer container;
    std::vector<PageBlock> blocks;
    // The text a new block is made from; empty when later lines cannot
    // stand in a document of their own (see BlockStart).
    std::string blockStart;
    bool blockStartKnown = false;
    // The last block is full and ended with a line break: the next piece
    // starts a new one.
    bool splitDue = false;

    Impl() { context.load_master_stylesheet(PageStyleSheet()); }
    // The documents delete their fonts through the container: they go first.
    ~Impl() { blocks.clear(); }
};

namespace {

// An element of this name is parsed after the text to find where the
// parser stands at its end.
constexpr const char* kInsertionMark = "kv-insertion-point";

bool IsTextElement(const litehtml::element::ptr& e)
{
    const char* tag = e->get_tagName();
    return !tag || !*tag;
}

// Inline elements a piece may hold to be added without parsing the whole
// text again: where the parser stands they neither close nor open anything
// beyond themselves.
bool IsPhrasing(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_A: case GUMBO_TAG_ABBR: case GUMBO_TAG_B: case GUMBO_TAG_BIG: case GUMBO_TAG_BR:
    case GUMBO_TAG_CITE: case GUMBO_TAG_CODE: case GUMBO_TAG_EM: case GUMBO_TAG_FONT: case GUMBO_TAG_I:
    case GUMBO_TAG_IMG: case GUMBO_TAG_NOBR: case GUMBO_TAG_Q: case GUMBO_TAG_S: case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN: case GUMBO_TAG_STRIKE: case GUMBO_TAG_STRONG: case GUMBO_TAG_SUB: case GUMBO_TAG_SUP:
    case GUMBO_TAG_TT: case GUMBO_TAG_U: case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

bool IsVoid(GumboTag tag) { return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_WBR; }

// Every node a closed phrasing element or text; *anchor tells whether an
// "a" element is among them.
bool IsClosedPhrasing(const GumboNode* node, bool* anchor)
{
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
        return true;
    case GUMBO_NODE_ELEMENT: {
        const GumboElement& e = node->v.element;
        if (!IsPhrasing(e.tag) || (!IsVoid(e.tag) && e.original_end_tag.length == 0))
            return false;
        if (e.tag == GUMBO_TAG_A)
            *anchor = true;
        for (unsigned i = 0; i < e.children.length; ++i)
            if (!IsClosedPhrasing(static_cast<const GumboNode*>(e.children.data[i]), anchor))
                return false;
        return true;
    }
    default:
        return false;
    }
}

FragmentCheck CheckFragment(const std::string& utf8)
{
    FragmentCheck check;
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    GumboOutput* out = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    if (!out)
        return check;
    check.closedPhrasing = out->errors.length == 0 && out->root && out->root->type == GUMBO_NODE_ELEMENT;
    if (check.closedPhrasing) {
        const GumboVector& children = out->root->v.element.children;
        for (unsigned i = 0; i < children.length && check.closedPhrasing; ++i)
            check.closedPhrasing = IsClosedPhrasing(static_cast<const GumboNode*>(children.data[i]), &check.hasAnchor);
        if (children.length > 0) {
            const auto* first = static_cast<const GumboNode*>(children.data[0]);
            const auto* last = static_cast<const GumboNode*>(children.data[children.length - 1]);
            check.startsWithText = first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE;
            check.endsWithBreak = last->type == GUMBO_NODE_ELEMENT && last->v.element.tag == GUMBO_TAG_BR;
        }
    }
    gumbo_destroy_output(&options, out);
    return check;
}

bool InsideAnchor(litehtml::element::ptr e)
{
    for (; e; e = e->parent())
        if (const char* tag = e->get_tagName(); tag && std::strcmp(tag, "a") == 0)
            return true;
    return false;
}

std::string Marked(const std::string& text) { return text + "<" + kInsertionMark + "></" + kInsertionMark + ">"; }

// The text parsed with the mark after it: the document, and where the
// parser stood at its end.
PageBlock ParseMarked(const std::string& text, HtmlPage::Impl* impl)
{
    PageBlock b;
    const std::string marked = Marked(text);
    b.document = litehtml::document::createFromUTF8(marked.c_str(), &impl->container, &impl->context);
    if (!b.document || !b.document->root())
        return b;
    litehtml::element::ptr mark = b.document->root()->select_one(kInsertionMark);
    litehtml::element::ptr parent = mark ? mark->parent() : nullptr;
    if (!parent)
        return b;
    parent->removeChild(mark);
    b.insertion = parent;
    litehtml::element::ptr box = parent;
    while (box->parent() && box->get_display() == litehtml::display_inline)
        box = box->parent();
    b.lineBox = box;
    return b;
}

// --- a new block's start

// Boxes the lines may stand in when they are split into documents: plain
// blocks. Tables, lists and the like size themselves by their whole
// content; an inline box open round the lines would be cut at each block.
bool IsStackableAncestor(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_DIV: case GUMBO_TAG_CENTER: case GUMBO_TAG_BLOCKQUOTE:
        return true;
    default:
        return false;
    }
}

void PutAttributeValue(std::string& out, const char* value)
{
    for (const char* p = value ? value : ""; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += *p;
        }
    }
}

void PutStartTag(std::string& out, const GumboElement& e)
{
    out += '<';
    out += gumbo_normalized_tagname(e.tag);
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        out += ' ';
        out += a->name;
        out += "=\"";
        PutAttributeValue(out, a->value);
        out += '"';
    }
    out += '>';
}

bool IsMark(const GumboNode* n)
{
    if (n->type != GUMBO_NODE_ELEMENT || n->v.element.tag != GUMBO_TAG_UNKNOWN)
        return false;
    const GumboStringPiece& t = n->v.element.original_tag;
    const std::size_t len = std::strlen(kInsertionMark);
    return t.length > len && std::memcmp(t.data + 1, kInsertionMark, len) == 0;
}

// Depth first: the style elements (as text, in document order) and the
// mark.
void FindStylesAndMark(const GumboNode* n, std::string& styles, const GumboNode** mark)
{
    if (n->type != GUMBO_NODE_ELEMENT)
        return;
    if (IsMark(n)) {
        *mark = n;
        return;
    }
    const GumboElement& e = n->v.element;
    if (e.tag == GUMBO_TAG_STYLE) {
        PutStartTag(styles, e);
        for (unsigned i = 0; i < e.children.length; ++i)
            if (const auto* c = static_cast<const GumboNode*>(e.children.data[i]); c->type == GUMBO_NODE_TEXT)
                styles += c->v.text.text;
        styles += "</style>";
        return;
    }
    for (unsigned i = 0; i < e.children.length; ++i)
        FindStylesAndMark(static_cast<const GumboNode*>(e.children.data[i]), styles, mark);
}

// What the boxes round the insertion point do to the lines in them when
// they stand in a document of their own: nothing, unless they are no
// plain blocks, float, are placed, have a height or clip.
bool BoxesAreStackable(litehtml::element::ptr e)
{
    for (; e; e = e->parent())
        if (e->get_display() != litehtml::display_block || e->get_float() != litehtml::float_none ||
            e->get_element_position() != litehtml::element_position_static ||
            !e->get_css_height().is_predefined() || e->get_overflow() != litehtml::overflow_visible)
            return false;
    return true;
}

// The start of a new block for the text of the last whole parse: every
// style sheet of it in a head, and the elements open at its end, with
// their attributes. Empty when lines cannot be split off there.
std::string BlockStart(const std::string& utf8, const PageBlock& first)
{
    if (!BoxesAreStackable(first.insertion.lock()))
        return std::string();
    const std::string marked = Marked(utf8);
    GumboOutput* out = gumbo_parse(marked.c_str());
    if (!out)
        return std::string();
    std::string styles;
    const GumboNode* mark = nullptr;
    FindStylesAndMark(out->root, styles, &mark);
    std::vector<const GumboElement*> open;
    bool stackable = mark != nullptr;
    for (const GumboNode* n = mark ? mark->parent : nullptr; n && stackable; n = n->parent) {
        if (n->type != GUMBO_NODE_ELEMENT)
            break;
        stackable = IsStackableAncestor(n->v.element.tag);
        open.push_back(&n->v.element);
    }
    std::string start;
    if (stackable && !open.empty() && open.back()->tag == GUMBO_TAG_HTML) {
        std::reverse(open.begin(), open.end());
        PutStartTag(start, *open[0]);
        start += "<head>" + styles + "</head>";
        for (std::size_t i = 1; i < open.size(); ++i)
            PutStartTag(start, *open[i]);
    }
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return start;
}

} // namespace

HtmlPage::HtmlPage() : m_impl(std::make_unique<Impl>()) {}

HtmlPage::~HtmlPage() = default;

void HtmlPage::Open()
{
    m_source.clear();
    m_open = true;
    m_needParse = true;
    m_needLayout = true;
}

void HtmlPage::Close() { m_open = false; }

void HtmlPage::Write(std::string_view gbk)
{
    if (!m_open)
        Open();
    std::string utf8 = GbkToUtf8(gbk);
    if (utf8.empty())
        return;
    m_needLayout = true;
    const FragmentCheck check = CheckFragment(utf8);
    // A line after text that could not be added piece by piece: that text
    // is parsed now (at most once between layouts, as the layout would),
    // so that this line and the next are added to it.
    if (m_needParse && check.closedPhrasing && !m_parsedSinceLayout) {
        Rebuild();
        m_parsedSinceLayout = true;
    }
    m_source += utf8;
    if (!m_needParse && !AppendPiece(utf8, check))
        m_needParse = true;
}

bool HtmlPage::StartBlock()
{
    Impl& m = *m_impl;
    if (!m.blockStartKnown) {
        m.blockStart = BlockStart(m_source.substr(0, m_parsedSize), m.blocks.front());
        m.blockStartKnown = true;
    }
    if (m.blockStart.empty())
        return false;
    PageBlock b = ParseMarked(m.blockStart, &m);
    if (!b.document || b.insertion.expired() || b.lineBox.expired())
        return false;
    m.blocks.push_back(std::move(b));
    return true;
}

bool HtmlPage::AppendPiece(const std::string& utf8, const FragmentCheck& check)
{
    Impl& m = *m_impl;
    if (m.blocks.empty() || !check.closedPhrasing)
        return false;
    // A full block ended with a line break: the next line starts a new one
    // (or, where that cannot be, the last goes on growing).
    if (m.splitDue && m_blockLines > 0)
        (void)StartBlock();
    m.splitDue = false;
    PageBlock& block = m.blocks.back();
    litehtml::element::ptr at = block.insertion.lock();
    if (!block.document || !at)
        return false;
    if (check.hasAnchor && InsideAnchor(at))
        return false;
    // Text that meets text would have become one text in a whole parse. A
    // new block follows a line break, never text.
    const std::size_t count = at->get_children_count();
    if (check.startsWithText && count > 0 && IsTextElement(at->get_child(static_cast<int>(count) - 1)))
        return false;
    // litehtml parses the piece as a document of its own (html, head, body)
    // below the insertion point: its body's children take the wrapper's
    // place.
    block.document->append_children_from_utf8(*at, utf8.c_str());
    std::vector<litehtml::element::ptr> wrappers;
    for (std::size_t i = count; i < at->get_children_count(); ++i)
        wrappers.push_back(at->get_child(static_cast<int>(i)));
    for (const litehtml::element::ptr& wrapper : wrappers) {
        at->removeChild(wrapper);
        for (std::size_t i = 0; i < wrapper->get_children_count(); ++i) {
            litehtml::element::ptr part = wrapper->get_child(static_cast<int>(i));
            if (const char* tag = part->get_tagName(); !tag || std::strcmp(tag, "body") != 0)
                continue;
            std::vector<litehtml::element::ptr> kids;
            for (std::size_t k = 0; k < part->get_children_count(); ++k)
                kids.push_back(part->get_child(static_cast<int>(k)));
            for (const litehtml::element::ptr& kid : kids) {
                part->removeChild(kid);
                at->appendChild(kid);
            }
        }
    }
    block.laidOut = false;
    if (check.endsWithBreak && ++block.lines >= m_blockLines)
        m.splitDue = true;
    return true;
}

void HtmlPage::Rebuild()
{
    Impl& m = *m_impl;
    m.blocks.clear();
    m.blockStart.clear();
    m.blockStartKnown = false;
    m.splitDue = false;
    PageBlock first = ParseMarked(m_source, &m);
    // The whole text is one block, full at once: later lines go to blocks
    // of their own.
    first.lines = m_blockLines;
    m.blocks.push_back(std::move(first));
    m_parsedSize = m_source.size();
    ++m_fullParses;
    m_needParse = false;
    m_needLayout = true;
}

void HtmlPage::SetWidth(int width)
{
    width = std::max(0, width);
    if (width != m_width) {
        m_width = width;
        m_needLayout = true;
    }
}

void HtmlPage::SetBlockLines(int lines)
{
    m_blockLines = std::max(0, lines);
}

int HtmlPage::Documents() const { return static_cast<int>(m_impl->blocks.size()); }

void HtmlPage::LayOut()
{
    if (m_needParse)
        Rebuild();
    if (m_needLayout) {
        Impl& m = *m_impl;
        m.container.SetView(m_width, 0);
        const bool all = m_width != m_laidWidth;
        for (PageBlock& b : m.blocks) {
            if (b.document && (all || !b.laidOut))
                b.document->render(std::max(1, m_width));
            b.laidOut = true;
        }
        m_laidWidth = m_width;
        m_parsedSinceLayout = false;
        // Each block's lines go on where the one before ended.
        for (std::size_t k = 1; k < m.blocks.size(); ++k) {
            const PageBlock& prev = m.blocks[k - 1];
            PageBlock& b = m.blocks[k];
            const litehtml::element::ptr end = prev.lineBox.lock(), begin = b.lineBox.lock();
            b.start = prev.top + (end ? end->get_placement().bottom() : 0);
            b.top = b.start - (begin ? begin->get_placement().top() : 0);
        }
    }
    m_needLayout = false;
}

SIZE HtmlPage::ContentSize()
{
    LayOut();
    const std::vector<PageBlock>& blocks = m_impl->blocks;
    if (blocks.empty() || !blocks.front().document)
        return SIZE{m_width, 0};
    int width = m_width;
    for (const PageBlock& b : blocks)
        if (b.document)
            width = std::max(width, b.document->width());
    const PageBlock& last = blocks.back();
    return SIZE{width, std::max(0, last.top + (last.document ? last.document->height() : 0))};
}

void HtmlPage::Draw(std::uint32_t* dst, int width, int height, int pitch, int scrollX, int scrollY)
{
    if (!dst || width <= 0 || height <= 0)
        return;
    LayOut();
    PageContainer& c = m_impl->container;
    std::uint32_t* bits = c.Surface(width, height);
    if (!bits)
        return;
    std::fill(bits, bits + static_cast<std::size_t>(width) * height, 0xFFFFFFu);
    c.SetView(width, height);
    // Each block draws its own part of the view only, so that the walk
    // over its elements is skipped for every block scrolled away.
    const std::vector<PageBlock>& blocks = m_impl->blocks;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const PageBlock& b = blocks[k];
        const int from = k == 0 ? scrollY : std::max(b.start, scrollY);
        const int to = k + 1 < blocks.size() ? std::min(blocks[k + 1].start, scrollY + height) : scrollY + height;
        if (!b.document || from >= to)
            continue;
        litehtml::position clip(0, from - scrollY, width, to - from);
        c.PushClip(clip);
        b.document->draw(0, -scrollX, b.top - scrollY, &clip);
        c.PopClip();
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<std::size_t>(y) * pitch, bits + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
}

std::string HtmlPage::Text()
{
    LayOut();
    const std::vector<PageBlock>& blocks = m_impl->blocks;
    if (blocks.empty() || !blocks.front().document || !blocks.front().document->root())
        return std::string();
    litehtml::tstring text;
    blocks.front().document->root()->get_text(text);
    // A later block's own text is what was added to it.
    for (std::size_t k = 1; k < blocks.size(); ++k)
        if (litehtml::element::ptr at = blocks[k].insertion.lock())
            for (std::size_t i = 0; i < at->get_children_count(); ++i)
                at->get_child(static_cast<int>(i))->get_text(text);
    return Utf8ToGbk(text.c_str());
}

bool HtmlPage::ClickAt(int x, int y, std::string* url)
{
    LayOut();
    const std::vector<PageBlock>& blocks = m_impl->blocks;
    std::size_t k = blocks.size();
    while (k > 1 && y < blocks[k - 1].start)
        --k;
    if (k == 0)
        return false;
    --k;
    // A box's bottom edge still holds its point: on the row where a block
    // starts, a line of the block before is hit when this block's own
    // lines are not.
    if (k > 0 && y == blocks[k].start && blocks[k].document) {
        const int at = y - blocks[k].top;
        litehtml::element::ptr hit = blocks[k].document->root()->get_element_by_point(x, at, x, at);
        bool own = false;
        if (litehtml::element::ptr box = blocks[k].lineBox.lock(); hit && box) {
            own = true;
            for (litehtml::element::ptr e = box; e; e = e->parent())
                own = own && e != hit;
        }
        if (!own)
            --k;
    }
    const PageBlock& b = blocks[k];
    if (!b.document)
        return false;
    y -= b.top;
    PageContainer& c = m_impl->container;
    c.m_hasClick = false;
    litehtml::position::vector redraw;
    b.document->on_mouse_over(x, y, x, y, redraw);
    b.document->on_lbutton_down(x, y, x, y, redraw);
    b.document->on_lbutton_up(x, y, x, y, redraw);
    b.document->on_mouse_leave(redraw);
    if (!c.m_hasClick)
        return false;
    c.m_hasClick = false;
    std::string link = c.TakeClickedLink();
    if (url)
        *url = Utf8ToGbk(link.c_str());
    return true;
}

} // namespace plat::browser
