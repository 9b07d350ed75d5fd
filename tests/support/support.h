// Shared by the tests: a scratch folder per test program with copies of the data files, a
// machine with the graphics screen up, whole-screen comparisons, and the files the program reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// ----- The machine

// `folder` with the running test case's name below it: ctest runs every test case as a process
// of its own, in parallel, so each needs a folder of its own.
std::filesystem::path folder_for_this_test(std::filesystem::path folder);

// Makes (and enters) an empty scratch folder for `name` and the running test case under the
// build tree; the drawing and sound files of data/ are copied into it when `with_data` is true.
// Returns its path.
std::string enter_scratch_folder(const std::string& name, bool with_data = true);
// The tests run as root, whom no file permission stops. A case about permissions acts as an
// ordinary user instead, in a fresh folder of that user's under the system's temporary folder,
// which the user can reach wherever the build tree lies (a checkout under /root, or under a
// folder made by mktemp -d, cannot be entered by anyone else).
constexpr unsigned ordinary_user_id = 65534;
// Makes (and enters) an empty folder for `name` and the running test case under the system's
// temporary folder, owned by the ordinary user and open to everyone; with `with_data` the data
// files are copied in, owned by root and read-only. Returns its path.
std::string enter_ordinary_user_folder(const std::string& name, bool with_data = true);
// Makes a file or folder the ordinary user's (when running as root; otherwise it is the
// running user's already).
void give_to_ordinary_user(const std::string& path);
// Acts as the ordinary user (effective user and group) from now on, when running as root;
// does nothing for a test run by an ordinary user already.
void become_ordinary_user();
// Back to root after become_ordinary_user (nothing when the test did not start as root).
void become_root_again();
// A fresh headless machine with the graphics screen open and the program's palette loaded.
void start_graphics();
// start_graphics, then the screen as the title leaves it: all white, text justified left and
// bottom.
void start_white_screen();
// A fresh headless machine with the screen opened by the graphics library alone: the EGA/VGA
// driver registered and initgraph autodetecting, none of the program's fonts or palette.
// Returns graphresult().
std::int16_t start_bare_graphics();
// Runs `body` until it returns, the program exits or the script runs out; returns -2, the exit
// status, or -1 when the script ran out.
template <typename Body>
int run_until_idle(Body body);
// Saves the screen as <name>.png in the test output folder (for people to look at).
void save_screenshot(const std::string& name);

// ----- The screen

// Colour numbers of the whole screen, row by row.
using screen_image = std::vector<std::uint8_t>;

// The colour number of a screen pixel (absolute coordinates, whatever the viewport).
std::uint8_t screen_pixel(int x, int y);
// The screen as it is now.
screen_image screen_copy();
// The colour number of (x, y) in a copy of the screen.
std::uint8_t pixel_of(const screen_image& screen, int x, int y);
// "" when the two screens agree; else the first pixel, row by row, that differs:
// "pixel (x, y) is <actual>, expected <expected>".
std::string first_difference(const screen_image& expected, const screen_image& actual);
// A box of screen pixels, corners inclusive.
struct pixel_box {
    int left, top, right, bottom;
};
// first_difference over the pixels inside `box` only, or outside it only.
std::string first_difference_inside(const screen_image& expected, const screen_image& actual,
                                    const pixel_box& box);
std::string first_difference_outside(const screen_image& expected, const screen_image& actual,
                                     const pixel_box& box);
// The whole screen in one colour, to compare with.
screen_image screen_of(std::uint8_t colour);
// Fails, led by `when`, with how many pixels of the screen differ from `expected` and the first.
void expect_screen_is(const screen_image& expected, const std::string& when);
// Every colour in a lopsided pattern over the whole screen (through putpixel, so in the current
// viewport and write mode): no two neighbours alike across or down, and seldom a repeat along a
// row or a column, so that XOR damage or a shifted or partial restore shows.
void paint_busy_screen();
// The current viewport as "(left, top)-(right, bottom)", to compare all four corners at once.
std::string viewport_corners();
// What viewport_corners() reads when the viewport is the whole screen.
constexpr const char* whole_screen_corners = "(0, 0)-(639, 479)";
// The checkered fill pattern, one byte a row, bit 7 leftmost.
extern const std::uint8_t checker_rows[8];
// What a fill in `pattern` (aligned to the screen) puts at screen pixel (x, y): `colour` where
// its bit is set, 0 elsewhere.
std::uint8_t pattern_pixel(const std::uint8_t* pattern, std::uint8_t colour, int x, int y);
// The same for the checkered pattern.
std::uint8_t checkered(std::uint8_t colour, int x, int y);

// ----- The program's state and sounds

// Sets the story to `text` (at most the whole buffer), the rest of the buffer 0.
void set_story(const std::string& text);
// `count` letters from `first` on, round the alphabet again: text to type or to fill a story.
std::string letters(std::size_t count, char first = 'a');
// How many of the recorded tones are click ticks (10 ms) and error beeps (100 ms).
int click_ticks();
int error_beeps();

// ----- Files

// Writes `bytes` as the file `name`, replacing it.
void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes);
// One record of a drawing file: an opcode and a point.
struct drawing_file_record {
    char opcode;
    std::int16_t x, y;
};
// A drawing record's five bytes: the opcode, then x and y as little-endian words.
std::vector<std::uint8_t> record_bytes(char opcode, std::int16_t x, std::int16_t y);
// A drawing file of our own, `records` and the end marker, replacing any of that name.
void write_drawing(const std::string& name, std::initializer_list<drawing_file_record> records);
// A silent recording as the title's sound file, unless the folder already has one.
void provide_title_sound();

#include "platform/headless.h"

template <typename Body>
int run_until_idle(Body body) {
    try {
        body();
    } catch (const headless_exit& exit) {
        return exit.status;
    } catch (const headless_script_end&) {
        return -1;
    }
    return -2;
}
