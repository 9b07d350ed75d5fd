/*
 * Helpers for tests that run the real program as a person would: start child processes, run shell
 * commands, start a private Xvfb, and find, capture and drive the program's window. start_process
 * turns a process_start into argv and envp arrays for posix_spawnp. run_command collects a shell
 * command's standard output through popen, and find_window, capture_window and xdotool all work
 * through it. The display string from start_x_server is what every later call takes, and
 * kill_process and stop_x_server reap what was started.
 */
#include "tests/support/real_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "gfx/gfx.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Only these three fixed folders are checked, not PATH, and the file must be executable by this
// process.
bool have_program(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    return false;
}

namespace {

bool is_unset(const char* variable, const std::vector<std::string>& unset_environment) {
    return std::any_of(unset_environment.begin(), unset_environment.end(), [&](const std::string& name) {
        // The name must match as a prefix and be followed at once by '=', so unsetting "PATH"
        // drops "PATH=..." but keeps "PATHS=...".
        return std::strncmp(variable, name.c_str(), name.size()) == 0 && variable[name.size()] == '=';
    });
}

}  // namespace

pid_t start_process(const process_start& start) {
    // These pointers borrow the strings in `start`, which outlives the spawn.
    std::vector<char*> argv;
    for (const std::string& argument : start.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The extra entries come first, then the inherited ones that is_unset lets through; with
    // clean_environment only the extra entries reach the child.
    std::vector<std::string> environment(start.extra_environment);
    if (!start.clean_environment)
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!is_unset(*variable, start.unset_environment)) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 happens only in the child, so the caller still owns and must close its own
    // descriptors.
    if (start.input != -1) posix_spawn_file_actions_adddup2(&actions, start.input, STDIN_FILENO);
    if (start.output != -1) posix_spawn_file_actions_adddup2(&actions, start.output, STDOUT_FILENO);
    if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

std::string run_command(const std::string& command) {
    std::string output;
    // When popen fails the result is "", the same as a command that printed nothing; standard
    // error is not captured.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        // pclose waits for the shell to end; its exit status is dropped.
        pclose(pipe);
    }
    return output;
}

std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The do-while checks at least once, so even a zero limit reaps a child that has already
    // ended; WNOHANG keeps each check from blocking.
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

void kill_process(pid_t pid) {
    // kill with 0 or a negative pid would signal a process group or every permitted process, so
    // such pids are refused.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends, and reaping leaves no zombie.
    waitpid(pid, nullptr, 0);
}

