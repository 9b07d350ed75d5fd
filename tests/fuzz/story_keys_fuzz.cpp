// The story editor under any key sequence, over a story buffer that may hold no terminator.
//
// Input: two bytes give how many story bytes follow (0..304), one byte fills the rest of the
// 304-byte buffer (0 terminates it, anything else leaves it without a terminator), then the
// story bytes, then one byte per key: 0..15 pick Backspace, Enter, Tab, Esc or an extended key
// from a table, anything else is that ordinary key. Enter is always pressed last.
//
// Checked: nothing outside the buffer is touched (the buffer is its own heap block of exactly
// 304 bytes, under the address sanitizer); the story equals a plain model of the keys; and the
// text area shows exactly that story, without a cursor line, freshly drawn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "story/story.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int capacity = 304;
constexpr std::size_t full_length = capacity - 1;
constexpr std::size_t most_keys = 2000;
constexpr std::int16_t area_left = 10, area_top = 288, area_right = 617, area_bottom = 470;
constexpr std::int16_t text_colour = 14, background_colour = 2;

struct key {
    std::uint8_t code;
    bool ordinary;
};

constexpr key special_keys[16] = {
    {8, true},   {13, true},  {9, true},   {27, true},  {71, false}, {75, false},
    {77, false}, {79, false}, {83, false}, {72, false}, {80, false}, {73, false},
    {81, false}, {82, false}, {59, false}, {13, false},
};

key key_of_byte(std::uint8_t byte) { return byte < 16 ? special_keys[byte] : key{byte, true}; }

// What the editor must do with the text, written as plainly as possible.
std::string model_edit(std::string text, const std::vector<key>& keys) {
    std::size_t cursor = 0;
    for (const key& k : keys) {
        if (k.ordinary && text.size() < full_length) {
            if (k.code >= 32 && k.code <= 126) {
                text.insert(cursor++, 1, static_cast<char>(k.code));
            } else if (k.code == 8 && cursor > 0) {
                text.erase(--cursor, 1);
            }
        } else if (!k.ordinary) {
            if (k.code == 71) cursor = 0;
            if (k.code == 75 && cursor > 0) --cursor;
            if (k.code == 77 && cursor < text.size()) ++cursor;
            if (k.code == 79) cursor = text.size();
            if (k.code == 83 && cursor < text.size()) text.erase(cursor, 1);
        }
        if ((k.ordinary && k.code == 13) || text.size() >= full_length) break;
    }
    return text;
}

void open_text_area() {
    setviewport(area_left, area_top, area_right, area_bottom, 1);
    setfillstyle(1, background_colour);
    bar(0, 0, area_right - area_left, area_bottom - area_top);
    settextjustify(0, 0);
    settextstyle(0, 0, 2);
}

constexpr int area_width = area_right - area_left + 1;
constexpr int area_height = area_bottom - area_top + 1;

const std::uint8_t* area_row(int y) {
    return gfx_framebuffer() + (area_top + y) * screen_width + area_left;
}

// The text area as the editor left it.
std::uint8_t shown_area[area_height][area_width];

void keep_shown_area() {
    for (int y = 0; y < area_height; ++y) std::memcpy(shown_area[y], area_row(y), area_width);
}

bool area_shows_as_kept() {
    for (int y = 0; y < area_height; ++y)
        if (!same_bytes(shown_area[y], area_row(y), area_width)) return false;
    return true;
}

void draw_freshly(const std::string& text) {
    open_text_area();
    setcolor(text_colour);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char glyph[2] = {text[i], '\0'};
        outtextxy(static_cast<std::int16_t>(16 * (i % 38)),
                  static_cast<std::int16_t>(22 * (i / 38 + 1)), glyph);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    open_screen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t story_bytes =
        std::min<std::size_t>((data[0] | data[1] << 8) % (capacity + 1), size - 3);
    const std::uint8_t fill = data[2];
    auto text = std::make_unique<char[]>(capacity);
    std::memset(text.get(), fill, capacity);
    std::memcpy(text.get(), data + 3, story_bytes);
    const std::string story_at_start(text.get(), strnlen(text.get(), full_length));

    std::vector<key> keys;
    for (std::size_t i = 3 + story_bytes; i < size && keys.size() < most_keys; ++i)
        keys.push_back(key_of_byte(data[i]));
    keys.push_back(key{13, true});

    open_text_area();
    for (const key& k : keys) {
        if (k.ordinary) {
            script_key(k.code);
        } else {
            script_extended_key(k.code);
        }
    }
    try {
        edit_story(area_left, area_top, area_right, area_bottom, text.get(), capacity, text_colour,
                   background_colour, 0, 22);
    } catch (const headless_script_end&) {
        check(false);  // the editor went on after Enter
    }
    // Keys left when the story became full, before Enter, must not reach the next input.
    headless_clear_script_and_records();

    const std::string expected = model_edit(story_at_start, keys);
    const std::size_t length = strnlen(text.get(), full_length);
    check(std::string(text.get(), length) == expected);
    check(length == full_length || text[length] == '\0');
    check(heap_blocks_in_use() == 0);
    keep_shown_area();
    draw_freshly(expected);
    check(area_shows_as_kept());
    return 0;
}
