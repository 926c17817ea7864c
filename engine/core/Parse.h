// Small text parsers shared by the layout keys, the XML documents and the
// animation scripts: a number, a point or size ("x, y") and a rectangle
// ("a, b, c, d").
#pragma once

struct IntPair {
    int x = 0;
    int y = 0;
};

// Four values in the order they are written; callers give them meaning
// (left, top, right, bottom for borders; left, top, width, height for
// texture rectangles).
struct IntQuad {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
};

// The text read like atol with the platform's 32-bit long (leading blanks,
// a sign, digits; anything else ends it): a value out of range saturates,
// never wraps. A null text gives 0.
int ReadInt32(const char* text);

// The text before the first comma is x; after the comma blanks are skipped
// and the rest is y. Each part is read like atol (leading blanks, sign,
// digits, anything else ends it), is cut to 31 characters, and a missing
// part is 0. A null text gives {0, 0}.
IntPair ParseIntPair(const char* text);

// The same rules for four comma-separated parts.
IntQuad ParseIntQuad(const char* text);
