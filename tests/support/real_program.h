// For the tests that run the real program (build/dinosaurs, the SDL2 host) as a person runs it:
// child processes, an X server of their own (Xvfb), the program's window found, looked at and
// driven with xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/session.h"

// True when `name` is an installed program (in /usr/bin, /usr/local/bin or /bin).
bool have_program(const char* name);

struct process_start {
    std::vector<std::string> arguments = {};  // the first is looked up on this process's PATH
    // The child's environment: `extra_environment` ("NAME=value"), then this process's own
    // without the names in `unset_environment`, or nothing more when `clean_environment`.
    std::vector<std::string> extra_environment = {};
    std::vector<std::string> unset_environment = {};
    bool clean_environment = false;
    std::string folder = {};  // the child's current folder; "" for this process's
    int input = -1;      // standard input and output when not -1
    int output = -1;
};
// Starts the process; its pid, or -1 when it could not be started.
pid_t start_process(const process_start& start);
// Runs a shell command to its end and returns its standard output.
std::string run_command(const std::string& command);
// The exit status once the process has ended, within `limit`: 0..255 for an exit, 128 + the
// signal number for a process a signal ended; nothing when it is still running.
std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit);
// Ends a process that may still run (SIGKILL) and reaps it.
void kill_process(pid_t pid);

// An Xvfb server with one screen of `size` ("WIDTHxHEIGHTxDEPTH") on a free display number,
// ready for clients when start_x_server returns.
struct x_server {
    std::string display;  // ":N"; empty when the server did not start
    pid_t pid = -1;
};
x_server start_x_server(const std::string& size = "1024x768x24");
void stop_x_server(x_server& server);

// The real program, started in the current folder on `display` with silent audio; standard
// input is /dev/null unless `input` is given.
pid_t start_real_program(const std::string& display, int input = -1);
// The id of the first window named `window_name`, waiting up to 20 s for it; "" when none came.
std::string find_window(const std::string& display, const std::string& window_name);
// The program's window ("Vemo's Dinosaurs").
std::string find_program_window(const std::string& display);
// A window's pixels as 0xRRGGBB, read from xwd's dump of a 24-bit TrueColor window.
struct window_image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
std::optional<window_image> capture_window(const std::string& display, const std::string& window);
// True when a window shown at 1x has the toolbar up: the STOP sign's red is on the screen.
bool shows_the_toolbar(const window_image& image);
// Waits up to 30 s for the title to give way to the toolbar; true once it has.
bool toolbar_appears(const std::string& display, const std::string& window);
// Runs xdotool with `arguments` on `display`.
void xdotool(const std::string& display, const std::string& arguments);
// Plays the steps into the window as a person would: each drag in small moves, and a pause
// after each step, so that the program sees every press, move and release.
void play_in_window(const std::string& display, const std::string& window,
                    const std::vector<session_step>& steps);
