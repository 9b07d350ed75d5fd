// SAVE: the canvas and the story to temp.qz and back.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/ui.h"

namespace {

constexpr std::int16_t dialog_x = 210;
constexpr std::int16_t dialog_y = 111;
constexpr std::int16_t answer_save = 1;
constexpr std::int16_t answer_load = 0;

// The canvas goes to the file in strips: a record of the whole canvas would pass 64 KB.
constexpr int strip_count = 3;
constexpr std::int16_t strip_rows = 160;
constexpr std::uint16_t strip_width_less_one = canvas_right - canvas_left;
constexpr std::uint16_t strip_height_less_one = strip_rows - 1;

std::int16_t strip_top(int strip) { return static_cast<std::int16_t>(strip * strip_rows); }

std::uint16_t little_endian_word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool write_all(std::FILE* file, const void* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, file) == count;
}

bool write_scene(std::FILE* file, std::uint8_t* strip_buffer) {
    for (int strip = 0; strip < strip_count; ++strip) {
        getimage(canvas_left, strip_top(strip), canvas_right,
                 static_cast<std::int16_t>(strip_top(strip) + strip_rows - 1), strip_buffer);
        if (!write_all(file, strip_buffer, scene_strip_record_size)) return false;
    }
    return write_all(file, story_text, story_capacity);
}

// Every byte on the disk, not only in the stream's buffer or the system's cache.
bool flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

// The first scene_file_size bytes into `content`; false for a shorter file. Bytes beyond them
// are not a scene's: a copy padded to whole blocks (with 0x1A, say) still loads.
bool read_scene_bytes(std::FILE* file, std::uint8_t* content) {
    return std::fread(content, 1, scene_file_size, file) == scene_file_size;
}

bool strip_headers_are_right(const std::uint8_t* content) {
    for (int strip = 0; strip < strip_count; ++strip) {
        const std::uint8_t* record = content + strip * scene_strip_record_size;
        if (little_endian_word(record) != strip_width_less_one ||
            little_endian_word(record + 2) != strip_height_less_one)
            return false;
    }
    return true;
}

bool read_scene_file(std::uint8_t* content) {
    std::FILE* file = std::fopen(scene_file_name, "rb");
    if (file == nullptr) return false;
    const bool complete = read_scene_bytes(file, content);
    std::fclose(file);
    return complete && strip_headers_are_right(content);
}

void show_scene(const std::uint8_t* content) {
    for (int strip = 0; strip < strip_count; ++strip)
        putimage(canvas_left, strip_top(strip), content + strip * scene_strip_record_size,
                 copy_put);
    std::memcpy(story_text, content + scene_story_offset, story_capacity);
    scene_present = 1;
    undo_valid = 0;
}

// Where a save goes: temp.qz, or the file it links to (the link stays a link), and what that
// file is now.
struct save_target {
    std::string path;
    std::string new_path;  // written first, then renamed over `path`; empty: write in place
    bool exists = false;
    struct stat status {};
};

save_target find_save_target() {
    save_target target{scene_file_name, new_scene_file_name};
    struct stat link {};
    if (lstat(scene_file_name, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(scene_file_name, nullptr);
        if (resolved != nullptr) {
            target.path = resolved;
            target.new_path = target.path + ".new";
        } else {
            target.new_path.clear();  // a link to nothing yet: writing through it makes that file
        }
        std::free(resolved);
    }
    target.exists = stat(target.path.c_str(), &target.status) == 0;
    return target;
}

bool in_my_groups(gid_t group) {
    if (group == getegid()) return true;
    gid_t groups[256];
    const int count = getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] == group) return true;
    return false;
}

// A scene file made read-only is loaded but not overwritten, for every user: its permission
// bits decide, read as they apply to the user's class (owner, group, others), even for the
// superuser, whom nothing would stop.
bool permission_bits_allow_writing(const struct stat& status) {
    if (status.st_uid == geteuid()) return (status.st_mode & S_IWUSR) != 0;
    if (in_my_groups(status.st_gid)) return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

// The new file takes the old one's permission bits, and its owner and group where the user may
// give them (the group alone where only that may be).
void keep_permissions(std::FILE* file, const struct stat& old) {
    const int descriptor = fileno(file);
    // Only a file of our own making: the new name may lead somewhere else (a device, say).
    struct stat made {};
    if (fstat(descriptor, &made) != 0 || !S_ISREG(made.st_mode)) return;
    fchmod(descriptor, old.st_mode & 07777);
    if (fchown(descriptor, old.st_uid, old.st_gid) == 0) return;
    [[maybe_unused]] const int group_only = fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
}

bool write_and_close(std::FILE* file, std::uint8_t* strip_buffer) {
    bool saved = write_scene(file, strip_buffer);
    saved = flush_to_disk(file) && saved;
    return std::fclose(file) == 0 && saved;
}

bool save_in_place(const std::string& path, std::uint8_t* strip_buffer) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file != nullptr && write_and_close(file, strip_buffer);
}

// Through a new file and a rename, so that a full disk or a crash never costs the old scene.
// Where no new file may be made beside temp.qz but temp.qz may be written, it is written in
// place, as the only way left to save.
bool save_through_new_file(const save_target& target, std::uint8_t* strip_buffer) {
    std::FILE* file = std::fopen(target.new_path.c_str(), "wb");
    if (file == nullptr) {
        const bool folder_closed = errno == EACCES || errno == EPERM;
        return folder_closed && target.exists && save_in_place(target.path, strip_buffer);
    }
    if (target.exists) keep_permissions(file, target.status);
    const bool saved = write_and_close(file, strip_buffer) &&
                       std::rename(target.new_path.c_str(), target.path.c_str()) == 0;
    if (!saved) std::remove(target.new_path.c_str());
    return saved;
}

}  // namespace

bool save_scene(std::uint8_t* strip_buffer) {
    const save_target target = find_save_target();
    if (target.exists && !permission_bits_allow_writing(target.status)) return false;
    if (target.new_path.empty()) return save_in_place(target.path, strip_buffer);
    return save_through_new_file(target, strip_buffer);
}

bool load_scene() {
    auto* content = static_cast<std::uint8_t*>(heap_allocate(scene_file_size));
    if (content == nullptr) return false;
    const bool loaded = read_scene_file(content);
    if (loaded) show_scene(content);
    heap_release(content);
    return loaded;
}

void save_or_load_scene() {
    const std::int16_t answer = ask_save_or_load(dialog_x, dialog_y, " Save or Load ");
    const std::uint16_t strip_size =
        imagesize(canvas_left, 0, canvas_right, static_cast<std::int16_t>(strip_rows - 1));
    auto* strip_buffer = static_cast<std::uint8_t*>(heap_allocate(strip_size));
    if (answer < 0 || strip_buffer == nullptr) {
        heap_release(strip_buffer);
        return;
    }
    mouse_hide();
    if (answer == answer_save && scene_present) {
        if (!save_scene(strip_buffer)) error_beep();
    } else if (answer == answer_load) {
        if (!load_scene()) error_beep();
    }
    mouse_show();
    heap_release(strip_buffer);
}
