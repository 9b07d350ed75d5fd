// The page's bytes: start sequences and headers, the dithered raster, Esc, and the story.

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "platform/platform.h"
#include "tests/print_fixture.h"

namespace {

// print_fixture's raster_bytes and the header_bytes and band_bytes below index their tables by
// kind, so these loops hold only while the three constants are 0, 1 and 2 in this order.
constexpr std::int16_t all_kinds[] = {printer_epson, printer_ibm, printer_laserjet};

// Shows each byte as two upper-case hex digits and a space, so a failed comparison of printer
// bytes lists control codes readably; digits holds the two digits, the space and the terminator.
std::string hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    // Taking each byte as unsigned char keeps bytes of 0x80 and above from being formatted as
    // negative numbers.
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text;
}

// The LaserJet start "\x1B*t75R\x1B*r1A" is 6 + 5 = 11 bytes; the 24-pin start "\x1B\x33\x18\r\n"
// is 5.
std::size_t start_bytes(std::int16_t kind) { return kind == printer_laserjet ? 11 : 5; }
// The length of printer_header's bytes for each kind, the same lengths the printer_begin test
// expects for the full-page width.
std::size_t header_bytes(std::int16_t kind) {
    const std::size_t sizes[] = {5, 6, 8};
    return sizes[kind];
}
std::size_t band_bytes(std::int16_t kind) {
    const std::size_t sizes[] = {epson_band_bytes, ibm_band_bytes, laserjet_row_bytes};
    return sizes[kind];
}

// Whether the received raster prints canvas pixel (x, y): for the 24-pin kinds both pins of the
// pixel in its column byte, for the LaserJet its bit in the row.
bool pixel_printed(const std::vector<std::uint8_t>& bytes, std::int16_t kind, int x, int y) {
    // LaserJet layout: 11 start bytes, 78 bytes per row, the 8-byte row header, then 8 pixels per
    // byte with the leftmost in bit 7. For (90, 2): offset 11 + 156 + 8 + 1 = 176, mask 0x80 >> 2
    // = 0x20.
    if (kind == printer_laserjet) {
        const std::size_t offset = 11 + y * laserjet_row_bytes + 8 + (x - 80) / 8;
        return (bytes.at(offset) & (0x80 >> ((x - 80) % 8))) != 0;
    }
    // 24-pin layout: 5 start bytes, band y / 12, its header, 6 bytes per pixel column (3 bytes
    // sent twice), and byte (y % 12) / 4 of the first copy. For y = 17: band 1, byte 1.
    const std::size_t offset =
        5 + (y / 12) * band_bytes(kind) + header_bytes(kind) + (x - 80) * 6 + (y % 12) / 4;
    // Each byte holds four pixels as two-bit pairs, top pixel highest; y % 4 = 1 gives mask 0x30.
    // A pixel counts as printed only when both of its pins are set.
    const int pins = 0xC0 >> (2 * (y % 4));
    return (bytes.at(offset) & pins) == pins;
}

// The raster as it should be for the screen as it is: built from the dots outward.
std::string expected_raster(std::int16_t kind) {
    std::string bytes;
    if (kind == printer_laserjet) {
        // Same start sequence the printer_begin test expects for the LaserJet, followed by 480
        // rows of the 70-byte header and data.
        bytes = "\x1B*t75R\x1B*r1A";
        for (int y = 0; y < 480; ++y) {
            bytes += "\x1B*b0070W";
            for (int j = 0; j < 70; ++j) {
                int byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte = byte * 2 + (expected_dot(80 + 8 * j + k, y) ? 1 : 0);
                bytes += static_cast<char>(byte);
            }
        }
        // 11 + 480 * 78 + 4 = 37455 bytes, which is laserjet_raster_bytes.
        return bytes + "\x1B*rB";
    }
    bytes = "\x1B\x33\x18\r\n";
    const std::string header = kind == printer_epson ? std::string("\x1B*\x27\x60\x04", 5)
                                                     : std::string("\x1B[g\x21\x0D\x0B", 6);
    // 40 bands of 12 rows cover the 480 rows: 5 + 40 * 3367 = 134685 bytes for Epson, 5 + 40 *
    // 3368 = 134725 for IBM.
    for (int band = 0; band < 40; ++band) {
        bytes += header;
        for (int x = 80; x < 640; ++x) {
            std::string column;
            for (int group = 0; group < 3; ++group) {
                int byte = 0;
                for (int k = 0; k < 4; ++k)
                    byte = byte * 4 + (expected_dot(x, band * 12 + group * 4 + k) ? 3 : 0);
                column += static_cast<char>(byte);
            }
            // Sending each column twice makes each pixel two dots wide: 560 pixels become the 1120
            // columns the header announces, 6 * 560 = 3360 data bytes.
            bytes += column + column;
        }
        bytes += "\r\n";
    }
    return bytes;
}

