// The application state: what the commands share, owned by main for the life of the process.
#pragma once

#include <cstdint>

// ----- The current fill (written by pick_colour; read by fill_region and pick_colour).
// The fill before the first pick, which the toolbar's swatch also shows: brown, solid.
constexpr std::int16_t initial_fill_colour = 10;
// Colour number of the next canvas fill: 0 or 2..15, never 1.
extern std::int16_t fill_colour;
// 1: the next canvas fill uses checker_pattern; 0: solid.
extern std::int16_t fill_patterned;

// ----- The canvas: the screen right of the toolbar, corners inclusive.
constexpr std::int16_t canvas_left = 80;
constexpr std::int16_t canvas_top = 0;
constexpr std::int16_t canvas_right = 639;
constexpr std::int16_t canvas_bottom = 479;
constexpr std::int16_t canvas_width = canvas_right - canvas_left + 1;
constexpr std::int16_t canvas_height = canvas_bottom - canvas_top + 1;
// 1 once a background scene is on the canvas (set by add_dinosaur and by a scene load, cleared
// by erase_picture); canvas clicks fill only while it is 1.
extern std::int16_t scene_present;

// ----- The undo snapshot (written by place_dinosaur, read by undo_placement).
// 1 while undo_image holds the area under the last placed dinosaur (set by add_dinosaur,
// cleared by erase_picture and by a scene load).
extern std::int16_t undo_valid;
// Top-left screen corner at which undo_image goes back.
extern std::int16_t undo_x;
extern std::int16_t undo_y;
// 65500 bytes from the heap at start-up: one ImageRecord.
constexpr std::uint16_t undo_image_size = 65500;
extern std::uint8_t* undo_image;

// ----- The story (edited by edit_story, emptied by erase_picture, saved and loaded with the
// scene, printed under the picture).
constexpr int story_capacity = 304;
constexpr int story_max_length = story_capacity - 1;
extern char story_text[story_capacity];

// ----- The sound (set by calibrate_delay, read by show_title).
// Empty busy-loop iterations per speaker sample.
extern std::uint16_t delay_loop_count;

// The state a new run starts from: the initial fill, solid; no scene; no undo snapshot. The
// story and undo_image are left alone.
void reset_application_state();

// Every character before the terminator (at most the whole buffer) becomes a blank, then the
// first byte the terminator: the story reads as empty, later bytes stay as they were.
void empty_story();
