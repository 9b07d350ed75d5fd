// The checks every shipped drawing must pass, shared by the linter tool (lint_drawings), the
// preview tool and the drawing tests. They render the real drawing files with draw_drawing on
// the graphics screen, exactly as the program does, and look at the pixels.
//
// A dinosaur is placed in two passes (outline colour 0 with fills of colour 14, then outline
// colour 1 with fills of colour 15) over whatever the canvas holds, bounded only by its own
// outline: a fill point that lands outside its outline floods the canvas. So, at every scale a
// dinosaur can be placed at (quarter, half, three quarters, full):
// - every point lies inside its catalogue box;
// - every fill point lands on a free pixel, clear of lines all round, inside the outline, and
//   in a region of its own (two points in one region mean a gap between two regions);
// - no region of a useful size is left without a fill point (over a scene it would keep the
//   scene's lines inside the dinosaur);
// - both passes, over a white canvas and over each framed background scene, change no pixel
//   outside the box, and leave no pixel of the first pass behind;
// - placed over a busy scene (solid colours crossed by colour-1 lines), it shows no pixel of the
//   scene inside its outline: every area the outline encloses at that scale, however small,
//   even a pocket pinched off between two parts, is flooded white, or the scene shows through.
// A background scene is drawn at full size inside the canvas frame: its fill points must each
// name a region of their own, no region may be a sliver, and filling every region must stay
// inside the frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "drawing/drawing.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "tools/drawing_art.h"

struct drawing_record {
    int opcode;
    std::int16_t x, y;
};

struct lint_result {
    std::vector<std::string> failures;
    std::vector<std::string> notes;
};

// The canvas of the program: x 80..639 inside a colour-1 frame.
constexpr int canvas_left = 80;
constexpr int canvas_right = 639;
constexpr int canvas_bottom = 479;
// Where a toolbar icon is drawn, and the face of its button above the label.
constexpr int icon_origin_x = 20;
constexpr int icon_origin_y = 22;
constexpr int icon_face_left = 13, icon_face_top = 15, icon_face_right = 65, icon_face_bottom = 47;
// Colours of the two placement passes.
constexpr std::int16_t first_pass_line = 0, first_pass_fill = 14;
constexpr std::int16_t second_pass_line = 1, second_pass_fill = 15;
// Interior regions at least this many pixels large need a fill point.
constexpr int smallest_region_to_fill = 12;
// Scene regions smaller than this are slivers a child cannot hit; below the second size they
// are specks where lines meet at a point, noted only.
constexpr int smallest_scene_region = 40;
constexpr int largest_scene_speck = 8;
// The busy scene: cells of every solid colour but white (which a placed dinosaur shows) and grey
// (the first pass's outline colour, which would stop its floods), crossed by colour-1 lines.
constexpr int busy_cell_width = 7, busy_cell_height = 5, busy_line_spacing = 6;

// The records of a drawing file up to its end marker (the file read as draw_drawing reads it).
inline std::vector<drawing_record> read_drawing_records(const std::string& path) {
    std::vector<drawing_record> records;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return records;
    for (int opcode = std::fgetc(file); opcode != EOF && opcode != 0xFF;
         opcode = std::fgetc(file)) {
        int bytes[4];
        for (int& byte : bytes) {
            byte = std::fgetc(file);
        }
        auto word = [](int low, int high) {
            if (low == EOF || high == EOF) return std::int16_t{-1};
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        };
        records.push_back({opcode, word(bytes[0], bytes[1]), word(bytes[2], bytes[3])});
    }
    std::fclose(file);
    return records;
}

inline std::vector<drawing_record> fill_records(const std::vector<drawing_record>& records) {
    std::vector<drawing_record> fills;
    for (const auto& record : records)
        if (record.opcode == 'F') fills.push_back(record);
    return fills;
}

inline void clear_screen(std::int16_t colour) {
    setviewport(0, 0, screen_width - 1, screen_height - 1, 1);
    setfillstyle(1, colour);
    bar(0, 0, screen_width - 1, screen_height - 1);
}

inline std::vector<std::uint8_t> copy_screen() {
    const std::uint8_t* pixels = gfx_framebuffer();
    return {pixels, pixels + screen_width * screen_height};
}

inline std::uint8_t pixel_at(int x, int y) { return gfx_framebuffer()[y * screen_width + x]; }

