// A monkey at the keyboard and the mouse: random clicks (anywhere, and on the exact edges of
// every control), drags and keys, seeded and repeatable. Whenever the program is back in its
// click loop, nothing may be left behind: the cursor shown exactly once, no window open, the
// whole screen as the viewport, the cursor free to roam, the toolbar intact and no heap block
// but the undo buffer.
//
// The short run is part of the test suite. The long run:
//   MONKEY_ACTIONS=1000000 MONKEY_SEED=7 build-asan/tests/monkey_test
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

// The leak checker's exceptions: caches that fontconfig (under cairo's text on the printed
// page) keeps for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

long environment_number(const char* name, long otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : otherwise;
}

struct point {
    std::int16_t x, y;
};

// Edges and corners of the controls, where off-by-one faults live (screen coordinates).
const std::vector<point> control_edges = {
    // toolbar buttons and their gaps
    {10, 12}, {69, 60}, {10, 61}, {9, 36}, {70, 36}, {40, 118}, {40, 119}, {40, 176}, {40, 234},
    {40, 292}, {40, 350}, {40, 408}, {40, 409}, {40, 466}, {40, 467},
    // background chooser boxes and gaps
    {198, 136}, {310, 232}, {311, 136}, {197, 136}, {330, 252}, {442, 348}, {320, 240}, {170, 111}, {469, 368},
    // dinosaur chooser: boxes, STOP, page buttons and their divider
    {132, 136}, {244, 232}, {264, 252}, {508, 348}, {522, 161}, {560, 199}, {521, 160}, {527, 266},
    {557, 300}, {557, 301}, {557, 336}, {558, 337}, {104, 111}, {575, 368},
    // size boxes of a wide and a tall dinosaur
    {80, 0}, {632, 163}, {639, 479}, {544, 396}, {405, 276}, {217, 115},
    // colour picker swatches and window edges
    {31, 150}, {61, 179}, {62, 179}, {31, 200}, {61, 229}, {577, 150}, {607, 179}, {20, 125}, {620, 250},
    {19, 125}, {621, 250}, {31, 180}, {31, 199},
    // Yes/No faces and Save/Load boxes, window edges
    {290, 176}, {430, 176}, {324, 176}, {325, 176}, {395, 176}, {243, 136}, {320, 218}, {393, 136},
    {470, 218}, {209, 111}, {210, 111}, {509, 252}, {510, 253},
    // printer menu bars and window edges
    {208, 175}, {431, 204}, {207, 175}, {432, 204}, {208, 225}, {208, 275}, {208, 325}, {431, 354},
    {160, 150}, {479, 379},
};

constexpr std::uint8_t extended_codes[] = {71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 59, 68, 133};
constexpr std::uint8_t control_bytes[] = {8, 9, 13, 27, 0x7F, 200, 255};

class monkey {
public:
    explicit monkey(unsigned seed) : random(seed) {}

    void script_actions(int count) {
        for (int i = 0; i < count; ++i) {
            script_one_action();
            script_checkpoint([this] { check_if_in_click_loop(); });
        }
    }

    // The click loop waits at one depth of the stack, shallower than any command's own wait.
    // Each run's script starts with a check while the loop waits for its first click, which
    // tells that depth; later checks from the same depth are in the click loop too.
    void check_if_in_click_loop() {
        const auto depth = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        if (click_loop_depth == 0) {
            click_loop_depth = depth;
            toolbar = screen_column();
        }
        if (depth != click_loop_depth) return;
        check_nothing_left_behind();
    }

