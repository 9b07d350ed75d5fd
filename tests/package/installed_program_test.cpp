// The Debian package as a family uses it: unpacked into a root of its own (its start-up finds
// the program and the data beside itself), started as its menu entry says, by an ordinary user
// with a fresh home, from an empty folder that user cannot write in, in a real window under
// Xvfb. The title shows with its drawings and the toolbar with its icon, exactly as on the
// headless host; the window carries the program's icon and name; SAVE and PRINT leave their
// files in that user's folders. A second start finds the folder prepared and makes nothing
// again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "gfx/gfx.h"
#include "tests/support/real_program.h"
#include "tests/support/session.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* window_name = "Vemo's Dinosaurs";
constexpr const char* pictures_folder = "Pictures/Vemo's Dinosaurs";
constexpr int toolbar_right = 79;
constexpr std::uintmax_t scene_file_size = 134722;

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The .deb that the package checks built.
fs::path package_file() {
    const fs::path folder = fs::path(DINOSAURS_BINARY_DIR) / "package";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".deb") return entry.path();
    return {};
}

std::vector<std::uint32_t> as_rgb(const screen_image& screen) {
    std::vector<std::uint32_t> rgb(screen.size());
    for (std::size_t i = 0; i < screen.size(); ++i) rgb[i] = colour_rgb(screen[i]);
    return rgb;
}

// The title on the headless host: with no sound file the program stops at the title, waiting
// for a key after its message, with nothing but the title on the screen.
std::vector<std::uint32_t> headless_title() {
    enter_scratch_folder("installed_program_title");
    fs::remove("redavaz.v8");
    start_graphics();
    mouse_function = mouse_buttons = mouse_x = mouse_y = 0;
    screen_image title;
    script_checkpoint([&] { title = screen_copy(); });
    script_key(' ');
    EXPECT_EQ(run_until_idle([] { show_title(); }), 1);
    return as_rgb(title);
}

// The screen on the headless host once the program waits for its first click.
std::vector<std::uint32_t> headless_toolbar() {
    enter_scratch_folder("installed_program_toolbar");
    headless_reset();
    EXPECT_EQ(run_until_idle([] { program_main(); }), -1);
    return as_rgb(screen_copy());
}

