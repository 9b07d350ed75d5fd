// The virtual printer: the page it decodes from each printer language, printer.prn, the PDF
// files, the status it reports and the hand-over to a real printer.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "drawing/drawing.h"
#include "platform/platform.h"
#include "tests/print_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int16_t all_kinds[] = {printer_epson, printer_ibm, printer_laserjet};
// The virtual page's coordinate unit per inch; text positions are given in it.
constexpr std::int32_t units = virtual_printer_units_per_inch;

std::string file_contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void write_file(const fs::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary);
    file << contents;
}

// A shebang and owner execute permission let the virtual printer run the file as a program.
void write_script(const fs::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Function 0 of printer_service sends one byte through the 'P' channel; the returned status is
// dropped here.
void send(const std::string& bytes) {
    for (unsigned char byte : bytes) printer_service(0, byte, 0);
}

// What the printer says on the terminal while it prints one page.
std::string terminal_after_one_page() {
    ::testing::internal::CaptureStderr();
    send("page\f");
    return ::testing::internal::GetCapturedStderr();
}

// The canvas pixel that owns a grid dot, or false when the dot lies outside the picture: each
// pixel is 2 x 2 dots on the 24-pin kinds, whose picture starts one 24/180-inch line down.
bool picture_dot_expected(std::int16_t kind, std::int32_t x, std::int32_t y) {
    // LaserJet dots are canvas pixels one for one, the canvas's column 80 at dot 0.
    if (kind == printer_laserjet) return x < 560 && y < 480 && expected_dot(80 + x, y);
    const std::int32_t top = 24;
    // Dot (3, 29) belongs to pixel (80 + 1, (29 - 24) / 2) = (81, 2). Every dot outside 1120 x 960
    // from row 24 must be blank.
    return x < 1120 && y >= top && y < top + 960 && expected_dot(80 + x / 2, (y - top) / 2);
}

void expect_page_is_the_dithered_canvas(std::int16_t kind, const virtual_printer_page& page) {
    ASSERT_EQ(page.dots_per_inch, kind == printer_laserjet ? 75 : 180) << "kind " << kind;
    // Every dot of the page is checked, the margins right of and below the picture included.
    ASSERT_EQ(page.dots.size(), static_cast<std::size_t>(page.width_dots) * page.height_dots);
    ASSERT_GE(page.width_dots, kind == printer_laserjet ? 560 : 1120);
    // 984 = 24 rows above the picture plus its 960.
    ASSERT_GE(page.height_dots, kind == printer_laserjet ? 480 : 984);
    for (std::int32_t y = 0; y < page.height_dots; ++y)
        for (std::int32_t x = 0; x < page.width_dots; ++x)
            ASSERT_EQ(virtual_printer_dot(page, x, y) != 0, picture_dot_expected(kind, x, y))
                << "kind " << kind << " dot (" << x << ", " << y << ")";
}

// ----- The decoded page -------------------------------------------------------------------------

TEST(virtual_printer, decodes_each_kind_into_the_dithered_canvas_with_the_story_under_it) {
    const std::string story = "A small red dinosaur walked to the sea and found a shell.";
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("printer_decode");
        draw_lopsided_canvas();
        set_story(story);
        print_page(kind);
        ASSERT_EQ(virtual_printer_pages_finished(), 1u);
        const virtual_printer_page& page = virtual_printer_last_page();
        expect_page_is_the_dithered_canvas(kind, page);

        // Two lines of text, 1/10 inch a character, each one line below the one before. A 24-pin
        // head prints text below its top pin (1/9 inch down to the baseline); a LaserJet stands
        // it on the cursor. Below the picture: the band's CR LF, then two more CR LF pairs.
        ASSERT_EQ(page.text.size(), 2u) << "kind " << kind;
        EXPECT_EQ(page.text[0].characters, story.substr(0, 38));
        EXPECT_EQ(page.text[1].characters, story.substr(38));
        EXPECT_EQ(page.text[0].left_units, 0);
        EXPECT_EQ(page.text[1].left_units, 0);
        // The bottom of the picture in page units: 480 rows at 75 dpi, or the 24 offset rows plus
        // 960 at 180 dpi.
        const std::int32_t picture_bottom =
            kind == printer_laserjet ? 480 * units / 75 : (24 + 960) * units / 180;
        const std::int32_t line = kind == printer_laserjet ? units / 6 : 24 * units / 180;
        const std::int32_t baseline_below_head = kind == printer_laserjet ? 0 : units / 9;
        EXPECT_EQ(page.text[0].baseline_units, picture_bottom + 2 * line + baseline_below_head)
            << "kind " << kind;
        EXPECT_EQ(page.text[1].baseline_units, picture_bottom + 3 * line + baseline_below_head)
            << "kind " << kind;

        // The paper must be either A4 in points (595.28 x 841.89) or US letter (612 x 792).
        const bool a4 = std::abs(page.paper_width_points - 595.28) < 0.01 &&
                        std::abs(page.paper_height_points - 841.89) < 0.01;
        const bool letter = page.paper_width_points == 612 && page.paper_height_points == 792;
        EXPECT_TRUE(a4 || letter) << page.paper_width_points << " x " << page.paper_height_points;
        // The first page printed in a fresh scratch folder is numbered 0001.
        EXPECT_EQ(page.pdf_file, "print-0001.pdf");
    }
}

