// Printing: the printer menu, the status check and the dithered page with the story under it.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Printer kinds and the menu's answers

constexpr std::int16_t printer_epson = 0;     // Epson ESC/P 24-pin graphics
constexpr std::int16_t printer_ibm = 1;       // IBM 24-pin graphics
constexpr std::int16_t printer_laserjet = 2;  // HP PCL raster graphics at 75 dots per inch
constexpr std::int16_t printer_menu_exit = 8;

// ---------------------------------------------------------------------------------------------
// PRINT

// PRINT: asks which printer, checks the port's I/O error bit (twice, with one chance to retry),
// and sends the canvas and the story. Expects the cursor shown (level 0) and leaves it so;
// nothing of the picture, the story or the fill changes.
void print_picture();
// The printer menu in window slot 4: waits until one of its four buttons is clicked and returns
// printer_epson, printer_ibm, printer_laserjet or printer_menu_exit. Returns with the window
// closed and the mouse cursor hidden one level more than on entry.
std::int16_t choose_printer();
// The printer error window in slot 8: three centred lines, then keys are read until Esc or
// Enter. Returns 1 for Esc (give up), 0 for Enter (try again). Uses no mouse input.
std::int16_t ask_printer_retry();

// ---------------------------------------------------------------------------------------------
// The page

// The 4 x 4 Bayer matrix, read at (x mod 4) * 4 + (y mod 4) of a pixel's screen position. A
// pixel of colour c prints when c is below its threshold and is not 15, so colour c prints at
// 15 - c of the 16 positions of every 4 x 4 cell.
extern const std::uint16_t dither_thresholds[16];
// The raster bit of position k: 128 for k = 0 down to 1 for k = 7 (top pin, leftmost pixel).
extern const std::uint8_t dot_bits[8];
// Byte 0: the length N of the header sent before every band or row; bytes 1..N: the header.
// printer_begin uses it first as the NUL-terminated start sequence of the kind (at most 11
// bytes and the NUL).
constexpr int printer_header_capacity = 12;
extern std::uint8_t printer_header[printer_header_capacity];

// Sends the canvas (screen x 80..639, y 0..479, read with getpixel), dithered, for printer_epson,
// printer_ibm or printer_laserjet, then the story in lines of 38 characters on the printer
// stream and a form feed. Esc, looked at before each band or row, stops the raster early; the
// story and the form feed still follow, and other keys pressed meanwhile are read and dropped.
// The caller hides the mouse cursor and leaves the viewport on the whole screen. Allocates
// nothing; the printer's status is not looked at.
void print_page(std::int16_t kind);
// Sends the kind's start sequence and builds printer_header for it: for the 24-pin kinds
// `width` is the number of graphics columns per band, for the LaserJet the row width in pixels
// (rounded up to whole bytes, sent as four decimal digits). Any other kind does nothing.
void printer_begin(std::int16_t kind, std::int16_t width);
// Sends bytes 1..N of printer_header, one printer_service call each.
void printer_send_header();
// Sends the LaserJet's end of raster graphics, ESC "*rB".
void printer_end_raster();
