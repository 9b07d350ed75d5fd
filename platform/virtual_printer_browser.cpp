// The browser's page output: each finished page of the virtual printer is drawn as a picture of
// the paper and shown in the browser's print dialog, where the person prints it or keeps it as
// a PDF. The drawing and the dialog are web/host.js's; this hands it the dots and the letters.
#include <emscripten.h>

#include "platform/virtual_printer.h"

EM_JS(void, web_print_begin,
      (double paper_width_points, double paper_height_points, const std::uint8_t* dots,
       int width_dots, int height_dots, int dots_per_inch, double left_points, double top_points),
      {
          web_host.print_begin(paper_width_points, paper_height_points, dots, width_dots,
                               height_dots, dots_per_inch, left_points, top_points);
      });
EM_JS(void, web_print_letter,
      (double left_points, double baseline_points, double width_points, double height_points,
       int character),
      {
          web_host.print_letter(left_points, baseline_points, width_points, height_points,
                                character);
      });
EM_JS(void, web_print_show, (), { web_host.print_show(); });

namespace {

// The letters one by one, each in its own 1/10 inch cell, whatever the font's own advance.
void hand_over_text(const virtual_printer_page& finished) {
    for (const virtual_printer_text& run : finished.text) {
        const double height = virtual_printer_letter_height_points(run.line_units);
        const double baseline =
            virtual_printer_points(virtual_printer_top_margin_units + run.baseline_units);
        for (std::size_t i = 0; i < run.characters.size(); ++i) {
            const auto byte = static_cast<unsigned char>(run.characters[i]);
            const std::int32_t left = virtual_printer_left_margin_units + run.left_units +
                                      static_cast<std::int32_t>(i) *
                                          virtual_printer_character_pitch_units;
            web_print_letter(virtual_printer_points(left), baseline,
                             virtual_printer_letter_width_points, height, byte < 0x80 ? byte : '?');
        }
    }
}

}  // namespace

bool virtual_printer_deliver_page(virtual_printer_page& finished) {
    web_print_begin(finished.paper_width_points, finished.paper_height_points,
                    finished.dots.data(), finished.width_dots, finished.height_dots,
                    finished.dots_per_inch,
                    virtual_printer_points(virtual_printer_left_margin_units),
                    virtual_printer_points(virtual_printer_top_margin_units));
    hand_over_text(finished);
    web_print_show();
    return true;
}

void virtual_printer_use_spooler(const char*, const char*) {}
