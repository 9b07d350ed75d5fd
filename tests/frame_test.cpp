// The frame scaled to any window: whole factors exactly as nearest neighbour, fractional ones
// crisp, the window position mapped back to the frame pixel shown there, and only the rows a
// change touches redone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"

namespace {

// A frame whose every pixel differs from its right and lower neighbours, in an uneven pattern,
// through sixteen colours far apart in every byte.
std::vector<std::uint32_t> lopsided_frame() {
    std::vector<std::uint32_t> frame(screen_width * screen_height);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const std::uint32_t c = static_cast<std::uint32_t>((x * 5 + y * 3 + x / 7) % 16);
            frame[y * screen_width + x] = 0xFF000000u | (c * 17) << 16 | ((15 - c) * 17) << 8 | (c * 40 % 256);
        }
    return frame;
}

std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t>& frame, int width, int height) {
    frame_scaling scaling;
    prepare_scaling(scaling, width, height);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    scale_frame(frame.data(), scaling, out.data(), width, 0, height - 1);
    return out;
}

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

TEST(frame_scaling, whole_factors_are_nearest_neighbour_exactly) {
    const std::vector<std::uint32_t> frame = lopsided_frame();
    for (int factor = 1; factor <= 3; ++factor) {
        const int width = screen_width * factor, height = screen_height * factor;
        const std::vector<std::uint32_t> out = scaled(frame, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(out[y * width + x], frame[y / factor * screen_width + x / factor])
                    << factor << "x, window pixel " << at(x, y);
    }
}

const struct {
    int width, height;
} fractional_sizes[] = {
    {1024, 768},   // full screen at 1366 x 768: 1.6x
    {1200, 900},   // 1.875x
    {1440, 1080},  // full screen at 1920 x 1080: 2.25x
    {2000, 1500},  // 3.125x
    {700, 525},    // 1.09375x
    {600, 450},    // below 1x
    {320, 240},    // half size, the window's smallest
};

// Every window pixel shows the frame pixel that frame_pixel_at names, alone or mixed with a
// neighbour that weighs less (or as much, where a window pixel's centre lies on the border of
// two cells), along each axis.
TEST(frame_scaling, each_window_pixel_is_mostly_the_frame_pixel_mapped_to_it) {
    for (const auto& size : fractional_sizes) {
        frame_scaling scaling;
        prepare_scaling(scaling, size.width, size.height);
        const auto check_axis = [&](const std::vector<std::int16_t>& source,
                                    const std::vector<std::uint16_t>& weight, int frame_size) {
            for (int p = 0; p < static_cast<int>(source.size()); ++p) {
                const int mapped = frame_pixel_at(p, static_cast<int>(source.size()), frame_size);
                const bool tie_to_next = weight[p] == 128 && mapped == source[p] + 1;
                const int drawn = weight[p] > 128 || tie_to_next ? source[p] + 1 : source[p];
                ASSERT_EQ(drawn, mapped)
                    << size.width << " x " << size.height << ", position " << p << " of "
                    << source.size();
                ASSERT_LT(source[p] + (weight[p] != 0 ? 1 : 0), frame_size);
            }
        };
        check_axis(scaling.column_source, scaling.column_weight, screen_width);
        check_axis(scaling.row_source, scaling.row_weight, screen_height);
    }
}

// Crisp: at 1x and above, the window pixel at the middle of each frame pixel's scaled cell has
// that frame pixel's colour unmixed, and clicking it reaches that frame pixel.
TEST(frame_scaling, the_middle_of_every_cell_is_unblended_and_maps_back) {
    const std::vector<std::uint32_t> frame = lopsided_frame();
    for (const auto& size : fractional_sizes) {
        if (size.width < screen_width) continue;
        const std::vector<std::uint32_t> out = scaled(frame, size.width, size.height);
        for (int y = 0; y < screen_height; ++y) {
            const int window_y = (2 * y + 1) * size.height / (2 * screen_height);
            ASSERT_EQ(frame_pixel_at(window_y, size.height, screen_height), y);
            for (int x = 0; x < screen_width; ++x) {
                const int window_x = (2 * x + 1) * size.width / (2 * screen_width);
                ASSERT_EQ(out[window_y * size.width + window_x], frame[y * screen_width + x])
                    << size.width << " x " << size.height << ": frame pixel " << at(x, y)
                    << " at window pixel " << at(window_x, window_y);
                ASSERT_EQ(frame_pixel_at(window_x, size.width, screen_width), x);
            }
        }
    }
}

// Below 1x, every frame column and row still weighs at least a quarter in some window pixel, so
// that no one-pixel line vanishes.
TEST(frame_scaling, down_to_half_size_every_frame_line_shows) {
    for (const auto& size : fractional_sizes) {
        if (size.width >= screen_width) continue;
        frame_scaling scaling;
        prepare_scaling(scaling, size.width, size.height);
        std::vector<bool> column_shown(screen_width), row_shown(screen_height);
        const auto mark = [](std::vector<bool>& shown, int source, int weight) {
            if (256 - weight >= 64) shown[source] = true;
            if (weight >= 64) shown[source + 1] = true;
        };
        for (int x = 0; x < size.width; ++x)
            mark(column_shown, scaling.column_source[x], scaling.column_weight[x]);
        for (int y = 0; y < size.height; ++y)
            mark(row_shown, scaling.row_source[y], scaling.row_weight[y]);
        for (int x = 0; x < screen_width; ++x)
            ASSERT_TRUE(column_shown[x]) << size.width << " x " << size.height << ": column " << x;
        for (int y = 0; y < screen_height; ++y)
            ASSERT_TRUE(row_shown[y]) << size.width << " x " << size.height << ": row " << y;
    }
}

TEST(frame_scaling, redoing_the_rows_of_a_change_gives_the_whole_frame_scaled_anew) {
    std::vector<std::uint32_t> frame = lopsided_frame();
    for (const auto& size : fractional_sizes) {
        frame_scaling scaling;
        prepare_scaling(scaling, size.width, size.height);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
        scale_frame(frame.data(), scaling, out.data(), size.width, 0, size.height - 1);
        for (const auto& [first, last] : {std::pair{0, 0}, {201, 217}, {479, 479}}) {
            for (int y = first; y <= last; ++y)
                for (int x = 30; x < 41; ++x) frame[y * screen_width + x] ^= 0x00FFFFFFu;
            int first_row, last_row;
            picture_rows_of(scaling, first, last, &first_row, &last_row);
            ASSERT_LE(first_row, last_row);
            scale_frame(frame.data(), scaling, out.data(), size.width, first_row, last_row);
            ASSERT_EQ(out, scaled(frame, size.width, size.height))
                << size.width << " x " << size.height << ", frame rows " << first << ".." << last;
        }
    }
}

TEST(frame_scaling, the_picture_is_the_largest_centred_four_by_three_box) {
    const struct {
        int room_width, room_height, left, top, width, height;
    } cases[] = {
        {1366, 768, 171, 0, 1024, 768}, {1920, 1080, 240, 0, 1440, 1080},
        {1200, 900, 0, 0, 1200, 900},   {600, 450, 0, 0, 600, 450},
        {2532, 1170, 486, 0, 1560, 1170}, {1001, 1000, 0, 125, 1000, 750},
        {2, 2, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const picture_box box = fit_picture(c.room_width, c.room_height);
        EXPECT_EQ(at(box.left, box.top) + " " + at(box.width, box.height),
                  at(c.left, c.top) + " " + at(c.width, c.height))
            << "in a room of " << c.room_width << " x " << c.room_height;
    }
}

TEST(frame_scaling, positions_outside_the_picture_map_to_its_edge) {
    EXPECT_EQ(frame_pixel_at(-5, 1280, 640), 0);
    EXPECT_EQ(frame_pixel_at(1280, 1280, 640), 639);
    EXPECT_EQ(frame_pixel_at(1279, 1280, 640), 639);
    EXPECT_EQ(frame_pixel_at(0, 0, 640), 0);
}

TEST(typed_characters, printable_ascii_and_typographic_marks_reach_the_program) {
    const struct {
        std::uint32_t code_point;
        std::uint8_t byte;
    } cases[] = {
        {' ', ' '},    {'~', '~'},    {'A', 'A'},    {0x2019, '\''}, {0x2018, '\''}, {0x201C, '"'},
        {0x201D, '"'}, {0x2013, '-'}, {0x2014, '-'}, {31, 0},        {127, 0},       {0xE9, 0},
        {0x201E, 0},   {0x2212, 0},   {0x1F996, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typed_character_byte(c.code_point), c.byte) << "U+" << std::hex << c.code_point;
}

}  // namespace