// Xvfb picks a free display itself and writes its number to the pipe once it takes
// connections: no race with other servers starting at the same time, no wait on a guess.
x_server start_x_server(const std::string& size) {
    x_server server;
    int ends[2];
    if (pipe(ends) != 0) return server;
    // Xvfb inherits the write end because pipe() does not set close-on-exec, and it writes the
    // display number there.
    server.pid = start_process({.arguments = {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen",
                                              "0", size, "-nolisten", "tcp"}});
    // The parent closes its copy so that, if Xvfb dies, read sees end of file instead of waiting
    // out the poll.
    close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    char digit = 0;
    while (poll(&ready, 1, 20'000) > 0 && read(ends[0], &digit, 1) == 1 && digit != '\n') number += digit;
    close(ends[0]);
    if (!number.empty()) server.display = ":" + number;
    return server;
}

void stop_x_server(x_server& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    // Resetting the pid makes a second call do nothing.
    server.pid = -1;
}

pid_t start_real_program(const std::string& display, int input) {
    int nothing = -1;
    // `nothing` remembers only the descriptor opened here; if open fails, input stays -1 and the
    // child shares this process's standard input.
    if (input == -1) input = nothing = open("/dev/null", O_RDONLY);
    const pid_t pid = start_process({.arguments = {std::string(DINOSAURS_BINARY_DIR) + "/dinosaurs"},
                                     .extra_environment = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"},
                                     .input = input});
    // The child already holds its own copy through dup2, so the parent's can close at once.
    if (nothing != -1) close(nothing);
    return pid;
}

std::string find_window(const std::string& display, const std::string& window_name) {
    // --sync makes xdotool wait for a match, timeout ends it after 20 s, and head keeps the first
    // id.
    std::string window = run_command("DISPLAY=" + display + " timeout 20 xdotool search --sync --name \"" +
                                     window_name + "\" | head -1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return window;
}

std::string find_program_window(const std::string& display) {
    return find_window(display, "Vemo's Dinosaurs");
}

namespace {

std::uint32_t big_endian_word(const std::string& bytes, std::size_t offset) {
    // Bytes are read most significant first, and the cast through unsigned char stops sign
    // extension (0xFF would otherwise fill every bit); the caller keeps offset + 4 within the
    // string.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 3]));
}

}  // namespace

std::optional<window_image> capture_window(const std::string& display, const std::string& window) {
    const std::string dump = run_command("DISPLAY=" + display + " xwd -silent -id " + window);
    // Every header word read below lies in the first 80 bytes, so a shorter dump means xwd printed
    // no image.
    if (dump.size() < 100) return std::nullopt;
    const std::uint32_t header_size = big_endian_word(dump, 0);
    const std::uint32_t width = big_endian_word(dump, 16), height = big_endian_word(dump, 20);
    const std::uint32_t byte_order = big_endian_word(dump, 28);
    const std::uint32_t bits_per_pixel = big_endian_word(dump, 44);
    const std::uint32_t bytes_per_line = big_endian_word(dump, 48);
    const std::uint32_t colour_count = big_endian_word(dump, 76);
    // Pixels follow the header and a colour map of 12 bytes per entry: a 120-byte header with 256
    // colours puts them at 3192.
    const std::size_t data = header_size + colour_count * 12u;
    // The size check keeps every read of the loop inside the dump.
    if (bits_per_pixel != 32 || dump.size() < data + bytes_per_line * height) return std::nullopt;
    window_image image{static_cast<int>(width), static_cast<int>(height), {}};
    image.pixels.resize(width * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are bytes_per_line apart, which can exceed width * 4.
            const std::uint32_t word = big_endian_word(dump, data + y * bytes_per_line + x * 4);
            // Byte order 0: least significant byte first, so blue comes first.
            const std::uint32_t value = byte_order == 0 ? __builtin_bswap32(word) : word;
            // With bytes 33 22 11 00 in byte order 0, the word 0x33221100 swaps to 0x00112233, and
            // the mask drops the top byte.
            image.pixels[y * width + x] = value & 0xFFFFFF;
        }
    }
    return image;
}

bool shows_the_toolbar(const window_image& image) {
    // Only a 640-pixel-wide window passes; the one pixel at column 22, row 445 must equal
    // colour_rgb(red) exactly.
    return image.width == 640 && image.pixels[445 * 640 + 22] == colour_rgb(red);
}

bool toolbar_appears(const std::string& display, const std::string& window) {
    // 600 tries 50 ms apart give about 30 s plus capture time; a failed capture is simply tried
    // again.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const auto image = capture_window(display, window);
        if (image && shows_the_toolbar(*image)) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void xdotool(const std::string& display, const std::string& arguments) {
    // Output and status are dropped, but the command has ended before this returns, so the steps
    // reach the display in order.
    run_command("DISPLAY=" + display + " xdotool " + arguments);
}

void play_in_window(const std::string& display, const std::string& window,
                    const std::vector<session_step>& steps) {
    const auto point = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    for (const session_step& step : steps) {
        switch (step.kind) {
        case session_step::click:
            // --window makes the coordinates relative to the window.
            xdotool(display, "mousemove --window " + window + " " + point(step.x1, step.y1) + " click 1");
            break;
        case session_step::drag:
            xdotool(display, "mousemove --window " + window + " " + point(step.x1, step.y1) + " mousedown 1");
            // Integer steps from x1 10 to x2 20 in 4 moves go 12, 15, 17, 20, ending exactly on
            // the target; a step count of 0 moves straight to mouseup.
            for (int i = 1; i <= step.steps; ++i) {
                xdotool(display, "mousemove --window " + window + " " +
                                     point(step.x1 + (step.x2 - step.x1) * i / step.steps,
                                           step.y1 + (step.y2 - step.y1) * i / step.steps));
                std::this_thread::sleep_for(15ms);
            }
            xdotool(display, "mouseup 1");
            break;
        case session_step::text:
            // The keyboard holds 15 keys, as a PC's does: typed slowly enough that a program
            // slowed down (by a sanitizer on a busy machine) still opening the story keeps up.
            xdotool(display, "type --delay 100 '" + step.characters + "'");
            break;
        case session_step::key:
            // Byte 13 sends Return; any other byte sends Escape.
            xdotool(display, step.key_byte == 13 ? "key Return" : "key Escape");
            break;
        }
        // The program gets a pause after every step, of whatever kind.
        std::this_thread::sleep_for(150ms);
    }
}
