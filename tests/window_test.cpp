// The real program in a real window under Xvfb, driven with xdotool as a person drives it, and
// compared pixel for pixel with the headless host playing the same session.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "tests/support/real_window.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

using namespace std::chrono_literals;

namespace {

class real_window : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        folder = enter_scratch_folder("real_window");
        start_graphics();  // the program's palette, to know its colours on the screen
        display = start_x_display();
        ASSERT_GT(display.server, 0);
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        stop_x_display(display);
    }

    void start_program() {
        process_start dinosaurs;
        dinosaurs.arguments = {std::string(DINOSAURS_BINARY_DIR) + "/dinosaurs"};
        dinosaurs.extra_environment = {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy"};
        program = start_process(dinosaurs);
        ASSERT_GT(program, 0);
        window = find_window(display, "Vemo's Dinosaurs");
        ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    }

    // Waits until the title has given way to the toolbar: the STOP sign is on the screen.
    void wait_for_toolbar() {
        const std::uint32_t stop_red = colour_rgb(13);
        std::string seen = "no image";
        for (int attempt = 0; attempt < 600; ++attempt) {
            const auto image = capture_window(display, window);
            if (image && image->width == 640) {
                if (image->pixels[445 * 640 + 22] == stop_red) return;
                seen = std::to_string(image->pixels[445 * 640 + 22]);
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the toolbar never appeared; the STOP sign's pixel is " << seen << ", not " << stop_red;
    }

    std::string folder, window;
    x_display display;
    pid_t program = -1;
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
    play_in_window(display, window, steps);
    // Park the cursor in the gap under the toolbar, where it hides nothing being compared.
    xdotool(display, "mousemove --window " + window + " 75 470");
    std::this_thread::sleep_for(400ms);
    const auto image = capture_window(display, window);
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
    xdotool(display, "mousemove --window " + window + " 40 440 click 1");
    const std::optional<int> status = wait_for_exit(program, 5s);
    ASSERT_TRUE(status.has_value()) << "STOP did not end the program";
    program = -1;
    EXPECT_EQ(*status, 0);
}

}  // namespace
