// Renders the program's icon (tools/app_icon.h) at one size:
//
//   render_icons DRAWING_FILE SIZE OUTPUT
//
// OUTPUT ending in ".h" gets the pixels as a C++ header for the window icon (window_icon_size,
// window_icon_rgba); any other name gets a PNG. The build makes the desktop's icons and the
// window icon this way; the web page's icons in web/icons/ are made with it and kept in the
// source tree (the web build has no native tools), and the icon test checks they are current.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/app_icon.h"

namespace {

bool write_header(const std::string& path, const icon_picture& icon) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file,
                 "// The window icon, made by tools/render_icons from the toolbar's drawing.\n"
                 "#pragma once\n\n"
                 "constexpr int window_icon_size = %d;\n"
                 "// Red, green, blue and alpha, row by row.\n"
                 "constexpr unsigned char window_icon_rgba[] = {\n",
                 icon.size);
    for (std::size_t i = 0; i < icon.rgba.size(); ++i)
        std::fprintf(file, "%s%u,%s", i % 16 == 0 ? "    " : "", icon.rgba[i],
                     i % 16 == 15 ? "\n" : " ");
    std::fprintf(file, "};\n");
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argument_count, char** arguments) {
    if (argument_count != 4) {
        std::fprintf(stderr, "usage: render_icons DRAWING_FILE SIZE OUTPUT\n");
        return 2;
    }
    const std::string output = arguments[3];
    const int size = std::atoi(arguments[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "render_icons: the size must lie between 16 and 1024\n");
        return 2;
    }
    const icon_picture icon = render_app_icon(arguments[1], size);
    if (icon.size == 0) {
        std::fprintf(stderr, "render_icons: %s draws nothing\n", arguments[1]);
        return 1;
    }
    const bool written = output.ends_with(".h")
                             ? write_header(output, icon)
                             : headless_save_rgba_png(output.c_str(), size, size, icon.rgba.data());
    if (!written) {
        std::fprintf(stderr, "render_icons: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
