// Drawings: the renderer of drawing files and the catalogue of the pictures a child can use.
//
// A drawing file is a flat list of five-byte records: an opcode byte, then x and y as signed
// 16-bit little-endian words in drawing units. "S" moves the pen, "N" draws a line to the
// point, "F" flood-fills around the point (only when filling is on); the byte 0xFF, or the end
// of the file where an opcode is expected, ends the drawing. Any other opcode is a record that
// is read and ignored.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Renderer

// Scale modes: how a coordinate v in drawing units becomes pixels, in signed 16-bit arithmetic
// that truncates toward zero.
constexpr std::int16_t scale_mode_fifth = 1;           // v / 5 (chooser thumbnails)
constexpr std::int16_t scale_mode_quarter = 2;         // v / 4
constexpr std::int16_t scale_mode_half = 3;            // v / 2
constexpr std::int16_t scale_mode_three_quarters = 4;  // (3 * v) / 4, the product formed first
constexpr std::int16_t scale_mode_full = 5;            // v; so is every mode outside 1..5

// A coordinate in drawing units at a scale mode, in pixels.
// Used by the renderer and by anything that must know where a drawing's point lands.
std::int16_t scale_coordinate(std::int16_t value, std::int16_t scale_mode);

// Renders the drawing file `file_name` (current directory) with its (0, 0) at (x0, y0) of the
// current viewport. Lines are drawn in `line_colour`; when `fill_flag` is non-zero each fill
// record floods its region, bounded by `line_colour`, solid in `fill_colour`. Points are not
// clipped here: the viewport clips them.
// Afterwards the current colour is `line_colour` and the fill style solid `fill_colour`, also
// when the file cannot be opened; the current position is the last move or line point; write
// mode, line style and viewport are left alone.
// The file is opened for reading only, so an installed, read-only copy draws; a file that is
// missing or cannot be read sounds error_beep() and draws nothing. The file is read record by
// record up to its end marker, never beyond it, and closed before returning. A coordinate cut
// short by the end of the file counts as -1 and its record still acts.
void draw_drawing(std::int16_t x0, std::int16_t y0, std::int16_t scale_mode,
                  std::int16_t line_colour, std::int16_t fill_flag, std::int16_t fill_colour,
                  const char* file_name);
// draw_drawing's fill_flag.
constexpr std::int16_t outlines_only = 0;
constexpr std::int16_t with_fills = 1;

// ---------------------------------------------------------------------------------------------
// Catalogue: fixed for the whole run, indexed from 0.

constexpr int dinosaur_count = 12;
constexpr int background_count = 4;

// "kpm00.dot" .. "kpm11.dot", each NUL-padded to 12 bytes.
extern const char dinosaur_files[dinosaur_count][12];
// Width and height in drawing units (pixels at full size) of each dinosaur: its drawing lies
// within (0, 0)-(width, height). Entry i belongs to dinosaur_files entry i. The sizes alone
// decide thumbnails, size boxes and undo snapshots; no file is ever measured.
extern const std::int16_t dinosaur_sizes[dinosaur_count][2];
// "jz00.dot" .. "jz03.dot": the background scenes, 560 x 480 drawing units each, drawn at
// full size with their (0, 0) at the canvas corner.
extern const char background_files[background_count][9];
