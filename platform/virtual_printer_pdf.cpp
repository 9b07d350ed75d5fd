// The desktop's page output: each finished page of the virtual printer becomes a PDF in the
// current folder (or in the folder that DINOSAURS_PAGE_FOLDER names: the installed program's
// start-up points it at the pictures folder), and goes on to the machine's default printer
// when CUPS names one.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/virtual_printer.h"

namespace {

namespace fs = std::filesystem;

// The spooler of the machine the printer stands on.
std::string lpstat_program = "lpstat";
std::string lp_program = "lp";

// Where finished pages go: the tray of this printer, set by the host's start-up.
fs::path page_folder() {
    const char* folder = std::getenv("DINOSAURS_PAGE_FOLDER");
    return folder != nullptr && folder[0] != '\0' ? fs::path(folder) : fs::path(".");
}

// print-NNNN.pdf, numbered after the highest one in `folder`; the bare name in the current
// folder.
std::string next_pdf_name(const fs::path& folder) {
    int highest = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= 10 || name.compare(0, 6, "print-") != 0 ||
            name.compare(name.size() - 4, 4, ".pdf") != 0)
            continue;
        const std::string digits = name.substr(6, name.size() - 10);
        if (digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max(highest, std::stoi(digits));
    }
    char name[32];
    std::snprintf(name, sizeof name, "print-%04d.pdf", highest + 1);
    return folder == fs::path(".") ? std::string(name) : (folder / name).string();
}

// The grid's printed part as a 1-bit mask, painted in black at the grid's resolution.
void draw_dots(cairo_t* cairo, const virtual_printer_page& finished) {
    std::int32_t used_width = 0, used_height = 0;
    for (std::int32_t y = 0; y < finished.height_dots; ++y) {
        const std::uint8_t* row =
            finished.dots.data() + static_cast<std::size_t>(y) * finished.width_dots;
        for (std::int32_t x = finished.width_dots - 1; x >= used_width; --x) {
            if (row[x] != 0) {
                used_width = x + 1;
                break;
            }
        }
        if (std::find(row, row + finished.width_dots, 1) != row + finished.width_dots)
            used_height = y + 1;
    }
    if (used_width == 0) return;

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, used_width, used_height);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (std::int32_t y = 0; y < used_height; ++y) {
        auto* words = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::fill(words, words + stride / 4, 0u);
        const std::uint8_t* row =
            finished.dots.data() + static_cast<std::size_t>(y) * finished.width_dots;
        // A1 packs pixels into native 32-bit words, the first pixel in the low bit on a
        // little-endian machine.
        for (std::int32_t x = 0; x < used_width; ++x)
            if (row[x] != 0)
                words[x / 32] |= std::endian::native == std::endian::little
                                     ? 1u << (x % 32)
                                     : 0x80000000u >> (x % 32);
    }
    cairo_surface_mark_dirty(mask);

    cairo_save(cairo);
    cairo_translate(cairo, virtual_printer_points(virtual_printer_left_margin_units),
                    virtual_printer_points(virtual_printer_top_margin_units));
    cairo_scale(cairo, virtual_printer_points_per_inch / finished.dots_per_inch,
                virtual_printer_points_per_inch / finished.dots_per_inch);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cairo, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cairo);
    cairo_surface_destroy(mask);
}

// One character per 1/10 inch cell, whatever the font's own advance.
void draw_text(cairo_t* cairo, const virtual_printer_page& finished) {
    cairo_select_font_face(cairo, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const virtual_printer_text& run : finished.text) {
        cairo_matrix_t size;
        cairo_matrix_init_scale(&size, virtual_printer_letter_width_points,
                                virtual_printer_letter_height_points(run.line_units));
        cairo_set_font_matrix(cairo, &size);
        const double baseline =
            virtual_printer_points(virtual_printer_top_margin_units + run.baseline_units);
        for (std::size_t i = 0; i < run.characters.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(run.characters[i]);
            // The toy text API takes UTF-8: anything outside ASCII prints as '?'.
            const char glyph[2] = {byte < 0x80 ? static_cast<char>(byte) : '?', '\0'};
            const std::int32_t left = virtual_printer_left_margin_units + run.left_units +
                                      static_cast<std::int32_t>(i) *
                                          virtual_printer_character_pitch_units;
            cairo_move_to(cairo, virtual_printer_points(left), baseline);
            cairo_show_text(cairo, glyph);
        }
    }
}