// ----- printer_begin and the fixed sequences ------------------------------------------------

struct begin_case {
    std::int16_t kind;
    // The dot count passed to printer_begin; it ends up in the header's count field.
    std::int16_t width;
    // What printer_begin itself must send, before any header.
    std::string sent;
    std::string header;  // bytes 1..N of printer_header
};

TEST(printer_begin, sends_the_start_sequence_and_builds_the_header) {
    // Epson puts the width little-endian after "\x1B*\x27" (1120 = 0x0460, 300 = 0x012C); IBM puts
    // 3 * width + 1 little-endian before 0x0B (3361 = 0x0D21, 901 = 0x0385); LaserJet writes the
    // bytes per row, width / 8 rounded up, as four digits (561 and 568 give 71, 9 gives 2, 32767
    // gives 4096).
    const begin_case cases[] = {
        {printer_epson, 1120, "\x1B\x33\x18\r\n", std::string("\x1B*\x27\x60\x04", 5)},
        {printer_epson, 300, "\x1B\x33\x18\r\n", std::string("\x1B*\x27\x2C\x01", 5)},
        {printer_epson, 7, "\x1B\x33\x18\r\n", std::string("\x1B*\x27\x07\x00", 5)},
        {printer_ibm, 1120, "\x1B\x33\x18\r\n", std::string("\x1B[g\x21\x0D\x0B", 6)},
        {printer_ibm, 300, "\x1B\x33\x18\r\n", std::string("\x1B[g\x85\x03\x0B", 6)},
        {printer_laserjet, 560, "\x1B*t75R\x1B*r1A", "\x1B*b0070W"},
        {printer_laserjet, 561, "\x1B*t75R\x1B*r1A", "\x1B*b0071W"},
        {printer_laserjet, 568, "\x1B*t75R\x1B*r1A", "\x1B*b0071W"},
        {printer_laserjet, 1, "\x1B*t75R\x1B*r1A", "\x1B*b0001W"},
        {printer_laserjet, 9, "\x1B*t75R\x1B*r1A", "\x1B*b0002W"},
        {printer_laserjet, 32767, "\x1B*t75R\x1B*r1A", "\x1B*b4096W"},
    };
    for (const begin_case& test : cases) {
        // Each case needs a fresh machine, since the expectations below compare all bytes received
        // with this case's output alone.
        start_blank_canvas("print_begin");
        printer_begin(test.kind, test.width);
        EXPECT_EQ(hex(received_text()), hex(test.sent))
            << "kind " << test.kind << " width " << test.width;
        // printer_header[0] is the length; the header bytes follow from index 1.
        EXPECT_EQ(printer_header[0], test.header.size())
            << "kind " << test.kind << " width " << test.width;
        EXPECT_EQ(
            hex(std::string(reinterpret_cast<const char*>(printer_header) + 1, printer_header[0])),
            hex(test.header))
            << "kind " << test.kind << " width " << test.width;

        // printer_send_header sends the built header after the start sequence, and every one of
        // these bytes must arrive through the 'P' channel, the printer_service path.
        printer_send_header();
        EXPECT_EQ(hex(received_text()), hex(test.sent + test.header)) << "kind " << test.kind;
        EXPECT_EQ(virtual_printer_channels(),
                  std::string(test.sent.size() + test.header.size(), 'P'));
    }
}

TEST(printer_begin, an_unknown_kind_sends_nothing_and_keeps_the_header) {
    start_blank_canvas("print_begin_unknown");
    printer_begin(printer_laserjet, 560);
    // The whole buffer up to printer_header_capacity is captured, so bytes beyond the current
    // length must stay as well.
    const std::vector<std::uint8_t> header(printer_header,
                                           printer_header + printer_header_capacity);
    const std::size_t sent = virtual_printer_received().size();
    // 3 is one past the last kind and -1 below the first; neither may send or touch the header.
    printer_begin(3, 560);
    printer_begin(-1, 560);
    EXPECT_EQ(virtual_printer_received().size(), sent);
    EXPECT_EQ(std::vector<std::uint8_t>(printer_header, printer_header + printer_header_capacity),
              header);
}

