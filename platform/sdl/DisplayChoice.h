// Which display a program runs on: a real one when there is one, headless
// otherwise or when the environment variable KV_HEADLESS is set to a value
// other than "0" or empty. Programs call this once at start-up, before
// their first window; tests never do, so they stay headless.
#pragma once

namespace plat {

// Sets the display backend; answers its name ("sdl" or "headless").
const char* ChooseDisplayBackend();

} // namespace plat
