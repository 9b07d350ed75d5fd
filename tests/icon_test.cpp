// The program's icon (tools/app_icon.h): the toolbar's dinosaur head on a transparent square,
// at every size the desktop and the web page use; and the web page's icons in web/icons/ are
// the ones the renderer makes now (the web build cannot make them itself).
#include <png.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/support.h"
#include "tools/app_icon.h"

namespace {

const std::string icon_drawing = std::string(DINOSAURS_SOURCE_DIR) + "/data/kpmicon.dot";

// icon.rgba is row-major with 4 bytes per pixel in R, G, B, A order. The bytes are packed as
// 0xRRGGBBAA, so the low byte is alpha. For example, pixel (2, 1) of a 16-pixel icon starts at
// byte (1 * 16 + 2) * 4 = 72.
std::uint32_t rgba_at(const icon_picture& icon, int x, int y) {
    const std::uint8_t* pixel = &icon.rgba[static_cast<std::size_t>((y * icon.size + x) * 4)];
    return static_cast<std::uint32_t>(pixel[0]) << 24 | pixel[1] << 16 | pixel[2] << 8 | pixel[3];
}

TEST(app_icon, the_head_fills_the_square_inside_a_transparent_margin_at_every_size) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 192, 256, 512}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const icon_picture icon = render_app_icon(icon_drawing, size);
        ASSERT_EQ(icon.size, size);
        int left = size, right = -1, yellow_pixels = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint32_t pixel = rgba_at(icon, x, y);
                // Any pixel that is not fully transparent widens the head's horizontal extent.
                if ((pixel & 0xFF) != 0) left = std::min(left, x), right = std::max(right, x);
                // A pixel counts as yellow when red and green are above 150, blue is below 120,
                // and it is fully opaque.
                const bool yellowish = (pixel >> 24) > 150 && ((pixel >> 16) & 0xFF) > 150 &&
                                       ((pixel >> 8) & 0xFF) < 120 && (pixel & 0xFF) == 0xFF;
                if (yellowish) ++yellow_pixels;
            }
        // Checks all four corners: (0, 0), (0, size - 1), (size - 1, size - 1) and (size - 1, 0).
        for (int corner : {0, size - 1}) {
            EXPECT_EQ(rgba_at(icon, corner, corner) & 0xFF, 0u) << "corner " << corner;
            EXPECT_EQ(rgba_at(icon, corner, size - 1 - corner) & 0xFF, 0u) << "corner " << corner;
        }
        // The margin is a sixteenth of the size, but at least 1: 1 at size 16, 32 at size 512. At
        // 512 the head must start at or after column 31, end at or before 480, and be at least 447
        // wide.
        const int margin = std::max(1, size / 16);
        EXPECT_GE(left, margin - 1);
        EXPECT_LE(right, size - margin);
        EXPECT_GE(right - left + 1, size - 2 * margin - 1) << "the head is as wide as the room";
        // More than an eighth of all pixels must be yellow; at size 16 that means more than 32.
        EXPECT_GT(yellow_pixels, size * size / 8) << "the head is yellow as on the toolbar";
    }
}

TEST(app_icon, the_web_pages_icons_are_the_ones_the_renderer_makes) {
    for (int size : {192, 512}) {
        const std::string path = std::string(DINOSAURS_SOURCE_DIR) + "/web/icons/icon-" +
                                 std::to_string(size) + ".png";
        // libpng's simplified API needs a zeroed png_image with its version set before begin_read.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
        // The format is chosen after begin_read so that the file is converted to 8-bit RGBA, the
        // same layout as icon_picture.rgba. PNG_IMAGE_SIZE then sizes the buffer for that format.
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> kept(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, matching the renderer's buffer.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, kept.data(), 0, nullptr)) << path;
        const icon_picture made = render_app_icon(icon_drawing, size);
        // The stored file and the freshly rendered pixels must match byte for byte, and the
        // message gives the command that regenerates the file.
        EXPECT_TRUE(kept == made.rgba)
            << path << " is out of date: build/tools/render_icons data/kpmicon.dot " << size << " "
            << path;
    }
}

}  // namespace
