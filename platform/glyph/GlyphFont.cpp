// Fonts over FreeType and fontconfig. FreeType faces are shared between
// fonts (one per file and index, opened on first use and kept for the
// process); each font has its own size object on every face it draws from.
// FreeType and fontconfig calls all run under one lock, since fonts are
// measured and drawn from more than one thread.
#include "platform/glyph/GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace plat::glyph {
namespace {

std::mutex& FtLock() {
  static std::mutex m;
  return m;
}

// Both the library and the faces live as long as the process: fonts are
// released at any time, also from static destructors.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FT_Face OpenFace(const std::string& file, int index) {
  static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>;
  auto key = std::make_pair(file, index);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  if (Library() == nullptr || FT_New_Face(Library(), file.c_str(), index, &face) != 0) face = nullptr;
  (*faces)[key] = face;
  return face;
}

struct FaceRef {
  std::string file;
  int index = 0;
  std::string family;  // first family name of the face
};

std::string FoldAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

FaceRef RefOf(FcPattern* font) {
  FaceRef ref;
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* fam = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) ref.file = reinterpret_cast<char*>(file);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) ref.index = index;
  if (FcPatternGetString(font, FC_FAMILY, 0, &fam) == FcResultMatch) ref.family = reinterpret_cast<char*>(fam);
  return ref;
}

// Fontconfig's configuration is only freed by FcFini, at the exit.
void FinishFontconfigAtExit() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(FcFini); });
}

// Fontconfig's best face for a pattern; with `family` set, only a face that
// carries that family name itself (fontconfig always answers something).
// An empty file name means no face.
FaceRef Match(const std::string& family, const char* lang, char32_t mustHave) {
  static const bool ready = [] {
    if (FcConfigGetCurrent() == nullptr) return false;
    FinishFontconfigAtExit();
    return true;
  }();
  if (!ready) return {};
  FcPattern* pat = FcPatternCreate();
  if (pat == nullptr) return {};
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (lang != nullptr) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (font == nullptr) return {};
  FaceRef found;
  bool ok = true;
  if (!family.empty()) {
    ok = false;
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      if (FoldAscii(reinterpret_cast<char*>(fam)) == FoldAscii(family)) ok = true;
    }
  }
  if (ok && mustHave != 0) {
    FcCharSet* cs = nullptr;
    ok = FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetHasChar(cs, mustHave);
  }
  if (ok) found = RefOf(font);
  FcPatternDestroy(font);
  return found;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string GbkNameToUtf8(const std::string& gbk) {
  std::string out;
  for (size_t i = 0; i < gbk.size(); ++i) {
    auto b = static_cast<uint8_t>(gbk[i]);
    uint32_t code = b;
    if (b >= 0x81 && b <= 0xFE && i + 1 < gbk.size()) code = b << 8 | static_cast<uint8_t>(gbk[++i]);
    char32_t cp = GbkToUnicode(code);
    if (cp != 0) AppendUtf8(out, cp);
  }
  return out;
}

// The default font's grid: an ascent of 859/1000 of the cell, as the
// system's default face has it (10 of 12 pixels).
int StandInAscent(int h) { return (h * 859 + 500) / 1000; }

// The faces every font draws from besides its own, looked up once; like
// the faces themselves they live as long as the process. Under FtLock.
struct StandardFaces {
  FaceRef mono = Match("WenQuanYi Zen Hei Mono", nullptr, 0);
  FaceRef sharp = Match("WenQuanYi Zen Hei Sharp", nullptr, 0);
  FaceRef cjk = Match("", "zh-cn", 0x4E2D);
  FaceRef any = Match("", nullptr, 0);
};

const StandardFaces& Standard() {
  static const StandardFaces* faces = new StandardFaces;
  return *faces;
}

// The thread that prepares the faces; the exit waits for it, before
// fontconfig is finished.
class FacePreparation {
 public:
  explicit FacePreparation(const FontSpec& first) {
    try {
      thread_ = std::thread([first] {
        {
          std::lock_guard lock(FtLock());
          const StandardFaces& faces = Standard();
          for (const FaceRef* r : {&faces.mono, &faces.sharp, &faces.cjk, &faces.any}) {
            if (!r->file.empty()) (void)OpenFace(r->file, r->index);
          }
        }
        // Its family is looked up and kept; the font itself is not.
        (void)Font::Create(first);
      });
    } catch (const std::system_error&) {
      // No thread: the first font looks the faces up itself.
    }
  }
  ~FacePreparation() {
    if (thread_.joinable()) thread_.join();
  }
  FacePreparation(const FacePreparation&) = delete;
  FacePreparation& operator=(const FacePreparation&) = delete;

 private:
  std::thread thread_;
};

}  // namespace

struct Font::Impl {
  struct Source {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
  };
  // Sources in the order they are tried: for single-byte codes `single`
  // first, for double-byte codes `dual` first, then the rest in order.
  std::vector<Source> sources;
  size_t single = 0;
  size_t dual = 0;

  ~Impl() {
    for (Source& s : sources) {
      if (s.size != nullptr) FT_Done_Size(s.size);
    }
  }

