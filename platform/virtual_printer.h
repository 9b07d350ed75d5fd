// The virtual printer behind the printer port (printer_service) and the printer stream
// (printer_stream_write), as tests and tools see it. Not for the program: it sees only
// platform.h.
//
// Both channels lead to it, in the order the program sends. It appends every byte to
// printer.prn in the current directory, understands the three printer languages as far as the
// program speaks them (Epson ESC/P 24-pin graphics, IBM 24-pin graphics, HP PCL raster), lays out
// the page at the printer's resolution with plain characters as text, and at each form feed
// hands the page, on A4 or Letter as the locale's paper size says, to the page output linked
// with it. On the desktop (virtual_printer_pdf.cpp) that writes the page as print-NNNN.pdf in
// the current directory, or in the folder DINOSAURS_PAGE_FOLDER names (numbered after the
// highest one there) and, where CUPS names a default printer (lpstat -r -d), sends the PDF to
// it with lp; otherwise the PDF is the output. A CUPS scheduler that is not running, or an lp
// that fails, is reported on the terminal, and the page stays in its PDF. In the browser
// (virtual_printer_browser.cpp) the page goes to the browser's print dialog.
//
// A headless reset (printer_reset_device) puts the device back to power-on with its records
// empty and no real printer behind it; the program's own host leaves the spooler on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Head positions are kept in these units: every pitch the languages use (1/180, 1/75 and
// 1/60 inch dots, 1/10 inch characters, n/180 and 1/6 inch lines) is a whole number of them.
constexpr std::int32_t virtual_printer_units_per_inch = 3600;

// Where the head starts on every page, from the paper's top-left corner.
constexpr std::int32_t virtual_printer_left_margin_units = 900;  // 1/4 inch
constexpr std::int32_t virtual_printer_top_margin_units = 1800;  // 1/2 inch

// Characters stand 1/10 inch apart on every printer.
constexpr std::int32_t virtual_printer_character_pitch_units = virtual_printer_units_per_inch / 10;

struct virtual_printer_text {
    std::int32_t left_units;      // from the left margin
    std::int32_t baseline_units;  // from the top margin
    std::int32_t line_units;      // the line spacing in force: the PDF sizes the letters to it
    std::string characters;       // one run of characters on one line, as received
};

struct virtual_printer_page {
    // The dot grid: its resolution (that of the first graphics on the page; 0 when the page
    // holds none), its size in dots and its dots, 1 where one is printed, row by row. Dot (0, 0)
    // lies at the head's home position, the top-left corner of the margins; dots that would
    // fall off the paper are lost.
    std::int32_t dots_per_inch = 0;
    std::int32_t width_dots = 0;
    std::int32_t height_dots = 0;
    std::vector<std::uint8_t> dots;
    // The text, in the order printed.
    std::vector<virtual_printer_text> text;
    double paper_width_points = 0;
    double paper_height_points = 0;
    // The PDF written for the page; empty when it could not be written, and in the browser.
    std::string pdf_file;
};

// ----- What becomes of a finished page: the page outputs share these.

constexpr double virtual_printer_points_per_inch = 72;

inline double virtual_printer_points(std::int32_t units) {
    return static_cast<double>(units) * virtual_printer_points_per_inch /
           virtual_printer_units_per_inch;
}

// Letters are 12 points wide, so that they fill their 1/10 inch, and at most 12 points high,
// lower where lines are closer than 1/6 inch so that descenders stay clear of the next line.
constexpr double virtual_printer_letter_width_points = 12;
inline double virtual_printer_letter_height_points(std::int32_t line_units) {
    return std::clamp(0.85 * virtual_printer_points(line_units), 4.0, 12.0);
}

// Puts out a page finished by a form feed, its paper size set: a PDF, named in page.pdf_file,
// and the spooler on the desktop; the browser's print dialog in the browser. False when the
// page could not be put out (the printer then reports an I/O error until the next status read).
bool virtual_printer_deliver_page(virtual_printer_page& page);

// 1 when the page has a dot at (x, y) of its grid; 0 elsewhere, also off the grid.
std::uint8_t virtual_printer_dot(const virtual_printer_page& page, std::int32_t x, std::int32_t y);

// Every byte received since the reset, in arrival order, and for each its channel: 'P' for the
// printer port, 'S' for the printer stream. Kept only once the machine has been reset (as the
// headless host does), so that the program's own host does not pile them up.
const std::vector<std::uint8_t>& virtual_printer_received();
const std::string& virtual_printer_channels();
// Status reads (printer_service command 2) since the reset.
std::size_t virtual_printer_status_reads();
// Pages finished by a form feed since the reset, and the last of them.
std::size_t virtual_printer_pages_finished();
const virtual_printer_page& virtual_printer_last_page();

// Makes the printer report the I/O error bit (status 0x98) whatever its files do; false goes
// back to reporting the truth.
void virtual_printer_force_error(bool error);
// Runs `action` once, right after the byte that brings the count of received bytes to `count`
// (a test can put an Esc into the key buffer in the middle of a page). One action at a time;
// the reset drops it.
void virtual_printer_after_bytes(std::size_t count, std::function<void()> action);
// The programs asked for the default printer and given each page. nullptr for either: no real
// printer (the reset's choice). Both are looked up on PATH unless they hold a '/'. The browser
// has no spooler: there it changes nothing.
void virtual_printer_use_spooler(const char* lpstat_program, const char* lp_program);
