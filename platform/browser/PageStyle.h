// The browser's own style sheet: how elements look before a page says
// otherwise.
#pragma once

namespace plat::browser {

// CSS text, ASCII only.
const char* PageStyleSheet();

} // namespace plat::browser
