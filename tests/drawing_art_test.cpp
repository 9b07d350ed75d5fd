// The shipped drawings: each compiled drawing matches its picture source, and every drawing
// passes the checks of the drawing linter (tools/drawing_checks.h) as the program uses it; the
// busy-scene check itself on a small drawing with a pocket.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/drawing_art.h"
#include "tools/drawing_checks.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;

const std::string art_folder = std::string(DINOSAURS_SOURCE_DIR) + "/art";
const std::string data_folder = std::string(DINOSAURS_SOURCE_DIR) + "/data";

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::string text;
    if (!read_text_file(path, text)) return {};
    return {text.begin(), text.end()};
}

TEST(drawing_art, every_shipped_drawing_has_a_source) {
    for (const auto& drawing : shipped_drawings())
        EXPECT_TRUE(fs::exists(art_folder + "/" + drawing.name + ".art")) << drawing.name;
}

TEST(drawing_art, compiled_drawings_match_their_sources) {
    int sources = 0;
    for (const auto& entry : fs::directory_iterator(art_folder)) {
        if (entry.path().extension() != ".art") continue;
        ++sources;
        art_drawing drawing;
        std::vector<std::uint8_t> compiled;
        std::string error;
        ASSERT_TRUE(compile_art_file(entry.path().string(), drawing, compiled, error)) << error;
        const std::string name = entry.path().stem().string();
        const auto shipped = read_bytes(data_folder + "/" + name + ".dot");
        ASSERT_EQ(shipped.size(), compiled.size()) << name << ".dot: run compile_drawings art data";
        for (std::size_t i = 0; i < shipped.size(); ++i)
            ASSERT_EQ(shipped[i], compiled[i]) << name << ".dot differs at byte " << i;
    }
    EXPECT_EQ(sources, 17);
}

TEST(drawing_art, every_drawing_passes_the_checks) {
    enter_scratch_folder("drawing_art");
    start_drawing_screen();
    lint_result result;
    lint_all_drawings(art_folder, ".", result);
    for (const auto& failure : result.failures) ADD_FAILURE() << failure;
    EXPECT_TRUE(headless_tones().empty()) << "a drawing file could not be opened";
}

// The busy-scene check on a small lopsided drawing: a body with a pocket of 4 x 3 pixels that
// the outline encloses. Without a fill point of its own the scene shows through the pocket.
lint_result place_over_busy_scene(const std::string& source) {
    art_drawing drawing;
    std::string error;
    EXPECT_TRUE(parse_art(source, drawing, error)) << error;
    write_file("pocket.dot", encode_drawing(drawing));
    const int x0 = 100, y0 = 60;
    clear_screen(15);
    draw_drawing(x0, y0, scale_mode_full, 1, 0, 5, "pocket.dot");
    const region_map map = map_regions(x0 - 2, y0 - 2, x0 + 42, y0 + 32, 1);
    lint_result result;
    check_opaque_over_busy_scene("pocket", "pocket.dot", map, x0, y0, scale_mode_full, result);
    return result;
}

TEST(drawing_checks, an_enclosed_area_without_a_fill_point_shows_the_busy_scene) {
    enter_scratch_folder("drawing_checks", false);
    start_drawing_screen();
    const std::string body = "box 0 0 40 30\npath outline M 2 2 L 38 2 L 38 28 L 2 28 Z\n"
                             "path pocket M 30 6 L 35 6 L 35 10 L 30 10 Z\nfill body 10 15\n";
    const lint_result unfilled = place_over_busy_scene(body);
    ASSERT_EQ(unfilled.failures.size(), 1u);
    EXPECT_NE(unfilled.failures[0].find("12 pixels of the scene show inside the outline, the first (31, 7)"),
              std::string::npos)
        << unfilled.failures[0];
    EXPECT_TRUE(place_over_busy_scene(body + "fill pocket 32 8\n").failures.empty());
}

// The compiler on small lopsided sources.

TEST(drawing_compiler, lines_and_fills_become_records_in_order) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 40 30\npath a M 1 2 L 39 2 l 0 27\nfill inside 30 10\n",
                          drawing, error))
        << error;
    const std::vector<std::uint8_t> expected = {'S', 1, 0, 2, 0, 'N', 39, 0, 2, 0, 'N', 39, 0,
                                                29, 0, 'F', 30, 0, 10, 0, 0xFF};
    EXPECT_EQ(encode_drawing(drawing), expected);
}

TEST(drawing_compiler, negative_coordinates_are_little_endian_words) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box -10 -10 10 10\npath a M -7 9 L 3 -1\n", drawing, error)) << error;
    const std::vector<std::uint8_t> expected = {'S', 0xF9, 0xFF, 9, 0, 'N', 3, 0, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(encode_drawing(drawing), expected);
}

// An open stroke's end near an earlier stroke lands on it and becomes one of its vertices.
TEST(drawing_compiler, stroke_ends_are_glued_to_earlier_strokes) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 100 100\npath wall M 10 10 L 90 10\npath post M 50 80 L 53 14\n",
                          drawing, error))
        << error;
    ASSERT_GE(drawing.strokes.size(), 2u);
    for (std::size_t i = 2; i < drawing.strokes.size(); ++i) EXPECT_EQ(drawing.strokes[i].name, "joint");
    const auto& wall = drawing.strokes[0].points;
    ASSERT_EQ(wall.size(), 3u);
    EXPECT_EQ(wall[1].x, 53);
    EXPECT_EQ(wall[1].y, 10);
    EXPECT_EQ(drawing.strokes[1].points.back().x, 53);
    EXPECT_EQ(drawing.strokes[1].points.back().y, 10);
    const std::vector<std::string> loose = {"wall(start)", "wall(end)", "post(start)"};
    EXPECT_EQ(drawing.loose_ends, loose);
}

