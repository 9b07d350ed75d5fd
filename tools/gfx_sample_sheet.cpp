// Draws a sheet of the graphics library's shapes, fills and fonts, and the title lettering
// where the title screen puts it, and writes them as two PNGs for a person to look at:
//     gfx_sample_sheet [folder]   ->  folder/gfx_sample_sheet.png, folder/gfx_sample_title.png
#include <cstdio>
#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"

namespace {

// One byte for each of the eight rows of the fill pattern that draw_shapes hands to setfillpattern
// with colour 12.
const std::uint8_t checker_pattern[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

// Resets the headless screen and registers both drivers and both fonts before initgraph, then
// paints the whole 640 x 480 area in colour 15. main calls it again before the second PNG, so that
// image starts from a blank screen.
void start_graphics() {
    headless_reset();
    registerbgidriver(&cga_driver_image);
    registerbgidriver(&egavga_driver_image);
    registerfarbgifont(&triplex_font_image);
    registerfarbgifont(&sans_serif_font_image);
    std::int16_t driver = detect_driver;
    std::int16_t mode = 1;
    initgraph(&driver, &mode, "");
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    settextjustify(0, 0);
}

void draw_shapes() {
    setcolor(1);
    rectangle(10, 10, 110, 60);
    setfillpattern(checker_pattern, 12);
    // Fills outward from inside the rectangle until it meets colour 1, so the rectangle must be
    // drawn in colour 1 first.
    floodfill(50, 30, 1);
    setfillstyle(1, 2);
    bar(120, 10, 170, 60);
    setcolor(4);
    circle(210, 35, 25);
    setfillstyle(1, 14);
    // The border colour 4 matches the circle's outline colour, which keeps the yellow inside the
    // circle.
    floodfill(210, 35, 4);
    setcolor(1);
    setfillstyle(1, 13);
    fillellipse(270, 35, 20, 12);
    const std::int16_t star[] = {330, 10, 340, 45, 310, 25, 350, 25, 320, 45, 330, 10};
    setfillstyle(1, 9);
    fillpoly(6, star);
    // A smiling face as the Yes button draws it.
    setcolor(7);
    setfillstyle(1, 7);
    circle(410, 40, 35);
    fillellipse(400, 30, 4, 10);
    fillellipse(420, 30, 4, 10);
    // getarccoords reports the end points of the most recent arc, so each call must come straight
    // after its own arc.
    arc_coords lower{};
    arc_coords upper{};
    arc(410, 40, 205, 337, 25);
    getarccoords(&lower);
    arc(410, 35, 205, 337, 25);
    getarccoords(&upper);
    // These two lines join the ends of the lower and upper arcs, closing the mouth into a band
    // that can be filled.
    line(lower.xstart, lower.ystart, upper.xstart, upper.ystart);
    line(lower.xend, lower.yend, upper.xend, upper.yend);
    // (410, 62) sits between the arcs' lowest points, y 65 and y 60, so this fills the mouth band
    // in colour 7. After that the mouth acts as a border for the face fill that follows.
    floodfill(410, 62, 7);
    setfillstyle(1, 14);
    floodfill(410, 40, 7);
}

void draw_fonts() {
    setcolor(1);
    settextstyle(default_font, 0, 1);
    outtextxy(10, 95, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`");
    outtextxy(10, 105, "abcdefghijklmnopqrstuvwxyz{|}~  Pick a Color  Select a Dinosaur");
    settextstyle(default_font, 0, 2);
    outtextxy(10, 125, "Once upon a time, a big green");
    outtextxy(10, 147, "dinosaur ate 12 jelly beans!");
    settextstyle(triplex_font, 0, 1);
    setcolor(4);
    outtextxy(10, 175, "Mouse driver not found - press any key.");
    settextstyle(triplex_font, 0, 2);
    outtextxy(10, 200, "Triplex size 2: The quick brown fox");
    settextstyle(triplex_font, 0, 4);
    outtextxy(10, 235, "Triplex 4: Jumpy");
    settextstyle(sans_serif_font, 0, 1);
    setcolor(2);
    outtextxy(10, 265, "Sans serif size 1: the quick brown fox jumps over the lazy dog");
    settextstyle(sans_serif_font, 0, 4);
    outtextxy(330, 235, "Sans 4: Jumpy");
}

// The title's lettering: every letter drawn 7 x 7 times, one pixel apart.
void draw_title_word(std::int16_t x, std::int16_t y, const char* word) {
    // The advance grows by the plain width of each letter, so the six extra pixels of thickening
    // do not widen the spacing.
    std::int16_t advance = 0;
    for (const char* c = word; *c; ++c) {
        // outtextxy takes a string, so each letter is drawn as a one-character string.
        const char letter[2] = {*c, 0};
        for (std::int16_t dx = 0; dx < 7; ++dx)
            for (std::int16_t dy = 0; dy < 7; ++dy) outtextxy(x + advance + dx, y + dy, letter);
        advance = static_cast<std::int16_t>(advance + textwidth(letter));
    }
}

void draw_title(std::int16_t first_line_y, std::int16_t second_line_y) {
    setcolor(12);
    // With character size 0, the 7/2 user scale applies on both axes.
    setusercharsize(7, 2, 7, 2);
    settextstyle(sans_serif_font, 0, 0);
    draw_title_word(50, first_line_y, "Vemo's");
    draw_title_word(90, second_line_y, "Dinosaurs");
}

bool save(const std::string& path) {
    if (headless_save_png(path.c_str())) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    start_graphics();
    draw_shapes();
    draw_fonts();
    // On the sheet the title sits lower, at y 350 and 460, below the font samples.
    draw_title(350, 460);
    // If the first PNG cannot be written, main returns 1 without drawing the title-only image.
    if (!save(folder + "/gfx_sample_sheet.png")) return 1;
    start_graphics();
    draw_title(200, 350);
    return save(folder + "/gfx_sample_title.png") ? 0 : 1;
}
