// SAVE: the scene file's bytes, the round trip, and every way a save or a load can fail
// without losing the scene on the screen or on the disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "store/store.h"
#include "tests/support/support.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using bytes = std::vector<std::uint8_t>;

// Points of the Save/Load dialog at (210, 111): inside the Save box, the Load box, and outside.
constexpr std::int16_t save_x = 280, save_y = 170;
constexpr std::int16_t load_x = 430, load_y = 170;
constexpr std::int16_t outside_x = 150, outside_y = 60;

// Four plane rows of 70 bytes each make one canvas row in a strip, so 160 rows fill 44800 bytes
// after the strip's 4-byte header.
constexpr std::size_t strip_row_bytes = 280;
// 70 bytes hold one bit for each of the 560 canvas columns, from x = 80 to x = 639.
constexpr std::size_t plane_row_bytes = 70;

// At most a little more than a scene file: a name that ends up on a device reads no further.
bytes read_file(const char* name) {
    // The buffer is twice a scene file, so a file longer than a scene reads back longer and a size
    // check can tell the two apart.
    bytes content(2 * scene_file_size);
    std::ifstream file(name, std::ios::binary);
    file.read(reinterpret_cast<char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    // gcount trims the buffer to what was actually read, so a missing file gives an empty vector,
    // not an error.
    content.resize(static_cast<std::size_t>(file.gcount()));
    return content;
}

// ofstream truncates an existing file, so the bytes on the disk are exactly `content` afterwards.
void write_file(const char* name, const bytes& content) {
    std::ofstream file(name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
}

// A canvas with no symmetry to hide a swapped strip, row or plane: every colour, changing
// along both axes at different rates, and a toolbar column of its own.
void draw_lopsided_picture() {
    // The colour mixes x, y and their product; for example (100, 10) gives 700 + 30 + 1000/97 =
    // 740, and 740 % 16 = 4.
    for (int y = 0; y < 480; ++y)
        for (int x = 80; x < 640; ++x)
            putpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>((x * 7 + y * 3 + x * y / 97) % 16));
    // Fill style 1 with colour 7 over the toolbar column, then a colour-12 block inside it, so a
    // load that wrongly wrote the toolbar would show.
    setfillstyle(1, 7);
    bar(0, 0, 79, 479);
    setfillstyle(1, 12);
    bar(20, 250, 60, 290);
}

// A story of 21 characters, its terminator, and then bytes that only the whole buffer keeps.
void set_lopsided_story() {
    // Each byte first takes 0xA0 plus its index modulo 37, so byte 19 is 0xB3. The memcpy then
    // overwrites bytes 0 to 18 with 18 characters and the terminator, and bytes 19 to 303 keep the
    // pattern.
    for (int i = 0; i < story_capacity; ++i) story_text[i] = static_cast<char>(0xA0 + i % 37);
    std::memcpy(story_text, "Stego ate 3 ferns.", 19);
}

// Copies the whole story array, not just up to the terminator, so the comparisons also see bytes
// past it.
bytes story_bytes() { return bytes(story_text, story_text + story_capacity); }

// The colour of canvas pixel (x, y) as the file stores it: the strip, the row, four planes.
int file_pixel(const bytes& file, int x, int y) {
    // Each strip holds 160 canvas rows. For pixel (90, 170): record = 1 * scene_strip_record_size,
    // row = 4 + 10 * 280 = 2804, column = 10, byte offset + 1 within each plane row, mask 0x80 >>
    // 2 = 0x20.
    const std::size_t record = static_cast<std::size_t>(y / 160) * scene_strip_record_size;
    const std::size_t row = 4 + static_cast<std::size_t>(y % 160) * strip_row_bytes;
    const int column = x - 80;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t byte =
            file[record + row + static_cast<std::size_t>(plane) * plane_row_bytes + column / 8];
        // The first plane stored is the highest colour bit (8) and the fourth plane the lowest
        // (1).
        if (byte & (0x80 >> (column % 8))) colour |= 8 >> plane;
    }
    return colour;
}