TEST(virtual_printer, a_composed_picture_comes_out_dot_for_dot_on_every_kind) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("printer_composed");
        // A scene as a child makes it: the first background, the tyrannosaur placed opaque over
        // it, then fills in several colours, solid and checkered.
        draw_drawing(80, 0, scale_mode_full, 1, 0, 5, "jz00.dot");
        draw_drawing(130, 150, scale_mode_full, 0, 1, 14, "kpm00.dot");
        draw_drawing(130, 150, scale_mode_full, 1, 1, 15, "kpm00.dot");
        const std::uint8_t checker[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
        struct fill_case {
            std::int16_t x, y, colour;
            bool checkered;
        };
        for (const fill_case fill : {fill_case{90, 5, 13, false}, fill_case{160, 70, 14, false},
                                     fill_case{375, 285, 12, false}, fill_case{300, 240, 10, false},
                                     fill_case{620, 330, 7, true}, fill_case{420, 60, 3, true}}) {
            if (fill.checkered)
                setfillpattern(checker, fill.colour);
            else
                setfillstyle(1, fill.colour);
            // Each fill spreads from its point up to pixels of colour 1.
            floodfill(fill.x, fill.y, 1);
        }
        const std::string story =
            "Rex the tyrannosaur stands in the sun. He is looking for his friend the little red "
            "egg.";
        set_story(story);
        // Indexed by kind for the file names below.
        const std::string names[] = {"epson", "ibm", "laserjet"};
        save_screenshot("print_composed_screen");
        print_page(kind);
        const virtual_printer_page& page = virtual_printer_last_page();
        expect_page_is_the_dithered_canvas(kind, page);
        ASSERT_EQ(page.text.size(), 3u);
        EXPECT_EQ(page.text[2].characters, story.substr(76));
        ASSERT_TRUE(fs::exists(page.pdf_file));
        // For people to look at.
        const fs::path shots = fs::path(DINOSAURS_BINARY_DIR) / "screenshots";
        fs::create_directories(shots);
        // Overwrites an earlier copy so reruns keep one file per kind.
        fs::copy_file(page.pdf_file, shots / ("print_composed_" + names[kind] + ".pdf"),
                      fs::copy_options::overwrite_existing);
    }
}

TEST(virtual_printer, text_and_graphics_from_both_channels_land_in_the_order_sent) {
    start_blank_canvas("printer_order");
    // Bytes sent with printer_service show as 'P' and those written to the stream as 'S', so the
    // expected channels trace 3 P, 2 S, 3 P, 1 S, 8 P and 2 P.
    send("\x1B\x33\x18");
    printer_stream_write("AB", 2);
    send("C\r\n");
    printer_stream_write("D", 1);
    // One 24-pin column with only the top pin, right after D.
    send(std::string("\x1B*\x27\x01\x00\x80\x00\x00", 8));
    send("E\f");
    EXPECT_EQ(virtual_printer_channels(), "PPPSSPPPSPPPPPPPPPP");
    const virtual_printer_page& page = virtual_printer_last_page();
    ASSERT_EQ(page.text.size(), 3u);
    EXPECT_EQ(page.text[0].characters, "ABC");
    EXPECT_EQ(page.text[1].characters, "D");
    EXPECT_EQ(page.text[2].characters, "E");
    // D is on the next line, one 24/180-inch step below ABC after the CR LF.
    EXPECT_EQ(page.text[1].baseline_units, page.text[0].baseline_units + 24 * units / 180);
    // E follows one character (1/10 inch) and one graphics column (1/180 inch).
    EXPECT_EQ(page.text[2].left_units, units / 10 + units / 180);
    ASSERT_EQ(page.dots_per_inch, 180);
    // D is one character wide, 18 dots at 180 dpi, so the column lands at x = 18 on the second
    // line's top row, y = 24; the dots around it stay blank.
    EXPECT_EQ(virtual_printer_dot(page, 18, 24), 1);
    EXPECT_EQ(virtual_printer_dot(page, 18, 25), 0);
    EXPECT_EQ(virtual_printer_dot(page, 19, 24), 0);
    EXPECT_EQ(virtual_printer_dot(page, 17, 24), 0);
}

