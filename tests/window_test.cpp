// The real program in a real window under Xvfb, driven with xdotool as a person drives it, and
// compared pixel for pixel with the headless host playing the same session.
#include <gtest/gtest.h>

#include <signal.h>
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
#include "platform/host.h"
#include "tests/support/real_program.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct window_rect {
    int x, y, w, h;
    bool operator==(const window_rect&) const = default;
};

std::string text_of(const window_rect& r) {
    return std::to_string(r.w) + " x " + std::to_string(r.h) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
}

class real_window : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        folder = enter_scratch_folder("real_window");
        start_graphics();  // the program's palette, to know its colours on the screen
    }

    // An X server with one screen of width x height pixels.
    void start_server(int width, int height) {
        server = start_x_server(std::to_string(width) + "x" + std::to_string(height) + "x24");
        display = server.display;
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    }

    // A window manager that does full screen, once it has said so on the root window.
    void start_window_manager() {
        window_manager = start_process({.arguments = {"openbox", "--sm-disable"}, .extra_environment = {"DISPLAY=" + display}});
        ASSERT_GT(window_manager, 0);
        for (int wait = 0; wait < 400; ++wait) {
            if (run_command("DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                std::string::npos)
                return;
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the window manager did not start";
    }

    void TearDown() override {
        kill_process(program);
        if (window_manager > 0) {
            kill(window_manager, SIGTERM);
            wait_for_exit(window_manager, 5s);
        }
        stop_x_server(server);
    }

    void start_program() {
        program = start_real_program(display);
        ASSERT_GT(program, 0);
        window = find_program_window(display);
        ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    }

    void wait_for_toolbar() { ASSERT_TRUE(toolbar_appears(display, window)) << "the toolbar never appeared"; }

    void xdotool(const std::string& arguments) { ::xdotool(display, arguments); }

    // The window's place on the screen and its size.
    window_rect geometry() {
        const std::string text = run_command("DISPLAY=" + display + " xwininfo -id " + window);
        const auto number_after = [&](const std::string& label) {
            const std::size_t at = text.find(label);
            return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
        };
        return {number_after("Absolute upper-left X:"), number_after("Absolute upper-left Y:"),
                number_after("Width:"), number_after("Height:")};
    }

    std::string folder, display, window;
    x_server server;
    pid_t program = -1, window_manager = -1;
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
    start_server(1024, 768);
    start_program();
    wait_for_toolbar();
    play_in_window(display, window, steps);
    // Park the cursor in the gap under the toolbar, where it hides nothing being compared.
    xdotool("mousemove --window " + window + " 75 470");
    const std::vector<std::uint32_t> expected = headless_screen_after(steps);
    // A loaded machine may still be working through the session: wait for the picture to settle.
    int differences = -1;
    std::string first;
    for (int attempt = 0; attempt < 100 && differences != 0; ++attempt) {
        std::this_thread::sleep_for(200ms);
        const auto image = capture_window(display, window);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width, 640);
        ASSERT_EQ(image->height, 480);
        differences = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (x >= 75 && x <= 86 && y >= 470) continue;  // the cursor
                if (image->pixels[y * 640 + x] == expected[y * 640 + x]) continue;
                if (differences++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(differences, 0) << "pixels differ from the headless screen, the first at " << first;
    xdotool("mousemove --window " + window + " 40 440 click 1");
    const std::optional<int> status = wait_for_exit(program, 5s);
    ASSERT_TRUE(status.has_value()) << "STOP did not end the program";
    program = -1;
    EXPECT_EQ(*status, 0);
}

// ----- The picture at any size.

// The window as it must look: the frame scaled into the picture's box, black around it.
std::vector<std::uint32_t> window_showing(const std::vector<std::uint32_t>& frame_rgb, int width,
                                          int height, const picture_box& box) {
    std::vector<std::uint32_t> frame(frame_rgb.size()), picture(static_cast<std::size_t>(box.width) * box.height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | frame_rgb[i];
    frame_scaling scaling;
    prepare_scaling(scaling, box.width, box.height);
    scale_frame(frame.data(), scaling, picture.data(), box.width, 0, box.height - 1);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            out[(box.top + y) * width + box.left + x] = picture[y * box.width + x] & 0xFFFFFF;
    return out;
}

// Where the cursor may be drawn: frame pixels (x, y) from the pointer's frame position, with a
// pixel around for the blends at its edges.
struct cursor_area {
    int x, y;
    bool covers(int frame_x, int frame_y) const {
        return frame_x >= x - 1 && frame_x <= x + 12 && frame_y >= y - 1 && frame_y <= y + 19;
    }
};

class scaled_window : public real_window {
protected:
    // Starts the program and waits for the toolbar, the pointer over the window's corner.
    void open_program() {
        start_program();
        xdotool("mousemove --window " + window + " 1 1");
        cursor = cursor_area{0, 0};
        const window_rect place = geometry();
        picture_in(place.w, place.h);
        wait_for_frame(toolbar_frame(), window_width, window_height, box);
    }

    void picture_in(int width, int height) {
        window_width = width;
        window_height = height;
        box = fit_picture(width, height);
    }

    const std::vector<std::uint32_t>& toolbar_frame() {
        if (toolbar.empty()) toolbar = headless_screen_after({});
        return toolbar;
    }
    const std::vector<std::uint32_t>& dialog_frame() {
        if (dialog.empty()) dialog = headless_screen_after({click_at(40, 268)});
        return dialog;
    }

    // "" when the window shows `frame` scaled into the box, apart from the cursor; else the first
    // window pixel that differs.
    std::string difference(const std::vector<std::uint32_t>& frame, int width, int height,
                           const picture_box& at) {
        const auto image = capture_window(display, window);
        if (!image) return "no image of the window";
        if (image->width != width || image->height != height)
            return "the window is " + std::to_string(image->width) + " x " + std::to_string(image->height);
        const std::vector<std::uint32_t> expected = window_showing(frame, width, height, at);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (image->pixels[y * width + x] == expected[y * width + x]) continue;
                const bool in_picture = x >= at.left && x < at.left + at.width && y >= at.top && y < at.top + at.height;
                if (in_picture && cursor.covers(frame_pixel_at(x - at.left, at.width, 640),
                                                frame_pixel_at(y - at.top, at.height, 480)))
                    continue;
                char text[120];
                std::snprintf(text, sizeof text, "window pixel (%d, %d) is %06X, expected %06X", x, y,
                              image->pixels[y * width + x], expected[y * width + x]);
                return text;
            }
        return "";
    }

    void wait_for_frame(const std::vector<std::uint32_t>& frame, int width, int height, const picture_box& at) {
        std::string seen;
        for (int attempt = 0; attempt < 400; ++attempt) {
            seen = difference(frame, width, height, at);
            if (seen.empty()) return;
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the window never showed the expected screen: " << seen;
    }

    // True once the window shows something other than `frame` (a cursor, say), within 20 s.
    bool window_departs_from(const std::vector<std::uint32_t>& frame, int width, int height,
                             const picture_box& at) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            if (!difference(frame, width, height, at).empty()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Crisp: the window pixel at the middle of every frame pixel's scaled cell has that pixel's
    // colour, unblended.
    void expect_crisp(const std::vector<std::uint32_t>& frame) {
        const auto image = capture_window(display, window);
        ASSERT_TRUE(image.has_value());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (cursor.covers(x, y)) continue;
                const int window_x = box.left + (2 * x + 1) * box.width / 1280;
                const int window_y = box.top + (2 * y + 1) * box.height / 960;
                ASSERT_EQ(image->pixels[window_y * window_width + window_x], frame[y * 640 + x])
                    << "frame pixel (" << x << ", " << y << ") at window pixel (" << window_x << ", "
                    << window_y << ")";
            }
    }

    static bool shown(int pixel, int size, int frame_size) {
        for (int p = 0; p < size; ++p)
            if (frame_pixel_at(p, size, frame_size) == pixel) return true;
        return false;
    }

    // Clicks the window pixel at the given side of the run of window pixels that show frame pixel
    // (x, y): the one next to the neighbouring frame pixel that the click must not reach.
    enum side { left_side, right_side, top_side, bottom_side };
    void click_frame_pixel(int x, int y, side towards) {
        const auto first_showing = [](int pixel, int size, int frame_size) {
            int p = 0;
            while (p < size - 1 && frame_pixel_at(p, size, frame_size) < pixel) ++p;
            return p;
        };
        const auto last_showing = [&](int pixel, int size, int frame_size) {
            return first_showing(pixel + 1, size, frame_size) - (pixel + 1 < frame_size ? 1 : 0);
        };
        const int window_x = box.left + (towards == left_side ? first_showing(x, box.width, 640)
                                         : towards == right_side ? last_showing(x, box.width, 640)
                                         : (first_showing(x, box.width, 640) + last_showing(x, box.width, 640)) / 2);
        const int window_y = box.top + (towards == top_side ? first_showing(y, box.height, 480)
                                        : towards == bottom_side ? last_showing(y, box.height, 480)
                                        : (first_showing(y, box.height, 480) + last_showing(y, box.height, 480)) / 2);
        ASSERT_EQ(frame_pixel_at(window_x - box.left, box.width, 640), x);
        ASSERT_EQ(frame_pixel_at(window_y - box.top, box.height, 480), y);
        cursor = cursor_area{x, y};
        xdotool("mousemove --window " + window + " " + std::to_string(window_x) + " " +
                std::to_string(window_y) + " click 1");
    }

    // The frame pixel just outside the edge does nothing; the edge pixel itself opens the
    // Save/Load dialog (the SAVE button) or answers it (the Save box, which closes it: with no
    // scene there is nothing to save).
    void expect_edge_hits(int outside_x, int outside_y, int edge_x, int edge_y, side towards,
                          const std::vector<std::uint32_t>& unchanged, const char* what) {
        SCOPED_TRACE(std::string(what) + ", at " + std::to_string(box.width) + " x " + std::to_string(box.height));
        const side away = towards == left_side ? right_side : towards == right_side ? left_side
                          : towards == top_side ? bottom_side : top_side;
        // Below 1x some frame pixels are not the one drawn at any window pixel: then the
        // nearest one further out (or, for the edge, further in) is clicked.
        const int dx = towards == left_side ? -1 : towards == right_side ? 1 : 0;
        const int dy = towards == top_side ? -1 : towards == bottom_side ? 1 : 0;
        while (!shown(outside_x, box.width, 640)) outside_x += dx;
        while (!shown(outside_y, box.height, 480)) outside_y += dy;
        while (!shown(edge_x, box.width, 640)) edge_x -= dx;
        while (!shown(edge_y, box.height, 480)) edge_y -= dy;
        click_frame_pixel(outside_x, outside_y, away);
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(difference(unchanged, window_width, window_height, box), "")
            << "a click on frame pixel (" << outside_x << ", " << outside_y << ") did something";
        click_frame_pixel(edge_x, edge_y, towards);
    }

    // The four edges of the SAVE button (10, 244)-(69, 292) and of the Save box of its dialog,
    // (243, 136)-(320, 218) on the screen, each with the pixel just outside it.
    void expect_exact_edges() {
        const struct {
            int button_x, button_y, box_x, box_y;
            side button_side, box_side;
            int dx, dy;  // from the edge pixel to the one outside
        } edges[] = {
            {10, 268, 243, 177, left_side, left_side, -1, 0},
            {69, 268, 320, 177, right_side, right_side, 1, 0},
            {40, 244, 280, 136, top_side, top_side, 0, -1},
            {40, 292, 280, 218, bottom_side, bottom_side, 0, 1},
        };
        for (const auto& edge : edges) {
            expect_edge_hits(edge.button_x + edge.dx, edge.button_y + edge.dy, edge.button_x, edge.button_y,
                             edge.button_side, toolbar_frame(), "the SAVE button's edge");
            wait_for_frame(dialog_frame(), window_width, window_height, box);
            expect_edge_hits(edge.box_x + edge.dx, edge.box_y + edge.dy, edge.box_x, edge.box_y, edge.box_side,
                             dialog_frame(), "the Save box's edge");
            wait_for_frame(toolbar_frame(), window_width, window_height, box);
        }
    }

    // Full screen asked for with the xdotool key arguments `enter`: the window becomes `screen`,
    // the picture `expected_picture`, crisp and exact to the pixel at the buttons' edges; the
    // keys `leave` bring the window back as it was.
    void expect_full_screen_and_back(const std::string& enter, const std::string& leave,
                                     const window_rect& screen, const window_rect& expected_picture) {
        const window_rect before = geometry();
        xdotool("key " + enter);
        wait_for_geometry(screen);
        ASSERT_EQ(text_of(geometry()), text_of(screen));
        picture_in(screen.w, screen.h);
        EXPECT_EQ(text_of({box.left, box.top, box.width, box.height}), text_of(expected_picture));
        wait_for_frame(toolbar_frame(), screen.w, screen.h, box);
        expect_crisp(toolbar_frame());
        expect_exact_edges();
        xdotool("key " + leave);
        wait_for_geometry(before);
        EXPECT_EQ(text_of(geometry()), text_of(before)) << "the window did not come back as it was";
    }

    void wait_for_geometry(const window_rect& wanted) {
        for (int wait = 0; wait < 400 && geometry() != wanted; ++wait) std::this_thread::sleep_for(50ms);
    }

    void resize_window(int width, int height) {
        xdotool("windowsize --sync " + window + " " + std::to_string(width) + " " + std::to_string(height));
    }

    std::vector<std::uint32_t> toolbar, dialog;
    int window_width = 0, window_height = 0;
    picture_box box{0, 0, 0, 0};
    cursor_area cursor{-100, -100};
};

TEST_F(scaled_window, full_screen_without_a_window_manager_fills_the_screen_crisply_and_comes_back) {
    start_server(1366, 768);
    open_program();
    const window_rect before = geometry();
    expect_full_screen_and_back("F11", "F11", {0, 0, 1366, 768}, {171, 0, 1024, 768});
    xdotool("mousemove --window " + window + " 1 1");
    cursor = cursor_area{0, 0};
    picture_in(before.w, before.h);
    wait_for_frame(toolbar_frame(), window_width, window_height, box);
}

TEST_F(scaled_window, full_screen_with_a_window_manager_fills_the_screen_crisply_and_comes_back) {
    if (!have_program("openbox")) GTEST_SKIP() << "openbox is not installed";
    start_server(1920, 1080);
    start_window_manager();
    open_program();
    // The window manager takes the window over in its own time: full screen is asked of it only
    // once it has framed the window.
    for (int wait = 0; wait < 400; ++wait) {
        if (run_command("DISPLAY=" + display + " xprop -id " + window + " _NET_FRAME_EXTENTS").find(" = ") !=
            std::string::npos)
            break;
        std::this_thread::sleep_for(50ms);
    }
    expect_full_screen_and_back("--window " + window + " alt+Return", "--window " + window + " F11",
                                {0, 0, 1920, 1080}, {240, 0, 1440, 1080});
}

TEST_F(scaled_window, a_window_made_larger_or_smaller_shows_the_whole_picture_and_hits_exactly) {
    start_server(1920, 1080);
    open_program();
    for (const auto& [width, height] : {std::pair{1200, 900}, {600, 450}}) {
        resize_window(width, height);
        picture_in(width, height);
        EXPECT_EQ(text_of({box.left, box.top, box.width, box.height}), text_of({0, 0, width, height}));
        wait_for_frame(toolbar_frame(), width, height, box);
        if (width >= 640) expect_crisp(toolbar_frame());
        expect_exact_edges();
    }
}

// The cursor is not left drawn at the window's edge when the pointer leaves, and comes back
// where the pointer comes back in.
TEST_F(scaled_window, the_cursor_hides_while_the_pointer_is_outside_the_window) {
    start_server(1024, 768);
    open_program();
    const window_rect place = geometry();
    xdotool("mousemove --window " + window + " 300 200");
    cursor = cursor_area{-100, -100};
    EXPECT_TRUE(window_departs_from(toolbar_frame(), 640, 480, box)) << "no cursor at (300, 200)";
    xdotool("mousemove " + std::to_string(place.x + 640 + 50) + " " + std::to_string(place.y + 200));
    cursor = cursor_area{-100, -100};
    wait_for_frame(toolbar_frame(), 640, 480, box);
    xdotool("mousemove --window " + window + " 500 100");
    cursor = cursor_area{-100, -100};
    EXPECT_TRUE(window_departs_from(toolbar_frame(), 640, 480, box)) << "no cursor where the pointer came back";
    cursor = cursor_area{500, 100};
    wait_for_frame(toolbar_frame(), 640, 480, box);
}

// Typed text arrives from the window as UTF-8: the typographic apostrophe, quotes and dash
// reach the story as the ASCII ones.
TEST_F(scaled_window, typographic_marks_reach_the_story_as_ascii) {
    start_server(1024, 768);
    open_program();
    const std::vector<session_step> steps = {click_at(40, 152), type_text("It's a \"T-rex\" - big")};
    click_frame_pixel(40, 152, left_side);
    std::this_thread::sleep_for(400ms);
    xdotool("type --delay 40 'It’s a “T-rex” – big'");
    wait_for_frame(headless_screen_after(steps), window_width, window_height, box);
}

}  // namespace
