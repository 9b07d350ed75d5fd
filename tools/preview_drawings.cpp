// Renders every shipped drawing with the real renderer, for people to look at:
//
//   preview_drawings DATA_FOLDER OUTPUT_FOLDER
//
// writes, in the program's colours,
//   NAME_scale1.png .. NAME_scale5.png  each drawing at each scale mode; at scales 2..5 a
//       dinosaur is placed in its two passes and then every region coloured as a child might,
//       each in another colour, so that a region without a fill point stays white; scenes and
//       the icon are coloured the same way at full size; scale 1 is the chooser's outline;
//   NAME_lines.png  each drawing at full size as a colouring page: its lines on white;
//   contact_sheet.png  all seventeen at full size, coloured, then all seventeen at one fifth
//       in the choosers' 112 x 96 boxes, outlines only;
//   scenes.png  each background with three dinosaurs placed on it, as a child builds a picture.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/drawing_checks.h"

namespace {

// An RGB picture assembled from pieces of the screen.
struct sheet {
    int width, height;
    std::vector<std::uint8_t> rgb;
};

sheet blank_sheet(int width, int height) {
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 0xE0)};
}

// Copies the screen rectangle (left, top)-(right, bottom) to (x, y) of the sheet.
void copy_to_sheet(sheet& target, int left, int top, int right, int bottom, int x, int y) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) {
            const int tx = x + column - left, ty = y + row - top;
            if (column >= screen_width || row >= screen_height) continue;
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            const std::uint32_t rgb = colour_rgb(pixel_at(column, row));
            std::uint8_t* p = &target.rgb[static_cast<std::size_t>((ty * target.width + tx) * 3)];
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
        }
}

bool write_png(const std::string& path, const sheet& picture) {
    return headless_save_rgb_png(path.c_str(), picture.width, picture.height, picture.rgb.data());
}

// A child's colours: every fill colour of the picker but white and grey.
const std::int16_t crayon_colours[] = {14, 6, 9, 4, 12, 2, 5, 13, 3, 7, 10, 11, 8};

void colour_regions(const std::string& path, int x0, int y0, std::int16_t scale, int first) {
    const auto fills = fill_records(read_drawing_records(path));
    for (std::size_t i = 0; i < fills.size(); ++i) {
        setfillstyle(1, crayon_colours[(first + i) % std::size(crayon_colours)]);
        floodfill(static_cast<std::int16_t>(x0 + scale_coordinate(fills[i].x, scale)),
                  static_cast<std::int16_t>(y0 + scale_coordinate(fills[i].y, scale)), 1);
    }
}

// The drawing's extent at a scale, in pixels from its origin.
struct extent {
    int left, top, right, bottom;
};

extent drawing_extent(const shipped_drawing& drawing, std::int16_t scale) {
    auto s = [scale](int v) { return static_cast<int>(scale_coordinate(static_cast<std::int16_t>(v), scale)); };
    if (drawing.kind == drawing_kind::icon)
        return {s(2 * (icon_face_left - icon_origin_x)), s(2 * (icon_face_top - icon_origin_y)),
                s(2 * (icon_face_right - icon_origin_x)), s(2 * (icon_face_bottom - icon_origin_y))};
    return {0, 0, s(drawing.width), s(drawing.height)};
}

// Renders one drawing on a white screen with its extent's corner at (x, y), as the program would
// show it, coloured unless `coloured` is false; returns the screen rectangle it covers.
extent render_coloured(const shipped_drawing& drawing, const std::string& path, std::int16_t scale,
                       int x, int y, bool coloured = true) {
    const extent e = drawing_extent(drawing, scale);
    const int x0 = x - e.left, y0 = y - e.top;
    const auto sx = static_cast<std::int16_t>(x0), sy = static_cast<std::int16_t>(y0);
    if (scale == scale_mode_fifth) {
        draw_drawing(sx, sy, scale, 1, 0, 5, path.c_str());
    } else if (drawing.kind == drawing_kind::dinosaur) {
        place_dinosaur_passes(path, x0, y0, scale);
        if (coloured) colour_regions(path, x0, y0, scale, 0);
    } else {
        setcolor(1);
        if (drawing.kind == drawing_kind::scene)
            rectangle(sx, sy, static_cast<std::int16_t>(x0 + e.right), static_cast<std::int16_t>(y0 + e.bottom));
        draw_drawing(sx, sy, scale, 1, 0, 5, path.c_str());
        if (coloured) colour_regions(path, x0, y0, scale, 3);
    }
    return {x, y, x + e.right - e.left, y + e.bottom - e.top};
}

// One drawing alone at one scale, with a margin of white round it where the screen has room.
void write_one(const shipped_drawing& drawing, const std::string& path, std::int16_t scale,
               bool coloured, const std::string& file) {
    const extent size = drawing_extent(drawing, scale);
    const int margin = size.bottom - size.top + 9 <= screen_height ? 4 : 0;
    clear_screen(15);
    const extent e = render_coloured(drawing, path, scale, margin, margin, coloured);
    sheet picture = blank_sheet(e.right + margin + 1, e.bottom + margin + 1);
    copy_to_sheet(picture, 0, 0, e.right + margin, e.bottom + margin, 0, 0);
    write_png(file, picture);
}