    int checks_in_click_loop = 0;

private:
    int below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); }
    point anywhere() { return {static_cast<std::int16_t>(below(640)), static_cast<std::int16_t>(below(480))}; }

    point near_an_edge() {
        const point p = control_edges[below(static_cast<int>(control_edges.size()))];
        return {static_cast<std::int16_t>(p.x + below(3) - 1), static_cast<std::int16_t>(p.y + below(3) - 1)};
    }

    void script_one_action() {
        const int roll = below(100);
        if (roll < 30) {
            const point p = anywhere();
            script_click(p.x, p.y);
        } else if (roll < 52) {
            const point p = near_an_edge();
            script_click(p.x, p.y);
        } else if (roll < 64) {
            // A toolbar command; STOP seldom, so that sessions get somewhere.
            const int button = below(100) < 3 ? 7 : below(7);
            script_click(static_cast<std::int16_t>(10 + below(60)), static_cast<std::int16_t>(12 + 58 * button + below(49)));
        } else if (roll < 72) {
            const point from = anywhere(), to = anywhere();
            script_drag(from.x, from.y, to.x, to.y, 1 + below(25));
        } else if (roll < 90) {
            script_random_key();
        } else if (roll < 95) {
            std::string text;
            for (int i = below(40); i > 0; --i) text += static_cast<char>(32 + below(95));
            script_text(text.c_str());
            if (below(2) == 0) script_key(13);
        } else {
            // Other buttons, alone and together with the left one.
            const point p = anywhere();
            script_move(p.x, p.y);
            const std::uint8_t chord[] = {2, 4, 3, 5, 7, 6};
            script_buttons(chord[below(6)]);
            if (below(2) == 0) script_buttons(1);
            script_buttons(0);
        }
    }

    void script_random_key() {
        const int roll = below(10);
        if (roll < 5) script_key(static_cast<std::uint8_t>(32 + below(95)));
        else if (roll < 8) script_extended_key(extended_codes[below(static_cast<int>(sizeof extended_codes))]);
        else script_key(control_bytes[below(static_cast<int>(sizeof control_bytes))]);
    }

    void check_nothing_left_behind() {
        ++checks_in_click_loop;
        EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor's hides and shows do not balance";
        EXPECT_EQ(heap_blocks_in_use(), 1u) << "a window is left open or a buffer was not released";
        EXPECT_EQ(viewport_corners(), whole_screen_corners) << "the viewport is not the whole screen";
        viewport_settings viewport{};
        getviewsettings(&viewport);
        EXPECT_NE(viewport.clip, 0) << "the viewport does not clip";
        EXPECT_EQ(mouse_range_minimum(), 0);
        EXPECT_EQ(mouse_range_maximum(), 639);
        EXPECT_TRUE(std::memchr(story_text, '\0', sizeof story_text) != nullptr);
        const std::vector<std::uint8_t> now = screen_column();
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 80; ++x) {
                if (x >= 20 && x <= 60 && y >= 85 && y <= 95) continue;  // the colour swatch
                if (now[y * 80 + x] != toolbar[y * 80 + x]) {
                    ADD_FAILURE() << "the toolbar changed at (" << x << ", " << y << ")";
                    return;
                }
            }
        }
    }

    static std::vector<std::uint8_t> screen_column() {
        std::vector<std::uint8_t> column(80 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 80; ++x) column[y * 80 + x] = screen_pixel(x, y);
        return column;
    }

    std::mt19937 random;
    std::uintptr_t click_loop_depth = 0;
    std::vector<std::uint8_t> toolbar;
};

TEST(monkey, random_clicks_drags_and_keys_never_break_the_program) {
    const long actions = environment_number("MONKEY_ACTIONS", 3000);
    const auto seed = static_cast<unsigned>(environment_number("MONKEY_SEED", 1));
    const std::string folder = enter_scratch_folder("monkey");
    monkey chimp(seed);
    constexpr int actions_per_batch = 500;
    int runs = 0;
    for (long done = 0; done < actions && !::testing::Test::HasFailure(); done += actions_per_batch) {
        headless_reset();
        chimp.script_actions(actions_per_batch);
        // STOP ends the program; it starts again on the rest of the script.
        while (script_pending()) {
            headless_restart_program();
            ++runs;
            const int status = run_until_idle([&chimp] {
                script_checkpoint_first([&chimp] { chimp.check_if_in_click_loop(); });
                program_main();
            });
            ASSERT_TRUE(status == -1 || status == 0) << "the program ended with status " << status;
        }
        // Printing fills the folder with pages; keep it small.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("print-", 0) == 0 || name == "printer.prn") fs::remove(entry.path());
        }
    }
    EXPECT_GT(chimp.checks_in_click_loop, actions / 20)
        << "the monkey seldom saw the click loop (" << runs << " runs)";
    std::printf("%d checks in the click loop over %d runs\n", chimp.checks_in_click_loop, runs);
}

}  // namespace
