// The virtual printer behind the printer port and the printer stream: it keeps the raw stream in
// printer.prn and decodes the three printer languages onto a page; each finished page goes to
// the page output linked with it (virtual_printer_pdf.cpp or virtual_printer_browser.cpp).
#include "platform/virtual_printer.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// ----- Status

constexpr std::uint8_t status_ready = 0x90;  // not busy, selected
constexpr std::uint8_t status_io_error = 0x08;
constexpr std::uint8_t send_byte_command = 0;
constexpr std::uint8_t initialise_command = 1;
constexpr std::uint8_t read_status_command = 2;

bool error_forced = false;
// A file of the printer could not be written: printer.prn at the last status read or flush, or
// the last page's PDF.
bool files_failed = false;
// The last page could not be delivered: told once, at the next status read.
bool page_failed = false;

// ----- Records for tests, kept from the first reset on: the program's own host never resets
// the machine, so a long day of printing does not pile up there.

bool keeping_records = false;
std::vector<std::uint8_t> received;
std::string channels;
std::size_t status_reads = 0;
std::size_t pages_finished = 0;
virtual_printer_page last_page;
std::size_t action_count = 0;
std::function<void()> action_after_count;

// ----- The raw stream: held in memory and appended to printer.prn in the folder that was
// current when its first byte arrived, at each form feed, when a megabyte has piled up, at the
// reset and at the end of the process.

constexpr const char* raw_file_name = "printer.prn";
constexpr std::size_t raw_hold_limit = 1 << 20;
std::vector<std::uint8_t> unwritten_raw;
fs::path raw_folder;
bool flush_registered_at_exit = false;

// ----- Geometry, in units of 1/3600 inch.

constexpr std::int32_t units_per_inch = virtual_printer_units_per_inch;
constexpr std::int32_t character_pitch = virtual_printer_character_pitch_units;
constexpr std::int32_t default_line_spacing = units_per_inch / 6;
constexpr std::int32_t escp_line_spacing_step = units_per_inch / 180;
// A 24-pin head prints a character below its top pin; a LaserJet stands it on the cursor.
constexpr std::int32_t escp_baseline_below_head = units_per_inch / 9;
constexpr double millimetres_per_inch = 25.4;

struct paper_size {
    double width_millimetres, height_millimetres;
};
constexpr paper_size a4_paper = {210, 297};
[[maybe_unused]] constexpr paper_size letter_paper = {215.9, 279.4};

// ----- Graphics modes: the width of a column and the pitch of the pins.

struct column_mode {
    std::uint8_t mode;
    std::int32_t columns_per_inch;
    std::int32_t bytes_per_column;  // 1: 8 pins at 1/60 inch, 3: 24 pins at 1/180 inch
};

const column_mode escp_modes[] = {
    {0, 60, 1},  {1, 120, 1},  {2, 120, 1}, {3, 240, 1},  {4, 80, 1},   {6, 90, 1},
    {32, 60, 3}, {33, 120, 3}, {38, 90, 3}, {39, 180, 3}, {40, 360, 3},
};
const column_mode ibm_modes[] = {
    {0, 60, 1}, {1, 120, 1}, {2, 120, 1},  {3, 240, 1},
    {8, 60, 3}, {9, 120, 3}, {11, 180, 3}, {12, 360, 3},
};

column_mode find_column_mode(const column_mode* modes, std::size_t count, std::uint8_t mode) {
    for (std::size_t i = 0; i < count; ++i)
        if (modes[i].mode == mode) return modes[i];
    return {mode, 180, mode >= 32 ? 3 : 1};
}

// ----- The decoder

enum class decoder_state : std::uint8_t {
    text,
    escape,
    line_spacing,      // ESC 3 n
    escape_star,       // ESC *: an ESC/P graphics mode, or a PCL group letter
    bracket_letter,    // ESC [ c
    column_count_low,  // ESC * m nL nH, ESC [ c nL nH
    column_count_high,
    ibm_mode,  // ESC [ g nL nH m: the mode byte counts as data
    column_data,
    skip_data,        // the data of an ESC [ command not understood
    pcl_value,        // ESC * group value parameter
    pcl_raster_data,  // the bytes of ESC * b n W
};

