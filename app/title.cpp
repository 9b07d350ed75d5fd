// The title screen.
#include "app/app.h"
#include "gfx/gfx.h"
#include "ui/ui.h"

void show_title() {
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    mouse_function = 0;
    mouse_call(mouse_function, mouse_buttons, mouse_x, mouse_y);
    if (mouse_function != -1) show_fatal_error(2);
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
}
