// Checks every shipped drawing the way the program uses it (see tools/drawing_checks.h):
//
//   lint_drawings ART_FOLDER DATA_FOLDER
//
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

}  // namespace

int main(int argument_count, char** arguments) {
    if (argument_count != 3) {
        std::fprintf(stderr, "usage: lint_drawings ART_FOLDER DATA_FOLDER\n");
        return 2;
    }
    const std::string art = arguments[1], data = arguments[2];
    start_drawing_screen();
    for (const auto& drawing : shipped_drawings()) {
        const std::string path = data + "/" + drawing.name + ".dot";
        const auto records = read_drawing_records(path);
        std::printf("%-8s %4d x %-4d %4zu records %3d regions %3zu fill points\n",
                    drawing.name.c_str(), drawing.width, drawing.height, records.size(),
                    count_regions(drawing, path), fill_records(records).size());
    }
    lint_result result;
    lint_all_drawings(art, data, result);
    for (const auto& note : result.notes) std::printf("note: %s\n", note.c_str());
    for (const auto& failure : result.failures) std::printf("FAIL: %s\n", failure.c_str());
    std::printf("%zu failures, %zu notes\n", result.failures.size(), result.notes.size());
    return result.failures.empty() ? 0 : 1;
}