TEST(virtual_printer, pcl_rows_start_at_the_cursor_and_step_down_one_dot_each) {
    start_blank_canvas("printer_pcl");
    // Three characters move the cursor 3/10 inch: at 75 dpi the raster starts 22.5 dots in.
    send("abc\x1B*t75R\x1B*r1A\x1B*b2W\x81\x01\x1B*b1W\xC0\x1B*rB\f");
    const virtual_printer_page& page = virtual_printer_last_page();
    ASSERT_EQ(page.dots_per_inch, 75);
    // 3 * 75 / 10 is 22 in integer arithmetic.
    const std::int32_t left = 3 * 75 / 10;  // the cell that holds 3/10 inch
    // Row 0's first byte sets its first and last bits (left and left + 7); its second byte sets
    // only its last bit (left + 15).
    EXPECT_EQ(virtual_printer_dot(page, left, 0), 1);
    EXPECT_EQ(virtual_printer_dot(page, left + 7, 0), 1);
    EXPECT_EQ(virtual_printer_dot(page, left + 15, 0), 1);
    EXPECT_EQ(virtual_printer_dot(page, left + 1, 0), 0);
    // Row 1 is one dot below row 0 at the same left edge; 0xC0 sets its first two dots.
    EXPECT_EQ(virtual_printer_dot(page, left, 1), 1);
    EXPECT_EQ(virtual_printer_dot(page, left + 1, 1), 1);
    EXPECT_EQ(virtual_printer_dot(page, left + 2, 1), 0);
    EXPECT_EQ(virtual_printer_dot(page, left, 2), 0);
}

// ----- printer.prn
// --------------------------------------------------------------------------------

TEST(virtual_printer, printer_prn_holds_every_byte_of_both_channels_appended_at_the_form_feed) {
    start_blank_canvas("printer_raw");
    draw_lopsided_canvas();
    set_story("Hello");
    // printer.prn is appended to, never replaced, so this earlier content stays at its start.
    write_file("printer.prn", "earlier");
    send("\r\n");
    // Held in memory until the form feed: no file write per byte.
    EXPECT_EQ(file_contents("printer.prn"), "earlier");
    // The CR LF sent above is part of first, since received_text holds every byte since the reset.
    print_page(printer_ibm);
    const std::string first = received_text();
    EXPECT_EQ(file_contents("printer.prn"), "earlier" + first);
    print_page(printer_laserjet);
    EXPECT_EQ(file_contents("printer.prn"), "earlier" + received_text());
    // The second page adds the LaserJet raster, the blank line pair, the story's two CR LF,
    // "Hello" and the form feed.
    EXPECT_EQ(received_text().size(), first.size() + laserjet_raster_bytes + 2 + 2 + 5 + 1);
}

TEST(virtual_printer, bytes_without_a_form_feed_reach_printer_prn_at_the_reset_in_their_own_folder) {
    // The folder the bytes were sent from is kept, to look for printer.prn there after the reset.
    const std::string folder = enter_scratch_folder("printer_raw_reset");
    start_graphics();
    send("half a page");
    EXPECT_FALSE(fs::exists("printer.prn"));
    enter_scratch_folder("printer_raw_elsewhere");
    // The reset writes the held bytes to printer.prn in the folder they were sent from, not the
    // current one.
    headless_reset();
    EXPECT_EQ(file_contents(fs::path(folder) / "printer.prn"), "half a page");
    EXPECT_FALSE(fs::exists("printer.prn"));
}

// ----- PDF files --------------------------------------------------------------------------------

