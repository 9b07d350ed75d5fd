// The real program in a real window under Xvfb, driven with xdotool as a person drives it, and
// compared pixel for pixel with the headless host playing the same session.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool have_program(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(folder) + name).c_str(), X_OK) == 0) return true;
    return false;
}

pid_t start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment = {}) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extra_environment);
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Runs a command to its end; its standard output.
std::string run(const std::string& command) {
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
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// A window's pixels as 0xRRGGBB, read from xwd's dump of a 24-bit TrueColor window.
struct window_image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

std::uint32_t big_endian_word(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 3]));
}

std::optional<window_image> capture(const std::string& display, const std::string& window) {
    const std::string dump = run("DISPLAY=" + display + " xwd -silent -id " + window);
    if (dump.size() < 100) return std::nullopt;
    const std::uint32_t header_size = big_endian_word(dump, 0);
    const std::uint32_t width = big_endian_word(dump, 16), height = big_endian_word(dump, 20);
    const std::uint32_t byte_order = big_endian_word(dump, 28);
    const std::uint32_t bits_per_pixel = big_endian_word(dump, 44);
    const std::uint32_t bytes_per_line = big_endian_word(dump, 48);
    const std::uint32_t colour_count = big_endian_word(dump, 76);
    const std::size_t data = header_size + colour_count * 12u;
    if (bits_per_pixel != 32 || dump.size() < data + bytes_per_line * height) return std::nullopt;
    window_image image{static_cast<int>(width), static_cast<int>(height), {}};
    image.pixels.resize(width * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = data + y * bytes_per_line + x * 4;
            const std::uint32_t word = big_endian_word(dump, at);
            // Byte order 0: least significant byte first, so blue comes first.
            const std::uint32_t value = byte_order == 0 ? __builtin_bswap32(word) : word;
            image.pixels[y * width + x] = value & 0xFFFFFF;
        }
    }
    return image;
}

class real_window : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        folder = enter_scratch_folder("real_window");
        start_graphics();  // the program's palette, to know its colours on the screen
        for (int number = 140 + getpid() % 50; number < 400; ++number) {
            if (!fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                display = ":" + std::to_string(number);
                break;
            }
        }
        server = start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_GT(server, 0);
        for (int wait = 0; wait < 100 && !fs::exists("/tmp/.X11-unix/X" + display.substr(1)); ++wait)
            std::this_thread::sleep_for(50ms);
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    void start_program() {
        program = start({std::string(DINOSAURS_BINARY_DIR) + "/dinosaurs"},
                        {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
        ASSERT_GT(program, 0);
        window = run("DISPLAY=" + display + " timeout 20 xdotool search --sync --name \"Vemo's Dinosaurs\" | head -1");
        while (!window.empty() && window.back() == '\n') window.pop_back();
        ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    }

    // Waits until the title has given way to the toolbar: the STOP sign is on the screen.
    void wait_for_toolbar() {
        const std::uint32_t stop_red = colour_rgb(13);
        std::string seen = "no image";
        for (int attempt = 0; attempt < 600; ++attempt) {
            const auto image = capture(display, window);
            if (image && image->width == 640) {
                if (image->pixels[445 * 640 + 22] == stop_red) return;
                seen = std::to_string(image->pixels[445 * 640 + 22]);
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the toolbar never appeared; the STOP sign's pixel is " << seen << ", not " << stop_red;
    }

    void xdotool(const std::string& arguments) {
        run("DISPLAY=" + display + " xdotool " + arguments);
    }

    void play(const std::vector<session_step>& steps) {
        for (const session_step& step : steps) {
            switch (step.kind) {
            case session_step::click:
                xdotool("mousemove --window " + window + " " + std::to_string(step.x1) + " " +
                        std::to_string(step.y1) + " click 1");
                break;
            case session_step::drag:
                xdotool("mousemove --window " + window + " " + std::to_string(step.x1) + " " +
                        std::to_string(step.y1) + " mousedown 1");
                for (int i = 1; i <= step.steps; ++i) {
                    const int x = step.x1 + (step.x2 - step.x1) * i / step.steps;
                    const int y = step.y1 + (step.y2 - step.y1) * i / step.steps;
                    xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
                    std::this_thread::sleep_for(15ms);
                }
                xdotool("mouseup 1");
                break;
            case session_step::text:
                xdotool("type --delay 20 '" + step.characters + "'");
                break;
            case session_step::key:
                xdotool(step.key_byte == 13 ? "key Return" : "key Escape");
                break;
            }
            std::this_thread::sleep_for(150ms);
        }
    }

    std::string folder, display, window;
    pid_t server = -1, program = -1;
};

// The headless host's screen after the same session, as the window shows it.
std::vector<std::uint32_t> headless_screen_after(const std::vector<session_step>& steps) {
    headless_reset();
    script_session(steps);
    const int status = run_until_idle([] { program_main(); });
    EXPECT_EQ(status, -1);
    std::vector<std::uint32_t> screen(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) screen[i] = colour_rgb(gfx_framebuffer()[i]);
    return screen;
}

TEST_F(real_window, the_first_picture_looks_as_on_the_headless_host_and_stop_ends_it) {
    const std::vector<session_step> steps = first_picture_session();
    start_program();
    wait_for_toolbar();
    play(steps);
    // Park the cursor in the gap under the toolbar, where it hides nothing being compared.
    xdotool("mousemove --window " + window + " 75 470");
    std::this_thread::sleep_for(400ms);
    const auto image = capture(display, window);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 640);
    ASSERT_EQ(image->height, 480);
    const std::vector<std::uint32_t> expected = headless_screen_after(steps);
    int differences = 0;
    std::string first;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x >= 75 && x <= 86 && y >= 470) continue;  // the cursor
            if (image->pixels[y * 640 + x] == expected[y * 640 + x]) continue;
            if (differences++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(differences, 0) << "pixels differ from the headless screen, the first at " << first;
    xdotool("mousemove --window " + window + " 40 440 click 1");
    const std::optional<int> status = wait_for_exit(program, 5s);
    ASSERT_TRUE(status.has_value()) << "STOP did not end the program";
    program = -1;
    EXPECT_EQ(*status, 0);
}

}  // namespace
