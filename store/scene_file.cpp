// SAVE: the canvas and the story to temp.qz and back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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
constexpr std::int16_t copy_put = 0;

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

// Exactly scene_file_size bytes into `content`; false for a shorter or longer file.
bool read_whole_file(std::FILE* file, std::uint8_t* content) {
    if (std::fread(content, 1, scene_file_size, file) != scene_file_size) return false;
    return std::fgetc(file) == EOF && !std::ferror(file);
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
    const bool complete = read_whole_file(file, content);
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

// A scene file made read-only stays as it is, as it would if it were written in place: the
// rename that replaces it would not ask.
bool scene_file_is_protected() {
    return faccessat(AT_FDCWD, scene_file_name, F_OK, AT_EACCESS) == 0 &&
           faccessat(AT_FDCWD, scene_file_name, W_OK, AT_EACCESS) != 0;
}

}  // namespace

bool save_scene(std::uint8_t* strip_buffer) {
    if (scene_file_is_protected()) return false;
    std::FILE* file = std::fopen(new_scene_file_name, "wb");
    if (file == nullptr) return false;
    bool saved = write_scene(file, strip_buffer);
    saved = flush_to_disk(file) && saved;
    saved = std::fclose(file) == 0 && saved;
    saved = saved && std::rename(new_scene_file_name, scene_file_name) == 0;
    if (!saved) std::remove(new_scene_file_name);
    return saved;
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