// A white canvas inside its frame with a scene drawn the way the ANIMAL command draws it.
inline void draw_framed_scene(const std::string& scene_path) {
    clear_screen(15);
    setcolor(1);
    rectangle(canvas_left, 0, canvas_right, canvas_bottom);
    draw_drawing(canvas_left, 0, scale_mode_full, 1, 0, 5, scene_path.c_str());
}

inline void place_dinosaur_passes(const std::string& path, int x0, int y0, std::int16_t scale) {
    const auto x = static_cast<std::int16_t>(x0), y = static_cast<std::int16_t>(y0);
    draw_drawing(x, y, scale, first_pass_line, 1, first_pass_fill, path.c_str());
    draw_drawing(x, y, scale, second_pass_line, 1, second_pass_fill, path.c_str());
}

// The 4-connected regions of the pixels that are not `border`, inside a screen rectangle.
struct region_map {
    int left, top, right, bottom;
    std::vector<int> label;  // -1 on border pixels
    std::vector<int> area;   // by label
    int at(int x, int y) const { return label[(y - top) * (right - left + 1) + (x - left)]; }
};

inline region_map map_regions(int left, int top, int right, int bottom, std::uint8_t border) {
    region_map map{left, top, right, bottom, {}, {}};
    const int width = right - left + 1, height = bottom - top + 1;
    map.label.assign(static_cast<std::size_t>(width * height), -2);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (map.label[start] != -2) continue;
        if (pixel_at(left + start % width, top + start / width) == border) {
            map.label[start] = -1;
            continue;
        }
        const int region = static_cast<int>(map.area.size());
        map.area.push_back(0);
        map.label[start] = region;
        stack.push_back(start);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            ++map.area[region];
            const int x = index % width, y = index / width;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height) continue;
                const int next = n[1] * width + n[0];
                if (map.label[next] != -2) continue;
                if (pixel_at(left + n[0], top + n[1]) == border) {
                    map.label[next] = -1;
                    continue;
                }
                map.label[next] = region;
                stack.push_back(next);
            }
        }
    }
    return map;
}

inline std::string fill_name(const std::vector<std::string>& names, std::size_t index) {
    return index < names.size() ? names[index] : "fill #" + std::to_string(index + 1);
}

inline std::string point_text(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Every point of the drawing within (left, top)-(right, bottom) in drawing units.
inline void check_box(const std::string& name, const std::vector<drawing_record>& records,
                      int left, int top, int right, int bottom, lint_result& result) {
    for (const auto& r : records) {
        if (r.opcode != 'S' && r.opcode != 'N' && r.opcode != 'F') continue;
        if (r.x < left || r.x > right || r.y < top || r.y > bottom)
            result.failures.push_back(name + ": point " + point_text(r.x, r.y) +
                                      " outside its box");
    }
}

// Fill points against the regions of the outline drawn at one scale with its (0, 0) at
// (x0, y0); the outside is the region holding `outside_x`, `outside_y`.
// `is_outside_pocket` tells a region that lies outside the outline at full size, pinched off
// by lines that meet only at this scale: it needs no fill, since it is not the drawing's.
template <typename Pocket>
void check_fill_points(const std::string& label, const region_map& map,
                       const std::vector<drawing_record>& fills,
                       const std::vector<std::string>& names, int x0, int y0,
                       std::int16_t scale, int outside_region, Pocket is_outside_pocket,
                       lint_result& result) {
    std::vector<int> owner(map.area.size(), -1);
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const int x = x0 + scale_coordinate(fills[i].x, scale);
        const int y = y0 + scale_coordinate(fills[i].y, scale);
        const std::string what = label + ": fill " + fill_name(names, i) + " " +
                                 point_text(fills[i].x, fills[i].y) + " -> pixel " +
                                 point_text(x, y);
        if (x <= map.left || x >= map.right || y <= map.top || y >= map.bottom) {
            result.failures.push_back(what + " lies off the drawing");
            continue;
        }
        const int region = map.at(x, y);
        if (region < 0) {
            result.failures.push_back(what + " lands on a line");
            continue;
        }
        if (region == outside_region) {
            result.failures.push_back(what + " lies outside the outline: it would flood the canvas");
            continue;
        }
        bool crowded = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) crowded = crowded || map.at(x + dx, y + dy) < 0;
        // At a quarter a small region may hold no pixel clear of lines all round; a free
        // pixel inside it is all a fill needs there.
        if (crowded && scale == scale_mode_quarter) result.notes.push_back(what + " touches a line");
        else if (crowded) result.failures.push_back(what + " touches a line");
        if (owner[region] >= 0)
            result.failures.push_back(what + " shares its region with fill " +
                                      fill_name(names, static_cast<std::size_t>(owner[region])));
        else
            owner[region] = static_cast<int>(i);
    }
    for (std::size_t region = 0; region < map.area.size(); ++region) {
        if (static_cast<int>(region) == outside_region || owner[region] >= 0) continue;
        if (is_outside_pocket(static_cast<int>(region))) continue;
        int first = 0;
        while (map.label[first] != static_cast<int>(region)) ++first;
        const int width = map.right - map.left + 1;
        const std::string where = point_text(map.left + first % width, map.top + first / width);
        const std::string text = label + ": region of " + std::to_string(map.area[region]) +
                                 " pixels from " + where + " has no fill point";
        if (map.area[region] >= smallest_region_to_fill) result.failures.push_back(text);
        else result.notes.push_back(text);
    }
}

