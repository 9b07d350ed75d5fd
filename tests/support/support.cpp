/*
 * Prepares each test's surroundings and offers checks on what the program leaves behind. It makes
 * a per-test folder, optionally copies in the data files and changes into it, so every relative
 * file name later resolves there. When the run started as root, it moves the effective user
 * between root and an ordinary user. It starts a fresh headless graphics machine, reads that
 * machine's framebuffer for whole-screen and boxed comparisons, and counts recorded tones by their
 * exact length. It also writes drawing, story and sound inputs. Folder setup needs root, so
 * enter_ordinary_user_folder first returns to root before it removes, creates and re-permissions
 * anything.
 */
#include "tests/support/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "sound/sound.h"

namespace fs = std::filesystem;

// Outside a running test, current_test_info is null and the folder comes back unchanged. Inside
// suite title, test x, the folder base/title becomes base/title/title.x.
fs::path folder_for_this_test(fs::path folder) {
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder /= std::string(test->test_suite_name()) + "." + test->name();
    return folder;
}

namespace {

void copy_data_files(const fs::path& folder) {
    // Copies only the top-level entries of data/ and overwrites same-named files. A missing data/
    // folder leaves the scratch folder empty without failing.
    const fs::path data = fs::path(DINOSAURS_SOURCE_DIR) / "data";
    if (!fs::exists(data)) return;
    for (const auto& entry : fs::directory_iterator(data))
        fs::copy_file(entry.path(), folder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

// Checks the real user id, not the effective one, so the answer stays true after
// become_ordinary_user has lowered the effective user.
bool started_as_root() { return getuid() == 0; }

}  // namespace

std::string enter_scratch_folder(const std::string& name, bool with_data) {
    const fs::path folder = folder_for_this_test(fs::path(DINOSAURS_BINARY_DIR) / "test-scratch" / name);
    // Removing first makes sure nothing from an earlier run of the same test survives into this
    // one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (with_data) copy_data_files(folder);
    fs::current_path(folder);
    return folder.string();
}

std::string enter_ordinary_user_folder(const std::string& name, bool with_data) {
    // The previous case may have left the effective user lowered. Removing, creating,
    // re-permissioning and chowning below all need root again.
    become_root_again();
    // One tree per build tree, so that two checkouts testing at once keep apart.
    const std::string build_tag = std::to_string(std::hash<std::string>{}(DINOSAURS_BINARY_DIR));
    const fs::path top = fs::temp_directory_path() / ("dinosaurs-tests-" + build_tag);
    const fs::path folder = folder_for_this_test(top / name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::perms open_to_all = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
    // Opens every folder from the test's own folder up to and including top, stopping at top's
    // parent. For top/name/suite.test that is three folders, so the ordinary user can pass through
    // each of them.
    for (fs::path part = folder; part != top.parent_path(); part = part.parent_path())
        fs::permissions(part, open_to_all);
    if (with_data) {
        copy_data_files(folder);
        // These copies were made by the process, so they keep its owner. Only the folder itself is
        // handed over below, which leaves these files readable by all but writable by no one else.
        for (const auto& entry : fs::directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read |
                                              fs::perms::others_read);
    }
    give_to_ordinary_user(folder.string());
    fs::current_path(folder);
    return folder.string();
}

void give_to_ordinary_user(const std::string& path) {
    if (!started_as_root()) return;
    // Changes only this one path, not its contents, and sets both user and group to
    // ordinary_user_id. A failure is reported but does not stop the test.
    EXPECT_EQ(chown(path.c_str(), ordinary_user_id, ordinary_user_id), 0) << path;
}

void become_ordinary_user() {
    // The geteuid check makes a second call do nothing, instead of failing the setegid.
    if (!started_as_root() || geteuid() != 0) return;
    // The group is changed first because, once the effective user is no longer root, the process
    // may not change its group. ASSERT here returns only from this function.
    ASSERT_EQ(setegid(ordinary_user_id), 0);
    ASSERT_EQ(seteuid(ordinary_user_id), 0);
}

void become_root_again() {
    if (!started_as_root() || geteuid() == 0) return;
    // This is the reverse of become_ordinary_user: the user goes back to root first, since
    // regaining root's group needs root's rights.
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(0), 0);
}

void start_graphics() {
    // The reset discards the previous machine's screen, tones and script, so each test starts from
    // nothing.
    headless_reset();
    // The program's own start-up: it registers the linked drivers and fonts before initgraph.
    init_graphics();
    load_palette();
}

void start_white_screen() {
    start_graphics();
    // Fill style 1 is the graphics library's solid fill, and the bar covers every pixel from (0,
    // 0) to (639, 479).
    setfillstyle(1, 15);
    bar(0, 0, 639, 479);
    settextjustify(0, 0);
}

std::int16_t start_bare_graphics() {
    headless_reset();
    registerbgidriver(&egavga_driver_image);
    std::int16_t driver = detect_driver;
    std::int16_t mode = 0;
    // The empty path makes initgraph look for drivers only among the registered ones, and the
    // result is passed back instead of being checked here.
    initgraph(&driver, &mode, "");
    return graphresult();
}

void save_screenshot(const std::string& name) {
    const fs::path folder = fs::path(DINOSAURS_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    headless_save_png((folder / (name + ".png")).string().c_str());
}

// ----- The screen

std::uint8_t screen_pixel(int x, int y) { return gfx_framebuffer()[y * screen_width + x]; }

screen_image screen_copy() {
    const std::uint8_t* pixels = gfx_framebuffer();
    // Copies all screen_width * screen_height bytes, so later drawing does not change the copy.
    return {pixels, pixels + screen_width * screen_height};
}

std::uint8_t pixel_of(const screen_image& screen, int x, int y) {
    // There is no range check. x and y must lie on the screen, and the image must hold a full
    // screen.
    return screen[static_cast<std::size_t>(y * screen_width + x)];
}

namespace {

bool inside(const pixel_box& box, int x, int y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// The first pixel, row by row, where `compared` holds and the screens differ.
template <typename Compared>
std::string first_difference_where(const screen_image& expected, const screen_image& actual,
                                   Compared compared) {
    // Scans row by row and stops at the first pixel that passes the filter and differs. It returns
    // "" when there is none, so every filtered pixel was equal.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (compared(x, y) && pixel_of(expected, x, y) != pixel_of(actual, x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(pixel_of(actual, x, y)) + ", expected " +
                       std::to_string(pixel_of(expected, x, y));
    return "";
}

}  // namespace

std::string first_difference(const screen_image& expected, const screen_image& actual) {
    return first_difference_where(expected, actual, [](int, int) { return true; });
}

std::string first_difference_inside(const screen_image& expected, const screen_image& actual,
                                    const pixel_box& box) {
    return first_difference_where(expected, actual, [&](int x, int y) { return inside(box, x, y); });
}

std::string first_difference_outside(const screen_image& expected, const screen_image& actual,
                                     const pixel_box& box) {
    return first_difference_where(expected, actual, [&](int x, int y) { return !inside(box, x, y); });
}

screen_image screen_of(std::uint8_t colour) {
    return screen_image(static_cast<std::size_t>(screen_width) * screen_height, colour);
}

void expect_screen_is(const screen_image& expected, const std::string& when) {
    const screen_image actual = screen_copy();
    std::size_t differences = 0;
    // Counts every differing pixel before the message is built. `expected` must hold a full
    // screen, as screen_of and screen_copy give.
    for (std::size_t i = 0; i < actual.size(); ++i) differences += actual[i] != expected[i];
    EXPECT_EQ(differences, 0u) << when << ": " << differences << " pixels differ, the first "
                               << first_difference(expected, actual);
}

void paint_busy_screen() {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            putpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>((x * 7 + y * 3 + x * y / 64) % 16));
}

std::string viewport_corners() {
    viewport_settings viewport{};
    getviewsettings(&viewport);
    return "(" + std::to_string(viewport.left) + ", " + std::to_string(viewport.top) + ")-(" +
           std::to_string(viewport.right) + ", " + std::to_string(viewport.bottom) + ")";
}

const std::uint8_t checker_rows[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};

std::uint8_t pattern_pixel(const std::uint8_t* pattern, std::uint8_t colour, int x, int y) {
    // y % 8 picks the row byte and x % 8 picks the bit counting from bit 7. So x = 10 at y = 3
    // reads bit 5 of row 3, and x = 8 starts the row over.
    return ((pattern[y % 8] >> (7 - x % 8)) & 1) ? colour : 0;
}

std::uint8_t checkered(std::uint8_t colour, int x, int y) {
    return pattern_pixel(checker_rows, colour, x, y);
}

// ----- The program's state and sounds

void set_story(const std::string& text) {
    // string::copy adds no terminator, so the memset supplies the zeros after the text. A text of
    // story_capacity characters or more fills the whole buffer and leaves no 0 in it.
    std::memset(story_text, 0, story_capacity);
    text.copy(story_text, story_capacity);
}

std::string letters(std::size_t count, char first) {
    std::string text;
    // With first 'a', 28 letters give "abc…z" followed by "ab".
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>(first + i % 26);
    return text;
}

namespace {

int tones_lasting(std::uint64_t microseconds) {
    int count = 0;
    for (const recorded_tone& tone : headless_tones())
        count += tone.end_microseconds - tone.start_microseconds == microseconds;
    return count;
}

}  // namespace

int click_ticks() { return tones_lasting(10'000); }

int error_beeps() { return tones_lasting(100'000); }

// ----- Files

void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    // ASSERT returns from write_file on failure, so the null file is never written or closed.
    ASSERT_NE(file, nullptr) << name;
    // No bytes to write is an empty file: fwrite is not given a null pointer.
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << name;
    }
    EXPECT_EQ(std::fclose(file), 0) << name;
}

std::vector<std::uint8_t> record_bytes(char opcode, std::int16_t x, std::int16_t y) {
    // The unsigned cast keeps the bit pattern: x = -1 becomes bytes 0xFF 0xFF, and x = 300 becomes
    // 0x2C 0x01, low byte first.
    const auto ux = static_cast<std::uint16_t>(x), uy = static_cast<std::uint16_t>(y);
    return {static_cast<std::uint8_t>(opcode), static_cast<std::uint8_t>(ux & 0xFF),
            static_cast<std::uint8_t>(ux >> 8), static_cast<std::uint8_t>(uy & 0xFF),
            static_cast<std::uint8_t>(uy >> 8)};
}

void write_drawing(const std::string& name, std::initializer_list<drawing_file_record> records) {
    std::vector<std::uint8_t> bytes;
    for (const drawing_file_record& record : records) {
        const std::vector<std::uint8_t> five = record_bytes(record.opcode, record.x, record.y);
        bytes.insert(bytes.end(), five.begin(), five.end());
    }
    // The end marker follows the last record, so an empty records list still makes a one-byte
    // file.
    bytes.push_back(0xFF);
    write_file(name, bytes);
}

void provide_title_sound() {
    // An existing file is kept, so a sound a test wrote itself, or one copied from data/, is not
    // replaced by silence.
    if (fs::exists(sound_file_name)) return;
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0));
}
