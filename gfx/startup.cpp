// Driver registration, initgraph and the way back to text mode.
#include <cstdio>
#include <iterator>

#include "gfx/gfx_internal.h"
#include "platform/platform.h"

// A driver linked into the program: the adapters it can run and the file it stands for.
struct gfx_driver_image {
    const char* file_name;
    std::int16_t driver_number;      // what registerbgidriver returns
    // driver_is_registered scans all four entries instead of stopping at 0. It only asks about
    // drivers 1..10, so a 0 entry never matches.
    std::int16_t adapters[4];        // driver numbers it serves; 0 ends the list
};

// Registering this image returns cga_driver_number and lets initgraph accept the CGA and MCGA
// driver numbers.
const gfx_driver_image cga_driver_image = {"CGA", cga_driver_number,
                                           {cga_driver_number, mcga_driver_number, 0, 0}};
// This image fills all four adapter slots, so its list has no 0 terminator. Registering it returns
// vga_driver_number.
const gfx_driver_image egavga_driver_image = {
    "EGAVGA",
    vga_driver_number,
    {ega_driver_number, ega64_driver_number, egamono_driver_number, vga_driver_number}};

namespace {

// registerbgidriver accepts only these addresses, and registered[] is indexed in step with this
// array.
const gfx_driver_image* const linked_drivers[] = {&cga_driver_image, &egavga_driver_image};

// Which linked drivers were registered, by their place in linked_drivers.
bool registered[std::size(linked_drivers)];

// record_result sets this code, and every graphresult call resets it to gr_ok after reading it.
std::int16_t last_result = gr_ok;
// grapherrormsg returns this buffer for gr_file_not_found. initgraph rewrites it to name the
// missing file, so it describes the latest failed lookup.
char missing_driver_message[64] = "Device driver file not found";
// Every grapherrormsg call with an unrecognised code rewrites this buffer, so a pointer returned
// earlier shows the newer text.
char unknown_code_message[32];
// initgraph sets this from screen_open's error text and turns a null text into an empty string, so
// gr_host_error never yields a null message.
const char* host_error_text = "";

struct adapter_description {
    const char* driver_file;  // without ".BGI"
    // The mode initgraph writes to *mode when it detects the driver itself.
    std::int16_t highest_mode;
};
// By driver number 1..10.
constexpr adapter_description adapters[] = {
    {"CGA", 4},     {"CGA", 5},  {"EGAVGA", 1}, {"EGAVGA", 1}, {"EGAVGA", 3},
    {"IBM8514", 1}, {"HERC", 0}, {"ATT", 5},    {"EGAVGA", 2}, {"PC3270", 0},
};

// Returns true when a registered linked image lists `driver`. For example, after registering only
// the EGAVGA image, the CGA and MCGA numbers fail.
bool driver_is_registered(std::int16_t driver) {
    for (std::size_t i = 0; i < std::size(linked_drivers); ++i) {
        if (!registered[i]) continue;
        for (const std::int16_t adapter : linked_drivers[i]->adapters)
            if (adapter == driver) return true;
    }
    return false;
}

// Reports the failure twice: it stores the code for graphresult and also writes it over *driver
// for the caller.
void fail(std::int16_t* driver, std::int16_t code) {
    gfx_internal::record_result(code);
    *driver = code;
}

}  // namespace

namespace gfx_internal {

// Only stores the code, which stays until graphresult reads it or a later call replaces it.
void record_result(std::int16_t code) { last_result = code; }

}  // namespace gfx_internal

using namespace gfx_internal;

// Matches images by address, not by content, and registering the same image again is harmless. An
// unknown pointer records and returns gr_invalid_driver, while a success leaves last_result
// untouched.
std::int16_t registerbgidriver(const gfx_driver_image* image) {
    for (std::size_t i = 0; i < std::size(linked_drivers); ++i) {
        if (linked_drivers[i] != image) continue;
        registered[i] = true;
        return image->driver_number;
    }
    record_result(gr_invalid_driver);
    return gr_invalid_driver;
}

// The path argument is ignored. The driver number is resolved and checked against the registered
// images before anything is reset. Only detection writes *mode; an explicitly given driver leaves
// *mode as passed and unchecked.
void initgraph(std::int16_t* driver, std::int16_t* mode, const char*) {
    std::int16_t chosen = *driver;
    if (chosen == detect_driver) {
        chosen = adapter_driver();
        // The detected number must lie in 1..10 so that adapters[chosen - 1] stays in bounds.
        if (chosen < cga_driver_number || chosen > pc3270_driver_number)
            return fail(driver, gr_not_detected);
        *mode = adapters[chosen - 1].highest_mode;
    } else if (chosen < cga_driver_number || chosen > pc3270_driver_number) {
        return fail(driver, gr_invalid_driver);
    }
    if (!driver_is_registered(chosen)) {
        std::snprintf(missing_driver_message, sizeof missing_driver_message,
                      "Device driver file not found (%s.BGI)",
                      adapters[chosen - 1].driver_file);
        return fail(driver, gr_file_not_found);
    }
    // Settings, screen and DAC are reset before the host screen opens, and they stay reset even if
    // opening fails.
    reset_settings_and_screen();
    reset_dac();
    const char* error_text = "";
    if (!screen_open(gfx_framebuffer(), displayed_palette, &error_text)) {
        host_error_text = error_text ? error_text : "";
        return fail(driver, gr_host_error);
    }
    *driver = chosen;
    // A success also clears any earlier error that graphresult has not read yet.
    record_result(gr_ok);
    pixels_changed();
}

// Reading the result clears it, so a second call straight after returns gr_ok.
std::int16_t graphresult() {
    const std::int16_t result = last_result;
    last_result = gr_ok;
    return result;
}

const char* grapherrormsg(std::int16_t code) {
    switch (code) {
        case gr_ok: return "No error";
        case gr_no_init_graph: return "Graphics not initialized (use initgraph)";
        case gr_not_detected: return "Graphics hardware not detected";
        case gr_file_not_found: return missing_driver_message;
        case gr_invalid_driver: return "Invalid device driver file";
        case gr_no_load_mem: return "Not enough memory to load driver";
        case gr_font_not_found: return "Font file not found";
        case gr_invalid_font: return "Invalid font file";
        case gr_host_error: return host_error_text;
        default:
            // The text always fits in 32 bytes: even "Graphics error (-32768)" is 23 characters.
            std::snprintf(unknown_code_message, sizeof unknown_code_message, "Graphics error (%d)",
                          code);
            return unknown_code_message;
    }
}

// Only closes the host screen. Settings and driver registrations are kept, and closegraph does
// exactly the same.
void restorecrtmode() { screen_close(); }

void closegraph() { restorecrtmode(); }