// Pixels outside the box (x0, y0)-(x0 + width, y0 + height) that differ from `before`.
inline void check_unchanged_outside(const std::string& label, const std::vector<std::uint8_t>& before,
                                    int x0, int y0, int width, int height, lint_result& result) {
    const std::uint8_t* now = gfx_framebuffer();
    int changed = 0, first_x = 0, first_y = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (x >= x0 && x <= x0 + width && y >= y0 && y <= y0 + height) continue;
            if (now[y * screen_width + x] != before[y * screen_width + x] && changed++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    if (changed > 0)
        result.failures.push_back(label + ": " + std::to_string(changed) +
                                  " pixels changed outside the box, first at " +
                                  point_text(first_x, first_y));
}

// No pixel of the first pass (its outline colour or its fill colour) left inside the box
// where the canvas did not have that colour before.
inline void check_second_pass_covers(const std::string& label,
                                     const std::vector<std::uint8_t>& before, int x0, int y0,
                                     int width, int height, lint_result& result) {
    int left_over = 0;
    for (int y = y0; y <= y0 + height && y < screen_height; ++y)
        for (int x = x0; x <= x0 + width && x < screen_width; ++x) {
            const std::uint8_t colour = pixel_at(x, y);
            if ((colour == first_pass_line || colour == first_pass_fill) &&
                before[y * screen_width + x] != colour)
                ++left_over;
        }
    if (left_over > 0)
        result.failures.push_back(label + ": " + std::to_string(left_over) +
                                  " pixels of the first pass left over");
}

// Fills the screen with the busy scene.
inline void draw_busy_scene() {
    constexpr std::int16_t first_colour = 2, last_colour = 14;
    constexpr int colour_count = last_colour - first_colour + 1;
    for (int top = 0; top < screen_height; top += busy_cell_height)
        for (int left = 0; left < screen_width; left += busy_cell_width) {
            const int column = left / busy_cell_width, row = top / busy_cell_height;
            setfillstyle(1, static_cast<std::int16_t>(first_colour + (column + 3 * row) % colour_count));
            bar(static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                static_cast<std::int16_t>(left + busy_cell_width - 1),
                static_cast<std::int16_t>(top + busy_cell_height - 1));
        }
    setcolor(1);
    for (int x = -screen_height; x < screen_width; x += busy_line_spacing) {
        line(static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(x + screen_height),
             static_cast<std::int16_t>(screen_height));
        line(static_cast<std::int16_t>(x + screen_height), 0, static_cast<std::int16_t>(x),
             static_cast<std::int16_t>(screen_height));
    }
}

// Places the dinosaur with its (0, 0) at (x0, y0) over the busy scene and counts the pixels
// inside its outline that are not white. `map` holds the outline drawn alone at this scale and
// origin; its inside is every region but the one at its corner, the area around the box.
inline void check_opaque_over_busy_scene(const std::string& label, const std::string& path,
                                         const region_map& map, int x0, int y0,
                                         std::int16_t scale, lint_result& result) {
    const int outside = map.at(map.left, map.top);
    const int width = map.right - map.left + 1;
    draw_busy_scene();
    place_dinosaur_passes(path, x0, y0, scale);
    int showing = 0, first = 0;
    for (std::size_t p = 0; p < map.label.size(); ++p) {
        if (map.label[p] < 0 || map.label[p] == outside) continue;
        const int x = map.left + static_cast<int>(p) % width, y = map.top + static_cast<int>(p) / width;
        if (pixel_at(x, y) != second_pass_fill && showing++ == 0) first = static_cast<int>(p);
    }
    if (showing > 0)
        result.failures.push_back(label + " over a busy scene: " + std::to_string(showing) +
                                  " pixels of the scene show inside the outline, the first " +
                                  point_text(map.left + first % width - x0, map.top + first / width - y0) +
                                  " from the drawing's corner");
}

// Floods each fill point on the outline as drawn and checks that the flood covers exactly the
// point's region: what the graphics library's fill does is what the child will see.
inline void check_floods_cover_regions(const std::string& label, const region_map& map,
                                       const std::vector<drawing_record>& fills,
                                       const std::vector<std::string>& names, int x0, int y0,
                                       std::int16_t scale, lint_result& result) {
    const int width = map.right - map.left + 1;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const int x = x0 + scale_coordinate(fills[i].x, scale);
        const int y = y0 + scale_coordinate(fills[i].y, scale);
        if (x <= map.left || x >= map.right || y <= map.top || y >= map.bottom) continue;
        const int region = map.at(x, y);
        if (region < 0) continue;
        const std::uint8_t colour = 14;
        setfillstyle(1, colour);
        floodfill(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1);
        int missed = 0, strayed = 0;
        for (std::size_t p = 0; p < map.label.size(); ++p) {
            const bool painted = pixel_at(map.left + static_cast<int>(p) % width,
                                          map.top + static_cast<int>(p) / width) == colour;
            if (map.label[p] == region && !painted) ++missed;
            if (map.label[p] != region && painted) ++strayed;
        }
        if (missed > 0 || strayed > 0)
            result.failures.push_back(label + ": the flood from fill " + fill_name(names, i) +
                                      " misses " + std::to_string(missed) + " and strays into " +
                                      std::to_string(strayed) + " pixels of its region of " +
                                      std::to_string(map.area[static_cast<std::size_t>(region)]));
        setfillstyle(1, 15);  // white again for the next point's count
        floodfill(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1);
    }
}

