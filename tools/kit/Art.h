// The pictures and sounds of the kit, one function per family; each adds
// its resources to the kit. Captions and words come from the tables of
// assets/ (UTF-8).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/kit/Kit.h"

namespace kvkit {

// The history table's width; its toggle buttons are a bar two pixels wider,
// so the table, dropped from under the bar, ends inside the game area.
constexpr int kHistoryTableWidth = 250;

// The caption table: control or sign name -> text.
using Captions = std::map<std::string, std::string>;

// The caption of key, or empty.
std::string Cap(const Captions& captions, const std::string& key);

// Suits in card byte order: 0 diamonds, 1 clubs, 2 hearts, 3 spades.
void SuitPath(cairo_t* cr, int suit, double cx, double cy, double size);
void DrawSuit(cairo_t* cr, int suit, double cx, double cy, double size);
bool IsRedSuit(int suit);

void AddCards(Kit& kit);
void AddButtons(Kit& kit, const Captions& captions);
void AddPanels(Kit& kit, const Captions& captions);
void AddSigns(Kit& kit, const Captions& captions);
void AddEffectAnimations(Kit& kit, const Captions& captions);
void AddFramework(Kit& kit, const Captions& captions);
void AddLayout(Kit& kit, const Captions& captions);
// The 96 faces as textures and as the GIF entries of "Emotion.Ani".
void AddFaces(Kit& kit);
// "Res\Items\%d.png" for every prop id.
void AddPropIcons(Kit& kit);
// The splash picture "Res\Loading.bmp".
void AddSplash(Kit& kit);

// Pictures of the kit put together as the table would show them, written
// as PNG files into dir for a look (not part of the kit).
void WritePreviews(const Kit& kit, const std::string& dir);

// A button of four looks (normal, hover, pressed, disabled) in a colour,
// with a caption (or a picture drawn by icon over each look).
using IconDraw = std::function<void(cairo_t* cr, int look, int w, int h)>;
void AddButton(Kit& kit, const std::string& ns, const std::string& name, int w, int h, const Rgb& colour,
               const std::string& caption, double textSize, const IconDraw& icon = nullptr);
// A skin of nine slices cut from one picture drawn at w x h; corner is the
// size of the corner slices, and the edges and centre are one pixel, so
// they tile cleanly.
void AddNineSlice(Kit& kit, const std::string& ns, const std::string& name, int w, int h, int corner,
                  const FrameDraw& draw);
// A one-frame animation and its texture.
void AddPicture(Kit& kit, const std::string& ns, const std::string& name, int w, int h, const FrameDraw& draw);

} // namespace kvkit