struct decoder {
    decoder_state state = decoder_state::text;
    std::int32_t head_x = 0;
    std::int32_t head_y = 0;
    std::int32_t line_spacing = default_line_spacing;
    bool pcl_page = false;

    // ESC * m and ESC [ c
    std::uint8_t command = 0;
    bool bracket_command = false;
    std::uint8_t count_low = 0;
    std::uint32_t remaining = 0;
    column_mode columns = {};
    std::int32_t column_x = 0;
    std::int32_t byte_in_column = 0;

    // PCL
    std::uint8_t pcl_group = 0;
    std::int32_t pcl_number = 0;
    bool pcl_fraction = false;
    std::int32_t raster_resolution = 75;
    std::int32_t raster_left = 0;
    bool raster_active = false;
    std::int32_t raster_byte = 0;
};

decoder printer;
virtual_printer_page page;

// ----- Paper

paper_size locale_paper() {
#ifdef __GLIBC__
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return a4_paper;
    // glibc hands numeric items back in the pointer's place.
    union {
        const char* string;
        unsigned int word;
    } height, width;
    height.string = nl_langinfo_l(_NL_PAPER_HEIGHT, locale);
    width.string = nl_langinfo_l(_NL_PAPER_WIDTH, locale);
    freelocale(locale);
    if (height.word == 279 && width.word == 216) return letter_paper;
#endif
    return a4_paper;
}

const paper_size& machine_paper() {
    static const paper_size paper = locale_paper();
    return paper;
}

std::int32_t millimetres_to_units(double millimetres) {
    return static_cast<std::int32_t>(millimetres / millimetres_per_inch * units_per_inch);
}

// ----- Marking the page

void open_dot_grid(std::int32_t dots_per_inch) {
    const paper_size& paper = machine_paper();
    const std::int32_t width_units =
        millimetres_to_units(paper.width_millimetres) - virtual_printer_left_margin_units;
    const std::int32_t height_units =
        millimetres_to_units(paper.height_millimetres) - virtual_printer_top_margin_units;
    page.dots_per_inch = dots_per_inch;
    page.width_dots = width_units * dots_per_inch / units_per_inch;
    page.height_dots = height_units * dots_per_inch / units_per_inch;
    page.dots.assign(static_cast<std::size_t>(page.width_dots) * page.height_dots, 0);
}

// A dot of the given size at a head position; the grid's resolution is that of the page's
// first graphics, so a dot covers at least one grid cell.
void mark_dot(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const std::int64_t dpi = page.dots_per_inch;
    const auto first_x = static_cast<std::int32_t>(x * dpi / units_per_inch);
    const auto first_y = static_cast<std::int32_t>(y * dpi / units_per_inch);
    const auto end_x =
        std::max(first_x + 1, static_cast<std::int32_t>((x + width) * dpi / units_per_inch));
    const auto end_y =
        std::max(first_y + 1, static_cast<std::int32_t>((y + height) * dpi / units_per_inch));
    for (std::int32_t row = std::max(first_y, 0); row < std::min(end_y, page.height_dots); ++row)
        for (std::int32_t column = std::max(first_x, 0); column < std::min(end_x, page.width_dots);
             ++column)
            page.dots[static_cast<std::size_t>(row) * page.width_dots + column] = 1;
}

void mark_bits(std::uint8_t byte, std::int32_t x, std::int32_t y, std::int32_t step_x,
               std::int32_t step_y, std::int32_t dot_width, std::int32_t dot_height,
               std::int32_t dots_per_inch) {
    if (byte == 0) return;
    if (page.dots_per_inch == 0) open_dot_grid(dots_per_inch);
    for (int bit = 0; bit < 8; ++bit)
        if ((byte & (0x80 >> bit)) != 0)
            mark_dot(x + bit * step_x, y + bit * step_y, dot_width, dot_height);
}