TEST(virtual_printer, each_form_feed_writes_the_next_numbered_pdf) {
    start_blank_canvas("printer_pdf_numbers");
    send("one\f");
    EXPECT_EQ(virtual_printer_last_page().pdf_file, "print-0001.pdf");
    send("two\f");
    EXPECT_EQ(virtual_printer_last_page().pdf_file, "print-0002.pdf");
    EXPECT_EQ(virtual_printer_pages_finished(), 2u);
    for (const char* name : {"print-0001.pdf", "print-0002.pdf"})
        EXPECT_EQ(file_contents(name).substr(0, 5), "%PDF-") << name;

    // The next number is one above the highest print-NNNN.pdf present: print-0041.pdf makes it
    // 0042, while print-9999x.pdf and print-0100.txt do not count.
    write_file("print-0041.pdf", "");
    write_file("print-7.pdf", "");
    write_file("print-9999x.pdf", "");
    write_file("print-.pdf", "");
    write_file("print-0100.txt", "");
    send("three\f");
    EXPECT_EQ(virtual_printer_last_page().pdf_file, "print-0042.pdf");
    EXPECT_TRUE(fs::exists("print-0042.pdf"));
}

// ----- Status
// -------------------------------------------------------------------------------------

TEST(virtual_printer, reports_ready_and_counts_status_reads) {
    start_blank_canvas("printer_status");
    // Function 2 reads the status, 0x90 when ready; a write (function 0) returns the status too.
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);
    EXPECT_EQ(printer_service(0, 'x', 0), 0x90);
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);
    // Only the two function-2 calls count as status reads; the write does not.
    EXPECT_EQ(virtual_printer_status_reads(), 2u);
    EXPECT_EQ(received_text(), "x");
}

TEST(virtual_printer, forced_error_sets_bit_3) {
    start_blank_canvas("printer_forced_error");
    virtual_printer_force_error(true);
    // Forcing an error adds bit 3 (0x08) to the ready status, for status reads and writes alike.
    EXPECT_EQ(printer_service(2, 0, 0), 0x98);
    EXPECT_EQ(printer_service(0, 'x', 0), 0x98);
    virtual_printer_force_error(false);
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);
}

TEST(virtual_printer, a_printer_prn_that_cannot_be_appended_to_reports_the_io_error) {
    start_blank_canvas("printer_real_error");
    // A folder named printer.prn cannot be appended to, and the status read reports it.
    fs::create_directory("printer.prn");
    EXPECT_EQ(printer_service(2, 0, 0), 0x98);
    fs::remove("printer.prn");
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);

    // Lost at the form feed: the error shows from then on, until a status read finds it mended.
    send("lost");
    fs::remove("printer.prn");
    fs::create_directory("printer.prn");
    // The form feed tries to append the held "lost", fails, and returns the error.
    EXPECT_EQ(printer_service(0, '\f', 0), 0x98);
    fs::remove("printer.prn");
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);
    // Once a status read finds the file writable again, the lost bytes are not written after all.
    EXPECT_EQ(file_contents("printer.prn"), "");
}

// ----- A real printer behind it -----------------------------------------------------------------

struct fake_spooler {
    // Paths of the two fake spooler programs in the current folder.
    fs::path lpstat, lp;
};

fake_spooler install_fake_spooler(const std::string& lpstat_answer, const std::string& lp_body) {
    const fs::path folder = fs::current_path();
    fake_spooler spooler{folder / "fake-lpstat", folder / "fake-lp"};
    // The fake lpstat fails with 9 unless called as "-r -d" and with 8 unless LC_ALL is C, then
    // prints the answer; its "\\n" reach printf as \n and become new lines.
    write_script(spooler.lpstat,
                 "[ \"$1 $2\" = '-r -d' ] || exit 9\n[ \"$LC_ALL\" = C ] || exit 8\nprintf '" +
                     lpstat_answer + "'\n");
    write_script(spooler.lp, lp_body);
    virtual_printer_use_spooler(spooler.lpstat.c_str(), spooler.lp.c_str());
    return spooler;
}

// A shell body that writes each argument lp gets on its own line to lp-arguments.txt.
const char* const record_lp_arguments = "printf '%s\\n' \"$@\" > lp-arguments.txt\n";

TEST(virtual_printer, a_reset_machine_has_no_real_printer) {
    start_blank_canvas("printer_no_spooler");
    send("page\f");
    EXPECT_EQ(virtual_printer_last_page().pdf_file, "print-0001.pdf");
    EXPECT_TRUE(fs::exists("print-0001.pdf"));
}