// Little-endian: the low byte comes first, so bytes 0x2F 0x02 read as 559.
std::uint16_t word_at(const bytes& file, std::size_t offset) {
    return static_cast<std::uint16_t>(file[offset] | file[offset + 1] << 8);
}

// Queues the click for the dialog and then runs the command until idle. The tests expect the
// result -2 from every such run.
int run_save_or_load(std::int16_t x, std::int16_t y) {
    script_click(x, y);
    return run_until_idle([] { save_or_load_scene(); });
}

class scene_file : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("scene_file", false);
        start_graphics();
        draw_lopsided_picture();
        set_lopsided_story();
        // The scene and undo flags start set, so tests can see a load clear undo_valid and a
        // refused command leave both alone.
        scene_present = 1;
        undo_valid = 1;
        // Fill settings that a load must not touch, checked after the round trip.
        fill_colour = 4;
        fill_patterned = 1;
        mouse_show();
    }

    // A saved scene of the lopsided picture and story, as a test's starting point.
    static bytes save_the_picture() {
        // Returns the bytes saved, so a test can build broken copies of a good file.
        EXPECT_EQ(run_save_or_load(save_x, save_y), -2);
        return read_file(scene_file_name);
    }

    // Something else on the canvas and in the story, to be replaced by a load (or not).
    static void change_picture_and_story() {
        // White canvas with a colour-3 block and a different story: anything a load leaves alone
        // stays visibly different from the saved picture.
        setfillstyle(1, 15);
        bar(80, 0, 639, 479);
        setfillstyle(1, 3);
        bar(300, 200, 340, 260);
        set_story("Another story");
    }

    // Expects a command that changed nothing on the screen, in the story or the state.
    static void expect_nothing_changed(const screen_image& screen_before, const bytes& story_before,
                                       std::int16_t scene_before, std::int16_t undo_before) {
        // first_difference gives an empty string when the two screens match.
        EXPECT_EQ(first_difference(screen_before, screen_copy()), "");
        EXPECT_TRUE(story_bytes() == story_before) << "the story changed";
        EXPECT_EQ(scene_present, scene_before);
        EXPECT_EQ(undo_valid, undo_before);
    }

    void TearDown() override {
        // Both checks run after every test, so each failing path must also rebalance the cursor
        // and release its buffers.
        EXPECT_EQ(mouse_cursor_level(), 0) << "hides and shows balance";
        EXPECT_EQ(heap_blocks_in_use(), 0u) << "every buffer released";
    }
};

TEST_F(scene_file, save_then_load_brings_back_every_pixel_and_story_byte) {
    const screen_image picture = screen_copy();
    const bytes story_before = story_bytes();
    save_the_picture();
    EXPECT_EQ(error_beeps(), 0);
    change_picture_and_story();
    setfillstyle(1, 9);
    // The toolbar is repainted with colour 9 after the save; the loaded screen must keep this
    // column, not restore the saved one.
    bar(0, 0, 79, 479);  // the toolbar column is not part of the scene
    const screen_image toolbar_after_change = screen_copy();

    ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
    const screen_image loaded = screen_copy();
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 640 + x);
            const std::uint8_t expected = x < 80 ? toolbar_after_change[i] : picture[i];
            ASSERT_EQ(loaded[i], expected) << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(story_bytes() == story_before) << "all 304 story bytes, past the terminator too";
    EXPECT_EQ(scene_present, 1);
    // A load leaves no undo step, because the snapshot was of the canvas the load replaced.
    EXPECT_EQ(undo_valid, 0) << "the undo snapshot belongs to the old canvas";
    EXPECT_EQ(fill_colour, 4);
    EXPECT_EQ(fill_patterned, 1);
    EXPECT_EQ(error_beeps(), 0);
}

