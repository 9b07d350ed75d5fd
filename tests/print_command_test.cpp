// PRINT: the printer menu, the status check with its error window, and what reaches the printer.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_state.h"
#include "platform/platform.h"
#include "tests/print_fixture.h"
#include "ui/ui.h"

namespace {

// The menu's bars on the screen: inner (40, top)-(263, bottom) from the origin (168, 155).
constexpr int bar_left = 208, bar_right = 431;
// Each top is the menu origin 155 plus an inner y of 20, 70, 120 or 170. The bars therefore start
// 50 rows apart, with a 20-row gap between them; for example EPSON covers rows 175..204 and IBM
// starts at 225.
constexpr int epson_top = 175, ibm_top = 225, laserjet_top = 275, exit_top = 325;
// A bar covers rows top..top + 29, and both of those rows count as hits.
constexpr int bar_height = 30;

// Held as 16-bit values like the script's clicks, so sums such as top + bar_height must be cast
// back when they are built in brace lists.
struct screen_point {
    std::int16_t x, y;
};

// Sets up the state that print_picture works on. "Dino" becomes the story text, which later
// reaches the printer after the raster as "\r\n\r\nDino\f". mouse_show leaves the cursor level at
// 0, the level every print_picture test expects to find again at the end.
void start_print_test(const std::string& folder) {
    start_blank_canvas(folder);
    draw_lopsided_canvas();
    set_story("Dino");
    mouse_show();
}

// The smallest box around every pixel of `colour` within (left, top)-(right, bottom).
struct box {
    // These start values make an empty search come back with right == -1, which the EXIT check
    // depends on.
    int left = 9999, top = 9999, right = -1, bottom = -1;
};
// Scans the rectangle with both edges included, one row at a time, widening the box at each
// matching pixel.
box colour_box(int colour, int left, int top, int right, int bottom) {
    box found;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (screen_pixel(x, y) == colour) {
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
    return found;
}

// ----- The menu ---------------------------------------------------------------------------------

TEST(print_command, the_menu_shows_four_grey_bars_with_centred_labels) {
    start_print_test("print_menu");
    // Taken before the menu opens, so the end of the test can show that EXIT restores every pixel
    // under the menu.
    const screen_image before = screen_copy();
    // Runs while print_picture waits for its click, so it sees the menu itself.
    script_checkpoint([] {
        save_screenshot("print_menu");
        // Each bar must be grey (7) at two opposite corners and background (2) one pixel beyond
        // its left, right, top and bottom edges.
        for (int top : {epson_top, ibm_top, laserjet_top, exit_top}) {
            for (const screen_point corner :
                 {screen_point{bar_left, static_cast<std::int16_t>(top)},
                  screen_point{bar_right, static_cast<std::int16_t>(top + bar_height - 1)}})
                EXPECT_EQ(screen_pixel(corner.x, corner.y), 7)
                    << "bar corner (" << corner.x << ", " << corner.y << ")";
            for (const screen_point outside :
                 {screen_point{bar_left - 1, static_cast<std::int16_t>(top)},
                  screen_point{bar_right + 1, static_cast<std::int16_t>(top)},
                  screen_point{bar_left, static_cast<std::int16_t>(top - 1)},
                  screen_point{bar_left, static_cast<std::int16_t>(top + bar_height)}})
                EXPECT_EQ(screen_pixel(outside.x, outside.y), 2)
                    << "beside a bar (" << outside.x << ", " << outside.y << ")";
        }
        // Each label 16 pixels a character, centred on the 304-pixel inner width, standing on
        // the bar's fifth row from the bottom.
        struct label_case {
            int top, colour, left, characters;
        };
        // The left edge is the centring offset on the 304-pixel inner width. For example EPSON has
        // 5 characters of 16 pixels, so (304 - 80) / 2 = 112, and LASERJET has 8, so (304 - 128) /
        // 2 = 88. EXIT is checked in colour 12, the others in 1.
        for (const label_case label :
             {label_case{epson_top, 1, 168 + 112, 5}, label_case{ibm_top, 1, 168 + 128, 3},
              label_case{laserjet_top, 1, 168 + 88, 8}, label_case{exit_top, 12, 168 + 120, 4}}) {
            const box ink = colour_box(label.colour, bar_left, label.top, bar_right,
                                       label.top + bar_height - 1);
            // The ink may start up to 4 pixels into the first character cell, and may end up to 5
            // pixels short of the last cell's right edge.
            EXPECT_GE(ink.left, label.left) << "label on the bar at y " << label.top;
            EXPECT_LE(ink.left, label.left + 4) << "label on the bar at y " << label.top;
            EXPECT_LE(ink.right, label.left + 16 * label.characters - 1)
                << "label on the bar at y " << label.top;
            EXPECT_GE(ink.right, label.left + 16 * label.characters - 6)
                << "label on the bar at y " << label.top;
            // For EPSON this gives 175 + 29 - 5 = 199, so its ink must lie within rows 184..199
            // and reach at least row 197.
            const int baseline = label.top + bar_height - 1 - 5;
            EXPECT_GE(ink.top, baseline - 15) << "label on the bar at y " << label.top;
            EXPECT_LE(ink.bottom, baseline) << "label on the bar at y " << label.top;
            EXPECT_GE(ink.bottom, baseline - 2) << "label on the bar at y " << label.top;
        }
        // A right of -1 means no pixel of colour 1 exists anywhere in the EXIT bar.
        EXPECT_EQ(colour_box(1, bar_left, exit_top, bar_right, exit_top + bar_height - 1).right, -1)
            << "EXIT is written in red only";
        EXPECT_EQ(mouse_cursor_level(), 0) << "the cursor shows while the menu waits";
    });
    script_click(300, exit_top + 10);
    // -2 here, against the -1 that means the script ran out while the code still waited.
    EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(mouse_cursor_level(), 0);
    // Closing the menu must give back every heap block it took.
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST(print_command, exit_sends_nothing_and_reads_no_status) {
    start_print_test("print_exit");
    // The bar's very top-left pixel counts as EXIT.
    script_click(bar_left, exit_top);
    EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
    EXPECT_TRUE(virtual_printer_received().empty());
    // The status is read only after a printer is chosen, so EXIT reads none.
    EXPECT_EQ(virtual_printer_status_reads(), 0u);
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST(print_command, only_the_bars_answer_their_edges_included) {
    struct edge_case {
        screen_point click;
        std::int16_t result;
    };
    // Each bar is tried at two opposite corners, or at its first and last rows in the middle
    // column.
    const edge_case cases[] = {
        {{bar_left, epson_top}, printer_epson},
        {{bar_right, epson_top + bar_height - 1}, printer_epson},
        {{bar_left, ibm_top}, printer_ibm},
        {{bar_right, ibm_top + bar_height - 1}, printer_ibm},
        {{300, laserjet_top}, printer_laserjet},
        {{300, laserjet_top + bar_height - 1}, printer_laserjet},
        {{bar_left, exit_top}, printer_menu_exit},
        {{bar_right, exit_top + bar_height - 1}, printer_menu_exit},
    };
    // Inner x 39 and 264, the gaps between the bars (inner y 50, 69, 100, 119, ...), above the
    // first and below the last, the window's border, and the canvas and toolbar outside it.
    const screen_point ignored[] = {
        {bar_left - 1, epson_top + 10},
        {bar_right + 1, epson_top + 10},
        {bar_left - 1, exit_top},
        {bar_right + 1, exit_top + bar_height - 1},
        {300, epson_top - 1},
        {300, epson_top + bar_height},
        {300, ibm_top - 1},
        {300, ibm_top + bar_height},
        {300, laserjet_top - 1},
        {300, laserjet_top + bar_height},
        {300, exit_top - 1},
        {300, exit_top + bar_height},
        {300, 152},
        {162, 200},
        {478, 378},
        {600, 60},
        {30, 100},
        {300, 420},
    };
    // Each case starts again from a fresh canvas. All the ignored clicks are played first, the
    // checkpoint confirms the menu is still showing, and only then comes the click under test.
    for (const edge_case& test : cases) {
        start_print_test("print_menu_edges");
        for (const screen_point click : ignored) script_click(click.x, click.y);
        script_checkpoint(
            [] { EXPECT_EQ(screen_pixel(bar_left, epson_top), 7) << "the menu is still open"; });
        script_click(test.click.x, test.click.y);
        std::int16_t result = -1;
        // choose_printer is called directly, so the test sees its result without the status check
        // and printing that print_picture adds.
        EXPECT_EQ(run_until_idle([&] { result = choose_printer(); }), -2);
        EXPECT_EQ(result, test.result) << "click (" << test.click.x << ", " << test.click.y << ")";
        EXPECT_EQ(mouse_cursor_level(), -1) << "choose_printer leaves the cursor hidden";
        EXPECT_EQ(heap_blocks_in_use(), 0u);
    }
}

// ----- A good printer
// -----------------------------------------------------------------------------

TEST(print_command, with_a_good_status_the_status_is_read_twice_then_the_page_goes_out) {
    // Indexed by kind, so printer_epson, printer_ibm and printer_laserjet must be 0, 1 and 2 in
    // that order.
    const std::int16_t bar_tops[] = {epson_top, ibm_top, laserjet_top};
    for (std::int16_t kind : {printer_epson, printer_ibm, printer_laserjet}) {
        start_print_test("print_good");
        const screen_image before = screen_copy();
        // 99 marks that the hook never ran.
        std::size_t reads_before_first_byte = 99;
        std::int16_t cursor_while_printing = 99;
        // Fires once the first byte reaches the printer, recording how many status reads came
        // before it and whether the cursor was hidden.
        virtual_printer_after_bytes(1, [&] {
            reads_before_first_byte = virtual_printer_status_reads();
            cursor_while_printing = mouse_cursor_level();
        });
        script_click(300, static_cast<std::int16_t>(bar_tops[kind] + 10));
        EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
        EXPECT_EQ(reads_before_first_byte, 2u) << "kind " << kind;
        EXPECT_EQ(virtual_printer_status_reads(), 2u) << "kind " << kind;
        EXPECT_LT(cursor_while_printing, 0) << "kind " << kind;
        const std::string text = received_text();
        // The 9 extra bytes are "\r\n\r\nDino\f": 2 + 2 + 4 + 1.
        ASSERT_EQ(text.size(), raster_bytes(kind) + 9) << "kind " << kind;
        EXPECT_EQ(text.substr(raster_bytes(kind)), "\r\n\r\nDino\f") << "kind " << kind;
        // Each page is also kept as a numbered PDF, and the first one of a fresh start is 0001.
        EXPECT_EQ(virtual_printer_last_page().pdf_file, "print-0001.pdf");
        EXPECT_EQ(first_difference(before, screen_copy()), "") << "kind " << kind;
        EXPECT_EQ(mouse_cursor_level(), 0);
        EXPECT_EQ(heap_blocks_in_use(), 0u);
    }
}

// ----- A printer in error
// -------------------------------------------------------------------------

void expect_error_window() {
    save_screenshot("print_error_window");
    // Inner origin (133, 205); three lines in yellow, centred on the outer width of 390.
    struct line_case {
        int left, characters, baseline;
    };
    // Characters are 8 pixels wide, centred on the outer width of 390. For example 40 characters
    // take 320 pixels, so (390 - 320) / 2 = 35; 16 take 128, giving 131; 41 take 328, giving 31.
    for (const line_case line :
         {line_case{133 + 35, 40, 205 + 25}, line_case{133 + 131, 16, 205 + 40},
          line_case{133 + 31, 41, 205 + 55}}) {
        // Searches the 390 columns 125..514 for yellow (14) over the 8 rows ending at the
        // baseline.
        const box ink = colour_box(14, 125, line.baseline - 7, 514, line.baseline);
        EXPECT_GE(ink.left, line.left) << "line on " << line.baseline;
        EXPECT_LE(ink.left, line.left + 2) << "line on " << line.baseline;
        EXPECT_LE(ink.right, line.left + 8 * line.characters - 1) << "line on " << line.baseline;
        EXPECT_GE(ink.right, line.left + 8 * line.characters - 4) << "line on " << line.baseline;
    }
    // These two pixels are the frame's top-left and bottom-right corners.
    EXPECT_EQ(screen_pixel(125, 200), 12) << "red frame";
    EXPECT_EQ(screen_pixel(514, 275), 12) << "red frame";
}

TEST(print_command, esc_in_the_error_window_gives_up_with_nothing_sent) {
    start_print_test("print_error_esc");
    const screen_image before = screen_copy();
    // Every status read now reports an error, so the error window opens after the first read.
    virtual_printer_force_error(true);
    script_click(300, epson_top + 10);
    script_checkpoint(expect_error_window);
    // Plain keys other than Esc and Enter leave the window waiting.
    script_text("x ");
    script_extended_key(27);  // not Esc: an extended key that happens to share its code
    // An extended 13 is not Enter either.
    script_extended_key(13);
    script_key(27);
    EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
    EXPECT_TRUE(virtual_printer_received().empty());
    // Esc gives up without checking the status a second time.
    EXPECT_EQ(virtual_printer_status_reads(), 1u);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(mouse_cursor_level(), 0);
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST(print_command, enter_with_the_error_still_there_ends_quietly_without_a_second_window) {
    start_print_test("print_error_enter");
    const screen_image before = screen_copy();
    virtual_printer_force_error(true);
    script_click(300, laserjet_top + 10);
    script_key(13);
    // A second window would wait for another key and run the script out (-1).
    EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
    EXPECT_TRUE(virtual_printer_received().empty());
    // One read before the window and one after Enter; the second read still fails, so nothing is
    // sent.
    EXPECT_EQ(virtual_printer_status_reads(), 2u);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(mouse_cursor_level(), 0);
}

TEST(print_command, enter_after_the_error_is_mended_prints_the_page) {
    start_print_test("print_error_mended");
    virtual_printer_force_error(true);
    script_click(300, ibm_top + 10);
    // Runs while the error window waits, so the read after Enter finds the printer good.
    script_checkpoint([] { virtual_printer_force_error(false); });
    script_key(13);
    EXPECT_EQ(run_until_idle([] { print_picture(); }), -2);
    EXPECT_EQ(virtual_printer_status_reads(), 2u);
    // IBM's raster plus the 9 bytes of "\r\n\r\nDino\f".
    EXPECT_EQ(received_text().size(), ibm_raster_bytes + 9);
    EXPECT_EQ(mouse_cursor_level(), 0);
}

// ----- From the toolbar
// ---------------------------------------------------------------------------

TEST(print_command, print_from_the_toolbar_of_the_whole_program) {
    enter_scratch_folder("print_whole_program");
    provide_title_sound();
    headless_reset();
    script_wait(20000);
    script_click(40, 326);  // PRINT
    script_click(300, laserjet_top + 10);
    script_click(40, 442);  // STOP
    // STOP ends program_main with status 0.
    const int status = run_until_idle([] { program_main(); });
    EXPECT_EQ(status, 0) << headless_console();
    EXPECT_EQ(virtual_printer_pages_finished(), 1u);
    // Three bytes follow the raster here, not the nine seen after start_print_test.
    EXPECT_EQ(received_text().size(), laserjet_raster_bytes + 3);
}

}  // namespace
