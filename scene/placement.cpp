// The size chooser, the placement drag with its undo snapshot, and UNDO.
#include <algorithm>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/screen_box.h"
#include "ui/ui.h"

namespace {

// ----- Size chooser

// Box n shows the dinosaur at scale mode 5 - n. Largest first: the order they are drawn and
// saved in, so that each save holds the larger boxes beneath it and the reverse order of
// restoring takes them off one by one.
constexpr int size_box_count = 4;
constexpr std::int16_t size_box_scale_mode(int n) { return static_cast<std::int16_t>(scale_mode_full - n); }

constexpr std::int16_t box_fill_colour = light_green;

screen_box box_at(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height) {
    return {left, top, static_cast<std::int16_t>(left + width), static_cast<std::int16_t>(top + height)};
}

// Full size at the canvas's top-left corner, three quarters centred on the canvas, half centred
// in its lower-right quarter, a quarter in the screen's bottom-right corner (16-bit arithmetic,
// truncating toward zero).
void lay_out_size_boxes(std::int16_t w, std::int16_t h, screen_box (&boxes)[size_box_count]) {
    const auto a = static_cast<std::int16_t>(3 * w / 4), b = static_cast<std::int16_t>(3 * h / 4);
    const auto half_w = static_cast<std::int16_t>(w / 2), half_h = static_cast<std::int16_t>(h / 2);
    const auto quarter_w = static_cast<std::int16_t>(w / 4), quarter_h = static_cast<std::int16_t>(h / 4);
    constexpr std::int16_t middle_x = canvas_left + canvas_width / 2;
    constexpr std::int16_t middle_y = canvas_top + canvas_height / 2;
    boxes[0] = box_at(canvas_left, canvas_top, w, h);
    boxes[1] = box_at(static_cast<std::int16_t>((canvas_width - a) / 2 + canvas_left),
                      static_cast<std::int16_t>((canvas_height - b) / 2 + canvas_top), a, b);
    boxes[2] = box_at(static_cast<std::int16_t>((canvas_width / 2 - half_w) / 2 + middle_x),
                      static_cast<std::int16_t>((canvas_height / 2 - half_h) / 2 + middle_y), half_w,
                      half_h);
    boxes[3] = box_at(static_cast<std::int16_t>(canvas_right - quarter_w),
                      static_cast<std::int16_t>(canvas_bottom - quarter_h), quarter_w, quarter_h);
}

// Puts back saved areas `count` - 1 down to 0 and releases them.
void restore_size_boxes(const screen_box (&boxes)[size_box_count], void* (&saves)[size_box_count],
                        int count) {
    for (int n = count - 1; n >= 0; --n) {
        putimage(boxes[n].left, boxes[n].top, saves[n], copy_put);
        heap_release(saves[n]);
    }
}

// Draws the boxes, each saved just before it is drawn. Returns how many were drawn: fewer than
// all of them when the heap refused a save area.
int draw_size_boxes(const screen_box (&boxes)[size_box_count], void* (&saves)[size_box_count],
                    std::int16_t dinosaur, const dinosaur_file_table& files) {
    for (int n = 0; n < size_box_count; ++n) {
        const screen_box& area = boxes[n];
        setfillstyle(solid_fill, white);
        saves[n] = heap_allocate(imagesize(area.left, area.top, area.right, area.bottom));
        if (saves[n] == nullptr) return n;
        getimage(area.left, area.top, area.right, area.bottom, saves[n]);
        bar(area.left, area.top, area.right, area.bottom);
        rectangle(area.left, area.top, area.right, area.bottom);
        draw_drawing(area.left, area.top, size_box_scale_mode(n), black, with_fills, box_fill_colour,
                     files[dinosaur]);
    }
    return size_box_count;
}

// The smallest box holding a screen point wins, since it lies on top; -1 for none.
int size_box_at(const screen_box (&boxes)[size_box_count], std::int16_t x, std::int16_t y) {
    for (int n = size_box_count - 1; n >= 0; --n) {
        if (box_contains(boxes[n], x, y)) return n;
    }
    return -1;
}

// ----- Placement

constexpr std::int16_t band_colour = yellow;
constexpr std::int16_t band_start_left = 100;
constexpr std::int16_t band_start_top = 20;
// The cursor is kept over the canvas while placing; the band stays strictly inside its frame.
constexpr screen_box canvas_frame = {canvas_left, canvas_top, canvas_right, canvas_bottom};

constexpr std::int16_t left_button_alone = 1;

// In XOR mode: drawing the same outline twice leaves the screen as it was.
void draw_band(const screen_box& band) {
    line(band.left, band.top, band.right, band.top);
    line(band.right, band.top, band.right, band.bottom);
    line(band.right, band.bottom, band.left, band.bottom);
    line(band.left, band.bottom, band.left, band.top);
}

// A move past a bound is refused whole, per axis, rather than stopped at the bound.
void move_band(screen_box& band, std::int16_t dx, std::int16_t dy) {
    if (band.left + dx > canvas_frame.left && band.right + dx < canvas_frame.right) {
        band.left = static_cast<std::int16_t>(band.left + dx);
        band.right = static_cast<std::int16_t>(band.right + dx);
    }
    if (band.top + dy > canvas_frame.top && band.bottom + dy < canvas_frame.bottom) {
        band.top = static_cast<std::int16_t>(band.top + dy);
        band.bottom = static_cast<std::int16_t>(band.bottom + dy);
    }
}

// Follows the pointer's movements (not its position) from the press anywhere until the left
// button is let go. Each pass costs two polls and eight thin XOR lines, so the band keeps up
// with the one pointer move the driver hands over per poll.
void drag_band(screen_box& band) {
    do poll_mouse();
    while (mouse_buttons != left_button_alone);
    std::int16_t last_x = mouse_x;
    std::int16_t last_y = mouse_y;
    do {
        poll_mouse();
        mouse_hide();
        draw_band(band);
        move_band(band, static_cast<std::int16_t>(mouse_x - last_x),
                  static_cast<std::int16_t>(mouse_y - last_y));
        draw_band(band);
        mouse_show();
        // Movement against a bound is dropped, not saved up.
        last_x = mouse_x;
        last_y = mouse_y;
    } while (left_button_down() != 0);
}

// The widest dinosaur's band starts past the right edge: the snapshot, and so UNDO, covers what
// is on the screen.
screen_box part_on_screen(const screen_box& band) {
    return {band.left, band.top, std::min<std::int16_t>(band.right, screen_width - 1),
            std::min<std::int16_t>(band.bottom, screen_height - 1)};
}

// White regions inside colour-1 outlines over whatever the scene has there. The dinosaur's
// shape is found on a blank copy of its box, where nothing of the scene can stop a fill: drawn
// in colour 0 over white, it leaves the scene's pixels (shown, from undo_image) only outside
// its outline once the snapshot is put back with AND. A checkered fill is half colour 0, so
// the shape cannot be found on the screen itself. The second pass then turns the outline to
// colour 1 and the now colour-0 regions white.
void draw_opaque(std::int16_t dinosaur, std::int16_t scale_mode, const dinosaur_file_table& files,
                 const screen_box& band, const screen_box& shown) {
    setviewport(shown.left, shown.top, shown.right, shown.bottom, clip_on);
    setfillstyle(solid_fill, white);
    bar(0, 0, static_cast<std::int16_t>(shown.right - shown.left),
        static_cast<std::int16_t>(shown.bottom - shown.top));
    draw_drawing(0, 0, scale_mode, grey, with_fills, grey, files[dinosaur]);
    setviewport(0, 0, screen_width - 1, screen_height - 1, clip_on);
    putimage(shown.left, shown.top, undo_image, and_put);
    draw_drawing(band.left, band.top, scale_mode, black, with_fills, white, files[dinosaur]);
}

}  // namespace