TEST_F(scene_file, the_saved_file_holds_three_strips_and_the_story) {
    const bytes file = save_the_picture();
    // 134722 = 3 strips of 44806 bytes plus 304 story bytes.
    ASSERT_EQ(file.size(), 134722u);
    for (std::size_t offset : {0u, 44806u, 89612u}) {
        // 559 and 159 are the last column and row index of a 560 by 160 strip.
        EXPECT_EQ(word_at(file, offset), 559) << "width word at " << offset;
        EXPECT_EQ(word_at(file, offset + 2), 159) << "height word at " << offset + 2;
        // The word after the 4-byte header and the 44800 row bytes ends each 44806-byte strip and
        // must be zero.
        EXPECT_EQ(word_at(file, offset + 44804), 0) << "reserved bytes at " << offset + 44804;
    }
    for (int y = 0; y < 480; ++y)
        for (int x = 80; x < 640; ++x)
            ASSERT_EQ(file_pixel(file, x, y), screen_pixel(x, y))
                << "canvas pixel (" << x << ", " << y << ")";
    for (std::size_t i = 0; i < story_capacity; ++i)
        ASSERT_EQ(file[134418 + i], static_cast<std::uint8_t>(story_text[i])) << "story byte " << i;
    EXPECT_FALSE(fs::exists(new_scene_file_name)) << "the new file became temp.qz";
}

TEST_F(scene_file, a_save_replaces_the_scene_on_the_disk) {
    // A full-size file of 0x11 bytes would read 0x1111 = 4369 as its width word, so 559 proves the
    // save overwrote it.
    write_file(scene_file_name, bytes(134722, 0x11));
    const bytes file = save_the_picture();
    ASSERT_EQ(file.size(), 134722u);
    EXPECT_EQ(word_at(file, 0), 559);
    EXPECT_EQ(file_pixel(file, 639, 479), screen_pixel(639, 479));
}

TEST_F(scene_file, save_without_a_scene_leaves_the_file_untouched) {
    const bytes old(1000, 0x5A);
    write_file(scene_file_name, old);
    // With no scene, the save must skip writing, keep the 1000-byte file and stay silent.
    scene_present = 0;
    const screen_image screen_before = screen_copy();
    ASSERT_EQ(run_save_or_load(save_x, save_y), -2);
    EXPECT_TRUE(read_file(scene_file_name) == old);
    EXPECT_FALSE(fs::exists(new_scene_file_name));
    EXPECT_EQ(error_beeps(), 0) << "nothing to save is not an error";
    EXPECT_EQ(first_difference(screen_before, screen_copy()), "");
}

TEST_F(scene_file, load_without_a_file_beeps_once_and_changes_nothing) {
    const screen_image screen_before = screen_copy();
    const bytes story_before = story_bytes();
    ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
    EXPECT_EQ(error_beeps(), 1);
    // 1, 1 are the scene and undo flags set in SetUp.
    expect_nothing_changed(screen_before, story_before, 1, 1);
}

TEST_F(scene_file, a_load_on_an_empty_canvas_makes_the_picture_the_scene) {
    save_the_picture();
    change_picture_and_story();
    // A load with no scene present must raise scene_present to 1 and still leave undo invalid.
    scene_present = 0;
    undo_valid = 0;
    ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
    EXPECT_EQ(scene_present, 1);
    EXPECT_EQ(undo_valid, 0);
    // Only the text up to the terminator is compared here.
    EXPECT_EQ(std::string(story_text), "Stego ate 3 ferns.");
}

