// The real program (the SDL2 host) as a person starts it: clicks made while the title plays,
// and the fatal messages, with a window and where no window can open, ended by a key, by
// closing the window, by Ctrl-C or by SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/app.h"
#include "gfx/gfx.h"
#include "sound/sound.h"
#include "tests/support/real_program.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How many pixels of the window differ from the screen the headless host shows once the
// toolbar is up and nothing was clicked; the cursor, parked at (75, 470), is left out.
int differences_from_the_first_click_wait(const window_image& image) {
    headless_reset();
    EXPECT_EQ(run_until_idle([] { program_main(); }), -1);
    int differences = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 75 && x <= 86 && y >= 470))
                differences += image.pixels[y * 640 + x] != colour_rgb(gfx_framebuffer()[y * 640 + x]);
    return differences;
}

class real_program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        enter_scratch_folder("real_program");
        start_graphics();  // the program's palette, to know its colours on the screen
    }
    void TearDown() override {
        kill_process(program);
        stop_x_server(server);
    }

    void start_in_a_window() {
        server = start_x_server();
        program = start_real_program(server.display);
        ASSERT_GT(program, 0);
        window = find_program_window(server.display);
        ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    }

    bool toolbar_appears() { return ::toolbar_appears(server.display, window); }

    // Once the toolbar is up and the window has settled, the window shows the screen of the
    // headless host waiting for its first click; `fault` says what a difference means.
    void expect_the_first_click_wait(const char* fault) {
        ASSERT_TRUE(toolbar_appears()) << "the toolbar never appeared";
        std::this_thread::sleep_for(500ms);
        const auto image = capture_window(server.display, window);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(differences_from_the_first_click_wait(*image), 0) << fault;
    }

    std::optional<int> exit_status(std::chrono::milliseconds limit) {
        const std::optional<int> status = wait_for_exit(program, limit);
        if (status) program = -1;
        return status;
    }

    x_server server;
    pid_t program = -1;
    std::string window;
};

TEST_F(real_program, clicks_made_while_the_title_plays_are_gone_once_the_toolbar_is_up) {
    start_in_a_window();
    xdotool(server.display, "mousemove --window " + window + " " + std::to_string(toolbar_x) + " " +
                                std::to_string(animal_button_y) + " click 1 mousemove --window " + window +
                                " 300 200 click 1 mousemove --window " + window + " 75 470");
    const auto during = capture_window(server.display, window);
    ASSERT_TRUE(during.has_value());
    ASSERT_FALSE(shows_the_toolbar(*during)) << "the clicks came after the title";
    expect_the_first_click_wait("the clicks made during the title ran a command");
}

// An installed copy's drawings and sound are read-only: an ordinary user sees every picture and
// hears the title, and the screen is the headless host's.
TEST_F(real_program, an_ordinary_user_with_read_only_data_files_sees_every_picture) {
    if (!have_program("setpriv")) GTEST_SKIP() << "setpriv is not installed";
    const std::string folder = enter_ordinary_user_folder("real_program");
    // The program's own copy, where the ordinary user can reach it wherever the build lies.
    fs::copy_file(std::string(DINOSAURS_BINARY_DIR) + "/dinosaurs", folder + "/dinosaurs");
    server = start_x_server();
    const int nothing = open("/dev/null", O_RDONLY);
    program = start_process({.arguments = {"setpriv", "--reuid=" + std::to_string(ordinary_user_id),
                                           "--regid=" + std::to_string(ordinary_user_id),
                                           "--clear-groups", folder + "/dinosaurs"},
                             .extra_environment = {"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy"},
                             .input = nothing});
    close(nothing);
    ASSERT_GT(program, 0);
    window = find_program_window(server.display);
    ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    xdotool(server.display, "mousemove --window " + window + " 75 470");
    expect_the_first_click_wait("the toolbar is not as the headless host draws it");
}

