// ANIMAL: background, dinosaur, size and place, recorded for UNDO.
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "scene/scene.h"
#include "ui/ui.h"

namespace {

// The scene is outlines only: its fill records are skipped.
void draw_scene(std::int16_t background) {
    mouse_hide();
    setcolor(black);
    rectangle(canvas_left, canvas_top, canvas_right, canvas_bottom);
    draw_drawing(canvas_left, canvas_top, scale_mode_full, black, outlines_only, purple,
                 background_files[background]);
    mouse_show();
}

}  // namespace

void add_dinosaur() {
    if (scene_present == 0) {
        const std::int16_t background = choose_background(background_files);
        scene_present = 1;
        draw_scene(background);
    }
    const std::int16_t dinosaur = choose_dinosaur(dinosaur_sizes, dinosaur_files);
    if (dinosaur < 0) return;
    const std::int16_t scale_mode = choose_size(dinosaur, dinosaur_sizes, dinosaur_files);
    if (scale_mode == 0) return;
    place_dinosaur(dinosaur, scale_mode, dinosaur_sizes, dinosaur_files, undo_x, undo_y);
    undo_valid = 1;
}