TEST(printer_begin, end_of_raster_is_esc_star_rb) {
    start_blank_canvas("print_end_raster");
    // printer_end_raster sends the same four bytes that end the LaserJet's raster in
    // expected_raster.
    printer_end_raster();
    EXPECT_EQ(received_text(), "\x1B*rB");
}

// ----- Whole pages ---------------------------------------------------------------------------

TEST(print_page, blank_canvas_gives_a_whole_page_of_zero_data_then_the_story_and_the_form_feed) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_blank");
        set_story("");
        print_page(kind);
        const std::vector<std::uint8_t>& bytes = virtual_printer_received();
        const std::size_t raster = raster_bytes(kind);
        // An empty story leaves only "\r\n\f" after the raster, hence the 3.
        ASSERT_EQ(bytes.size(), raster + 3) << "kind " << kind;
        const std::string text = received_text();
        // Start sequence, then every band or row: header, zeros, and CR LF on the 24-pin kinds.
        const std::string header(reinterpret_cast<const char*>(printer_header) + 1,
                                 printer_header[0]);
        const std::size_t bands = kind == printer_laserjet ? 480 : 40;
        const std::size_t data = kind == printer_laserjet ? 70 : 3360;
        for (std::size_t band = 0; band < bands; ++band) {
            const std::size_t at = start_bytes(kind) + band * band_bytes(kind);
            ASSERT_EQ(text.substr(at, header.size()), header)
                << "kind " << kind << " band " << band;
            for (std::size_t i = 0; i < data; ++i)
                ASSERT_EQ(bytes[at + header.size() + i], 0)
                    << "kind " << kind << " band " << band << " data byte " << i;
            if (kind != printer_laserjet) {
                ASSERT_EQ(text.substr(at + header.size() + data, 2), "\r\n")
                    << "kind " << kind << " band " << band;
            }
        }
        if (kind == printer_laserjet) {
            // The LaserJet's raster ends with its four-byte end of raster, just before the story
            // trailer.
            EXPECT_EQ(text.substr(raster - 4, 4), "\x1B*rB");
        }
        EXPECT_EQ(text.substr(raster), "\r\n\f") << "kind " << kind;
        // The raster and the form feed come through printer_service ('P'); the CR LF between them
        // comes through the stream ('S').
        EXPECT_EQ(virtual_printer_channels(), std::string(raster, 'P') + "SSP") << "kind " << kind;
        EXPECT_EQ(virtual_printer_pages_finished(), 1u);
    }
}

TEST(print_page, lopsided_canvas_gives_exactly_the_dithered_bytes) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_lopsided");
        draw_lopsided_canvas();
        set_story("");
        // Built from the screen after drawing and checked against the size constants before any
        // byte is compared.
        const std::string expected = expected_raster(kind);
        ASSERT_EQ(expected.size(), raster_bytes(kind));
        print_page(kind);
        const std::string text = received_text();
        ASSERT_EQ(text.size(), expected.size() + 3) << "kind " << kind;
        // Comparing byte by byte stops at the first differing offset and names it, instead of
        // printing two strings of over 100 kB.
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(static_cast<int>(static_cast<std::uint8_t>(text[i])),
                      static_cast<int>(static_cast<std::uint8_t>(expected[i])))
                << "kind " << kind << " offset " << i;
        EXPECT_EQ(text.substr(expected.size()), "\r\n\f");
    }
}

