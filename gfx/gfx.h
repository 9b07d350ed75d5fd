// The graphics library: the classic 16-colour API over a 640 x 480 framebuffer of colour
// numbers and a 256-entry DAC. It knows nothing of the program. It hands the framebuffer and
// the current palette to the emulated PC's screen (platform/) and never reads the mouse.
//
// Conventions for every drawing operation below:
// - coordinates are 16-bit signed and relative to the current viewport's top-left corner;
// - with clipping on (the only way the program uses viewports) nothing is drawn outside the
//   viewport; the viewport itself always lies on the screen;
// - corners are inclusive;
// - colour numbers are 0..15; values above 15 are taken modulo 16.
#pragma once

#include <cstdint>

#include "platform/screen_size.h"

// The sixteen colour numbers, named for what each shows once the program has loaded its palette
// (the library's power-on DAC shows other colours). Colour 0 fills the 0-bits of every pattern;
// colour 1 is the outline and fill border of every drawing.
constexpr std::int16_t grey = 0;
constexpr std::int16_t black = 1;
constexpr std::int16_t bright_blue = 2;
constexpr std::int16_t blue = 3;
constexpr std::int16_t blue_green = 4;
constexpr std::int16_t purple = 5;
constexpr std::int16_t light_green = 6;
constexpr std::int16_t green = 7;
constexpr std::int16_t dark_green = 8;
constexpr std::int16_t orange_brown = 9;
constexpr std::int16_t brown = 10;
constexpr std::int16_t dark_red = 11;
constexpr std::int16_t bright_red = 12;
constexpr std::int16_t red = 13;
constexpr std::int16_t yellow = 14;
constexpr std::int16_t white = 15;

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

// Driver numbers as autodetection reports them.
constexpr std::int16_t detect_driver = 0;
constexpr std::int16_t cga_driver_number = 1;
constexpr std::int16_t mcga_driver_number = 2;
constexpr std::int16_t ega_driver_number = 3;
constexpr std::int16_t ega64_driver_number = 4;
constexpr std::int16_t egamono_driver_number = 5;
constexpr std::int16_t ibm8514_driver_number = 6;
constexpr std::int16_t hercules_driver_number = 7;
constexpr std::int16_t att400_driver_number = 8;
constexpr std::int16_t vga_driver_number = 9;
constexpr std::int16_t pc3270_driver_number = 10;

// Result codes of graphresult().
constexpr std::int16_t gr_ok = 0;
constexpr std::int16_t gr_no_init_graph = -1;
constexpr std::int16_t gr_not_detected = -2;
constexpr std::int16_t gr_file_not_found = -3;
constexpr std::int16_t gr_invalid_driver = -4;
constexpr std::int16_t gr_no_load_mem = -5;
constexpr std::int16_t gr_font_not_found = -8;
constexpr std::int16_t gr_invalid_font = -11;
constexpr std::int16_t gr_host_error = -18;  // the host could not open its screen

// Driver and font images linked into the program, for registration "from memory".
struct gfx_driver_image;
struct gfx_font_image;
extern const gfx_driver_image cga_driver_image;
extern const gfx_driver_image egavga_driver_image;
extern const gfx_font_image triplex_font_image;
extern const gfx_font_image sans_serif_font_image;

// Registers a linked-in driver. Returns its driver number (>= 0: 1 for the CGA image, which
// also serves MCGA, 9 for the EGA/VGA image, which serves EGA, 64k EGA, EGA monochrome and
// VGA), or gr_invalid_driver for an image it does not know.
std::int16_t registerbgidriver(const gfx_driver_image* image);
// Registers a linked-in stroked font. Returns its font number (1 triplex, 3 sans serif), or
// gr_invalid_font for an image it does not know.
std::int16_t registerfarbgifont(const gfx_font_image* image);

// Opens the graphics screen. *driver 0 autodetects: the adapter comes from the emulated PC
// (platform adapter_driver()); the mode is then the highest the detected driver supports and
// is written back to *mode, the driver to *driver. Only registered drivers can start: an
// adapter whose driver was not registered fails with gr_file_not_found, and grapherrormsg()
// then names the missing file ("Device driver file not found (IBM8514.BGI)"). A host that
// cannot open its screen fails with gr_host_error, and grapherrormsg() then gives the host's
// own text. On failure *driver receives the error code and the screen stays in text mode.
// On success every setting is at its default: viewport the whole screen with clipping on,
// colour 15, solid fill in colour 15, copy write mode, solid thin lines, font 0 size 1
// horizontal, justification left and top, current position (0, 0), the framebuffer all 0,
// the DAC at its power-on values. `path` is ignored (nothing is read from disk).
void initgraph(std::int16_t* driver, std::int16_t* mode, const char* path);
// The result of the last initgraph, failed registration or failed settextstyle, then reset to
// gr_ok.
std::int16_t graphresult();
// A text for a result code; for gr_host_error the host's own message.
const char* grapherrormsg(std::int16_t code);
// Back to text mode: the graphics screen is closed (the host hides or closes it).
void restorecrtmode();
void closegraph();