// True when a character at the head, standing on `baseline`, continues the page's last run.
bool continues_last_run(std::int32_t baseline) {
    if (page.text.empty()) return false;
    const virtual_printer_text& run = page.text.back();
    const auto run_end =
        run.left_units + static_cast<std::int32_t>(run.characters.size()) * character_pitch;
    return run.baseline_units == baseline && run.line_units == printer.line_spacing &&
           run_end == printer.head_x;
}

void print_character(std::uint8_t character) {
    const std::int32_t baseline =
        printer.head_y + (printer.pcl_page ? 0 : escp_baseline_below_head);
    if (!continues_last_run(baseline))
        page.text.push_back({printer.head_x, baseline, printer.line_spacing, {}});
    page.text.back().characters.push_back(static_cast<char>(character));
    printer.head_x += character_pitch;
}

// ----- The raw file

void flush_raw() {
    if (unwritten_raw.empty()) return;
    std::FILE* raw = std::fopen((raw_folder / raw_file_name).c_str(), "ab");
    if (raw == nullptr) {
        files_failed = true;
    } else {
        if (std::fwrite(unwritten_raw.data(), 1, unwritten_raw.size(), raw) != unwritten_raw.size())
            files_failed = true;
        if (std::fclose(raw) != 0) files_failed = true;
    }
    unwritten_raw.clear();
}

void hold_raw(std::uint8_t byte) {
    if (unwritten_raw.empty()) {
        std::error_code error;
        raw_folder = fs::current_path(error);
        if (!flush_registered_at_exit) {
            flush_registered_at_exit = true;
            std::atexit(flush_raw);
        }
    }
    unwritten_raw.push_back(byte);
    if (unwritten_raw.size() >= raw_hold_limit) flush_raw();
}

bool raw_file_can_be_appended() {
    std::FILE* raw = std::fopen(raw_file_name, "ab");
    if (raw == nullptr) return false;
    return std::fclose(raw) == 0;
}

// ----- Finished pages

void finish_page() {
    flush_raw();
    const paper_size& paper = machine_paper();
    page.paper_width_points =
        paper.width_millimetres / millimetres_per_inch * virtual_printer_points_per_inch;
    page.paper_height_points =
        paper.height_millimetres / millimetres_per_inch * virtual_printer_points_per_inch;
    if (!virtual_printer_deliver_page(page)) {
        files_failed = true;
        page_failed = true;
    }
    last_page = std::move(page);
    page = virtual_printer_page{};
    ++pages_finished;
    printer.head_x = 0;
    printer.head_y = 0;
    printer.raster_active = false;
}

// ----- Decoding, one byte at a time

void decode_text(std::uint8_t byte) {
    switch (byte) {
        case 0x1B: printer.state = decoder_state::escape; break;
        case '\r': printer.head_x = 0; break;
        case '\n': printer.head_y += printer.line_spacing; break;
        case 0x0C: finish_page(); break;
        case 0x08: printer.head_x = std::max(0, printer.head_x - character_pitch); break;
        default:
            if (byte >= 0x20 && byte != 0x7F) print_character(byte);
            break;
    }
}

void decode_escape(std::uint8_t byte) {
    printer.state = decoder_state::text;
    switch (byte) {
        case '3': printer.state = decoder_state::line_spacing; break;
        case '2':
        case '@': printer.line_spacing = default_line_spacing; break;
        case '*': printer.state = decoder_state::escape_star; break;
        case '[': printer.state = decoder_state::bracket_letter; break;
        default: break;  // a two-byte command this printer does not do
    }
}

void begin_columns(const column_mode& mode, std::uint32_t data_bytes) {
    printer.columns = mode;
    printer.column_x = printer.head_x;
    printer.byte_in_column = 0;
    printer.remaining = data_bytes;
    printer.state = data_bytes == 0 ? decoder_state::text : decoder_state::column_data;
}

