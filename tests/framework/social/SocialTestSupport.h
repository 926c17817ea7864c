// What the browser, chat and face tests share: a clean window system with
// the built-in glyphs, a resource directory of its own holding the face
// archive "Emotion.Ani" (faces 0 to 95 but 50, each one colour) and the
// chat template, and a shown top-level window whose procedure writes down
// the messages posted to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/Types.h"

namespace socialtest {

// The colour of face n's picture (0x00RRGGBB).
std::uint32_t FaceColour(int n);
// The face that no archive holds.
constexpr int kMissingFace = 50;

// A message posted to a test window.
struct Seen {
    plat::HWND hwnd;
    plat::UINT msg;
    plat::WPARAM wparam;
    plat::LPARAM lparam;
};

class SocialTest : public ::testing::Test {
protected:
    SocialTest();
    ~SocialTest() override;

    // A shown popup window of w x h recording what it gets.
    plat::HWND Window(int w, int h);
    // Every waiting message dispatched.
    void Pump();
    // Messages of that id the windows got, oldest first.
    std::vector<Seen> Taken(plat::UINT msg);
    // A pixel of a window's own surface after it painted.
    static std::uint32_t Pixel(plat::HWND hwnd, int x, int y);

    kvtest::TempDir dir;
    std::string resourceDir; // Windows form, trailing '\'
    bool oldGlyphs = false;
};

} // namespace socialtest
