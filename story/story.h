// The story: the STORY command and its in-place editor.
#pragma once

#include <cstdint>

// Waits for one keystroke, without echo. An ordinary key: `key` is its byte, is_ordinary 1. An
// extended key: `key` is its code (71 Home, 75 Left, 77 Right, 79 End, 83 Delete...),
// is_ordinary 0.
void read_key(std::uint8_t& key, std::int16_t& is_ordinary);

// STORY: the story window over the lower screen, edited until Enter or until it is full.
void write_story();
