// main's life: start-up in its fixed order, then the click loop that turns each left click into
// one toolbar command or a colouring fill on the canvas.
#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "sound/sound.h"
#include "ui/ui.h"

namespace {

void start_up() {
    init_graphics();
    load_palette();
    calibrate_delay();
    undo_image = static_cast<std::uint8_t*>(heap_allocate(undo_image_size));
    if (undo_image == nullptr) {
        console_write("Undo image buffer error");
        machine_exit(1);
    }
    show_title();
    draw_toolbar();
    empty_story();
    reset_application_state();
    mouse_show();
}

// Every zone is tested, also after one matched; clearing mouse_y after a command keeps the
// later zones from matching the position the command's own clicks left behind.
void run_toolbar_click() {
    for (int button = 0; button < toolbar_button_count; ++button) {
        const std::int16_t top = toolbar_button_top(button);
        if (mouse_y >= top && mouse_y <= top + toolbar_button_height) {
            run_toolbar_command(button);
            mouse_y = 0;
        }
    }
}

}  // namespace

void program_main() {
    start_up();
    for (;;) {
        wait_click();
        if (mouse_x >= toolbar_button_left && mouse_x <= toolbar_button_right) {
            run_toolbar_click();
        } else if (mouse_x >= canvas_left && mouse_x <= canvas_right && scene_present != 0) {
            fill_region();
        }
    }
}

void fill_region() {
    select_fill();
    mouse_hide();
    floodfill(mouse_x, mouse_y, black);
    mouse_show();
}

void stop_program() {
    restorecrtmode();
    machine_exit(0);
}