inline const char* scale_name(std::int16_t scale) {
    switch (scale) {
    case scale_mode_quarter: return "quarter";
    case scale_mode_half: return "half";
    case scale_mode_three_quarters: return "three quarters";
    default: return "full";
    }
}

// All checks of one dinosaur. `scene_paths` are the backgrounds it is placed over.
inline void lint_dinosaur(const std::string& name, const std::string& path, int width, int height,
                          const std::vector<std::string>& fill_names,
                          const std::vector<std::string>& scene_paths, lint_result& result) {
    const auto records = read_drawing_records(path);
    if (records.empty()) {
        result.failures.push_back(name + ": missing or empty");
        return;
    }
    check_box(name, records, 0, 0, width, height, result);
    const auto fills = fill_records(records);
    const int x0 = 84, y0 = 4;
    clear_screen(15);
    draw_drawing(x0, y0, scale_mode_full, 1, 0, 5, path.c_str());
    const region_map full = map_regions(x0 - 2, y0 - 2, x0 + width + 2, y0 + height + 2, 1);
    const int full_outside = full.at(x0 - 2, y0 - 2);
    for (std::int16_t scale = scale_mode_quarter; scale <= scale_mode_full; ++scale) {
        const int box_width = scale_coordinate(static_cast<std::int16_t>(width), scale);
        const int box_height = scale_coordinate(static_cast<std::int16_t>(height), scale);
        const std::string label = name + " at " + scale_name(scale);

        clear_screen(15);
        draw_drawing(x0, y0, scale, 1, 0, 5, path.c_str());
        const region_map map = map_regions(x0 - 2, y0 - 2, x0 + box_width + 2,
                                           y0 + box_height + 2, 1);
        // A pocket: most of its pixels, taken back to full size, lie outside the outline.
        auto is_outside_pocket = [&](int region) {
            const int map_width = map.right - map.left + 1;
            int outside = 0, inside = 0;
            for (std::size_t p = 0; p < map.label.size(); ++p) {
                if (map.label[p] != region) continue;
                const int px = map.left + static_cast<int>(p) % map_width - x0;
                const int py = map.top + static_cast<int>(p) / map_width - y0;
                const int fx = std::clamp(px * width / std::max(box_width, 1), -2, width + 2);
                const int fy = std::clamp(py * height / std::max(box_height, 1), -2, height + 2);
                const int full_region = full.at(x0 + fx, y0 + fy);
                if (full_region == full_outside) ++outside;
                else if (full_region >= 0) ++inside;
            }
            return outside > inside;
        };
        check_fill_points(label, map, fills, fill_names, x0, y0, scale, map.at(x0 - 2, y0 - 2),
                          is_outside_pocket, result);
        check_floods_cover_regions(label, map, fills, fill_names, x0, y0, scale, result);
        check_opaque_over_busy_scene(label, path, map, x0, y0, scale, result);

        clear_screen(15);
        auto before = copy_screen();
        place_dinosaur_passes(path, x0, y0, scale);
        check_unchanged_outside(label + " on white", before, x0, y0, box_width, box_height, result);
        check_second_pass_covers(label + " on white", before, x0, y0, box_width, box_height, result);

        const int corners[2][2] = {{canvas_left + 2, 2},
                                   {canvas_right - 2 - box_width, canvas_bottom - 2 - box_height}};
        for (const auto& scene : scene_paths) {
            for (const auto& corner : corners) {
                draw_framed_scene(scene);
                before = copy_screen();
                place_dinosaur_passes(path, corner[0], corner[1], scale);
                const std::string where = label + " over " + scene + " at " +
                                          point_text(corner[0], corner[1]);
                check_unchanged_outside(where, before, corner[0], corner[1], box_width,
                                        box_height, result);
                check_second_pass_covers(where, before, corner[0], corner[1], box_width,
                                         box_height, result);
            }
        }
    }
}