void decode_escape_star(std::uint8_t byte) {
    if (byte >= 0x60 && byte <= 0x7E) {
        printer.pcl_page = true;
        printer.pcl_group = byte;
        printer.pcl_number = 0;
        printer.pcl_fraction = false;
        printer.state = decoder_state::pcl_value;
        return;
    }
    printer.command = byte;
    printer.bracket_command = false;
    printer.state = decoder_state::column_count_low;
}

// ESC * m nL nH (columns) and ESC [ c nL nH (bytes, the mode byte of 'g' included).
void decode_count(std::uint8_t byte) {
    if (printer.state == decoder_state::column_count_low) {
        printer.count_low = byte;
        printer.state = decoder_state::column_count_high;
        return;
    }
    const std::uint32_t count = printer.count_low + 256u * byte;
    if (printer.bracket_command) {
        printer.remaining = count;
        if (count == 0)
            printer.state = decoder_state::text;
        else
            printer.state =
                printer.command == 'g' ? decoder_state::ibm_mode : decoder_state::skip_data;
        return;
    }
    const column_mode mode = find_column_mode(escp_modes, std::size(escp_modes), printer.command);
    begin_columns(mode, count * static_cast<std::uint32_t>(mode.bytes_per_column));
}

void decode_column_byte(std::uint8_t byte) {
    const column_mode& mode = printer.columns;
    const std::int32_t column_width = units_per_inch / mode.columns_per_inch;
    const std::int32_t pin_pitch =
        mode.bytes_per_column == 3 ? units_per_inch / 180 : units_per_inch / 60;
    mark_bits(byte, printer.column_x, printer.head_y + printer.byte_in_column * 8 * pin_pitch, 0,
              pin_pitch, column_width, pin_pitch, mode.columns_per_inch);
    if (++printer.byte_in_column == mode.bytes_per_column) {
        printer.byte_in_column = 0;
        printer.column_x += column_width;
    }
    if (--printer.remaining == 0) {
        printer.head_x = printer.column_x;
        printer.state = decoder_state::text;
    }
}

void apply_pcl_parameter(std::uint8_t parameter) {
    const std::int32_t value = printer.pcl_number;
    printer.pcl_number = 0;
    printer.pcl_fraction = false;
    if (printer.pcl_group == 't' && parameter == 'R') {
        if (value == 75 || value == 100 || value == 150 || value == 300)
            printer.raster_resolution = value;
    } else if (printer.pcl_group == 'r' && parameter == 'A') {
        printer.raster_left = value == 1 ? printer.head_x : 0;
        printer.raster_active = true;
    } else if (printer.pcl_group == 'r' && (parameter == 'B' || parameter == 'C')) {
        printer.raster_active = false;
    } else if (printer.pcl_group == 'b' && parameter == 'W') {
        if (!printer.raster_active) {
            printer.raster_left = 0;
            printer.raster_active = true;
        }
        printer.raster_byte = 0;
        printer.remaining = static_cast<std::uint32_t>(value);
        if (value == 0)
            printer.head_y += units_per_inch / printer.raster_resolution;
        else
            printer.state = decoder_state::pcl_raster_data;
    }
}

void decode_pcl_value(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        if (!printer.pcl_fraction && printer.pcl_number < 100000000)
            printer.pcl_number = printer.pcl_number * 10 + (byte - '0');
    } else if (byte == '.') {
        printer.pcl_fraction = true;
    } else if (byte == '+' || byte == '-') {
        // signs only move the cursor relatively, which this printer is never asked to do
    } else if (byte >= 0x60 && byte <= 0x7E) {
        apply_pcl_parameter(static_cast<std::uint8_t>(byte - 0x20));  // more follow in the group
    } else if (byte >= 0x40 && byte <= 0x5E) {
        printer.state = decoder_state::text;
        apply_pcl_parameter(byte);
    } else {
        printer.state = decoder_state::text;
    }
}