// Without the title's sound the program stops with a message and waits for a key; however
// that wait ends, the status is 1.
TEST_F(real_program, a_fatal_message_in_the_window_ends_with_status_1_however_its_wait_ends) {
    struct ending {
        const char* what;
        std::function<void(const std::string& display, const std::string& window, pid_t program)> end;
    };
    const ending endings[] = {
        {"a key",
         [](const std::string& display, const std::string& window, pid_t) {
             xdotool(display, "key --window " + window + " x");
         }},
        {"the window closed",
         [](const std::string& display, const std::string& window, pid_t) {
             run_command(std::string(DINOSAURS_BINARY_DIR) + "/tests/close_window " + display + " " + window);
         }},
        {"Ctrl-C", [](const std::string&, const std::string&, pid_t program) { kill(program, SIGINT); }},
        {"SIGTERM", [](const std::string&, const std::string&, pid_t program) { kill(program, SIGTERM); }},
    };
    fs::remove(sound_file_name);
    for (const ending& e : endings) {
        SCOPED_TRACE(e.what);
        start_in_a_window();
        std::this_thread::sleep_for(1500ms);
        ASSERT_FALSE(exit_status(0ms).has_value()) << "the message did not wait";
        e.end(server.display, window, program);
        const std::optional<int> status = exit_status(5s);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_EQ(*status, 1);
        stop_x_server(server);
    }
}

TEST_F(real_program, closing_the_window_in_use_ends_the_program_with_status_0) {
    start_in_a_window();
    std::this_thread::sleep_for(3s);
    run_command(std::string(DINOSAURS_BINARY_DIR) + "/tests/close_window " + server.display + " " + window);
    const std::optional<int> status = exit_status(5s);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_EQ(*status, 0);
}

// Where no window can open (no X display, as over ssh), "Graphics error" waits for its key at
// the terminal, or ends at once when there is no terminal to read.
class without_a_display : public real_program {
protected:
    void start_without_a_display(int input, int output) {
        program = start_process({.arguments = {std::string(DINOSAURS_BINARY_DIR) + "/dinosaurs"},
                                 .extra_environment = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                                 .unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"},
                                 .input = input,
                                 .output = output});
        ASSERT_GT(program, 0);
    }
};

TEST_F(without_a_display, no_terminal_to_read_a_key_from_ends_the_program_at_once) {
    const int nothing = open("/dev/null", O_RDONLY);
    start_without_a_display(nothing, -1);
    close(nothing);
    const std::optional<int> status = exit_status(5s);
    ASSERT_TRUE(status.has_value()) << "the program waits for a key nobody can type";
    EXPECT_EQ(*status, 1);
}

TEST_F(without_a_display, the_message_waits_for_a_key_at_the_terminal_or_ctrl_c) {
    struct ending {
        const char* what;
        std::function<void(int terminal, pid_t program)> end;
    };
    const ending endings[] = {
        {"a key", [](int terminal, pid_t) { ASSERT_EQ(write(terminal, "x", 1), 1); }},
        {"Ctrl-C", [](int, pid_t program) { kill(program, SIGINT); }},
        {"SIGTERM", [](int, pid_t program) { kill(program, SIGTERM); }},
    };
    for (const ending& e : endings) {
        SCOPED_TRACE(e.what);
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        const int user_side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(user_side, 0);
        start_without_a_display(user_side, user_side);
        close(user_side);
        std::string shown;
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        for (int attempt = 0; attempt < 100 && shown.find("\n\r") == std::string::npos; ++attempt) {
            std::this_thread::sleep_for(50ms);
            char buffer[512];
            const ssize_t count = read(terminal, buffer, sizeof buffer);
            if (count > 0) shown.append(buffer, static_cast<std::size_t>(count));
        }
        EXPECT_NE(shown.find("Graphics error: "), std::string::npos) << shown;
        std::this_thread::sleep_for(300ms);
        ASSERT_FALSE(exit_status(0ms).has_value()) << "the message did not wait for its key";
        e.end(terminal, program);
        const std::optional<int> status = exit_status(5s);
        close(terminal);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_EQ(*status, 1);
    }
}

}  // namespace
