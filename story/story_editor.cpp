// The in-place story editor: a grid of 16 x 22 cells with a thin cursor line before the cell
// where the next character goes.
#include <cstring>

#include "gfx/gfx.h"
#include "platform/platform.h"
#include "story/story.h"

namespace {

constexpr std::int16_t cell_width = 16;
constexpr std::int16_t line_height = 22;
// From a cell's baseline up to its top row.
constexpr std::int16_t cell_rise = line_height - 1;

// The column under the cursor line as getimage keeps it: one byte per plane row, 4 planes,
// one row per pixel of the cell's height, then the header and the reserved bytes.
constexpr std::size_t cursor_column_size = 4 * line_height + 6;

constexpr std::int16_t solid_fill = 1;
constexpr std::int16_t copy_put = 0;

constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t first_printable = 32;
constexpr std::uint8_t last_printable = 126;
constexpr std::uint8_t key_home = 71;
constexpr std::uint8_t key_left = 75;
constexpr std::uint8_t key_right = 77;
constexpr std::uint8_t key_end = 79;
constexpr std::uint8_t key_delete = 83;

struct editor {
    char* text;
    std::int16_t full_length;  // capacity - 1: the story is full at this length
    std::int16_t width;        // of the text area: a cell whose x passes it starts a new line
    std::int16_t height;
    std::int16_t start_x, start_y;
    std::int16_t text_colour, background_colour;
    std::int16_t length;        // characters before the terminator
    std::int16_t cursor_index;  // the cursor stands before text[cursor_index]
    std::int16_t cursor_x, cursor_y;
    // The screen column under the cursor line, as it looks without the line.
    std::uint8_t cursor_column[cursor_column_size];
};

// Characters before the first NUL, but never more than `limit`.
std::int16_t length_within(const char* text, std::int16_t limit) {
    const void* terminator = std::memchr(text, '\0', static_cast<std::size_t>(limit));
    return terminator == nullptr ? limit
                                 : static_cast<std::int16_t>(static_cast<const char*>(terminator) - text);
}

void draw_character(char character) {
    const char glyph[2] = {character, '\0'};
    outtext(glyph);
}

void blank_cell(std::int16_t x, std::int16_t y) { bar(x, y - cell_rise, x + cell_width - 1, y); }

void draw_cursor_line(const editor& e, std::int16_t colour) {
    setcolor(colour);
    line(e.cursor_x, e.cursor_y, e.cursor_x, e.cursor_y - cell_rise);
}

void lift_cursor(editor& e) { putimage(e.cursor_x, e.cursor_y - cell_rise, e.cursor_column, copy_put); }

void take_cursor_column(editor& e) {
    getimage(e.cursor_x, e.cursor_y - cell_rise, e.cursor_x, e.cursor_y, e.cursor_column);
}

void place_cursor(const editor& e) { moveto(e.cursor_x, e.cursor_y); }

void cursor_forward(editor& e) {
    e.cursor_x += cell_width;
    if (e.cursor_x > e.width) {
        e.cursor_x = 0;
        e.cursor_y += line_height;
    }
}

void cursor_back(editor& e) {
    e.cursor_x -= cell_width;
    if (e.cursor_x < 0) {
        e.cursor_x = e.width - (cell_width - 1);
        e.cursor_y -= line_height;
    }
}

// After a character went in: a cursor past the last cell of a line goes to the next line, as
// long as that line is inside the area.
void start_next_line_if_past_end(editor& e) {
    if (e.cursor_x > e.width && e.cursor_y <= e.height - cell_rise) {
        e.cursor_x = 0;
        e.cursor_y += line_height;
        place_cursor(e);
    }
}

void redraw_from_cursor(const editor& e) {
    draw_text_run(0, e.width, e.cursor_x, e.cursor_y, e.text + e.cursor_index, e.text_colour,
                  e.background_colour, static_cast<std::size_t>(e.length - e.cursor_index));
}

// Closes the gap at `index` and terminates the shorter text. The terminator is written rather
// than moved down, so a full story read without one gets one here.
void remove_character(editor& e, std::int16_t index) {
    std::memmove(e.text + index, e.text + index + 1, static_cast<std::size_t>(e.length - index - 1));
    --e.length;
    e.text[e.length] = '\0';
}

void append_character(editor& e, char character) {
    e.text[e.length] = character;
    e.text[e.length + 1] = '\0';
    ++e.length;
    ++e.cursor_index;
    // The column is taken blank, as the next cell's column is: the cursor moves on to it.
    draw_cursor_line(e, e.background_colour);
    take_cursor_column(e);
    setcolor(e.text_colour);
    draw_character(character);
    e.cursor_x += cell_width;
    start_next_line_if_past_end(e);
}

void insert_character_inside(editor& e, char character) {
    // The terminator moves up with the tail; it is there, since the story is not full.
    std::memmove(e.text + e.cursor_index + 1, e.text + e.cursor_index,
                 static_cast<std::size_t>(e.length - e.cursor_index + 1));
    e.text[e.cursor_index] = character;
    ++e.length;
    redraw_from_cursor(e);
    ++e.cursor_index;
    e.cursor_x += cell_width;
    start_next_line_if_past_end(e);
    take_cursor_column(e);
}

void delete_before_cursor(editor& e) {
    lift_cursor(e);
    cursor_back(e);
    if (e.cursor_index == e.length) {
        place_cursor(e);
        blank_cell(e.cursor_x, e.cursor_y);
        remove_character(e, e.length - 1);
        --e.cursor_index;
    } else {
        remove_character(e, e.cursor_index - 1);
        --e.cursor_index;
        redraw_from_cursor(e);
    }
    take_cursor_column(e);
}

void delete_at_cursor(editor& e) {
    lift_cursor(e);
    remove_character(e, e.cursor_index);
    redraw_from_cursor(e);
    take_cursor_column(e);
    place_cursor(e);
}

void handle_ordinary_key(editor& e, std::uint8_t key) {
    if (e.length >= e.full_length) return;
    if (key >= first_printable && key <= last_printable) {
        if (e.cursor_index == e.length) {
            append_character(e, static_cast<char>(key));
        } else {
            insert_character_inside(e, static_cast<char>(key));
        }
    } else if (key == key_backspace && e.cursor_index > 0) {
        delete_before_cursor(e);
    }
}

void handle_extended_key(editor& e, std::uint8_t key) {
    const bool after_start = e.cursor_index > 0;
    const bool before_end = e.cursor_index < e.length;
    if (key == key_home && after_start) {
        lift_cursor(e);
        e.cursor_x = e.start_x;
        e.cursor_y = e.start_y;
        take_cursor_column(e);
        place_cursor(e);
        e.cursor_index = 0;
    } else if (key == key_left && after_start) {
        lift_cursor(e);
        cursor_back(e);
        take_cursor_column(e);
        place_cursor(e);
        --e.cursor_index;
    } else if (key == key_right && before_end) {
        lift_cursor(e);
        cursor_forward(e);
        take_cursor_column(e);
        place_cursor(e);
        ++e.cursor_index;
    } else if (key == key_end && before_end) {
        lift_cursor(e);
        for (; e.cursor_index < e.length; ++e.cursor_index) cursor_forward(e);
        take_cursor_column(e);
        place_cursor(e);
    } else if (key == key_delete && before_end) {
        delete_at_cursor(e);
    }
}

}  // namespace

