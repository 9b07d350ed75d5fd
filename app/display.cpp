// Display start-up, the palette and the fatal-error window.
#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/platform.h"

const palette_row palette_table[16] = {
    {0, 32, 32, 32}, {1, 0, 0, 0},    {2, 0, 0, 63},   {3, 0, 0, 48},
    {4, 0, 40, 48},  {5, 44, 0, 50},  {20, 0, 48, 20}, {7, 0, 40, 0},
    {56, 0, 28, 0},  {57, 48, 28, 0}, {58, 40, 20, 0}, {59, 32, 0, 0},
    {60, 63, 0, 0},  {61, 52, 0, 0},  {62, 59, 59, 15}, {63, 63, 63, 63},
};

void init_graphics() {
    std::int16_t driver = detect_driver;
    std::int16_t mode = 1;
    initgraph(&driver, &mode, "");
}

void load_palette() {
    for (const palette_row& row : palette_table)
        setrgbpalette(row.dac_entry, row.red, row.green, row.blue);
}

void show_fatal_error(std::int16_t) {
    restorecrtmode();
    machine_exit(1);
}