TEST_F(scene_file, files_that_are_not_scenes_are_refused_whole) {
    const bytes good = save_the_picture();
    struct file_case {
        const char* what;
        std::function<bytes()> make;
    };
    // Copies the good file and changes one byte, for headers that are wrong by a little.
    auto with_byte = [&](std::size_t offset, std::uint8_t value) {
        bytes file = good;
        file[offset] = value;
        return file;
    };
    const file_case cases[] = {
        {"empty", [] { return bytes{}; }},
        {"one byte short", [&] { return bytes(good.begin(), good.end() - 1); }},
        {"only the first strip", [&] { return bytes(good.begin(), good.begin() + 44806); }},
        {"strip 0 width word", [&] { return with_byte(0, 0x30); }},
        {"strip 0 height word", [&] { return with_byte(3, 0x01); }},
        {"strip 1 width word", [&] { return with_byte(44807, 0x00); }},
        {"strip 2 height word", [&] { return with_byte(89614, 0x9E); }},
    };
    for (const file_case& c : cases) {
        // Each case starts from fresh graphics so one refused load cannot affect the next.
        headless_reset();
        start_graphics();
        mouse_show();
        change_picture_and_story();
        // The scene flag is 0 here, so a refused load must also leave it 0 rather than set it.
        scene_present = 0;
        undo_valid = 1;
        write_file(scene_file_name, c.make());
        const screen_image screen_before = screen_copy();
        const bytes story_before = story_bytes();
        ASSERT_EQ(run_save_or_load(load_x, load_y), -2) << c.what;
        EXPECT_EQ(error_beeps(), 1) << c.what;
        // The trace is added after the ASSERT, whose own message already names the case.
        SCOPED_TRACE(c.what);
        expect_nothing_changed(screen_before, story_before, 0, 1);
    }
}

// A copy that carries more than a scene (padded to whole 128-byte blocks with 0x1A, as old
// copying tools leave it) loads its first 134722 bytes.
TEST_F(scene_file, a_longer_file_loads_the_scene_at_its_start) {
    const bytes good = save_the_picture();
    const screen_image picture = screen_copy();
    const bytes story_before = story_bytes();
    struct longer_case {
        const char* what;
        bytes tail;
    };
    const longer_case cases[] = {
        {"one byte more", bytes(1, 0x00)},
        {"padded to whole 128-byte blocks", bytes(128 - scene_file_size % 128, 0x1A)},
        {"another scene after it", good},
    };
    for (const longer_case& c : cases) {
        SCOPED_TRACE(c.what);
        bytes file = good;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        write_file(scene_file_name, file);
        // The canvas and story are changed before every case, so each load must restore them
        // again.
        change_picture_and_story();
        scene_present = 0;
        undo_valid = 1;
        ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
        EXPECT_EQ(first_difference(picture, screen_copy()), "");
        EXPECT_TRUE(story_bytes() == story_before) << "the story";
        EXPECT_EQ(scene_present, 1);
        EXPECT_EQ(undo_valid, 0);
    }
    EXPECT_EQ(error_beeps(), 0);
}

// The failures a save can meet, made so that they fail for root as well: a name taken by a
// folder, a file that is really the full device, a size limit that cuts the write short, and
// temp.qz itself being a folder, so that only the final rename fails.
struct failing_save {
    const char* what;
    // arrange prepares the failure before the save, and undo takes it back after the save.
    std::function<void()> arrange;
    std::function<void()> undo;
    // When set, temp.qz is a folder, so no old file is written for that case.
    bool folder_for_temp_qz;
};