  const Source* Find(uint32_t code, char32_t cp, FT_UInt* gi) const {
    const size_t first = code > 0xFF ? dual : single;
    auto tryOne = [&](size_t i) -> const Source* {
      FT_UInt g = FT_Get_Char_Index(sources[i].face, cp);
      if (g == 0) return nullptr;
      *gi = g;
      return &sources[i];
    };
    if (const Source* s = tryOne(first)) return s;
    for (size_t i = 0; i < sources.size(); ++i) {
      if (i == first) continue;
      if (const Source* s = tryOne(i)) return s;
    }
    return nullptr;
  }
};

Font::Font(const FontSpec& spec) : spec_(spec), impl_(std::make_unique<Impl>()) {}

Font::~Font() {
  std::lock_guard lock(FtLock());
  impl_.reset();
}

std::shared_ptr<Font> Font::Create(const FontSpec& spec) {
  std::lock_guard lock(FtLock());
  std::shared_ptr<Font> font(new Font(spec));
  FontSpec& s = font->spec_;
  if (s.weight <= 0) s.weight = 400;
  const int h = s.height == 0 ? 12 : (s.height < 0 ? -s.height : s.height);

  std::vector<FaceRef> refs;
  std::string family = GbkNameToUtf8(s.face);
  // Faces do not come and go while the program runs: each lookup is made
  // once (fontconfig takes milliseconds for one).
  static auto* families = new std::map<std::string, FaceRef>;
  auto known = families->find(family);
  if (known == families->end()) known = families->emplace(family, family.empty() ? FaceRef{} : Match(family, nullptr, 0)).first;
  const FaceRef own = known->second;
  const StandardFaces& standard = Standard();
  const FaceRef& mono = standard.mono;
  const FaceRef& sharp = standard.sharp;
  const FaceRef& cjk = standard.cjk;
  const FaceRef& any = standard.any;
  font->standIn_ = own.file.empty();
  auto add = [&refs](const FaceRef& r) {
    if (r.file.empty()) return;
    for (const FaceRef& e : refs) {
      if (e.file == r.file && e.index == r.index) return;
    }
    refs.push_back(r);
  };
  if (!font->standIn_) {
    add(own);
  } else {
    // Half-width codes from the face drawn for a half cell, the rest from
    // the face with hand-tuned bitmaps at small sizes.
    add(mono);
    add(sharp);
    add(cjk);
  }
  add(mono);
  add(sharp);
  add(cjk);
  add(any);

  Impl& impl = *font->impl_;
  for (const FaceRef& r : refs) {
    FT_Face face = OpenFace(r.file, r.index);
    if (face == nullptr) continue;
    Impl::Source src{face, nullptr};
    if (FT_New_Size(face, &src.size) != 0) continue;
    FT_Activate_Size(src.size);
    FT_Error err = 0;
    if (font->standIn_ || !FT_IS_SCALABLE(face)) {
      err = FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(s.width > 0 ? 2 * s.width : 0), static_cast<FT_UInt>(h));
    } else {
      FT_Size_RequestRec req{};
      req.type = s.height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
      req.height = static_cast<FT_Long>(h) << 6;
      req.width = s.width > 0 ? static_cast<FT_Long>(s.width) << 6 : 0;
      err = FT_Request_Size(face, &req);
    }
    if (err != 0) {
      FT_Done_Size(src.size);
      continue;
    }
    if (impl.sources.empty()) font->family_ = r.family;
    impl.sources.push_back(src);
  }
  if (impl.sources.empty()) return nullptr;
  if (font->standIn_ && !sharp.file.empty()) {
    // The Sharp face draws double-byte codes when it is there.
    FT_Face face = OpenFace(sharp.file, sharp.index);
    for (size_t i = 0; i < impl.sources.size(); ++i) {
      if (impl.sources[i].face == face) impl.dual = i;
    }
  }

  FontMetrics& m = font->metrics_;
  if (font->standIn_) {
    m.height = h;
    m.ascent = StandInAscent(h);
    m.descent = h - m.ascent;
    m.aveCharWidth = s.width > 0 ? s.width : (h + 1) / 2;
    m.maxCharWidth = s.width > 0 ? 2 * s.width : h;
    m.charSet = 134;            // GB2312_CHARSET
    m.pitchAndFamily = 0x36;    // modern family, TrueType outlines
  } else {
    const FT_Size_Metrics& sm = impl.sources[0].size->metrics;
    m.ascent = static_cast<int>((sm.ascender + 63) >> 6);
    m.descent = static_cast<int>((-sm.descender + 63) >> 6);
    m.height = m.ascent + m.descent;
    if (s.height < 0) m.internalLeading = std::max(0, m.height - h);
    FT_Face face = impl.sources[0].face;
    m.maxCharWidth = static_cast<int>((sm.max_advance + 63) >> 6);
    int avg = 0;
    if (FT_IS_SCALABLE(face) && face->units_per_EM != 0) {
      // The face's average width is not exposed without the OS/2 table;
      // half of the em serves as well for the layouts the system makes.
      avg = static_cast<int>((sm.x_ppem + 1) / 2);
    }
    m.aveCharWidth = s.width > 0 ? s.width : std::max(1, avg);
    m.charSet = 1;
    m.pitchAndFamily = 0x06;
  }
  m.weight = s.weight;
  // Bold widens every glyph by a column to the right (see GetGlyph), so a
  // glyph that fills its cell reaches one pixel past it.
  m.overhang = s.weight >= 600 ? 1 : 0;
  m.italic = s.italic;
  m.underlined = s.underline;
  m.struckOut = s.strikeOut;
  return font;
}

