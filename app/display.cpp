// Display start-up, the palette and the fatal-error window.
#include <string>

#include "app/app.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "ui/ui.h"

// Indexed by colour number: load_palette writes each row to its DAC entry, so colour 6 shows
// through DAC entry 20 and colours 8..15 through entries 56..63.
const palette_row palette_table[16] = {
    {0, 32, 32, 32}, {1, 0, 0, 0},    {2, 0, 0, 63},   {3, 0, 0, 48},
    {4, 0, 40, 48},  {5, 44, 0, 50},  {20, 0, 48, 20}, {7, 0, 40, 0},
    {56, 0, 28, 0},  {57, 48, 28, 0}, {58, 40, 20, 0}, {59, 32, 0, 0},
    {60, 63, 0, 0},  {61, 52, 0, 0},  {62, 59, 59, 15}, {63, 63, 63, 63},
};

namespace {

// Autodetection overrides the mode asked for.
constexpr std::int16_t requested_mode = 1;

// Pairs a driver number that detection can report with the name refuse_adapter prints for it.
struct adapter_name_row {
    std::int16_t driver;
    const char* name;
};
// Adapters the program names when it refuses them; any other leaves the name empty.
constexpr adapter_name_row adapter_names[] = {
    {cga_driver_number, "CGA"},
    {mcga_driver_number, "MCGA"},
    {ega_driver_number, "EGA"},
    {ega64_driver_number, "64k EGA"},
    {egamono_driver_number, "EGA monochrome"},
    {hercules_driver_number, "Hercules"},
    {att400_driver_number, "AT&T 400"},
    {pc3270_driver_number, "IBM 3270"},
};

// The fatal-error window.
constexpr std::int16_t fatal_slot = 8;
constexpr std::int16_t fatal_left = 100;
constexpr std::int16_t fatal_top = 10;
constexpr std::int16_t fatal_right = 539;
constexpr std::int16_t fatal_bottom = 199;
constexpr std::int16_t fatal_border_colour = red;
constexpr std::int16_t fatal_interior_colour = bright_blue;
constexpr std::int16_t fatal_text_colour = yellow;

// First matching row wins; an unlisted driver yields "", so the console then reads "finds
// graphics".
const char* adapter_name(std::int16_t driver) {
    for (const adapter_name_row& row : adapter_names)
        if (row.driver == driver) return row.name;
    return "";
}

// No driver or font file is read at run time: all four are linked into the program.
void register_linked_drivers_and_fonts() {
    // The || chain stops at the first failed registration, and the program exits with status 1 and
    // no message while the screen is still in text mode.
    if (registerbgidriver(&cga_driver_image) < 0 || registerbgidriver(&egavga_driver_image) < 0 ||
        registerfarbgifont(&triplex_font_image) < 0 ||
        registerfarbgifont(&sans_serif_font_image) < 0)
        machine_exit(1);
}

// The screen is still in text mode, so the message goes to the console.
[[noreturn]] void report_graphics_error(std::int16_t result) {
    const std::string message =
        std::string("\r\n\r\nGraphics error: ") + grapherrormsg(result) + "\n\r";
    // No key wait is skipped here: the reader sees the reason before the exit.
    console_write(message.c_str());
    keyboard_wait_before_fatal_exit();
    machine_exit(1);
}

[[noreturn]] void refuse_adapter(std::int16_t driver) {
    // initgraph has already switched the screen to graphics, so text mode must come back before
    // the console message can be read.
    restorecrtmode();
    console_write("\r\n\r\nAutodetect finds ");
    console_write(adapter_name(driver));
    console_write(" graphics installed and program requires\r\n VGA graphics.\r\n");
    machine_exit(1);
}

}  // namespace

void init_graphics() {
    register_linked_drivers_and_fonts();
    // initgraph overwrites both variables with what it detected and chose, which is why driver is
    // tested afterwards.
    std::int16_t driver = detect_driver;
    std::int16_t mode = requested_mode;
    initgraph(&driver, &mode, "");
    const std::int16_t result = graphresult();
    // A negative graphresult is a failure; zero passes on to the adapter check.
    if (result < 0) report_graphics_error(result);
    // Even a successful start on any adapter but VGA is refused.
    if (driver != vga_driver_number) refuse_adapter(driver);
}

void load_palette() {
    for (const palette_row& row : palette_table)
        setrgbpalette(row.dac_entry, row.red, row.green, row.blue);
}

void show_fatal_error(std::int16_t kind) {
    // Slot 8 with save-under 1 keeps what lies beneath, which close_window puts back before the
    // switch to text mode.
    open_window(fatal_slot, 1, fatal_left, fatal_top, fatal_right, fatal_bottom,
                fatal_border_colour, fatal_border_colour, fatal_interior_colour,
                " FATAL ERROR !! ");
    settextstyle(triplex_font, horizontal_direction, 1);
    setcolor(fatal_text_colour);
    // Only kind 2 has a message; any other kind shows the empty window and still waits and exits.
    if (kind == fatal_no_mouse_driver) outtextxy(20, 100, "Mouse driver not found - press any key.");
    keyboard_wait_before_fatal_exit();
    close_window(fatal_slot, 1, fatal_left, fatal_top, fatal_right, fatal_bottom);
    restorecrtmode();
    machine_exit(1);
}