TEST(print_page, the_canvas_is_only_read_never_changed) {
    start_blank_canvas("print_canvas_unchanged");
    draw_lopsided_canvas();
    // Printing only reads the screen, and every heap block it takes must be released by the time
    // print_page returns.
    const screen_image before = screen_copy();
    print_page(printer_ibm);
    EXPECT_EQ(first_difference(before, screen_copy()), "");
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

// ----- The dither -----------------------------------------------------------------------------

TEST(print_page, colour_c_prints_at_15_minus_c_of_every_16_positions_in_the_bayer_order) {
    for (std::int16_t kind : all_kinds) {
        // A uniform canvas of one colour: each 4x4 cell holds the thresholds 0 to 15 once, and a
        // pixel prints when colour < threshold, so thresholds colour + 1 to 15 print, 15 - colour
        // dots. Colour 4 gives 11; colour 15 gives none; threshold 0 never prints, so colour 0
        // gives 15.
        for (std::int16_t colour = 0; colour < 16; ++colour) {
            start_blank_canvas("print_dither");
            setfillstyle(1, colour);
            bar(80, 0, 639, 479);
            set_story("");
            print_page(kind);
            const std::vector<std::uint8_t>& bytes = virtual_printer_received();
            ASSERT_EQ(bytes.size(), raster_bytes(kind) + 3);
            for (int cell_y = 0; cell_y < 480; cell_y += 4) {
                for (int cell_x = 80; cell_x < 640; cell_x += 4) {
                    int printed = 0;
                    for (int y = cell_y; y < cell_y + 4; ++y) {
                        for (int x = cell_x; x < cell_x + 4; ++x) {
                            const bool dot = pixel_printed(bytes, kind, x, y);
                            // Checks the place of each dot against the table, not just the count
                            // per cell.
                            ASSERT_EQ(dot, colour < threshold_table[x % 4][y % 4])
                                << "kind " << kind << " colour " << colour << " pixel (" << x
                                << ", " << y << ")";
                            printed += dot ? 1 : 0;
                        }
                    }
                    ASSERT_EQ(printed, 15 - colour) << "kind " << kind << " colour " << colour
                                                    << " cell (" << cell_x << ", " << cell_y << ")";
                }
            }
        }
    }
}

// The threshold depends on x only through x % 4, so two pixels four apart in a row with the same
// colour must print alike; pixels with different colours are skipped.
TEST(print_page, the_same_colour_at_x_and_x_plus_4_prints_the_same_dots) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_period");
        draw_lopsided_canvas();
        set_story("");
        print_page(kind);
        const std::vector<std::uint8_t>& bytes = virtual_printer_received();
        for (int y = 0; y < 480; ++y)
            for (int x = 80; x + 4 < 640; ++x)
                if (screen_pixel(x, y) == screen_pixel(x + 4, y)) {
                    ASSERT_EQ(pixel_printed(bytes, kind, x, y),
                              pixel_printed(bytes, kind, x + 4, y))
                        << "kind " << kind << " pixel (" << x << ", " << y << ")";
                }
    }
}

TEST(print_page, each_column_goes_out_twice_on_the_24_pin_kinds) {
    for (std::int16_t kind : {printer_epson, printer_ibm}) {
        start_blank_canvas("print_columns_twice");
        draw_lopsided_canvas();
        print_page(kind);
        const std::vector<std::uint8_t>& bytes = virtual_printer_received();
        for (int band = 0; band < 40; ++band)
            for (int column = 0; column < 560; ++column)
                for (int group = 0; group < 3; ++group) {
                    // The group's byte in the first copy of the column; its second copy lies 3
                    // bytes on.
                    const std::size_t at =
                        5 + band * band_bytes(kind) + header_bytes(kind) + column * 6 + group;
                    ASSERT_EQ(bytes[at], bytes[at + 3])
                        << "kind " << kind << " band " << band << " column " << column;
                }
    }
}

// ----- Esc and other keys ---------------------------------------------------------------------

TEST(print_page, esc_before_printing_stops_before_the_first_band_or_row) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_esc_first");
        draw_lopsided_canvas();
        set_story("Rex");
        // The Esc is waiting before print_page begins, so it is seen before any band or row is
        // sent.
        script_key(27);
        print_page(kind);
        // The LaserJet still ends its raster after an Esc; the 24-pin kinds just stop after their
        // start sequence.
        const std::string start =
            kind == printer_laserjet ? "\x1B*t75R\x1B*r1A\x1B*rB" : "\x1B\x33\x18\r\n";
        // The story follows the aborted raster with the usual trailer, and keyboard_key_waiting
        // proves the Esc was consumed.
        EXPECT_EQ(hex(received_text()), hex(start + "\r\n\r\nRex\f")) << "kind " << kind;
        EXPECT_FALSE(keyboard_key_waiting());
    }
}