void PrepareFaces(const FontSpec& first) {
  // Registered before the preparation, so that at the exit the thread is
  // waited for first and fontconfig finished after it.
  FinishFontconfigAtExit();
  (void)FtLock();
  static FacePreparation preparation(first);
}

int Font::Advance(uint32_t code) const {
  char32_t cp = GbkToUnicode(code);
  if (cp == 0) return 0;
  std::lock_guard lock(FtLock());
  FT_UInt gi = 0;
  const Impl::Source* src = impl_->Find(code, cp, &gi);
  if (src == nullptr) return 0;
  if (standIn_) return code > 0xFF ? metrics_.maxCharWidth : metrics_.aveCharWidth;
  FT_Activate_Size(src->size);
  if (FT_Load_Glyph(src->face, gi, FT_LOAD_DEFAULT) != 0) return 0;
  return static_cast<int>((src->face->glyph->advance.x + 32) >> 6);
}

uint32_t Font::GetGlyph(uint32_t code, unsigned format, GlyphBox* box, uint32_t bufSize, void* buf) const {
  if (format != kGlyphMono && format != kGlyphGray65 && format != kGlyphMetricsOnly) return kGlyphError;
  char32_t cp = GbkToUnicode(code);
  if (cp == 0) return kGlyphError;
  const int advance = Advance(code);

  std::lock_guard lock(FtLock());
  FT_UInt gi = 0;
  const Impl::Source* src = impl_->Find(code, cp, &gi);
  if (src == nullptr) return kGlyphError;
  FT_Activate_Size(src->size);
  const bool mono = format != kGlyphGray65;
  FT_Int32 flags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  if (spec_.italic) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(src->face, gi, flags) != 0) return kGlyphError;
  FT_GlyphSlot slot = src->face->glyph;
  if (spec_.italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The platform slants a face that has no italic by about 1 in 5.
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
    return kGlyphError;
  }

  // Coverage 0..255 per pixel, whatever FreeType delivered.
  const FT_Bitmap& bm = slot->bitmap;
  int w = static_cast<int>(bm.width);
  const int rows = static_cast<int>(bm.rows);
  std::vector<uint8_t> cov(static_cast<size_t>(w) * rows);
  bool inked = false;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* line = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < w; ++x) {
      uint8_t v = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        v = (line[x / 8] >> (7 - x % 8) & 1) ? 255 : 0;
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        v = bm.num_grays > 1 ? static_cast<uint8_t>(line[x] * 255 / (bm.num_grays - 1)) : line[x];
      } else {
        return kGlyphError;
      }
      cov[static_cast<size_t>(y) * w + x] = v;
      inked = inked || v != 0;
    }
  }
  // Bold without a bold face: the platform widens every stroke by a pixel.
  if (spec_.weight >= 600 && inked) {
    std::vector<uint8_t> wide(static_cast<size_t>(w + 1) * rows);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x <= w; ++x) {
        uint8_t a = x < w ? cov[static_cast<size_t>(y) * w + x] : 0;
        uint8_t b = x > 0 ? cov[static_cast<size_t>(y) * w + x - 1] : 0;
        wide[static_cast<size_t>(y) * (w + 1) + x] = std::max(a, b);
      }
    }
    cov.swap(wide);
    ++w;
  }

  GlyphBox gb;
  gb.cellIncX = advance;
  if (!inked) {
    gb.blackBoxX = 1;
    gb.blackBoxY = 1;
    if (box != nullptr) *box = gb;
    return 0;
  }
  gb.blackBoxX = static_cast<unsigned>(w);
  gb.blackBoxY = static_cast<unsigned>(rows);
  gb.originX = slot->bitmap_left;
  gb.originY = slot->bitmap_top;
  if (box != nullptr) *box = gb;
  if (format == kGlyphMetricsOnly) return 0;

  const uint32_t pitch = mono ? static_cast<uint32_t>((w + 31) / 32 * 4) : static_cast<uint32_t>((w + 3) & ~3);
  const uint32_t size = pitch * static_cast<uint32_t>(rows);
  if (buf == nullptr || bufSize == 0) return size;
  if (bufSize < size) return kGlyphError;
  auto* out = static_cast<uint8_t*>(buf);
  std::memset(out, 0, size);
  for (int y = 0; y < rows; ++y) {
    uint8_t* line = out + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      uint8_t v = cov[static_cast<size_t>(y) * w + x];
      if (mono) {
        if (v >= 128) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      } else {
        line[x] = static_cast<uint8_t>((v * 64 + 127) / 255);
      }
    }
  }
  return size;
}

}  // namespace plat::glyph