void draw_text_run(std::int16_t line_left, std::int16_t right_limit, std::int16_t x,
                   std::int16_t y, const char* text, std::int16_t text_colour,
                   std::int16_t background_colour, std::size_t limit) {
    setfillstyle(solid_fill, background_colour);
    setcolor(text_colour);
    moveto(x, y);
    for (std::size_t i = 0;; ++i) {
        const char character = i < limit ? text[i] : '\0';
        blank_cell(x, y);
        if (character != '\0') draw_character(character);
        x += cell_width;
        if (x > right_limit) {
            x = line_left;
            y += line_height;
            moveto(x, y);
        }
        if (character == '\0') return;
    }
}

void edit_story(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                char* text, std::int16_t capacity, std::int16_t text_colour,
                std::int16_t background_colour, std::int16_t start_x, std::int16_t start_y) {
    if (capacity < 1) return;
    editor e{};
    e.text = text;
    e.full_length = static_cast<std::int16_t>(capacity - 1);
    e.width = static_cast<std::int16_t>(right - left);
    e.height = static_cast<std::int16_t>(bottom - top);
    e.start_x = start_x;
    e.start_y = start_y;
    e.text_colour = text_colour;
    e.background_colour = background_colour;
    e.length = length_within(text, e.full_length);
    e.cursor_index = 0;
    e.cursor_x = start_x;
    e.cursor_y = start_y;

    draw_text_run(0, e.width, start_x, start_y, text, text_colour, background_colour,
                  static_cast<std::size_t>(e.length));
    take_cursor_column(e);
    std::uint8_t key = 0;
    std::int16_t is_ordinary = 0;
    do {
        draw_cursor_line(e, text_colour);
        read_key(key, is_ordinary);
        if (is_ordinary) {
            handle_ordinary_key(e, key);
        } else {
            handle_extended_key(e, key);
        }
    } while (!(is_ordinary && key == key_enter) && e.length < e.full_length);
    lift_cursor(e);
}

void read_key(std::uint8_t& key, std::int16_t& is_ordinary) {
    key = keyboard_read_byte();
    is_ordinary = 1;
    if (key != 0) return;
    key = keyboard_read_byte();
    is_ordinary = 0;
}
