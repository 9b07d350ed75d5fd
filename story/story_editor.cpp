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

constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t first_printable = 32;
constexpr std::uint8_t last_printable = 126;
constexpr std::uint8_t key_home = 71;
constexpr std::uint8_t key_left = 75;
constexpr std::uint8_t key_right = 77;
constexpr std::uint8_t key_end = 79;
constexpr std::uint8_t key_delete = 83;

struct editor_state {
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
    return terminator == nullptr
               ? limit
               : static_cast<std::int16_t>(static_cast<const char*>(terminator) - text);
}

void draw_character(char character) {
    const char glyph[2] = {character, '\0'};
    outtext(glyph);
}

void blank_cell(std::int16_t x, std::int16_t y) { bar(x, y - cell_rise, x + cell_width - 1, y); }

void draw_cursor_line(const editor_state& editor, std::int16_t colour) {
    setcolor(colour);
    line(editor.cursor_x, editor.cursor_y, editor.cursor_x, editor.cursor_y - cell_rise);
}

void lift_cursor(editor_state& editor) {
    putimage(editor.cursor_x, editor.cursor_y - cell_rise, editor.cursor_column, copy_put);
}

void take_cursor_column(editor_state& editor) {
    getimage(editor.cursor_x, editor.cursor_y - cell_rise, editor.cursor_x, editor.cursor_y,
             editor.cursor_column);
}

void place_cursor(const editor_state& editor) { moveto(editor.cursor_x, editor.cursor_y); }

void cursor_forward(editor_state& editor) {
    editor.cursor_x += cell_width;
    if (editor.cursor_x > editor.width) {
        editor.cursor_x = 0;
        editor.cursor_y += line_height;
    }
}

void cursor_back(editor_state& editor) {
    editor.cursor_x -= cell_width;
    if (editor.cursor_x < 0) {
        editor.cursor_x = editor.width - (cell_width - 1);
        editor.cursor_y -= line_height;
    }
}

// After a character went in: a cursor past the last cell of a line goes to the next line, as
// long as that line is inside the area.
void start_next_line_if_past_end(editor_state& editor) {
    if (editor.cursor_x > editor.width && editor.cursor_y <= editor.height - cell_rise) {
        editor.cursor_x = 0;
        editor.cursor_y += line_height;
        place_cursor(editor);
    }
}

void redraw_from_cursor(const editor_state& editor) {
    draw_text_run(0, editor.width, editor.cursor_x, editor.cursor_y,
                  editor.text + editor.cursor_index, editor.text_colour, editor.background_colour,
                  static_cast<std::size_t>(editor.length - editor.cursor_index));
}

// Closes the gap at `index` and terminates the shorter text. The terminator is written rather
// than moved down, so a full story read without one gets one here.
void remove_character(editor_state& editor, std::int16_t index) {
    std::memmove(editor.text + index, editor.text + index + 1,
                 static_cast<std::size_t>(editor.length - index - 1));
    --editor.length;
    editor.text[editor.length] = '\0';
}

void append_character(editor_state& editor, char character) {
    editor.text[editor.length] = character;
    editor.text[editor.length + 1] = '\0';
    ++editor.length;
    ++editor.cursor_index;
    // The column is taken blank, as the next cell's column is: the cursor moves on to it.
    draw_cursor_line(editor, editor.background_colour);
    take_cursor_column(editor);
    setcolor(editor.text_colour);
    draw_character(character);
    editor.cursor_x += cell_width;
    start_next_line_if_past_end(editor);
}

void insert_character_inside(editor_state& editor, char character) {
    // The terminator moves up with the tail; it is there, since the story is not full.
    std::memmove(editor.text + editor.cursor_index + 1, editor.text + editor.cursor_index,
                 static_cast<std::size_t>(editor.length - editor.cursor_index + 1));
    editor.text[editor.cursor_index] = character;
    ++editor.length;
    redraw_from_cursor(editor);
    ++editor.cursor_index;
    editor.cursor_x += cell_width;
    start_next_line_if_past_end(editor);
    take_cursor_column(editor);
}

