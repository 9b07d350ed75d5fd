// For the tests that run the real program in a real window: processes, an Xvfb display of the
// test's own, and the window's pixels read back with xwd.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/session.h"

// True when `name` is an executable in /usr/bin, /usr/local/bin or /bin.
bool have_program(const char* name);

struct process_start {
    std::vector<std::string> arguments;  // the first is looked up on this process's PATH
    // The child's environment: this process's with `extra_environment` before it, or only
    // `extra_environment` when `clean_environment` is true.
    std::vector<std::string> extra_environment;
    bool clean_environment = false;
    std::string folder;  // the child's current folder; "" for this process's
};
// Starts the process; its pid, or -1 when it could not be started.
pid_t start_process(const process_start& start);
// Runs a shell command to its end; its standard output.
std::string run_command(const std::string& command);
// The exit status once the process has ended within `limit` (-1 when a signal ended it), or
// nothing when it still runs.
std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit);

// An Xvfb server of 1024 x 768 in 24-bit colour on a free display number, without TCP.
struct x_display {
    std::string name;  // ":N"
    pid_t server = -1;
};
// Starts one and waits for its socket; server -1 when it could not be started.
x_display start_x_display();
// Ends it (SIGTERM) and waits for it.
void stop_x_display(x_display& display);
// The id of the first window whose name is `window_name`, waiting up to 20 s; "" when none came.
std::string find_window(const x_display& display, const std::string& window_name);

// A window's pixels as 0xRRGGBB, row by row.
struct window_image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
// xwd's dump of a 24-bit TrueColor window, read back; nothing when it cannot be read.
std::optional<window_image> capture_window(const x_display& display, const std::string& window);

// Runs `xdotool ARGUMENTS` on the display, to its end.
void xdotool(const x_display& display, const std::string& arguments);
// Plays the steps into the window as a person would: each drag in small moves, and a pause
// after each step, so that the program sees every press, move and release.
void play_in_window(const x_display& display, const std::string& window,
                    const std::vector<session_step>& steps);