// Pixels of `image` in columns `left`..`right` that differ from `expected`, and the first one.
std::string differences(const window_image& image, const std::vector<std::uint32_t>& expected,
                        int left, int right) {
    int count = 0;
    std::string first;
    for (int y = 0; y < screen_height; ++y)
        for (int x = left; x <= right; ++x)
            if (image.pixels[y * screen_width + x] != expected[y * screen_width + x] && count++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return count == 0 ? "" : std::to_string(count) + " pixels differ, the first at " + first;
}

class installed_program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "xprop", "setpriv", "dpkg-deb"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        if (getuid() != 0) GTEST_SKIP() << "acting as another user needs root";
        const fs::path package = package_file();
        ASSERT_FALSE(package.empty()) << "no package in " << DINOSAURS_BINARY_DIR << "/package";
        expected_title = headless_title();
        expected_toolbar = headless_toolbar();

        // Under the system's temporary folder, which every user can reach; one tree per build
        // tree and per test, since ctest runs the two tests of this suite at once.
        top = folder_for_this_test(
            fs::temp_directory_path() /
            ("dinosaurs-installed-" + std::to_string(std::hash<std::string>{}(DINOSAURS_BINARY_DIR))));
        fs::remove_all(top);
        root = top / "root";
        home = top / "home";
        empty = top / "empty";
        for (const fs::path& folder : {root, home, empty}) fs::create_directories(folder);
        const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(top.parent_path(), open_to_all);
        fs::permissions(top, open_to_all);
        fs::permissions(root, open_to_all);
        fs::permissions(empty, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        ASSERT_EQ(chown(home.c_str(), ordinary_user_id, ordinary_user_id), 0);
        fs::permissions(home, fs::perms::owner_all);
        ASSERT_EQ(std::system(("dpkg-deb -x '" + package.string() + "' '" + root.string() + "'").c_str()), 0);

        const std::string entry = read_text(root / "usr/share/applications/vemos-dinosaurs.desktop");
        const std::size_t exec = entry.find("\nExec=");
        ASSERT_NE(exec, std::string::npos) << "the menu entry has no Exec line";
        command = entry.substr(exec + 6, entry.find_first_of(" \n", exec + 6) - exec - 6);

        server = start_x_server();
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    }

    void TearDown() override {
        kill_process(program);
        stop_x_server(server);
        if (!top.empty() && !HasFailure()) fs::remove_all(top);
    }

    // The menu entry's command, as the ordinary user, from the empty folder, with nothing of
    // this process's environment but what a desktop session gives every program.
    void start_from_menu() {
        process_start start;
        start.arguments = {"setpriv", "--reuid=" + std::to_string(ordinary_user_id),
                           "--regid=" + std::to_string(ordinary_user_id), "--clear-groups", "--",
                           command};
        start.clean_environment = true;
        start.extra_environment = {"HOME=" + home.string(),
                                   "PATH=" + (root / "usr/games").string() + ":/usr/bin:/bin",
                                   "DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy",
                                   "LANG=C.UTF-8"};
        start.folder = empty.string();
        program = start_process(start);
        ASSERT_GT(program, 0);
        window = find_window(server.display, window_name);
        ASSERT_FALSE(window.empty()) << "the program's window did not appear";
    }

    // Watches the window until it shows the toolbar (true), or the time runs out; `seen` is
    // called with each 640 x 480 capture.
    bool watch_until_toolbar(const std::function<void(const window_image&)>& seen) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            const auto image = capture_window(server.display, window);
            if (image && image->width == screen_width && image->height == screen_height) {
                seen(*image);
                if (differences(*image, expected_toolbar, 0, toolbar_right).empty()) return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // STOP, and the program's exit status.
    int stop() {
        play_in_window(server.display, window, {click_at(toolbar_x, stop_button_y)});
        const auto status = wait_for_exit(program, 10s);
        EXPECT_TRUE(status.has_value()) << "STOP did not end the program";
        if (!status) return -1;
        program = -1;
        return *status;
    }

    std::vector<std::uint32_t> expected_title, expected_toolbar;
    fs::path top, root, home, empty;
    std::string command, window;
    x_server server;
    pid_t program = -1;
};

TEST_F(installed_program, starts_from_the_menu_as_any_user_and_keeps_its_files_in_that_users_folders) {
    start_from_menu();
    bool title_shown = false;
    std::string title_difference = "the title never showed";
    const bool toolbar_shown = watch_until_toolbar([&](const window_image& image) {
        const std::string difference = differences(image, expected_title, 0, screen_width - 1);
        if (difference.empty()) title_shown = true;
        else if (!title_shown && !differences(image, expected_toolbar, 0, toolbar_right).empty())
            title_difference = difference;
    });
    EXPECT_TRUE(title_shown) << "the title with its drawings: " << title_difference;
    ASSERT_TRUE(toolbar_shown) << "the toolbar with its icon never showed";

    const std::string properties = run_command("DISPLAY=" + server.display + " xprop -id " + window +
                                               " WM_CLASS _NET_WM_NAME _NET_WM_ICON");
    EXPECT_NE(properties.find("\"dinosaurs\""), std::string::npos) << properties.substr(0, 300);
    EXPECT_NE(properties.find(window_name), std::string::npos) << properties.substr(0, 300);
    EXPECT_NE(properties.find("64 x 64"), std::string::npos)
        << "no 64 x 64 window icon: " << properties.substr(0, 300);

    std::vector<session_step> steps = first_picture_session();
    steps.insert(steps.end(), {click_at(toolbar_x, save_button_y), save_box,
                               click_at(toolbar_x, print_button_y), printer_bars[0]});
    play_in_window(server.display, window, steps);
    const fs::path folder = home / ".local/share/vemos-dinosaurs";
    const fs::path page = home / pictures_folder / "print-0001.pdf";
    for (int wait = 0; wait < 100 && !fs::exists(page); ++wait) std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stop(), 0);

    EXPECT_EQ(fs::exists(folder / "temp.qz") ? fs::file_size(folder / "temp.qz") : 0, scene_file_size);
    EXPECT_GT(fs::exists(folder / "printer.prn") ? fs::file_size(folder / "printer.prn") : 0, 0u);
    EXPECT_EQ(read_text(page).substr(0, 5), "%PDF-") << page;
    struct stat status {};
    ASSERT_EQ(stat((folder / "temp.qz").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, ordinary_user_id);
    EXPECT_EQ(fs::read_symlink(folder / "kpmicon.dot"),
              fs::canonical(root / "usr/share/games/vemos-dinosaurs/kpmicon.dot"));
    EXPECT_TRUE(fs::is_empty(empty)) << "the program wrote into the folder it was started from";
}

TEST_F(installed_program, a_second_start_finds_its_folder_ready_and_the_saved_picture_there) {
    start_from_menu();
    ASSERT_TRUE(watch_until_toolbar([](const window_image&) {}));
    EXPECT_EQ(stop(), 0);
    const fs::path folder = home / ".local/share/vemos-dinosaurs";
    const std::string saved = "a picture saved before";
    std::ofstream(folder / "temp.qz") << saved;
    struct stat before {};
    ASSERT_EQ(lstat((folder / "kpm00.dot").c_str(), &before), 0);

    start_from_menu();
    ASSERT_TRUE(watch_until_toolbar([](const window_image&) {}));
    EXPECT_EQ(stop(), 0);
    struct stat after {};
    ASSERT_EQ(lstat((folder / "kpm00.dot").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the link to the drawing was made again";
    EXPECT_EQ(read_text(folder / "temp.qz"), saved);
}

}  // namespace
