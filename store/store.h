// The scene file: SAVE keeps the canvas and the story in temp.qz and brings them back.
//
// temp.qz, 134722 bytes, no header: three ImageRecords of the canvas (x 80..639) in strips of
// 160 rows from the top (each 44806 bytes, header words 559 and 159), then all 304 bytes of
// story_text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"

constexpr const char* scene_file_name = "temp.qz";
// The new scene is written here first and renamed over temp.qz once it is complete.
constexpr const char* new_scene_file_name = "temp.qz.new";
constexpr std::size_t scene_strip_record_size = 44806;
constexpr std::size_t scene_story_offset = 3 * scene_strip_record_size;
constexpr std::size_t scene_file_size = scene_story_offset + story_capacity;

// SAVE: asks Save or Load, then writes or reads the scene file. Save does nothing while no
// scene is on the canvas; a save or load that fails sounds the error beep and changes nothing.
void save_or_load_scene();

// Writes the canvas and all of story_text to temp.qz: to new_scene_file_name first, flushed to
// the disk and renamed over temp.qz, so that a failed save never costs the old scene. The new
// file keeps the old one's permission bits, and its owner and group where the user may set
// them. When temp.qz is a symbolic link, the file it points to is replaced (beside it, under
// its name plus ".new") and the link stays. When the folder lets no new file be made but temp.qz
// may be written, temp.qz is written in place. `strip_buffer` holds scene_strip_record_size
// bytes; the viewport is the whole screen and the mouse cursor hidden. Returns false when any
// step fails, or when temp.qz's permission bits deny writing to the user's class (owner, group
// or others; the superuser included): nothing is left of a new file and temp.qz stays as it
// was.
bool save_scene(std::uint8_t* strip_buffer);

// Reads the first scene_file_size bytes of temp.qz; only a complete scene (every strip header
// 559 and 159; bytes after it are ignored) is taken: its strips go onto the canvas, its 304
// bytes into story_text, scene_present becomes 1 and undo_valid 0. Returns false, with the
// canvas, the story and the flags untouched, when the file is missing, unreadable or not a
// scene file, or the heap cannot hold it. The viewport is the whole screen and the mouse cursor hidden.
bool load_scene();