const failing_save failing_saves[] = {
    {"the new file's name is a folder", [] { fs::create_directory(new_scene_file_name); },
     [] { fs::remove(new_scene_file_name); }, false},
    {"the disk is full", [] { fs::create_symlink("/dev/full", new_scene_file_name); }, [] {},
     false},
    {"the write is cut short",
     [] {
         // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending
         // the process.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // 50000 bytes passes the first 44806-byte strip and stops the write in the second.
         limit.rlim_cur = 50000;
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     [] {
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // Puts the soft file size limit back to the hard limit.
         limit.rlim_cur = limit.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     false},
    {"temp.qz cannot be replaced", [] { fs::create_directory(scene_file_name); }, [] {}, true},
};

TEST_F(scene_file, a_save_that_cannot_finish_beeps_and_keeps_the_old_scene) {
    const bytes old(134722, 0x3C);
    for (const failing_save& failure : failing_saves) {
        SCOPED_TRACE(failure.what);
        headless_reset();
        start_graphics();
        draw_lopsided_picture();
        mouse_show();
        scene_present = 1;
        // remove_all also clears a folder left at temp.qz by the last case.
        fs::remove_all(scene_file_name);
        if (!failure.folder_for_temp_qz) write_file(scene_file_name, old);
        failure.arrange();
        const screen_image screen_before = screen_copy();
        const bytes story_before = story_bytes();
        const int status = run_save_or_load(save_x, save_y);
        // undo runs before the ASSERT, because a failing ASSERT returns from the test and would
        // leave the size limit set.
        failure.undo();
        ASSERT_EQ(status, -2);
        EXPECT_EQ(error_beeps(), 1);
        // The full-device case must not have moved its symlink onto temp.qz.
        EXPECT_FALSE(fs::is_symlink(scene_file_name)) << "temp.qz was replaced";
        if (failure.folder_for_temp_qz) {
            EXPECT_TRUE(fs::is_directory(scene_file_name));
        } else {
            EXPECT_TRUE(read_file(scene_file_name) == old) << "the old scene file changed";
        }
        EXPECT_FALSE(fs::is_regular_file(new_scene_file_name)) << "a partial new file was left";
        EXPECT_FALSE(fs::is_symlink(new_scene_file_name)) << "the new file was not removed";
        expect_nothing_changed(screen_before, story_before, 1, 1);
        // Clears the folder or symlink that arrange left at the new file's name.
        fs::remove_all(new_scene_file_name);
    }
}

// ----- Where a save goes, and whose it is

constexpr fs::perms mode(unsigned bits) { return static_cast<fs::perms>(bits); }

struct file_owner {
    uid_t user;
    gid_t group;
};

file_owner owner_of(const char* name) {
    struct stat status {};
    // If stat fails, the zero-filled status reports owner 0 and group 0 after the failed
    // expectation.
    EXPECT_EQ(stat(name, &status), 0) << name;
    return {status.st_uid, status.st_gid};
}

// perms::mask keeps the twelve mode bits and drops unknown or extra flags.
fs::perms bits_of(const char* name) { return fs::status(name).permissions() & fs::perms::mask; }

// A scene file from before, `bits` and owned by `owner`, in the current folder.
void old_scene_file(unsigned bits, file_owner owner) {
    write_file(scene_file_name, bytes(scene_file_size, 0x3C));
    // chown to another owner needs root's rights here; become_ordinary_user is only used around
    // the save itself.
    ASSERT_EQ(chown(scene_file_name, owner.user, owner.group), 0);
    fs::permissions(scene_file_name, mode(bits));
}

constexpr file_owner root_owner = {0, 0};
constexpr file_owner ordinary_owner = {ordinary_user_id, ordinary_user_id};

// Saves as the ordinary user or as root; true when temp.qz then holds the picture on the screen.
bool save_as(bool ordinary_user) {
    // Only the save runs as the ordinary user; the file is read back as root.
    if (ordinary_user) become_ordinary_user();
    const int status = run_save_or_load(save_x, save_y);
    become_root_again();
    EXPECT_EQ(status, -2);
    const bytes file = read_file(scene_file_name);
    // An untouched old file of 0x3C bytes would read 0x3C3C as its width word, so it fails this
    // check.
    return file.size() == scene_file_size && file_pixel(file, 300, 200) == screen_pixel(300, 200) &&
           word_at(file, 0) == 559;
}

TEST_F(scene_file, a_temp_qz_without_write_permission_is_kept_by_everyone) {
    struct protected_case {
        const char* what;
        bool ordinary_user;
        unsigned bits;
        file_owner owner;
        bool saved;
    };
    // Root is refused a read-only file too. The user may write through the group bit, but not
    // through an owner bit that belongs to root.
    const protected_case cases[] = {
        {"read-only, root's, saved by root", false, 0444, root_owner, false},
        {"read-only, the user's own", true, 0444, ordinary_owner, false},
        {"writable by its owner only, saved by another", true, 0644, root_owner, false},
        {"writable by its group, which the user is in", true, 0664, {0, ordinary_user_id}, true},
        {"writable by its owner, root", false, 0644, root_owner, true},
    };
    for (const protected_case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_ordinary_user_folder("scene_file", false);
        old_scene_file(c.bits, c.owner);
        EXPECT_EQ(save_as(c.ordinary_user), c.saved);
        EXPECT_EQ(error_beeps(), c.saved ? 0 : 1);
        EXPECT_FALSE(fs::exists(new_scene_file_name));
        // Resets graphics and redraws the picture, since SetUp runs only once for all the cases.
        headless_reset();
        start_graphics();
        draw_lopsided_picture();
        mouse_show();
    }
}

TEST_F(scene_file, a_folder_where_no_file_can_be_made_still_saves_over_temp_qz) {
    const std::string folder = enter_ordinary_user_folder("scene_file", false);
    old_scene_file(0644, ordinary_owner);
    // With the folder owned by root, the ordinary user cannot create a new file beside temp.qz,
    // yet may still write the 0644 file they own.
    ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);  // root's folder: the user cannot make a file
    EXPECT_TRUE(save_as(true)) << "temp.qz was not written in place";
    EXPECT_EQ(error_beeps(), 0);
    EXPECT_FALSE(fs::exists(new_scene_file_name));
}

TEST_F(scene_file, a_save_keeps_the_permission_bits_owner_and_group_of_temp_qz) {
    struct keeping_case {
        const char* what;
        bool ordinary_user;
        unsigned bits;
        file_owner owner, owner_after;
    };
    const keeping_case cases[] = {
        {"root keeps another user's file theirs", false, 0660, {ordinary_user_id, 0},
         {ordinary_user_id, 0}},
        {"the user's own file", true, 0604, ordinary_owner, ordinary_owner},
        {"the user may give the group only", true, 0660, {0, ordinary_user_id}, ordinary_owner},
    };
    for (const keeping_case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_ordinary_user_folder("scene_file", false);
        old_scene_file(c.bits, c.owner);
        EXPECT_TRUE(save_as(c.ordinary_user));
        EXPECT_EQ(bits_of(scene_file_name), mode(c.bits));
        EXPECT_EQ(owner_of(scene_file_name).user, c.owner_after.user);
        EXPECT_EQ(owner_of(scene_file_name).group, c.owner_after.group);
    }
}

TEST_F(scene_file, a_symbolic_link_stays_a_link_to_the_saved_scene) {
    for (const bool target_exists : {true, false}) {
        SCOPED_TRACE(target_exists ? "a link to an old scene" : "a link to a file not made yet");
        enter_scratch_folder("scene_file_link", false);
        fs::create_directory("pictures");
        // The second case leaves the link pointing at a file that does not exist yet.
        if (target_exists) write_file("pictures/scene.qz", bytes(scene_file_size, 0x3C));
        fs::create_symlink("pictures/scene.qz", scene_file_name);
        EXPECT_TRUE(save_as(false));
        // The save must write through the link into pictures/scene.qz, not replace temp.qz with a
        // regular file.
        EXPECT_TRUE(fs::is_symlink(scene_file_name)) << "the link was replaced";
        EXPECT_EQ(fs::file_size("pictures/scene.qz"), scene_file_size);
        // No new file is left either beside the target or beside the link.
        EXPECT_FALSE(fs::exists("pictures/scene.qz.new"));
        EXPECT_FALSE(fs::exists(new_scene_file_name));
    }
}

TEST_F(scene_file, a_click_outside_the_dialog_does_nothing) {
    const screen_image screen_before = screen_copy();
    const bytes story_before = story_bytes();
    ASSERT_EQ(run_save_or_load(outside_x, outside_y), -2);
    // No file appears and nothing beeps, so the click outside neither saved nor loaded.
    EXPECT_FALSE(fs::exists(scene_file_name));
    EXPECT_EQ(error_beeps(), 0);
    expect_nothing_changed(screen_before, story_before, 1, 1);
}

TEST_F(scene_file, no_heap_for_the_strip_buffer_ends_the_command_silently) {
    const screen_image screen_before = screen_copy();
    const bytes story_before = story_bytes();
    // One block covers only the dialog's save-under, so allocating the strip buffer fails, and no
    // file is made.
    headless_limit_heap(1);  // the dialog's save-under, and no more
    ASSERT_EQ(run_save_or_load(save_x, save_y), -2);
    EXPECT_FALSE(fs::exists(scene_file_name));
    EXPECT_EQ(error_beeps(), 0);
    expect_nothing_changed(screen_before, story_before, 1, 1);
}

TEST_F(scene_file, no_heap_to_read_the_file_is_a_failed_load) {
    save_the_picture();
    change_picture_and_story();
    const screen_image screen_before = screen_copy();
    const bytes story_before = story_bytes();
    // The save-under and the strip buffer fit; allocating the read buffer fails, and this counts
    // as a failed load with a beep.
    headless_limit_heap(2);  // the dialog's save-under and the strip buffer
    ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
    EXPECT_EQ(error_beeps(), 1);
    expect_nothing_changed(screen_before, story_before, 1, 1);
}

TEST_F(scene_file, a_story_without_terminator_travels_whole) {
    // Every story byte is 'q' with no terminator, so any copy that stops at a zero byte would cut
    // the story short.
    std::memset(story_text, 'q', story_capacity);
    save_the_picture();
    change_picture_and_story();
    ASSERT_EQ(run_save_or_load(load_x, load_y), -2);
    for (int i = 0; i < story_capacity; ++i) ASSERT_EQ(story_text[i], 'q') << "story byte " << i;
}

TEST_F(scene_file, a_child_loads_a_scene_adds_to_its_story_and_saves_it_again) {
    enter_scratch_folder("scene_file_program");  // with the drawings and the sound
    // The buffer is one record long, as save_scene uses it for one strip at a time.
    std::vector<std::uint8_t> strip_buffer(scene_strip_record_size);
    set_story("Rex ran");
    ASSERT_TRUE(save_scene(strip_buffer.data()));
    const screen_image picture = screen_copy();

    // The program starts from a fresh state, with only temp.qz left from the direct save.
    headless_reset();
    script_click(40, 260);  // SAVE
    script_click(load_x, load_y);
    script_checkpoint([&] {
        save_screenshot("scene_file_loaded");
        // Every 7th row and 5th column of the canvas is checked against the saved screen.
        for (int y = 0; y < 480; y += 7)
            for (int x = 80; x < 640; x += 5)
                ASSERT_EQ(screen_pixel(x, y), picture[static_cast<std::size_t>(y * 640 + x)])
                    << "pixel (" << x << ", " << y << ") after the load";
    });
    script_click(40, 150);  // STORY
    script_extended_key(79);
    script_text(" home.");
    script_key(13);
    script_click(40, 260);  // SAVE
    script_click(save_x, save_y);
    script_click(40, 440);  // STOP
    // Zero is the status expected when the queued STOP click ends program_main.
    EXPECT_EQ(run_until_idle([] { program_main(); }), 0);
    const bytes file = read_file(scene_file_name);
    ASSERT_EQ(file.size(), scene_file_size);
    // Reading the story as a C string shows " home." was appended after "Rex ran".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + scene_story_offset),
              "Rex ran home.");
    EXPECT_EQ(file_pixel(file, 300, 300), picture[300 * 640 + 300]);
    headless_reset();  // the program's own undo buffer stays allocated when it ends
    mouse_show();
}

TEST_F(scene_file, the_strip_buffer_is_the_size_of_one_record) {
    // The strip rectangle is 560 by 160 pixels, and imagesize for it must equal the record size in
    // the file.
    EXPECT_EQ(imagesize(80, 0, 639, 159), scene_strip_record_size);
    EXPECT_EQ(scene_file_size, 134722u);
}

}  // namespace
