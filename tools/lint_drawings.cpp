// Checks every shipped drawing the way the program uses it (see tools/drawing_checks.h):
//
//   lint_drawings ART_FOLDER DATA_FOLDER [NAME...]
//   lint_drawings --regions ART_FOLDER DATA_FOLDER NAME...
//
// (NAME: only these drawings, e.g. kpm03 jz01). With --regions it lists instead each region
// of the named drawings at full size: its area, the fill point in it, and its most inward
// point (farthest from every line), a good place for a fill point; for a dinosaur, each fill
// point that does not sit clear of lines in a region of its own at every scale, with the
// nearest point that does.
// Prints each drawing's size, region and fill point counts, then every failure and note.
// Exit status 1 when anything failed.
#include <cstdio>

#include "tools/drawing_checks.h"

namespace {

// Regions of the outline at full size, drawn alone on white, the outside not counted.
int count_regions(const shipped_drawing& drawing, const std::string& path) {
    if (drawing.kind == drawing_kind::scene) {
        draw_framed_scene(path);
        return static_cast<int>(
            map_regions(canvas_left + 1, 1, canvas_right - 1, canvas_bottom - 1, 1).area.size());
    }
    clear_screen(15);
    draw_drawing(100, 100, scale_mode_full, 1, 0, 5, path.c_str());
    return static_cast<int>(map_regions(0, 0, screen_width - 1, screen_height - 1, 1).area.size()) - 1;
}

// Chessboard distance of every region pixel to the nearest line pixel (two passes).
std::vector<int> distance_to_lines(const region_map& map) {
    const int width = map.right - map.left + 1, height = map.bottom - map.top + 1;
    std::vector<int> distance(map.label.size());
    for (std::size_t i = 0; i < distance.size(); ++i) distance[i] = map.label[i] < 0 ? 0 : 1 << 20;
    auto relax = [&](int x, int y, int dx, int dy) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
        int& d = distance[static_cast<std::size_t>(y * width + x)];
        d = std::min(d, distance[static_cast<std::size_t>(ny * width + nx)] + 1);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}}) relax(x, y, dx, dy);
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
            for (auto [dx, dy] : {std::pair{1, 1}, {0, 1}, {-1, 1}, {1, 0}}) relax(x, y, dx, dy);
    return distance;
}

void list_regions(const shipped_drawing& drawing, const std::string& art, const std::string& path) {
    const int x0 = drawing.kind == drawing_kind::scene ? canvas_left : 60;
    const int y0 = drawing.kind == drawing_kind::scene ? 0 : 60;
    if (drawing.kind == drawing_kind::scene) {
        draw_framed_scene(path);
    } else {
        clear_screen(15);
        draw_drawing(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), scale_mode_full, 1, 0, 5, path.c_str());
    }
    const region_map map = drawing.kind == drawing_kind::scene
                               ? map_regions(canvas_left + 1, 1, canvas_right - 1, canvas_bottom - 1, 1)
                               : map_regions(0, 0, screen_width - 1, screen_height - 1, 1);
    const auto distance = distance_to_lines(map);
    const auto fills = fill_records(read_drawing_records(path));
    const auto names = source_fill_names(art, drawing.name);
    const int width = map.right - map.left + 1;
    for (std::size_t region = 0; region < map.area.size(); ++region) {
        int best = -1, best_index = 0;
        for (std::size_t i = 0; i < map.label.size(); ++i)
            if (map.label[i] == static_cast<int>(region) && distance[i] > best) {
                best = distance[i];
                best_index = static_cast<int>(i);
            }
        std::string owners;
        for (std::size_t f = 0; f < fills.size(); ++f) {
            const int x = x0 + fills[f].x, y = y0 + fills[f].y;
            if (x >= map.left && x <= map.right && y >= map.top && y <= map.bottom &&
                map.at(x, y) == static_cast<int>(region))
                owners += " " + fill_name(names, f) + point_text(fills[f].x, fills[f].y);
        }
        std::printf("%s region %2zu: %6d pixels, inmost (%d, %d) at %d from lines, fills:%s\n",
                    drawing.name.c_str(), region, map.area[region],
                    map.left + best_index % width - x0, map.top + best_index / width - y0, best,
                    owners.empty() ? " none" : owners.c_str());
    }
}

// The outline of a dinosaur drawn alone at one scale, its (0, 0) at (x0, y0).
struct scaled_outline {
    std::int16_t scale;
    region_map map;
};

// Where a fill point at `p` lands at this scale: its region, or -1 on a line, off the
// drawing, outside the outline or (but at a quarter) next to a line.
int landing_region(const scaled_outline& outline, int x0, int y0, drawing_record p) {
    const region_map& map = outline.map;
    const int x = x0 + scale_coordinate(p.x, outline.scale), y = y0 + scale_coordinate(p.y, outline.scale);
    if (x <= map.left || x >= map.right || y <= map.top || y >= map.bottom) return -1;
    const int region = map.at(x, y);
    if (region < 0 || region == map.at(map.left, map.top)) return -1;
    if (outline.scale != scale_mode_quarter)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (map.at(x + dx, y + dy) < 0) return -1;
    return region;
}

