// Compiles every picture source art/NAME.art into the drawing file data/NAME.dot.
//
//   compile_drawings ART_FOLDER DATA_FOLDER
//
// Prints one line per drawing (strokes, records, fill points, stroke ends glued to nothing)
// and exits with status 1 on the first source with a mistake.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/drawing_art.h"

int main(int argument_count, char** arguments) {
    if (argument_count != 3) {
        std::fprintf(stderr, "usage: compile_drawings ART_FOLDER DATA_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(arguments[1]))
        if (entry.path().extension() == ".art") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    for (const auto& source : sources) {
        art_drawing drawing;
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!compile_art_file(source.string(), drawing, bytes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const fs::path target = fs::path(arguments[2]) / (source.stem().string() + ".dot");
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", target.string().c_str());
            return 1;
        }
        std::string loose;
        for (const auto& name : drawing.loose_ends) loose += " " + name;
        std::printf("%-12s %-22s %3zu strokes %5zu records %2zu fills%s%s\n",
                    target.filename().string().c_str(), drawing.title.c_str(),
                    drawing.strokes.size(), bytes.size() / 5, drawing.fills.size(),
                    loose.empty() ? "" : "  loose ends:", loose.c_str());
    }
    return 0;
}
