// The emulated PC's screen: the graphics library draws on it and every host shows it. Its size
// has this one home.
#pragma once

#include <cstdint>

constexpr std::int16_t screen_width = 640;
constexpr std::int16_t screen_height = 480;