void delete_before_cursor(editor_state& editor) {
    lift_cursor(editor);
    cursor_back(editor);
    if (editor.cursor_index == editor.length) {
        place_cursor(editor);
        blank_cell(editor.cursor_x, editor.cursor_y);
        remove_character(editor, editor.length - 1);
        --editor.cursor_index;
    } else {
        remove_character(editor, editor.cursor_index - 1);
        --editor.cursor_index;
        redraw_from_cursor(editor);
    }
    take_cursor_column(editor);
}

void delete_at_cursor(editor_state& editor) {
    lift_cursor(editor);
    remove_character(editor, editor.cursor_index);
    redraw_from_cursor(editor);
    take_cursor_column(editor);
    place_cursor(editor);
}

void handle_ordinary_key(editor_state& editor, std::uint8_t key) {
    if (editor.length >= editor.full_length) return;
    if (key >= first_printable && key <= last_printable) {
        if (editor.cursor_index == editor.length) {
            append_character(editor, static_cast<char>(key));
        } else {
            insert_character_inside(editor, static_cast<char>(key));
        }
    } else if (key == key_backspace && editor.cursor_index > 0) {
        delete_before_cursor(editor);
    }
}

// Lifts the cursor, steps it cell by cell to before character `index` (Home goes straight back
// to the first cell), takes the column there and places the graphics position on it.
void move_cursor_to(editor_state& editor, int index) {
    lift_cursor(editor);
    if (index == 0) {
        editor.cursor_x = editor.start_x;
        editor.cursor_y = editor.start_y;
        editor.cursor_index = 0;
    }
    for (; editor.cursor_index > index; --editor.cursor_index) cursor_back(editor);
    for (; editor.cursor_index < index; ++editor.cursor_index) cursor_forward(editor);
    take_cursor_column(editor);
    place_cursor(editor);
}

void handle_extended_key(editor_state& editor, std::uint8_t key) {
    const bool after_start = editor.cursor_index > 0;
    const bool before_end = editor.cursor_index < editor.length;
    if (key == key_home && after_start) {
        move_cursor_to(editor, 0);
    } else if (key == key_left && after_start) {
        move_cursor_to(editor, editor.cursor_index - 1);
    } else if (key == key_right && before_end) {
        move_cursor_to(editor, editor.cursor_index + 1);
    } else if (key == key_end && before_end) {
        move_cursor_to(editor, editor.length);
    } else if (key == key_delete && before_end) {
        delete_at_cursor(editor);
    }
}

}  // namespace

void draw_text_run(std::int16_t line_left, std::int16_t right_limit, std::int16_t x, std::int16_t y,
                   const char* text, std::int16_t text_colour, std::int16_t background_colour,
                   std::size_t limit) {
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
    editor_state editor{};
    editor.text = text;
    editor.full_length = static_cast<std::int16_t>(capacity - 1);
    editor.width = static_cast<std::int16_t>(right - left);
    editor.height = static_cast<std::int16_t>(bottom - top);
    editor.start_x = start_x;
    editor.start_y = start_y;
    editor.text_colour = text_colour;
    editor.background_colour = background_colour;
    editor.length = length_within(text, editor.full_length);
    editor.cursor_index = 0;
    editor.cursor_x = start_x;
    editor.cursor_y = start_y;

    draw_text_run(0, editor.width, start_x, start_y, text, text_colour, background_colour,
                  static_cast<std::size_t>(editor.length));
    take_cursor_column(editor);
    std::uint8_t key = 0;
    std::int16_t is_ordinary = 0;
    do {
        draw_cursor_line(editor, text_colour);
        read_key(key, is_ordinary);
        if (is_ordinary) {
            handle_ordinary_key(editor, key);
        } else {
            handle_extended_key(editor, key);
        }
    } while (!(is_ordinary && key == key_enter) && editor.length < editor.full_length);
    lift_cursor(editor);
}

void read_key(std::uint8_t& key, std::int16_t& is_ordinary) {
    key = keyboard_read_byte();
    is_ordinary = 1;
    if (key != 0) return;
    key = keyboard_read_byte();
    is_ordinary = 0;
}
