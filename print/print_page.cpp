// The page: the canvas as dithered raster graphics in one of three printer languages, then the
// story as plain text and a form feed.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "print/print.h"
#include "story/story.h"

const std::uint16_t dither_thresholds[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
const std::uint8_t dot_bits[8] = {128, 64, 32, 16, 8, 4, 2, 1};
std::uint8_t printer_header[printer_header_capacity] = {};

namespace {

constexpr std::uint8_t send_byte_command = 0;
constexpr std::uint16_t first_parallel_port = 0;
constexpr std::uint8_t escape_key = 27;
constexpr std::uint8_t form_feed = 0x0C;

constexpr std::int16_t blank_colour = white;

// Each canvas column goes out twice and each pixel covers two pins: 560 x 480 pixels become
// 1120 x 960 dots, 40 bands of 24 pins (12 pixel rows).
constexpr std::int16_t band_columns = 2 * canvas_width;
constexpr std::int16_t band_count = 40;
constexpr std::int16_t band_pixel_rows = 12;
constexpr int pixel_rows_per_byte = 4;
constexpr int bytes_per_column = band_pixel_rows / pixel_rows_per_byte;
constexpr std::int16_t laserjet_row_pixels = canvas_width;
constexpr int laserjet_row_bytes = laserjet_row_pixels / 8;

// Start sequences, sent once: 24-pin line spacing 24/180 inch (one band) and a fresh line; the
// LaserJet at 75 dots per inch, raster graphics from the current position.
const char* const start_sequences[3] = {
    "\x1B\x33\x18\r\n",
    "\x1B\x33\x18\r\n",
    "\x1B*t75R\x1B*r1A",
};
const std::uint8_t end_of_raster[] = {0x1B, '*', 'r', 'B'};
const std::uint8_t end_of_band[] = {'\r', '\n'};

constexpr int story_line_length = 38;

std::uint8_t low_byte(std::uint16_t value) { return static_cast<std::uint8_t>(value % 256); }
std::uint8_t high_byte(std::uint16_t value) { return static_cast<std::uint8_t>(value / 256); }
std::uint8_t decimal_digit(std::uint16_t value, std::uint16_t place) {
    return static_cast<std::uint8_t>('0' + value / place % 10);
}

// The header's length goes in byte 0, the header after it.
void set_header(std::initializer_list<std::uint8_t> header) {
    printer_header[0] = static_cast<std::uint8_t>(header.size());
    std::copy(header.begin(), header.end(), printer_header + 1);
}

void send(std::uint8_t byte) { printer_service(send_byte_command, byte, first_parallel_port); }

void send_bytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) send(bytes[i]);
}

void write_stream(const char* text) { printer_stream_write(text, std::strlen(text)); }

bool pixel_prints(std::int16_t x, std::int16_t y) {
    const std::int16_t colour = getpixel(x, y);
    return colour != blank_colour && colour < dither_thresholds[(x % 4) * 4 + y % 4];
}

// One key per band or row: Esc stops the raster, anything else is dropped.
bool escape_pressed() {
    if (!keyboard_key_waiting()) return false;
    std::uint8_t key = 0;
    std::int16_t is_ordinary = 0;
    read_key(key, is_ordinary);
    return is_ordinary == 1 && key == escape_key;
}

void send_band(std::int16_t band) {
    const std::int16_t top = static_cast<std::int16_t>(band * band_pixel_rows);
    for (std::int16_t x = canvas_left; x <= canvas_right; ++x) {
        std::uint8_t column[bytes_per_column];
        for (int group = 0; group < bytes_per_column; ++group) {
            std::uint8_t byte = 0;
            for (int k = 0; k < pixel_rows_per_byte; ++k) {
                const auto y = static_cast<std::int16_t>(top + pixel_rows_per_byte * group + k);
                if (pixel_prints(x, y)) byte += dot_bits[2 * k] + dot_bits[2 * k + 1];
            }
            send(byte);
            column[group] = byte;
        }
        send_bytes(column, bytes_per_column);
    }
    send_bytes(end_of_band, sizeof end_of_band);
}

void send_laserjet_row(std::int16_t y) {
    for (int j = 0; j < laserjet_row_bytes; ++j) {
        std::uint8_t byte = 0;
        const auto left = static_cast<std::int16_t>(canvas_left + 8 * j);
        for (int k = 0; k < 8; ++k)
            if (pixel_prints(static_cast<std::int16_t>(left + k), y)) byte += dot_bits[k];
        send(byte);
    }
}

void print_24_pin_raster(std::int16_t kind) {
    printer_begin(kind, band_columns);
    for (std::int16_t band = 0; band < band_count; ++band) {
        if (escape_pressed()) return;
        printer_send_header();
        send_band(band);
    }
}

void print_laserjet_raster() {
    printer_begin(printer_laserjet, laserjet_row_pixels);
    for (std::int16_t y = canvas_top; y <= canvas_bottom; ++y) {
        if (escape_pressed()) break;
        printer_send_header();
        send_laserjet_row(y);
    }
    printer_end_raster();
}

// The story on the printer stream, which reaches the printer between the raster and the form
// feed. story_text may lack a terminator: never more than 303 characters are read.
void print_story() {
    write_stream("\r\n");
    for (int i = 0; i < story_max_length && story_text[i] != '\0'; ++i) {
        if (i % story_line_length == 0) write_stream("\r\n");
        printer_stream_write(&story_text[i], 1);
    }
    send(form_feed);
}

}  // namespace

void printer_begin(std::int16_t kind, std::int16_t width) {
    if (kind < printer_epson || kind > printer_laserjet) return;
    std::strcpy(reinterpret_cast<char*>(printer_header), start_sequences[kind]);
    for (const std::uint8_t* byte = printer_header; *byte != 0; ++byte) send(*byte);

    const auto columns = static_cast<std::uint16_t>(width);
    if (kind == printer_epson) {
        set_header({0x1B, '*', 39, low_byte(columns), high_byte(columns)});
    } else if (kind == printer_ibm) {
        // The count covers the mode byte as well as the three data bytes per column.
        const auto count = static_cast<std::uint16_t>(3 * columns + 1);
        set_header({0x1B, '[', 'g', low_byte(count), high_byte(count), 11});
    } else {
        const auto rounded_up = static_cast<std::uint16_t>(columns + 7);
        const auto row_bytes = static_cast<std::uint16_t>(rounded_up / 8);
        set_header({0x1B, '*', 'b', decimal_digit(row_bytes, 1000), decimal_digit(row_bytes, 100),
                    decimal_digit(row_bytes, 10), decimal_digit(row_bytes, 1), 'W'});
    }
}

void printer_send_header() { send_bytes(printer_header + 1, printer_header[0]); }

void printer_end_raster() { send_bytes(end_of_raster, sizeof end_of_raster); }

void print_page(std::int16_t kind) {
    if (kind < printer_epson || kind > printer_laserjet) return;
    if (kind == printer_laserjet)
        print_laserjet_raster();
    else
        print_24_pin_raster(kind);
    print_story();
}