void write_each_scale(const std::vector<shipped_drawing>& drawings, const std::string& data,
                      const std::string& output) {
    for (const auto& drawing : drawings) {
        const std::string path = data + "/" + drawing.name + ".dot";
        for (std::int16_t scale = scale_mode_fifth; scale <= scale_mode_full; ++scale)
            write_one(drawing, path, scale, true,
                      output + "/" + drawing.name + "_scale" + std::to_string(scale) + ".png");
        write_one(drawing, path, scale_mode_full, false, output + "/" + drawing.name + "_lines.png");
    }
}

void write_contact_sheet(const std::vector<shipped_drawing>& drawings, const std::string& data,
                         const std::string& output) {
    // Full size: three columns of 572-pixel cells, each row as tall as its tallest drawing.
    constexpr int cell = 572, columns = 3, thumbnail_width = 124, thumbnail_height = 108;
    std::vector<int> row_heights;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const extent e = drawing_extent(drawings[i], scale_mode_full);
        if (i % columns == 0) row_heights.push_back(0);
        row_heights.back() = std::max(row_heights.back(), e.bottom - e.top + 12);
    }
    int full_height = 0;
    for (int h : row_heights) full_height += h;
    const int thumbnail_rows = static_cast<int>((drawings.size() + 8) / 9);
    sheet picture = blank_sheet(cell * columns, full_height + thumbnail_rows * thumbnail_height + 12);
    int y = 0;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        if (i > 0 && i % columns == 0) y += row_heights[i / columns - 1];
        clear_screen(15);
        const extent e = render_coloured(drawings[i], data + "/" + drawings[i].name + ".dot",
                                          scale_mode_full, 0, 0);
        copy_to_sheet(picture, 0, 0, e.right, e.bottom, static_cast<int>(i % columns) * cell + 6, y + 6);
    }
    // One fifth, in white boxes like the choosers' thumbnails, nine to a row.
    const int thumbnails_top = full_height + 12;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        clear_screen(15);
        setcolor(1);
        rectangle(0, 0, 113, 97);
        const extent e = drawing_extent(drawings[i], scale_mode_fifth);
        const int x = 1 + (112 - (e.right - e.left)) / 2, top = 1 + (96 - (e.bottom - e.top)) / 2;
        render_coloured(drawings[i], data + "/" + drawings[i].name + ".dot", scale_mode_fifth, x, top);
        copy_to_sheet(picture, 0, 0, 113, 97, static_cast<int>(i % 9) * thumbnail_width + 6,
                      thumbnails_top + static_cast<int>(i / 9) * thumbnail_height);
    }
    write_png(output + "/contact_sheet.png", picture);
}

// Each scene with three dinosaurs placed on it at different sizes, then everything coloured.
void write_scenes(const std::vector<shipped_drawing>& drawings, const std::string& data,
                  const std::string& output) {
    struct placement {
        int dinosaur;
        std::int16_t scale;
        int x, y;
    };
    const placement placements[4][3] = {
        {{0, scale_mode_half, 300, 250}, {8, scale_mode_quarter, 120, 330}, {7, scale_mode_half, 120, 40}},
        {{9, scale_mode_half, 330, 360}, {4, scale_mode_half, 110, 200}, {6, scale_mode_half, 520, 250}},
        {{1, scale_mode_half, 380, 300}, {5, scale_mode_quarter, 120, 390}, {7, scale_mode_quarter, 300, 40}},
        {{3, scale_mode_half, 110, 300}, {10, scale_mode_half, 360, 330}, {11, scale_mode_quarter, 420, 200}},
    };
    sheet picture = blank_sheet(2 * 560 + 12, 2 * 480 + 12);
    std::vector<shipped_drawing> scenes;
    for (const auto& d : drawings)
        if (d.kind == drawing_kind::scene) scenes.push_back(d);
    for (std::size_t s = 0; s < scenes.size() && s < 4; ++s) {
        const std::string scene_path = data + "/" + scenes[s].name + ".dot";
        draw_framed_scene(scene_path);
        colour_regions(scene_path, canvas_left, 0, scale_mode_full, 3);
        for (const auto& p : placements[s]) {
            const std::string path = data + "/" + drawings[static_cast<std::size_t>(p.dinosaur)].name + ".dot";
            place_dinosaur_passes(path, p.x, p.y, p.scale);
            colour_regions(path, p.x, p.y, p.scale, p.dinosaur);
        }
        copy_to_sheet(picture, canvas_left, 0, canvas_right, canvas_bottom,
                      static_cast<int>(s % 2) * 566, static_cast<int>(s / 2) * 486);
    }
    write_png(output + "/scenes.png", picture);
}

}  // namespace

int main(int argument_count, char** arguments) {
    if (argument_count != 3) {
        std::fprintf(stderr, "usage: preview_drawings DATA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    start_drawing_screen();
    const auto drawings = shipped_drawings();
    write_each_scale(drawings, arguments[1], arguments[2]);
    write_contact_sheet(drawings, arguments[1], arguments[2]);
    write_scenes(drawings, arguments[1], arguments[2]);
    std::printf("previews written to %s\n", arguments[2]);
    return 0;
}