void decode_raster_byte(std::uint8_t byte) {
    const std::int32_t pitch = units_per_inch / printer.raster_resolution;
    mark_bits(byte, printer.raster_left + printer.raster_byte * 8 * pitch, printer.head_y, pitch, 0,
              pitch, pitch, printer.raster_resolution);
    ++printer.raster_byte;
    if (--printer.remaining == 0) {
        printer.head_y += pitch;
        printer.state = decoder_state::text;
    }
}

void decode(std::uint8_t byte) {
    switch (printer.state) {
        case decoder_state::text: decode_text(byte); break;
        case decoder_state::escape: decode_escape(byte); break;
        case decoder_state::line_spacing:
            printer.line_spacing = byte * escp_line_spacing_step;
            printer.state = decoder_state::text;
            break;
        case decoder_state::escape_star: decode_escape_star(byte); break;
        case decoder_state::bracket_letter:
            printer.command = byte;
            printer.bracket_command = true;
            printer.state = decoder_state::column_count_low;
            break;
        case decoder_state::column_count_low:
        case decoder_state::column_count_high: decode_count(byte); break;
        case decoder_state::ibm_mode:
            begin_columns(find_column_mode(ibm_modes, std::size(ibm_modes), byte),
                          printer.remaining - 1);
            break;
        case decoder_state::column_data: decode_column_byte(byte); break;
        case decoder_state::skip_data:
            if (--printer.remaining == 0) printer.state = decoder_state::text;
            break;
        case decoder_state::pcl_value: decode_pcl_value(byte); break;
        case decoder_state::pcl_raster_data: decode_raster_byte(byte); break;
    }
}

void receive(std::uint8_t byte, char channel) {
    if (keeping_records) {
        received.push_back(byte);
        channels.push_back(channel);
    }
    hold_raw(byte);
    decode(byte);
    if (action_after_count && received.size() == action_count) {
        std::function<void()> action = std::move(action_after_count);
        action_after_count = nullptr;
        action();
    }
}

std::uint8_t status() {
    return static_cast<std::uint8_t>(status_ready |
                                     (error_forced || files_failed ? status_io_error : 0));
}

}  // namespace

// ----- The two channels ------------------------------------------------------------------------

// Every port number leads to the one virtual printer.
std::uint8_t printer_service(std::uint8_t command, std::uint8_t byte, std::uint16_t) {
    if (command == send_byte_command) {
        receive(byte, 'P');
    } else if (command == read_status_command) {
        ++status_reads;
        files_failed = !raw_file_can_be_appended() || page_failed;
        page_failed = false;
    } else if (command == initialise_command) {
        printer = decoder{};
    }
    return status();
}

void printer_stream_write(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) receive(static_cast<std::uint8_t>(bytes[i]), 'S');
}

void printer_reset_device() {
    flush_raw();
    keeping_records = true;
    received.clear();
    channels.clear();
    status_reads = 0;
    pages_finished = 0;
    last_page = virtual_printer_page{};
    page = virtual_printer_page{};
    printer = decoder{};
    error_forced = false;
    files_failed = false;
    page_failed = false;
    action_count = 0;
    action_after_count = nullptr;
    virtual_printer_use_spooler(nullptr, nullptr);
}

// ----- Test hooks --------------------------------------------------------------------------------

const std::vector<std::uint8_t>& virtual_printer_received() { return received; }
const std::string& virtual_printer_channels() { return channels; }
std::size_t virtual_printer_status_reads() { return status_reads; }
std::size_t virtual_printer_pages_finished() { return pages_finished; }
const virtual_printer_page& virtual_printer_last_page() { return last_page; }

std::uint8_t virtual_printer_dot(const virtual_printer_page& page_read, std::int32_t x,
                                 std::int32_t y) {
    if (x < 0 || y < 0 || x >= page_read.width_dots || y >= page_read.height_dots) return 0;
    return page_read.dots[static_cast<std::size_t>(y) * page_read.width_dots + x];
}

void virtual_printer_force_error(bool error) { error_forced = error; }

void virtual_printer_after_bytes(std::size_t count, std::function<void()> action) {
    action_count = count;
    action_after_count = std::move(action);
}