// ---------------------------------------------------------------------------------------------
// Palette

// Sets DAC entry `entry` (0..255) to 6-bit components (each taken modulo 64).
void setrgbpalette(std::int16_t entry, std::int16_t red, std::int16_t green, std::int16_t blue);
// The DAC entry that colour number `colour` selects: 0..5 and 7 themselves, 6 -> 20,
// 8..15 -> 56..63 (the adapter's power-on mapping, never changed by the program).
std::uint8_t colour_dac_entry(std::uint8_t colour);
// The displayed 0xRRGGBB of a colour number through the DAC (6-bit components scaled to 8).
std::uint32_t colour_rgb(std::uint8_t colour);

// ---------------------------------------------------------------------------------------------
// Settings

struct viewport_settings {
    std::int16_t left, top, right, bottom;
    std::int16_t clip;
};

// Absolute screen corners; later coordinates are relative to (left, top). Out-of-screen corners
// are pulled onto the screen. The current position moves to (0, 0) of the new viewport.
void setviewport(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                 std::int16_t clip);
constexpr std::int16_t clip_on = 1;
void getviewsettings(viewport_settings* settings);

void setcolor(std::int16_t colour);
std::int16_t getcolor();
// Only solid lines one pixel wide are supported; the arguments are recorded.
void setlinestyle(std::int16_t style, std::uint16_t pattern, std::int16_t thickness);
// copy_put or xor_put. XOR applies to line, lineto, rectangle (as its four edges) and the
// outlines of circle, arc, fillellipse and fillpoly; fills, text and images always copy.
void setwritemode(std::int16_t mode);
// solid_fill is what the program uses; empty_fill fills with colour 0; other numbers are taken
// as solid.
void setfillstyle(std::int16_t pattern, std::int16_t colour);
constexpr std::int16_t empty_fill = 0;
constexpr std::int16_t solid_fill = 1;
// An 8 x 8 pattern, one byte per row from the top, bit 7 the leftmost pixel. 1-bits take
// `colour`, 0-bits colour 0. Patterns are aligned to absolute screen coordinates (x mod 8,
// y mod 8). The 8 bytes are copied.
void setfillpattern(const std::uint8_t* pattern, std::int16_t colour);

// ---------------------------------------------------------------------------------------------
// Drawing

// The current position (viewport-relative).
void moveto(std::int16_t x, std::int16_t y);
std::int16_t getx();
std::int16_t gety();

// One pixel in `colour` (modulo 16), clipped to the viewport; the write mode does not apply.
void putpixel(std::int16_t x, std::int16_t y, std::int16_t colour);
// Colour number 0..15 of a pixel; 0 for a point outside the screen.
std::int16_t getpixel(std::int16_t x, std::int16_t y);

// Lines in the current colour and write mode; both end points drawn. lineto moves the
// current position to its end point; line leaves it alone.
void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void lineto(std::int16_t x, std::int16_t y);
// The four edges in the current colour, corners inclusive.
void rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
// A filled rectangle in the fill style, no outline; corners in either order.
void bar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

// Circle of radius r (round on this square-pixel screen) in the current colour.
void circle(std::int16_t x, std::int16_t y, std::int16_t radius);
// Arc of radius r from `start` to `end` degrees, counter-clockwise, 0 along +x and 90 up the
// screen. Its end points, as getarccoords reports them, are always among the drawn pixels.
void arc(std::int16_t x, std::int16_t y, std::int16_t start, std::int16_t end,
         std::int16_t radius);
struct arc_coords {
    std::int16_t x, y;            // centre
    std::int16_t xstart, ystart;  // first end point (angle `start`)
    std::int16_t xend, yend;      // second end point (angle `end`)
};
// The centre and end points of the last arc drawn.
void getarccoords(arc_coords* coords);
// An ellipse with radii xr, yr: its inside in the fill style, its outline in the current colour.
void fillellipse(std::int16_t x, std::int16_t y, std::int16_t xradius, std::int16_t yradius);
// A polygon of `count` points (x, y pairs): its inside in the fill style, then its outline
// (the points joined in order) in the current colour.
void fillpoly(std::int16_t count, const std::int16_t* points);
// Fills with the current fill style every pixel 4-connected to (x, y) whose colour is not
// `border`, within the viewport. A seed on a border pixel, or outside the viewport, fills
// nothing. Iterative: it can flood the whole screen.
void floodfill(std::int16_t x, std::int16_t y, std::int16_t border);