// All checks of one background scene (560 x 480 drawing units inside the canvas frame).
inline void lint_scene(const std::string& name, const std::string& path,
                       const std::vector<std::string>& fill_names, lint_result& result) {
    const auto records = read_drawing_records(path);
    if (records.empty()) {
        result.failures.push_back(name + ": missing or empty");
        return;
    }
    check_box(name, records, 0, 0, canvas_right - canvas_left, canvas_bottom, result);
    const auto fills = fill_records(records);
    draw_framed_scene(path);
    const region_map map = map_regions(canvas_left + 1, 1, canvas_right - 1, canvas_bottom - 1, 1);
    check_fill_points(name, map, fills, fill_names, canvas_left, 0, scale_mode_full, -1,
                      [](int) { return false; }, result);
    const int canvas_area = (canvas_right - canvas_left - 1) * (canvas_bottom - 1);
    for (std::size_t region = 0; region < map.area.size(); ++region) {
        const int width = map.right - map.left + 1;
        int first = 0;
        while (map.label[static_cast<std::size_t>(first)] != static_cast<int>(region)) ++first;
        const std::string where = point_text(map.left + first % width - canvas_left, map.top + first / width);
        if (map.area[region] * 2 > canvas_area)
            result.failures.push_back(name + ": the region at " + where + " covers half the canvas");
        const std::string sliver = name + ": a sliver of " + std::to_string(map.area[region]) +
                                   " pixels at " + where;
        if (map.area[region] < largest_scene_speck) result.notes.push_back(sliver);
        else if (map.area[region] < smallest_scene_region) result.failures.push_back(sliver);
    }
    // Colouring every region stays inside the frame.
    const auto before = copy_screen();
    for (std::size_t i = 0; i < fills.size(); ++i) {
        setfillstyle(1, static_cast<std::int16_t>(2 + i % 13));
        floodfill(static_cast<std::int16_t>(canvas_left + fills[i].x), fills[i].y, 1);
    }
    check_unchanged_outside(name + " coloured", before, canvas_left, 0,
                            canvas_right - canvas_left, canvas_bottom, result);
}