TEST(virtual_printer, the_default_printer_gets_each_page_through_lp) {
    start_blank_canvas("printer_spooler");
    install_fake_spooler("scheduler is running\\nsystem default destination: Kitchen_Printer\\n",
                         record_lp_arguments);
    send("page\f");
    // lp gets -d, the name after "system default destination: ", and the PDF's path as separate
    // arguments.
    EXPECT_EQ(file_contents("lp-arguments.txt"), "-d\nKitchen_Printer\nprint-0001.pdf\n");
    EXPECT_TRUE(fs::exists("print-0001.pdf"));
}

TEST(virtual_printer, a_printer_name_is_never_read_by_a_shell) {
    start_blank_canvas("printer_spooler_name");
    install_fake_spooler(
        "scheduler is running\\nsystem default destination: a;touch${IFS}shell-ran|$(touch${IFS}shell-ran)\\n",
        record_lp_arguments);
    send("page\f");
    // Every shell-special character of the name reaches lp unchanged as one argument, and no file
    // shell-ran appears.
    EXPECT_EQ(file_contents("lp-arguments.txt"),
              "-d\na;touch${IFS}shell-ran|$(touch${IFS}shell-ran)\nprint-0001.pdf\n");
    EXPECT_FALSE(fs::exists("shell-ran"));
}

TEST(virtual_printer, without_a_default_printer_the_pdf_is_the_output) {
    start_blank_canvas("printer_spooler_none");
    install_fake_spooler("scheduler is running\\nno system default destination\\n",
                         record_lp_arguments);
    send("page\f");
    // Without a default printer lp is not run and only the PDF remains.
    EXPECT_FALSE(fs::exists("lp-arguments.txt"));
    EXPECT_TRUE(fs::exists("print-0001.pdf"));

    // Spooler programs that do not exist also leave the page as a PDF.
    virtual_printer_use_spooler("/nonexistent/lpstat", "/nonexistent/lp");
    send("page\f");
    EXPECT_TRUE(fs::exists("print-0002.pdf"));
}

TEST(virtual_printer, an_lp_failure_is_reported_on_the_terminal_and_the_pdf_stays) {
    start_blank_canvas("printer_spooler_failure");
    install_fake_spooler("scheduler is running\\nsystem default destination: jammed\\n", "exit 1\n");
    const std::string message = terminal_after_one_page();
    // The message names the printer and the PDF, and the page still counts as printed: the status
    // stays ready.
    EXPECT_NE(message.find("jammed"), std::string::npos) << message;
    EXPECT_NE(message.find("print-0001.pdf"), std::string::npos) << message;
    EXPECT_TRUE(fs::exists("print-0001.pdf"));
    EXPECT_EQ(printer_service(2, 0, 0), 0x90);
}

TEST(virtual_printer, a_stopped_scheduler_is_reported_and_the_pdf_stays) {
    start_blank_canvas("printer_spooler_stopped");
    install_fake_spooler("scheduler is not running\\n", record_lp_arguments);
    const std::string message = terminal_after_one_page();
    // When lpstat reports a stopped scheduler, lp is not run and the message says so.
    EXPECT_NE(message.find("not running"), std::string::npos) << message;
    EXPECT_NE(message.find("print-0001.pdf"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists("lp-arguments.txt"));
    EXPECT_TRUE(fs::exists("print-0001.pdf"));
}

TEST(virtual_printer, pages_go_to_the_folder_the_start_up_names) {
    start_blank_canvas("printer_page_folder");
    fs::create_directory("tray");
    // The variable is set only around the one page; the PDF goes to tray while printer.prn stays
    // in the current folder.
    setenv("DINOSAURS_PAGE_FOLDER", "tray", 1);
    send("page\f");
    unsetenv("DINOSAURS_PAGE_FOLDER");
    EXPECT_EQ(virtual_printer_last_page().pdf_file, "tray/print-0001.pdf");
    EXPECT_TRUE(fs::exists("tray/print-0001.pdf"));
    EXPECT_FALSE(fs::exists("print-0001.pdf"));
    EXPECT_TRUE(fs::exists("printer.prn"));
}

TEST(virtual_printer, a_missing_lp_is_reported_too) {
    start_blank_canvas("printer_spooler_no_lp");
    install_fake_spooler("scheduler is running\\nsystem default destination: office\\n", "");
    // The fake lpstat still names a default printer, but lp is a path that does not exist.
    virtual_printer_use_spooler((fs::current_path() / "fake-lpstat").c_str(), "/nonexistent/lp");
    const std::string message = terminal_after_one_page();
    EXPECT_NE(message.find("print-0001.pdf"), std::string::npos) << message;
    EXPECT_TRUE(fs::exists("print-0001.pdf"));
}

}  // namespace