// ---------------------------------------------------------------------------------------------
// Text

constexpr std::int16_t default_font = 0;     // 8 x 8 bitmap font
constexpr std::int16_t triplex_font = 1;     // stroked, serif
constexpr std::int16_t sans_serif_font = 3;  // stroked
constexpr std::int16_t user_char_size = 0;
constexpr std::int16_t horizontal_direction = 0;

// Font 0 is drawn s-fold (size 0 as 1). Fonts 1 and 3 must have been registered; size 0 uses
// the factors of setusercharsize, sizes 1..10 the usual fixed factors (4 is the design size).
// Sizes above 10 are taken as 10. An unknown or unregistered font selects font 0 and sets
// gr_font_not_found. Direction 0 (horizontal) is the only one the program uses; the direction
// is recorded and text is always drawn horizontally.
void settextstyle(std::int16_t font, std::int16_t direction, std::int16_t size);
void setusercharsize(std::int16_t multx, std::int16_t divx, std::int16_t multy,
                     std::int16_t divy);
// horizontal: 0 left, 1 centre, 2 right; vertical: 0 bottom, 1 centre, 2 top.
// With left and bottom, a text position is the bottom-left corner of the text: an s-fold
// bitmap glyph covers rows y - 8s + 1 .. y and columns x .. x + 8s - 1; a stroked text stands
// on y as its baseline (descenders go below it) and its capitals reach textheight() above it.
// Centre puts the middle of the width or height on the position; right ends the text just
// left of x (the text spans x - textwidth .. x - 1); top puts the first bitmap row, or the
// top of the stroked capitals, on y.
void settextjustify(std::int16_t horizontal, std::int16_t vertical);
constexpr std::int16_t left_text = 0;
constexpr std::int16_t centre_text = 1;
constexpr std::int16_t right_text = 2;
constexpr std::int16_t bottom_text = 0;
constexpr std::int16_t top_text = 2;
// Draws text in the current colour (copy mode), clipped to the viewport.
void outtextxy(std::int16_t x, std::int16_t y, const char* text);
// Draws at the current position and, when justified left, advances it by textwidth(text).
void outtext(const char* text);
// Width in pixels in the current text style: 8s per bitmap character; for a stroked font the
// sum of the characters' own widths, each scaled and rounded on its own, so that a text is as
// wide as its characters drawn one after the other.
std::int16_t textwidth(const char* text);
// Height in pixels: 8s for the bitmap font, the height of the capitals for a stroked font.
std::int16_t textheight(const char* text);

// ---------------------------------------------------------------------------------------------
// Images: the ImageRecord layout, little-endian:
//   word W - 1, word H - 1, then H pixel rows, each four plane rows of B = (W - 1) / 8 + 1
//   bytes in the plane order 8, 4, 2, 1 (leftmost pixel in bit 7, bits past the right edge 0),
//   then 2 reserved bytes (written as 0, never read).

// Size in bytes of the record for the rectangle (corners in either order): B x 4 x H + 6, or
// 0xFFFF when it would reach 65536 bytes.
std::uint16_t imagesize(std::int16_t left, std::int16_t top, std::int16_t right,
                        std::int16_t bottom);
// Copies the rectangle (viewport-relative, not clipped to the viewport, corners in either
// order) into `buffer`, which holds imagesize() bytes; the reserved bytes are written as 0.
// Pixels outside the screen are stored as colour 0.
void getimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
              void* buffer);
// Draws a record with its top-left at (x, y) (viewport-relative, not clipped to the viewport),
// combined with the screen by `operation`: one of the put operations below.
// Draws nothing when the record would pass the left or right screen edge; rows below the
// bottom edge (or above the top) are cut.
void putimage(std::int16_t x, std::int16_t y, const void* record, std::int16_t operation);
constexpr std::int16_t copy_put = 0;
constexpr std::int16_t xor_put = 1;
constexpr std::int16_t or_put = 2;
constexpr std::int16_t and_put = 3;
constexpr std::int16_t not_put = 4;  // the record's pixels inverted, copied

// ---------------------------------------------------------------------------------------------
// For hosts, tests and tools: the framebuffer, 640 x 480 colour numbers, row by row.
const std::uint8_t* gfx_framebuffer();