// The toolbar icon: drawn at half size from the icon origin over the button face.
inline void lint_icon(const std::string& name, const std::string& path,
                      const std::vector<std::string>& fill_names, lint_result& result) {
    const auto records = read_drawing_records(path);
    if (records.empty()) {
        result.failures.push_back(name + ": missing or empty");
        return;
    }
    const int left = 2 * (icon_face_left - icon_origin_x), top = 2 * (icon_face_top - icon_origin_y);
    const int right = 2 * (icon_face_right - icon_origin_x),
              bottom = 2 * (icon_face_bottom - icon_origin_y);
    check_box(name, records, left, top, right, bottom, result);
    const auto fills = fill_records(records);
    for (std::int16_t scale : {scale_mode_half, scale_mode_full}) {
        const int x0 = 100 - scale_coordinate(static_cast<std::int16_t>(left), scale);
        const int y0 = 100 - scale_coordinate(static_cast<std::int16_t>(top), scale);
        clear_screen(7);
        draw_drawing(x0, y0, scale, 1, 0, 14, path.c_str());
        const region_map map = map_regions(
            x0 + scale_coordinate(static_cast<std::int16_t>(left), scale) - 2,
            y0 + scale_coordinate(static_cast<std::int16_t>(top), scale) - 2,
            x0 + scale_coordinate(static_cast<std::int16_t>(right), scale) + 2,
            y0 + scale_coordinate(static_cast<std::int16_t>(bottom), scale) + 2, 1);
        check_fill_points(name + " at " + scale_name(scale), map, fills, fill_names, x0, y0, scale,
                          map.at(map.left, map.top), [](int) { return false; }, result);
    }
    clear_screen(7);
    const auto before = copy_screen();
    draw_drawing(icon_origin_x, icon_origin_y, scale_mode_half, 1, 1, 14, path.c_str());
    check_unchanged_outside(name + " on its button", before, icon_face_left, icon_face_top,
                            icon_face_right - icon_face_left, icon_face_bottom - icon_face_top,
                            result);
}

// A fresh headless machine with the graphics screen up in the program's colours.
inline void start_drawing_screen() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver;
    std::int16_t mode = 0;
    initgraph(&driver, &mode, "");
    load_palette();
}

// The seventeen shipped drawings, in catalogue order, then the icon.
enum class drawing_kind { dinosaur, scene, icon };
struct shipped_drawing {
    std::string name;  // file name without ".dot"
    drawing_kind kind;
    int width, height;  // dinosaurs: the catalogue size
};

inline std::vector<shipped_drawing> shipped_drawings() {
    std::vector<shipped_drawing> list;
    for (int i = 0; i < dinosaur_count; ++i) {
        const std::string file = dinosaur_files[i];
        list.push_back({file.substr(0, file.find('.')), drawing_kind::dinosaur,
                        dinosaur_sizes[i][0], dinosaur_sizes[i][1]});
    }
    for (int i = 0; i < background_count; ++i) {
        const std::string file = background_files[i];
        list.push_back({file.substr(0, file.find('.')), drawing_kind::scene,
                        canvas_right - canvas_left, canvas_bottom});
    }
    list.push_back({"kpmicon", drawing_kind::icon, 0, 0});
    return list;
}

// The fill point names of a drawing, from its source (none when the source cannot be read).
inline std::vector<std::string> source_fill_names(const std::string& art_folder,
                                                  const std::string& name) {
    std::string text, error;
    art_drawing drawing;
    std::vector<std::string> names;
    if (read_text_file(art_folder + "/" + name + ".art", text) && parse_art(text, drawing, error))
        for (const auto& fill : drawing.fills) names.push_back(fill.name);
    return names;
}

// Every check on every shipped drawing in `data_folder` (or on those named in `only`); needs
// start_drawing_screen().
inline void lint_all_drawings(const std::string& art_folder, const std::string& data_folder,
                              lint_result& result, const std::vector<std::string>& only = {}) {
    const auto drawings = shipped_drawings();
    std::vector<std::string> scenes;
    for (const auto& d : drawings)
        if (d.kind == drawing_kind::scene) scenes.push_back(data_folder + "/" + d.name + ".dot");
    for (const auto& d : drawings) {
        if (!only.empty() && std::find(only.begin(), only.end(), d.name) == only.end()) continue;
        const std::string path = data_folder + "/" + d.name + ".dot";
        const auto names = source_fill_names(art_folder, d.name);
        switch (d.kind) {
        case drawing_kind::dinosaur:
            lint_dinosaur(d.name, path, d.width, d.height, names, scenes, result);
            break;
        case drawing_kind::scene: lint_scene(d.name, path, names, result); break;
        case drawing_kind::icon: lint_icon(d.name, path, names, result); break;
        }
    }
}
