// Plays a session script on the headless host, as the browser test plays it on the web page, and
// keeps the screen at each of its checks as NAME.ppm (the 640 x 480 screen in RGB, which the
// browser test compares with the page's canvas) and NAME.png (to look at). Each script is one
// run of the program from start-up; all runs share one folder, which starts with copies of the
// data files, so that a picture saved by one run is there for the next, as after a reload.
//
//   replay_session DATA_FOLDER OUTPUT_FOLDER SCRIPT...
//
// Script lines; blank lines and everything after a '#' are skipped:
//   click X Y            press and release the left button at (X, Y)
//   drag X1 Y1 X2 Y2 N   press at (X1, Y1), move in N steps to (X2, Y2), release there
//   text WORDS           the rest of the line after one blank, less the blanks at its end, each
//                        character an ordinary key
//   key BYTE             one ordinary key by its byte (8 Backspace, 9 Tab, 13 Enter, 27 Esc)
//   extended CODE        one extended key by its scan code (71 Home, 75 Left, 83 Delete...)
//   check NAME           the screen once the program has done everything before and waits
//   ended STATUS         the program has ended with this exit status
//
// The tool also writes speaker_changes.txt: how many changes start-up makes to the speaker (the
// title's sound), which the browser test expects the page to hand to its audio worklet.
//
// A check is the screen of the program waiting for input that has not come: the headless host
// ends a run there. So each check is a run of its own over the lines before it, from the folder
// as the script found it, and a last run over the whole script leaves the folder for the next.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

bool write_ppm(const fs::path& path) {
    const std::uint8_t* pixels = screen_pixels();
    const std::uint32_t* palette = screen_palette();
    if (pixels == nullptr || palette == nullptr) return false;
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << screen_width << ' ' << screen_height << "\n255\n";
    for (int i = 0; i < screen_width * screen_height; ++i) {
        const std::uint32_t rgb = palette[pixels[i] & 15];
        const char bytes[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8),
                               static_cast<char>(rgb)};
        file.write(bytes, 3);
    }
    return static_cast<bool>(file);
}

void keep_screen(const fs::path& output, const std::string& name) {
    const bool kept = write_ppm(output / (name + ".ppm")) &&
                      headless_save_png((output / (name + ".png")).c_str());
    if (!kept) std::cerr << "replay_session: the screen at check " << name << " was not kept\n";
}

// Queues one script line (checks are not queued); false, with a message, when it cannot be read.
bool queue_line(const std::string& line) {
    const std::string text = line.substr(0, line.find('#'));
    std::istringstream words(text);
    std::string command;
    if (!(words >> command) || command == "check" || command == "ended") return true;
    int a = 0, b = 0, c = 0, d = 0, steps = 0;
    if (command == "click" && words >> a >> b) {
        script_click(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
    } else if (command == "drag" && words >> a >> b >> c >> d >> steps) {
        script_drag(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                    static_cast<std::int16_t>(c), static_cast<std::int16_t>(d), steps);
        // A drag loop may poll once more after the release; on the page it finds the pointer
        // resting there, while the headless host would end the run at an empty script.
        script_move(static_cast<std::int16_t>(c), static_cast<std::int16_t>(d));
    } else if (command == "text") {
        const std::size_t start = text.find("text") + 5;
        const std::size_t end = text.find_last_not_of(" \t") + 1;
        script_text(start < end ? text.substr(start, end - start).c_str() : "");
    } else if (command == "key" && words >> a) {
        script_key(static_cast<std::uint8_t>(a));
    } else if (command == "extended" && words >> a) {
        script_extended_key(static_cast<std::uint8_t>(a));
    } else {
        std::cerr << "replay_session: cannot read the line: " << line << '\n';
        return false;
    }
    return true;
}

// The name of a check line, or "".
std::string check_name(const std::string& line) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string command, name;
    return words >> command >> name && command == "check" ? name : "";
}

// The exit status that an "ended" line among the first `count` lines expects, or -1.
int expected_exit_status(const std::vector<std::string>& lines, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::istringstream words(lines[i].substr(0, lines[i].find('#')));
        std::string command;
        int status = 0;
        if (words >> command >> status && command == "ended") return status;
    }
    return -1;
}

// The program from start-up over the first `count` lines, until it waits for more or ends as
// the lines expect.
bool run(const std::vector<std::string>& lines, std::size_t count) {
    headless_reset();
    for (std::size_t i = 0; i < count; ++i)
        if (!queue_line(lines[i])) return false;
    int status = -1;
    try {
        program_main();
    } catch (const headless_script_end&) {
    } catch (const headless_exit& exit) {
        status = exit.status;
    }
    if (status == expected_exit_status(lines, count)) return true;
    std::cerr << "replay_session: the program " << (status < 0 ? "did not end" : "ended")
              << (status < 0 ? "" : " with status " + std::to_string(status))
              << " after line " << count << '\n';
    return false;
}

// The folder itself stays: it is the program's current folder.
void copy_folder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(to)) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

bool play(const fs::path& script_file, const fs::path& folder, const fs::path& output) {
    std::ifstream script(script_file);
    if (!script) {
        std::cerr << "replay_session: cannot open " << script_file << '\n';
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) lines.push_back(line);
    const fs::path as_found = output / "folder-before-script";
    copy_folder(folder, as_found);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = check_name(lines[i]);
        if (name.empty()) continue;
        copy_folder(as_found, folder);
        if (!run(lines, i)) return false;
        keep_screen(output, name);
    }
    copy_folder(as_found, folder);
    const bool played = run(lines, lines.size());
    fs::remove_all(as_found);
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: replay_session DATA_FOLDER OUTPUT_FOLDER SCRIPT...\n";
        return 2;
    }
    const fs::path data = fs::absolute(argv[1]);
    const fs::path output = fs::absolute(argv[2]);
    std::vector<fs::path> scripts;
    for (int i = 3; i < argc; ++i) scripts.push_back(fs::absolute(argv[i]));
    const fs::path folder = output / "play";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(data))
        fs::copy_file(entry.path(), folder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    fs::current_path(folder);
    run({}, 0);
    std::ofstream(output / "speaker_changes.txt")
        << headless_speaker_levels().size() + headless_tones().size() << '\n';
    for (const fs::path& script : scripts)
        if (!play(script, folder, output)) return 1;
    return 0;
}
