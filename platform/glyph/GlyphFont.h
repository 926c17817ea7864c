// Glyph source of the platform layer: fonts described like the platform's
// font records, their text metrics and one glyph image at a time in the two
// formats the engine reads (one bit per pixel, or 65 grey levels), drawn by
// FreeType from faces that fontconfig finds.
//
// A face that is not installed (the system asks for "宋体") is stood in for
// by the CJK face, laid on the grid of the system's default font: at 12
// pixels height 12, ascent 10, average width 6, maximum width 12, so that
// layouts come out as the engine computes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat::glyph {

// The rasteriser's answer for a code it cannot draw (the platform's GDI_ERROR).
inline constexpr uint32_t kGlyphError = 0xFFFFFFFFu;

// Glyph formats, numbered as the platform numbers them.
inline constexpr unsigned kGlyphMetricsOnly = 0;  // GGO_METRICS
inline constexpr unsigned kGlyphMono = 1;         // GGO_BITMAP
inline constexpr unsigned kGlyphGray65 = 6;       // GGO_GRAY8_BITMAP

struct FontSpec {
  int height = 0;  // > 0 cell height, < 0 character height, 0 the default (12)
  int width = 0;   // average character width, 0 = the face's own proportion
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::string face;  // GBK bytes, as the system names faces
};

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 0;
  int overhang = 0;  // pixels a glyph's ink may pass its cell on the right
  bool italic = false;
  bool underlined = false;
  bool struckOut = false;
  uint8_t charSet = 0;
  uint8_t pitchAndFamily = 0;
};

// The black box of one glyph and where it sits: origin x is the left
// bearing, origin y the distance from the base line up to the box's top row.
struct GlyphBox {
  unsigned blackBoxX = 0;
  unsigned blackBoxY = 0;
  int originX = 0;
  int originY = 0;
  int cellIncX = 0;
  int cellIncY = 0;
};

class Font {
 public:
  // Null only when fontconfig knows no face at all.
  static std::shared_ptr<Font> Create(const FontSpec& spec);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontSpec& Spec() const { return spec_; }
  const FontMetrics& Metrics() const { return metrics_; }
  // True when the face asked for was not installed and the CJK face stands in.
  bool IsStandIn() const { return standIn_; }
  // UTF-8 family name of the face that draws single-byte codes.
  const std::string& FamilyName() const { return family_; }

  // One glyph, as the platform's glyph-outline call answers: with no buffer
  // (or size 0) the bytes the image needs; with a buffer at least that big
  // the bytes written, rows top first, each padded to 4 bytes. Blank glyphs
  // (the space) need 0 bytes and a 1 x 1 box. A code that is not a character
  // of the code page, or that no face can draw, gives kGlyphError.
  // `code` is a byte, or a double-byte character as lead x 256 + trail.
  uint32_t GetGlyph(uint32_t code, unsigned format, GlyphBox* box, uint32_t bufSize, void* buf) const;

  // Pen advance of the character in text output; 0 for a code without glyph.
  int Advance(uint32_t code) const;

 private:
  struct Impl;
  explicit Font(const FontSpec& spec);
  FontSpec spec_;
  FontMetrics metrics_;
  bool standIn_ = false;
  std::string family_;
  std::unique_ptr<Impl> impl_;
};

// Looks up the faces every font draws from, and the family of `first` (the
// font the program will ask for first), on a thread of its own, once:
// fontconfig's set-up reads the system's whole configuration (some 10 ms),
// which a program can spend while it loads its resources. A font made
// meanwhile waits for the lookup; the exit waits for the thread.
void PrepareFaces(const FontSpec& first);

// GBK (code page 936) character to Unicode; 0 when the code is no character.
char32_t GbkToUnicode(uint32_t code);
// Unicode to the GBK code (lead x 256 + trail, or a byte); 0 when GBK lacks it.
uint32_t UnicodeToGbk(char32_t cp);

}  // namespace plat::glyph
