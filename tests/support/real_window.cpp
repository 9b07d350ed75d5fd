/*
 * Test support that starts processes, runs shell commands, starts an Xvfb display and drives and
 * reads a window on it. start_process spawns with posix_spawnp, and run_command runs the shell for
 * find_window, capture_window and xdotool. start_x_display chooses a display name and starts the
 * server, and that x_display is passed to every later call until stop_x_display ends it.
 */
#include "tests/support/real_window.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Only the three fixed folders are checked, not PATH.
bool have_program(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    return false;
}

pid_t start_process(const process_start& start) {
    std::vector<char*> argv;
    for (const std::string& argument : start.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The extra entries come first, then all inherited ones; with clean_environment only the extra
    // entries remain.
    std::vector<std::string> environment(start.extra_environment);
    if (!start.clean_environment)
        for (char** variable = environ; *variable != nullptr; ++variable)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output are not redirected, so the child shares this process's.
    if (!start.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

std::string run_command(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

std::optional<int> wait_for_exit(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // A zero limit returns nothing without a single check; otherwise the child is polled every 20
    // ms.
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // exit(3) gives 3, but any signal gives -1, so a child that exits with status 255 is not
        // told apart from a signalled one.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

x_display start_x_display() {
    x_display display;
    // The scan starts at 140 plus pid mod 50 (pid 12345 starts at 185) and takes the first number
    // below 400 with no lock file; if none is found, the name stays empty.
    for (int number = 140 + getpid() % 50; number < 400; ++number) {
        if (!fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
            display.name = ":" + std::to_string(number);
            break;
        }
    }
    process_start server;
    server.arguments = {"Xvfb", display.name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    display.server = start_process(server);
    if (display.server <= 0) return display;
    // It waits up to 100 × 50 ms = 5 s for the socket named after the number (substr drops the
    // ':'), and returns even if the socket never appears.
    for (int wait = 0; wait < 100 && !fs::exists("/tmp/.X11-unix/X" + display.name.substr(1)); ++wait)
        std::this_thread::sleep_for(50ms);
    return display;
}

void stop_x_display(x_display& display) {
    if (display.server <= 0) return;
    kill(display.server, SIGTERM);
    waitpid(display.server, nullptr, 0);
    // Resetting the pid makes a second call do nothing.
    display.server = -1;
}

std::string find_window(const x_display& display, const std::string& window_name) {
    // --sync waits for a match, timeout ends it after 20 s, and head keeps the first id; trailing
    // newlines are then stripped.
    std::string window = run_command("DISPLAY=" + display.name + " timeout 20 xdotool search --sync --name \"" +
                                     window_name + "\" | head -1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    return window;
}

namespace {

std::uint32_t big_endian_word(const std::string& bytes, std::size_t offset) {
    // Bytes are read most significant first, and the cast through unsigned char stops sign
    // extension.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 3]));
}

}  // namespace

std::optional<window_image> capture_window(const x_display& display, const std::string& window) {
    const std::string dump = run_command("DISPLAY=" + display.name + " xwd -silent -id " + window);
    // Every header word read below lies in the first 80 bytes.
    if (dump.size() < 100) return std::nullopt;
    const std::uint32_t header_size = big_endian_word(dump, 0);
    const std::uint32_t width = big_endian_word(dump, 16), height = big_endian_word(dump, 20);
    const std::uint32_t byte_order = big_endian_word(dump, 28);
    const std::uint32_t bits_per_pixel = big_endian_word(dump, 44);
    const std::uint32_t bytes_per_line = big_endian_word(dump, 48);
    const std::uint32_t colour_count = big_endian_word(dump, 76);
    // Pixels follow the header and 12 bytes per colour-map entry.
    const std::size_t data = header_size + colour_count * 12u;
    // The size check keeps every pixel read inside the dump.
    if (bits_per_pixel != 32 || dump.size() < data + bytes_per_line * height) return std::nullopt;
    window_image image{static_cast<int>(width), static_cast<int>(height), {}};
    image.pixels.resize(width * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = data + y * bytes_per_line + x * 4;
            const std::uint32_t word = big_endian_word(dump, at);
            // Byte order 0: least significant byte first, so blue comes first.
            const std::uint32_t value = byte_order == 0 ? __builtin_bswap32(word) : word;
            // Bytes 33 22 11 00 in byte order 0 become 0x00112233.
            image.pixels[y * width + x] = value & 0xFFFFFF;
        }
    }
    return image;
}

void xdotool(const x_display& display, const std::string& arguments) {
    // Output is dropped, but the command has ended before this returns.
    run_command("DISPLAY=" + display.name + " xdotool " + arguments);
}

void play_in_window(const x_display& display, const std::string& window,
                    const std::vector<session_step>& steps) {
    const auto point = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    for (const session_step& step : steps) {
        switch (step.kind) {
        case session_step::click:
            xdotool(display, "mousemove --window " + window + " " + point(step.x1, step.y1) + " click 1");
            break;
        case session_step::drag:
            xdotool(display, "mousemove --window " + window + " " + point(step.x1, step.y1) + " mousedown 1");
            // Integer steps from 10 to 20 in 4 moves go 12, 15, 17, 20; a step count of 0 skips
            // straight to mouseup.
            for (int i = 1; i <= step.steps; ++i) {
                xdotool(display, "mousemove --window " + window + " " +
                                     point(step.x1 + (step.x2 - step.x1) * i / step.steps,
                                           step.y1 + (step.y2 - step.y1) * i / step.steps));
                std::this_thread::sleep_for(15ms);
            }
            xdotool(display, "mouseup 1");
            break;
        case session_step::text:
            // The delay is 20 ms between typed keys.
            xdotool(display, "type --delay 20 '" + step.characters + "'");
            break;
        case session_step::key:
            // Byte 13 sends Return; any other byte sends Escape.
            xdotool(display, step.key_byte == 13 ? "key Return" : "key Escape");
            break;
        }
        std::this_thread::sleep_for(150ms);
    }
}