std::int16_t choose_size(std::int16_t dinosaur, const dinosaur_size_table& sizes,
                         const dinosaur_file_table& files) {
    screen_box boxes[size_box_count];
    lay_out_size_boxes(sizes[dinosaur][0], sizes[dinosaur][1], boxes);
    void* saves[size_box_count] = {};
    setcolor(black);
    mouse_hide();
    const int drawn = draw_size_boxes(boxes, saves, dinosaur, files);
    if (drawn < size_box_count) {
        restore_size_boxes(boxes, saves, drawn);
        mouse_show();
        console_write("Not enough memory for image save");
        return 0;
    }
    mouse_show();
    int chosen = -1;
    while (chosen < 0) {
        wait_click();
        chosen = size_box_at(boxes, mouse_x, mouse_y);
    }
    mouse_hide();
    restore_size_boxes(boxes, saves, size_box_count);
    mouse_show();
    return size_box_scale_mode(chosen);
}

std::int16_t place_dinosaur(std::int16_t dinosaur, std::int16_t scale_mode,
                            const dinosaur_size_table& sizes, const dinosaur_file_table& files,
                            std::int16_t& undo_left, std::int16_t& undo_top) {
    const std::int16_t width = scale_coordinate(sizes[dinosaur][0], scale_mode);
    const std::int16_t height = scale_coordinate(sizes[dinosaur][1], scale_mode);
    screen_box band = {band_start_left, band_start_top, static_cast<std::int16_t>(band_start_left + width),
                static_cast<std::int16_t>(band_start_top + height)};
    setcolor(band_colour);
    setwritemode(xor_put);
    set_mouse_horizontal_range(canvas_frame.left, canvas_frame.right);
    mouse_hide();
    draw_band(band);
    mouse_show();
    drag_band(band);
    mouse_hide();
    draw_band(band);
    undo_left = band.left;
    undo_top = band.top;
    const screen_box shown = part_on_screen(band);
    getimage(shown.left, shown.top, shown.right, shown.bottom, undo_image);
    set_mouse_horizontal_range(0, screen_width - 1);
    setwritemode(copy_put);
    draw_opaque(dinosaur, scale_mode, files, band, shown);
    mouse_show();
    return band.left;
}

void undo_placement() {
    if (undo_valid == 0) return;
    mouse_hide();
    putimage(undo_x, undo_y, undo_image, copy_put);
    mouse_show();
}
