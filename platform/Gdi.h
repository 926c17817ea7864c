// GDI in memory: device contexts, 32-bit bitmaps and DIB sections, copies
// between them and to windows, fonts, glyph outlines and text output.
//
// Pixels are 32 bits, 0x00RRGGBB (the alpha byte is kept as it is copied).
// A window DC draws into the window's surface (Window.h), which the display
// backend shows; every copy into it counts as a present. A memory DC draws
// into the bitmap selected into it (a 1 x 1 bitmap at first).
//
// Fonts come from the glyph source of platform/glyph (FreeType); where it
// finds no face at all, a built-in box font stands in with the metrics of
// the system's 12-pixel default font (height 12, ascent 10, descent 2,
// average width 6, maximum width 12).
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace plat {

// [records] ------------------------------------------------------------------

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows top first
    WORD biPlanes;
    WORD biBitCount; // 32; 24 for CreateDIBitmap and GetDIBits
    DWORD biCompression; // BI_RGB only
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// GetObjectA of a bitmap.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits; // DIB sections only
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight; // > 0 cell height, < 0 character height, 0 default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // GBK
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// The black box of a glyph: origin x is the left bearing, origin y the
// distance from the base line up to the box's top row.
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

struct FIXED {
    WORD fract;
    short value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_FONT = 6;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// [device contexts] ----------------------------------------------------------

// The DC of a window's client area; release it with ReleaseDC. Null for no
// window: a DC of the screen, which draws nowhere.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory DC (the argument only has to be a DC or null).
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Selects a bitmap (memory DCs only) or a font; answers the object it
// replaces, null on failure (a bitmap already selected elsewhere, or a
// bitmap into a window DC).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// 0 while the object is selected into a DC (it stays), or for an unknown
// one. Stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// BITMAP or LOGFONTA; answers the bytes written, or the size needed with a
// null buffer; 0 for an unknown object.
int GetObjectA(HGDIOBJ object, int size, void* out);
HGDIOBJ GetStockObject(int index);

COLORREF SetTextColor(HDC hdc, COLORREF color); // the previous value
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);               // TRANSPARENT, OPAQUE
int SetMapMode(HDC hdc, int mode);              // MM_TEXT only
int SetStretchBltMode(HDC hdc, int mode);       // COLORONCOLOR, HALFTONE
COLORREF GetTextColor(HDC hdc);
COLORREF GetBkColor(HDC hdc);
int GetBkMode(HDC hdc);
int GetStretchBltMode(HDC hdc);

// [bitmaps] ------------------------------------------------------------------

// A 32-bit BI_RGB DIB section: *bits receives its pixels, which the caller
// reads and writes directly (rows of width x 4 bytes; top first for a
// negative height). section must be null. Null on failure.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A 32-bit bitmap of that size, zero-filled.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// A bitmap from a BMP file: type IMAGE_BITMAP with LR_LOADFROMFILE (the
// instance is then ignored; LR_CREATEDIBSECTION is accepted); name is the
// file's path. cx and cy 0 keep the file's size, others scale it to them
// (nearest pixel). The answer is the HBITMAP (as the platform answers a
// HANDLE), null on failure: ERROR_FILE_NOT_FOUND or the file's other
// error, ERROR_INVALID_DATA for a file that is not a supported BMP,
// ERROR_INVALID_PARAMETER for other types, flags or sizes.
HANDLE LoadImageA(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);

// A device-dependent (32-bit) bitmap of header's size; with CBM_INIT its
// pixels come from bits laid out as info says: BI_RGB, 24 or 32 bits, rows
// of ((width x bits + 31) / 32) x 4 bytes, bottom row first for a positive
// height. The caller vouches that bits holds that many bytes for all
// |height| rows. Null for another format, a size of 0 or above 16,384 on
// either side, or CBM_INIT without bits or info.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// Reads rows [start, start + lines) of the bitmap (counted as info's row
// order counts them: bottom first for a positive height) into bits in
// info's format (BI_RGB, 24 or 32 bits, rows padded to 4 bytes); info's
// width and |height| must be the bitmap's. Null bits fills info's header
// (biSizeImage among it) and answers the bitmap's height. Answers the rows
// copied, 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// The bytes of one row of a BI_RGB DIB (padded to 4 bytes); 0 for a width
// or bit count out of range.
DWORD DibRowBytes(LONG width, WORD bitCount);

// Copies rows of a 32-bit DIB to the DC: (x, y, w, h) on the destination
// from (srcX, srcY) of the image; startScan and lines name the rows the bits
// hold (0 and the image's height for a whole image). Answers the rows
// copied, 0 on failure. The painter's present.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int srcX, int srcY, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
// SRCCOPY only; the areas are clipped to both surfaces.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, DWORD rop);
// Scales by the destination's stretch mode: COLORONCOLOR takes the nearest
// pixel, HALFTONE averages the source pixels each destination pixel covers.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int srcX, int srcY, int srcW, int srcH, DWORD rop);
// A pixel of the DC's surface; CLR_INVALID outside it.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC hdc, int x, int y);

// [fonts and text] -----------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* font);
// Of the font selected into the DC (the default 12-pixel font at first).
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* out);
// One glyph of the selected font: code a byte or a double-byte character
// (lead x 256 + trail); format GGO_METRICS, GGO_BITMAP (1 bit per pixel)
// or GGO_GRAY8_BITMAP (levels 0 to 64), rows top first, padded to 4 bytes.
// With no buffer (or size 0) answers the bytes needed; else the bytes
// written. Blank characters need 0 bytes. GDI_ERROR for a code that is no
// character, an unknown format or a buffer too small. The matrix must be
// the identity (or null).
DWORD GetGlyphOutlineA(HDC hdc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix);
// Text into the DC's surface in its text colour (and back colour when the
// mode is OPAQUE), laid out in rect by format (DT_*); count -1: up to the
// terminator. DT_CALCRECT only measures (rect gets the text's extent).
// Answers the height of the text, 0 on failure.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format);
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* out);

// Starts the lookup of the installed faces in the background, so that the
// first font (the painter's, made after the resources are loaded) finds
// them ready. A program calls it once, early; fonts work without it.
void PrepareFonts();

// Every font draws with the built-in box font while on: glyphs that do not
// depend on the faces installed, for golden images. Answers the old state.
bool UseBuiltInGlyphs(bool on);

// [input method] -------------------------------------------------------------

// The input method's context calls, as the engine finds them by name in
// "IMM32.DLL" (LoadLibraryA gives the layer's own module for that name).
using HIMC = void*;
constexpr DWORD CFS_POINT = 0x0002;
struct COMPOSITIONFORM {
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font);
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);

} // namespace plat