// Each fill point that fails at some scale, and the nearest point within 16 units that lands
// in a region of its own at every scale and in the same region at full size.
void suggest_fill_points(const shipped_drawing& drawing, const std::string& art, const std::string& path) {
    const int x0 = 84, y0 = 4;
    std::vector<scaled_outline> outlines;
    for (std::int16_t scale = scale_mode_quarter; scale <= scale_mode_full; ++scale) {
        clear_screen(15);
        draw_drawing(x0, y0, scale, 1, 0, 5, path.c_str());
        const int w = scale_coordinate(static_cast<std::int16_t>(drawing.width), scale);
        const int h = scale_coordinate(static_cast<std::int16_t>(drawing.height), scale);
        outlines.push_back({scale, map_regions(x0 - 2, y0 - 2, x0 + w + 2, y0 + h + 2, 1)});
    }
    auto fills = fill_records(read_drawing_records(path));
    const auto names = source_fill_names(art, drawing.name);
    // A point is good when, at every scale, it lands in a region no other fill point lands in.
    auto good = [&](std::size_t index, drawing_record p) {
        for (const auto& outline : outlines) {
            const int region = landing_region(outline, x0, y0, p);
            if (region < 0) return false;
            for (std::size_t other = 0; other < fills.size(); ++other)
                if (other != index && landing_region(outline, x0, y0, fills[other]) == region) return false;
        }
        return true;
    };
    // Enclosed areas that no fill point reaches, where a scene would show through.
    for (const auto& outline : outlines) {
        const region_map& map = outline.map;
        std::vector<bool> reached(map.area.size(), false);
        reached[static_cast<std::size_t>(map.at(map.left, map.top))] = true;
        for (const auto& fill : fills) {
            const int x = x0 + scale_coordinate(fill.x, outline.scale), y = y0 + scale_coordinate(fill.y, outline.scale);
            if (x > map.left && x < map.right && y > map.top && y < map.bottom && map.at(x, y) >= 0)
                reached[static_cast<std::size_t>(map.at(x, y))] = true;
        }
        const int width = map.right - map.left + 1;
        for (std::size_t region = 0; region < map.area.size(); ++region) {
            if (reached[region]) continue;
            int first = 0;
            while (map.label[static_cast<std::size_t>(first)] != static_cast<int>(region)) ++first;
            const int px = map.left + first % width - x0, py = map.top + first / width - y0;
            // Back to drawing units, roughly.
            const int ux = px * 20 / scale_coordinate(20, outline.scale);
            const int uy = py * 20 / scale_coordinate(20, outline.scale);
            std::printf("%s at %s: %d pixels unreached near %s\n", drawing.name.c_str(), scale_name(outline.scale),
                        map.area[region], point_text(ux, uy).c_str());
        }
    }
    const scaled_outline& full = outlines.back();
    for (std::size_t i = 0; i < fills.size(); ++i) {
        if (good(i, fills[i])) continue;
        const int home = landing_region(full, x0, y0, fills[i]);
        bool found = false;
        for (int radius = 1; radius <= 16 && !found; ++radius)
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                    const drawing_record q{'F', static_cast<std::int16_t>(fills[i].x + dx),
                                           static_cast<std::int16_t>(fills[i].y + dy)};
                    if (home >= 0 && landing_region(full, x0, y0, q) != home) continue;
                    if (!good(i, q)) continue;
                    std::printf("%s fill %s %s: better %s\n", drawing.name.c_str(), fill_name(names, i).c_str(),
                                point_text(fills[i].x, fills[i].y).c_str(), point_text(q.x, q.y).c_str());
                    found = true;
                }
        if (!found)
            std::printf("%s fill %s %s: no good point within 16 units\n", drawing.name.c_str(),
                        fill_name(names, i).c_str(), point_text(fills[i].x, fills[i].y).c_str());
    }
}

}  // namespace

int main(int argument_count, char** arguments) {
    if (argument_count > 4 && std::string(arguments[1]) == "--regions") {
        start_drawing_screen();
        const std::vector<std::string> only(arguments + 4, arguments + argument_count);
        for (const auto& drawing : shipped_drawings())
            if (std::find(only.begin(), only.end(), drawing.name) != only.end())
            {
                const std::string path = std::string(arguments[3]) + "/" + drawing.name + ".dot";
                list_regions(drawing, arguments[2], path);
                if (drawing.kind == drawing_kind::dinosaur) suggest_fill_points(drawing, arguments[2], path);
            }
        return 0;
    }
    if (argument_count < 3) {
        std::fprintf(stderr, "usage: lint_drawings ART_FOLDER DATA_FOLDER [NAME...]\n");
        return 2;
    }
    const std::string art = arguments[1], data = arguments[2];
    const std::vector<std::string> only(arguments + 3, arguments + argument_count);
    start_drawing_screen();
    for (const auto& drawing : shipped_drawings()) {
        if (!only.empty() && std::find(only.begin(), only.end(), drawing.name) == only.end())
            continue;
        const std::string path = data + "/" + drawing.name + ".dot";
        const auto records = read_drawing_records(path);
        std::printf("%-8s %4d x %-4d %4zu records %3d regions %3zu fill points\n",
                    drawing.name.c_str(), drawing.width, drawing.height, records.size(),
                    count_regions(drawing, path), fill_records(records).size());
    }
    lint_result result;
    lint_all_drawings(art, data, result, only);
    for (const auto& note : result.notes) std::printf("note: %s\n", note.c_str());
    for (const auto& failure : result.failures) std::printf("FAIL: %s\n", failure.c_str());
    std::printf("%zu failures, %zu notes\n", result.failures.size(), result.notes.size());
    return result.failures.empty() ? 0 : 1;
}