TEST(print_page, esc_during_the_raster_stops_at_the_next_band_or_row) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_esc_middle");
        draw_lopsided_canvas();
        set_story("Rex");
        const std::string expected_full = expected_raster(kind);
        // The key arrives in the middle of band (or row) 2; bands 0 to 2 go out whole.
        const std::size_t key_at = start_bytes(kind) + 2 * band_bytes(kind) + 17;
        // Scripts the Esc once the printer has received key_at bytes, so it arrives in the middle
        // of band 2.
        virtual_printer_after_bytes(key_at, [] { script_key(27); });
        print_page(kind);
        const std::size_t partial = start_bytes(kind) + 3 * band_bytes(kind);
        std::string expected = expected_full.substr(0, partial);
        if (kind == printer_laserjet) expected += "\x1B*rB";
        expected += "\r\n\r\nRex\f";
        EXPECT_EQ(hex(received_text()), hex(expected)) << "kind " << kind;
        EXPECT_EQ(virtual_printer_pages_finished(), 1u);
        EXPECT_FALSE(keyboard_key_waiting());
    }
}

TEST(print_page, other_keys_are_read_and_dropped_one_per_band_or_row) {
    for (std::int16_t kind : all_kinds) {
        start_blank_canvas("print_other_keys");
        draw_lopsided_canvas();
        set_story("");
        // Five keys in all are queued, two from the text and three below; with one read per band
        // or row, 40 bands or 480 rows consume them all.
        script_text("ab");
        script_extended_key(77);
        // An extended key whose code happens to be 27 (Alt+]) is not Esc.
        script_extended_key(27);
        script_key(13);
        print_page(kind);
        // None of them stops the page: the whole raster and the empty story's trailer go out.
        EXPECT_EQ(received_text(), expected_raster(kind) + "\r\n\f") << "kind " << kind;
        EXPECT_FALSE(keyboard_key_waiting()) << "kind " << kind;
    }
}

// ----- The story ------------------------------------------------------------------------------

struct story_case {
    const char* name;
    // The story set before printing.
    std::string story;
    // Every byte expected after the raster.
    std::string trailer;
};

TEST(print_page, the_story_prints_in_lines_of_38_characters) {
    const std::string line1 = letters(38);
    const std::string line2 = letters(38, 'A');
    // A non-empty story gets "\r\n\r\n" before its first line and "\r\n" between lines of up to
    // 38; 39 characters give 38, CR LF, then "z". Spaces stay as they are.
    const story_case cases[] = {
        {"empty", "", "\r\n\f"},
        {"one", "T", "\r\n\r\nT\f"},
        {"exactly 38", line1, "\r\n\r\n" + line1 + "\f"},
        {"39", line1 + "z", "\r\n\r\n" + line1 + "\r\nz\f"},
        {"76", line1 + line2, "\r\n\r\n" + line1 + "\r\n" + line2 + "\f"},
        {"spaces kept", "  a b  ", "\r\n\r\n  a b  \f"},
    };
    for (const story_case& test : cases) {
        start_blank_canvas("print_story");
        set_story(test.story);
        print_page(printer_laserjet);
        const std::string text = received_text();
        // The LaserJet raster has a fixed length for a white canvas, so the trailer starts at
        // laserjet_raster_bytes.
        ASSERT_GE(text.size(), laserjet_raster_bytes);
        EXPECT_EQ(text.substr(laserjet_raster_bytes), test.trailer) << test.name;
        const std::string channels = virtual_printer_channels().substr(laserjet_raster_bytes);
        // All the trailer but its final form feed goes through the stream channel.
        EXPECT_EQ(channels, std::string(test.trailer.size() - 1, 'S') + "P") << test.name;
    }
}

TEST(print_page, at_most_303_characters_print_even_without_a_terminator) {
    start_blank_canvas("print_story_full");
    // Every one of the 304 bytes is a character; the last one must never be read.
    for (int i = 0; i < story_capacity; ++i) story_text[i] = static_cast<char>('a' + i % 26);
    // A '#' in the last slot shows up in the output if that slot is ever read.
    story_text[story_capacity - 1] = '#';
    print_page(printer_epson);
    std::string expected = "\r\n";
    // Eight lines: seven of 38 and one of 37, 7 * 38 + 37 = 303 characters.
    for (int line = 0; line < 8; ++line)
        expected += "\r\n" + std::string(story_text + 38 * line, line < 7 ? 38 : 37);
    expected += "\f";
    EXPECT_EQ(received_text().substr(epson_raster_bytes), expected);
    EXPECT_EQ(received_text().find('#'), std::string::npos);
}

TEST(print_page, unknown_kind_sends_nothing) {
    start_blank_canvas("print_unknown_kind");
    // Neither kind 3 nor printer_menu_exit may send any byte, the start sequence included.
    print_page(3);
    print_page(printer_menu_exit);
    EXPECT_TRUE(virtual_printer_received().empty());
}

}  // namespace