bool write_pdf(const virtual_printer_page& finished, const std::string& file_name) {
    cairo_surface_t* surface = cairo_pdf_surface_create(
        file_name.c_str(), finished.paper_width_points, finished.paper_height_points);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    draw_dots(cairo, finished);
    draw_text(cairo, finished);
    cairo_show_page(cairo);
    const bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    cairo_surface_finish(surface);
    const bool written = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// The environment for lpstat, in the C locale so that its answer can be read.
std::vector<char*> c_locale_environment(std::vector<std::string>& storage) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.starts_with("LC_ALL=") || variable.starts_with("LANG=") ||
            variable.starts_with("LANGUAGE="))
            continue;
        storage.push_back(variable);
    }
    storage.push_back("LC_ALL=C");
    std::vector<char*> pointers;
    for (std::string& variable : storage) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What CUPS says: whether its scheduler runs, and the name of the default printer ("" when
// there is none). No lpstat, no CUPS: the scheduler counts as running with no printer.
struct spooler_answer {
    bool scheduler_running = true;
    std::string printer;
};

spooler_answer ask_spooler() {
    if (lpstat_program.empty()) return {};
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment_storage;
    std::vector<char*> environment = c_locale_environment(environment_storage);
    std::string program = lpstat_program;
    std::string scheduler_option = "-r";
    std::string default_option = "-d";
    char* arguments[] = {program.data(), scheduler_option.data(), default_option.data(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    std::string answer;
    if (spawned == 0) {
        char buffer[512];
        for (;;) {
            const ssize_t count = read(pipe_ends[0], buffer, sizeof buffer);
            if (count > 0)
                answer.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipe_ends[0]);

    if (answer.find("scheduler is not running") != std::string::npos) return {false, {}};
    const std::string prefix = "system default destination: ";
    const std::size_t start = answer.find(prefix);
    if (start == std::string::npos) return {};
    const std::size_t name_start = start + prefix.size();
    const std::size_t name_end = answer.find_first_of(" \t\r\n", name_start);
    return {true, answer.substr(name_start, name_end == std::string::npos
                                                ? std::string::npos
                                                : name_end - name_start)};
}

// lp, run directly with its arguments: a printer name or file name is never read by a shell.
void send_to_printer(const std::string& printer, const std::string& file_name) {
    std::string program = lp_program;
    std::string option = "-d";
    std::string destination = printer;
    std::string file = file_name;
    char* arguments[] = {program.data(), option.data(), destination.data(), file.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ);
    if (spawned == 0) waitpid(child, &status, 0);
    if (spawned != 0)
        std::fprintf(stderr,
                     "virtual printer: %s could not be started (%s); the page stays in %s\n",
                     program.c_str(), std::strerror(spawned), file_name.c_str());
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "virtual printer: %s could not print on %s; the page stays in %s\n",
                     program.c_str(), printer.c_str(), file_name.c_str());
}

}  // namespace

bool virtual_printer_deliver_page(virtual_printer_page& finished) {
    const std::string file_name = next_pdf_name(page_folder());
    if (!write_pdf(finished, file_name)) {
        std::remove(file_name.c_str());
        std::fprintf(stderr, "virtual printer: the page could not be written to %s\n",
                     file_name.c_str());
        return false;
    }
    finished.pdf_file = file_name;
    if (lp_program.empty()) return true;
    const spooler_answer spooler = ask_spooler();
    if (!spooler.scheduler_running)
        std::fprintf(stderr,
                     "virtual printer: the printing system (CUPS) is not running; the page stays "
                     "in %s\n",
                     file_name.c_str());
    else if (!spooler.printer.empty())
        send_to_printer(spooler.printer, file_name);
    return true;
}

void virtual_printer_use_spooler(const char* lpstat, const char* lp) {
    lpstat_program = lpstat == nullptr || lp == nullptr ? "" : lpstat;
    lp_program = lpstat == nullptr || lp == nullptr ? "" : lp;
}
