// Shared by the tests: a scratch folder per test program with copies of the data files, and a
// machine with the graphics screen up.
#pragma once

#include <cstdint>
#include <string>

// Makes (and enters) an empty scratch folder for `name` and the running test case under the
// build tree; the drawing and
// sound files of data/ are copied into it when `with_data` is true. Returns its path.
std::string enter_scratch_folder(const std::string& name, bool with_data = true);
// A fresh headless machine with the graphics screen open and the program's palette loaded.
void start_graphics();
// The colour number of a screen pixel (absolute coordinates, whatever the viewport).
std::uint8_t screen_pixel(int x, int y);
// Runs `body` until the program exits or the script runs out; returns the exit status, or -1
// when the script ran out.
template <typename Body>
int run_until_idle(Body body);
// Saves the screen as <name>.png in the test output folder (for people to look at).
void save_screenshot(const std::string& name);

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