// The rows of the square plugged over a joint, as (left, y, right), in drawing order.
std::vector<std::array<int, 3>> joint_rows(const art_drawing& drawing) {
    std::vector<std::array<int, 3>> rows;
    for (const auto& stroke : drawing.strokes)
        if (stroke.name == "joint")
            rows.push_back({stroke.points.front().x, stroke.points.front().y, stroke.points.back().x});
    return rows;
}

// A stroke that meets another at a narrow angle bends over its last units to meet it square on,
// and the joint gets a solid square of three by three units.
TEST(drawing_compiler, a_stroke_meeting_another_at_a_narrow_angle_ends_square_on) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 100 100\npath wall M 10 50 L 90 50\npath slant M 20 80 L 60 52\n",
                          drawing, error))
        << error;
    const auto& slant = drawing.strokes[1].points;
    ASSERT_EQ(slant.size(), 3u);
    EXPECT_EQ(slant[1], (art_point{60, 54}));
    EXPECT_EQ(slant[2], (art_point{60, 50}));
    const std::vector<std::array<int, 3>> plug = {{59, 49, 61}, {59, 50, 61}, {59, 51, 61}};
    EXPECT_EQ(joint_rows(drawing), plug);
}

// A steep stroke keeps its course; the plug over its joint reaches only into the narrower corner.
TEST(drawing_compiler, a_joint_is_plugged_toward_its_narrower_corner) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 100 100\npath wall M 10 50 L 90 50\npath post M 36 80 L 50 50\n",
                          drawing, error))
        << error;
    EXPECT_EQ(drawing.strokes[1].points.size(), 2u);
    const std::vector<std::array<int, 3>> plug = {{49, 50, 50}, {49, 51, 50}};
    EXPECT_EQ(joint_rows(drawing), plug);
}

// A bold stroke is drawn again one unit to the right and one unit lower, kept inside the box.
TEST(drawing_compiler, bold_strokes_get_two_shifted_copies) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 40 20\npath edge bold M 10 10 L 40 20\n", drawing, error)) << error;
    ASSERT_EQ(drawing.strokes.size(), 3u);
    EXPECT_EQ(drawing.strokes[1].points, (std::vector<art_point>{{11, 10}, {40, 20}}));
    EXPECT_EQ(drawing.strokes[2].points, (std::vector<art_point>{{10, 11}, {40, 20}}));
}

// A pupil with a glint: the rows of the disc leave a round gap at its edge.
TEST(drawing_compiler, a_glint_is_left_out_of_a_dot) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 40 40\ndot pupil 20 20 4 23 17 2\n", drawing, error)) << error;
    auto covered = [&](int x, int y) {
        for (const auto& row : drawing.strokes)
            if (row.points.front().y == y && row.points.front().x <= x && x <= row.points.back().x)
                return true;
        return false;
    };
    EXPECT_FALSE(covered(23, 17)) << "the glint";
    EXPECT_FALSE(covered(22, 18));
    EXPECT_TRUE(covered(18, 17));
    for (int x = 16; x <= 24; ++x) EXPECT_TRUE(covered(x, 20)) << "the middle row at x " << x;
}

TEST(drawing_compiler, framed_scene_ends_are_glued_to_the_frame) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 559 479\nframe\npath hill M 4 300 L 200 250 L 553 296\n",
                          drawing, error))
        << error;
    const auto& hill = drawing.strokes[0].points;
    EXPECT_EQ(hill.front().x, 0);
    EXPECT_EQ(hill.front().y, 300);
    EXPECT_EQ(hill.back().x, 559);
    EXPECT_EQ(hill.back().y, 296);
    EXPECT_TRUE(drawing.loose_ends.empty());
}

TEST(drawing_compiler, curves_stay_close_to_their_true_shape) {
    art_drawing drawing;
    std::string error;
    ASSERT_TRUE(parse_art("box 0 0 200 200\npath arc M 0 100 Q 100 0 200 100\n", drawing, error))
        << error;
    const auto& points = drawing.strokes[0].points;
    ASSERT_GT(points.size(), 8u);
    for (const auto& p : points) {
        // The curve is y = 100 - x + x * x / 200; rounding adds at most half a unit.
        const double y = 100 - p.x + p.x * p.x / 200.0;
        EXPECT_NEAR(p.y, y, 1.5) << "at x " << p.x;
    }
}

TEST(drawing_compiler, mistakes_name_their_line) {
    const char* sources[][2] = {
        {"box 0 0 10 10\npath a L 1 1\n", "line 2"},
        {"box 0 0 10 10\npath a M 1 1 L 20 5\n", "leaves the box"},
        {"box 0 0 10 10\nfill a 10 5\n", "outside the box"},
        {"path a M 1 1 L 2 2\n", "no box"},
        {"box 0 0 10 10\nwiggle 3\n", "line 2: unknown word 'wiggle'"},
    };
    for (const auto& source : sources) {
        art_drawing drawing;
        std::string error;
        EXPECT_FALSE(parse_art(source[0], drawing, error)) << source[0];
        EXPECT_NE(error.find(source[1]), std::string::npos) << source[0] << " gave " << error;
    }
}

}  // namespace
