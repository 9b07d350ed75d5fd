// The SDL2 host: the program's screen in a window, as large as the window allows and crisp (see
// scale_frame), the mouse and the keyboard, the speaker as audio, and the text console on the
// terminal and in the window.
#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#ifdef DINOSAURS_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/rom_font.h"
#include "platform/window_icon.h"  // made by the build with tools/render_icons

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
bool graphics_mode = false;
std::string open_error;

// The picture: the frame as last composed (with the console's text and the cursor), where it
// lies in the window's pixels, and the texture that holds it scaled.
std::vector<std::uint32_t> composed(screen_width * screen_height);
std::vector<std::uint32_t> shown(screen_width * screen_height);
picture_box picture{0, 0, 0, 0};
frame_scaling scaling;
std::vector<std::uint32_t> scaled;
SDL_Texture* texture = nullptr;
bool picture_current = false;

// Full screen as the host made it: where and how large the window was before, and whether the
// host itself covered the screen because no window manager did (see enter_full_screen).
bool full_screen = false;
bool full_screen_by_hand = false;
SDL_Rect windowed_area{0, 0, 0, 0};

// Mouse buttons as SDL last reported them, in the driver's bits.
std::uint8_t button_bits = 0;
// Characters of one text-input event wait here to become key events one by one.
std::deque<std::uint8_t> pending_text;

// The text console: what was written since start, shown while the screen is in text mode.
std::string console_text;
// Console text nobody has answered yet with a key, a click or a quit: it lingers at the end.
bool console_unanswered = false;
// Text written while the graphics screen is up shows over it, top left, as the BIOS would
// print it there.
std::string console_over_graphics;

const auto start_time = std::chrono::steady_clock::now();

// ----- Sound: the speaker's history, rendered by the audio thread a little behind real time.
//
// Changes are stamped in machine time, which is real time or, during busy work, ahead of it;
// the machine then waits until real time has caught up before it goes on. So the audio thread
// renders against real time alone: a change stamped ahead simply waits in the queue until the
// rendering reaches it, and plays at its own time.

struct speaker_change {
    std::uint64_t at;          // machine microseconds
    std::uint32_t frequency;   // tone, 0 for none
    bool level_change;         // a direct level write rather than a tone change
    bool high;
};

constexpr int audio_rate = 44'100;
constexpr std::uint64_t audio_latency_microseconds = 60'000;
// Further behind than this (a stalled device) the rendering skips ahead rather than lag.
constexpr std::uint64_t audio_lag_limit_microseconds = 250'000;
constexpr float speaker_amplitude = 0.25f;
// The one-pole high-pass that lets a cone held out fall silent (about 35 Hz).
constexpr float high_pass_coefficient = 0.005f;

SDL_AudioDeviceID audio_device = 0;
std::mutex speaker_mutex;
std::deque<speaker_change> speaker_changes;
// Audio thread state. The next sample to render lies at audio_origin plus audio_samples sample
// periods (real microseconds), counted in whole samples so that no rounding accumulates.
std::uint64_t audio_origin = 0;
std::uint64_t audio_samples = 0;
double audio_phase = 0.0;
std::uint32_t audio_frequency = 0;
bool audio_level_high = false;
float audio_low_pass = 0.0f;

// ----- Quitting and the terminal.

// Ctrl-C and SIGTERM ask the program to end, as closing the window does; the machine decides
// with which status. SDL's own handlers would only turn them into events for a window that
// may not exist.
volatile std::sig_atomic_t quit_signalled = 0;

void note_quit_signal(int) { quit_signalled = 1; }

void catch_quit_signals() {
    struct sigaction action {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

host_event quit_event() { return host_event{host_event_kind::quit, 0, 0, 0, 0, 0}; }

// Without a window, keys come from the terminal, one at a time and unechoed, as getch reads
// them; Ctrl-C still signals.
bool terminal_is_raw = false;
termios terminal_before{};

void make_terminal_raw() {
    if (terminal_is_raw || tcgetattr(STDIN_FILENO, &terminal_before) != 0) return;
    termios raw = terminal_before;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal_is_raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void restore_terminal() {
    if (terminal_is_raw) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_before);
    terminal_is_raw = false;
}

// A key typed at the terminal. With nothing to read keys from (standard input no terminal, or
// at its end) nobody can answer, and the machine hears a quit.
bool next_terminal_event(host_event* event) {
    if (!isatty(STDIN_FILENO)) {
        *event = quit_event();
        return true;
    }
    make_terminal_raw();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    unsigned char byte = 0;
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count < 0) return false;
    if (count == 0) *event = quit_event();
    else *event = host_event{host_event_kind::key, 0, 0, 0, byte == 0 ? std::uint8_t{' '} : byte, 0};
    return true;
}

// Waits for a key at the terminal, a signal or the time, whichever comes first.
void idle_at_terminal(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (isatty(STDIN_FILENO)) poll(&input, 1, milliseconds);
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool initialise_sdl() {
    static bool done = false;
    static bool ok = false;
    if (done) return ok;
    done = true;
    catch_quit_signals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!ok) open_error = SDL_GetError();
    return ok;
}

std::uint64_t audio_sample_time(std::uint64_t sample) {
    return audio_origin + sample * 1'000'000ull / audio_rate;
}

void fill_audio(void*, Uint8* stream, int length);

void open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no audio: the program runs silently
    SDL_AudioSpec wanted{};
    wanted.freq = audio_rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = fill_audio;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio_device == 0) return;
    const std::uint64_t now = host_time_microseconds();
    audio_origin = now > audio_latency_microseconds ? now - audio_latency_microseconds : 0;
    audio_samples = 0;
    SDL_PauseAudioDevice(audio_device, 0);
}

// Applies every change due by real time `at`.
void take_speaker_changes(std::uint64_t at) {
    while (!speaker_changes.empty() && speaker_changes.front().at <= at) {
        const speaker_change change = speaker_changes.front();
        speaker_changes.pop_front();
        if (change.level_change) audio_level_high = change.high;
        else audio_frequency = change.frequency;
    }
}

// Keeps the rendering a fixed latency behind real time: after a stall it skips ahead (the
// changes skipped still take effect), and it never renders ahead of real time, where changes
// could still be on their way.
void align_audio_clock() {
    const std::uint64_t now = host_time_microseconds();
    const std::uint64_t target = now > audio_latency_microseconds ? now - audio_latency_microseconds : 0;
    const std::uint64_t next = audio_sample_time(audio_samples);
    if (next + audio_lag_limit_microseconds < target || next > now) {
        audio_origin = target;
        audio_samples = 0;
    }
}

// Renders the speaker from its history: square waves for tones, the cone's position for
// direct writes, with a gentle high-pass so that a cone held out is silence.
void fill_audio(void*, Uint8* stream, int length) {
    float* out = reinterpret_cast<float*>(stream);
    const int count = length / static_cast<int>(sizeof(float));
    std::lock_guard<std::mutex> lock(speaker_mutex);
    align_audio_clock();
    for (int i = 0; i < count; ++i, ++audio_samples) {
        take_speaker_changes(audio_sample_time(audio_samples));
        float value;
        if (audio_frequency != 0) {
            audio_phase += static_cast<double>(audio_frequency) / audio_rate;
            audio_phase -= static_cast<int>(audio_phase);
            value = audio_phase < 0.5 ? speaker_amplitude : -speaker_amplitude;
        } else {
            value = audio_level_high ? speaker_amplitude : -speaker_amplitude;
        }
        audio_low_pass += (value - audio_low_pass) * high_pass_coefficient;
        out[i] = value - audio_low_pass;
    }
}

// A quiet speaker lets the audio device rest, so that a program waiting for a click costs
// nothing; the next change wakes it, and the audio clock realigns itself.
constexpr std::uint64_t audio_rest_after_microseconds = 500'000;
bool audio_resting = false;
std::uint64_t last_speaker_change = 0;

void record_speaker(const speaker_change& change) {
    if (audio_device == 0) return;
    {
        std::lock_guard<std::mutex> lock(speaker_mutex);
        speaker_changes.push_back(change);
    }
    last_speaker_change = change.at;
    if (audio_resting) {
        audio_resting = false;
        SDL_PauseAudioDevice(audio_device, 0);
    }
}

void rest_audio_when_quiet() {
    if (audio_device == 0 || audio_resting) return;
    if (machine_now() < last_speaker_change + audio_rest_after_microseconds) return;
    {
        std::lock_guard<std::mutex> lock(speaker_mutex);
        if (!speaker_changes.empty()) return;
    }
    audio_resting = true;
    SDL_PauseAudioDevice(audio_device, 1);
}

// ----- The window.

int window_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    // Leave room for the window's title bar and borders.
    const int by_width = (usable.w - 16) / screen_width;
    const int by_height = (usable.h - 48) / screen_height;
    return std::max(1, std::min(by_width, by_height));
}

// Below half size the linear filtering could skip whole frame pixels, and one-pixel lines with
// them.
constexpr int smallest_window_width = screen_width / 2;
constexpr int smallest_window_height = screen_height / 2;

// The toolbar's dinosaur head, for the task bar and the window's title bar.
void set_window_icon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(window_icon_rgba), window_icon_size, window_icon_size, 32,
        window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // the window goes without
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool create_window() {
    const int scale = window_scale();
    window = SDL_CreateWindow("Vemo's Dinosaurs", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              screen_width * scale, screen_height * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        open_error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window, smallest_window_width, smallest_window_height);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        open_error = SDL_GetError();
        return false;
    }
    set_window_icon();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

// The picture's place in the window's pixels now; a new size makes a new texture.
bool fit_picture_to_window() {
    int room_width = 0, room_height = 0;
    if (SDL_GetRendererOutputSize(renderer, &room_width, &room_height) != 0) return false;
    const picture_box fitted = fit_picture(room_width, room_height);
    if (fitted.width == 0) return false;
    if (texture != nullptr && fitted.width == picture.width && fitted.height == picture.height) {
        picture = fitted;
        return true;
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                fitted.width, fitted.height);
    if (texture == nullptr) return false;
    picture = fitted;
    prepare_scaling(scaling, picture.width, picture.height);
    scaled.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    picture_current = false;
    return true;
}

// The frame rows that differ from what the texture holds: *first > *last when none do.
void changed_rows(int* first, int* last) {
    *first = 0;
    *last = screen_height - 1;
    if (!picture_current) return;
    const auto same_row = [](int y) {
        return std::memcmp(&composed[y * screen_width], &shown[y * screen_width],
                           screen_width * sizeof(std::uint32_t)) == 0;
    };
    while (*first <= *last && same_row(*first)) ++*first;
    while (*last >= *first && same_row(*last)) --*last;
}

// Shows the composed frame: only the window rows that a change reaches are scaled again.
void show_composed() {
    if (!fit_picture_to_window()) return;
    int first = 0, last = 0;
    changed_rows(&first, &last);
    if (first <= last) {
        int first_row = 0, last_row = 0;
        picture_rows_of(scaling, first, last, &first_row, &last_row);
        scale_frame(composed.data(), scaling, scaled.data(), picture.width, first_row, last_row);
        const SDL_Rect rows{0, first_row, picture.width, last_row - first_row + 1};
        SDL_UpdateTexture(texture, &rows, &scaled[static_cast<std::size_t>(first_row) * picture.width],
                          picture.width * static_cast<int>(sizeof(std::uint32_t)));
        shown.swap(composed);
        picture_current = true;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect area{picture.left, picture.top, picture.width, picture.height};
    SDL_RenderCopy(renderer, texture, nullptr, &area);
    SDL_RenderPresent(renderer);
}

// The driver's default cursor: an arrow, white with a black outline.
constexpr const char* cursor_shape[] = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      X..X ", "      XXX  ",
};

void draw_cursor(std::uint32_t* pixels, int pitch, std::int16_t cursor_x, std::int16_t cursor_y) {
    for (int row = 0; row < static_cast<int>(std::size(cursor_shape)); ++row) {
        const int y = cursor_y + row;
        if (y >= screen_height) break;
        for (int column = 0; cursor_shape[row][column] != '\0'; ++column) {
            const int x = cursor_x + column;
            const char mark = cursor_shape[row][column];
            if (x >= screen_width || mark == ' ') continue;
            pixels[y * pitch + x] = mark == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
}

void draw_text(std::uint32_t* pixels, int pitch, int left, int top, const std::string& line,
               int height_scale, std::uint32_t colour) {
    for (int column = 0; column < static_cast<int>(line.size()) && left + column * 8 + 8 <= screen_width; ++column) {
        const auto glyph = rom_font_8x8[static_cast<std::uint8_t>(line[column])];
        for (int row = 0; row < 8 * height_scale; ++row) {
            if (top + row >= screen_height) return;
            for (int bit = 0; bit < 8; ++bit)
                if (glyph[row / height_scale] & (0x80 >> bit))
                    pixels[(top + row) * pitch + left + column * 8 + bit] = colour;
        }
    }
}

std::vector<std::string> console_lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    return lines;
}

// Text mode: the console's last lines, light grey on black in the ROM font at double height.
void show_console() {
    if (window == nullptr) return;
    std::fill(composed.begin(), composed.end(), 0xFF000000u);
    const std::vector<std::string> lines = console_lines(console_text);
    constexpr int rows = screen_height / 16;
    const int first = std::max(0, static_cast<int>(lines.size()) - rows);
    for (int line = first; line < static_cast<int>(lines.size()); ++line)
        draw_text(composed.data(), screen_width, 0, (line - first) * 16, lines[line], 2, 0xFFAAAAAAu);
    show_composed();
}

// ----- Full screen.
//
// A window manager makes a window full screen when asked and puts it back after; where there is
// none (a bare X server), nobody would answer, so the host covers the screen itself with a
// borderless window, and puts back the window's place and size itself.

// On X11 a window manager that can do full screen says so on the root window (the Extended
// Window Manager Hints); every other system always has one.
bool window_manager_does_full_screen() {
#ifdef DINOSAURS_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool said = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                         XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
                      count == 1;
    if (data != nullptr) XFree(data);
    return said;
#else
    return true;
#endif
}

void enter_full_screen() {
    SDL_Rect screen{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
    SDL_Rect before;
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.w, &before.h);
    if (window_manager_does_full_screen()) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        full_screen_by_hand = false;
    } else {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        SDL_RaiseWindow(window);
        full_screen_by_hand = true;
    }
    full_screen = true;
    windowed_area = before;
}

void leave_full_screen() {
    if (full_screen_by_hand) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed_area.w, windowed_area.h);
        SDL_SetWindowPosition(window, windowed_area.x, windowed_area.y);
    } else if (SDL_SetWindowFullscreen(window, 0) != 0) {
        return;
    }
    full_screen = false;
    full_screen_by_hand = false;
}

void toggle_full_screen() {
    if (full_screen) leave_full_screen();
    else enter_full_screen();
    cursor_changed();
}

// Extended keys: the BIOS scan codes the program can see after a 0 byte.
std::uint8_t scan_code_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_HOME: return 71;
    case SDLK_UP: return 72;
    case SDLK_PAGEUP: return 73;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_END: return 79;
    case SDLK_DOWN: return 80;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F11: return 133;
    case SDLK_F12: return 134;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<std::uint8_t>(59 + (key - SDLK_F1));
    return 0;
}

// Control keys that arrive as ordinary bytes (printable characters come as text input).
std::uint8_t control_byte_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

host_event key_event(std::uint8_t key_byte, std::uint8_t scan_code) {
    return host_event{host_event_kind::key, 0, 0, 0, key_byte, scan_code};
}

// ----- The pointer: window points to frame pixels, through the picture's place.

// Window pixels per window point, across and down (above 1 on high-density screens).
void pixels_per_point(float* across, float* down) {
    int points_width = 0, points_height = 0, pixels_width = 0, pixels_height = 0;
    SDL_GetWindowSize(window, &points_width, &points_height);
    SDL_GetRendererOutputSize(renderer, &pixels_width, &pixels_height);
    *across = points_width > 0 && pixels_width > 0 ? static_cast<float>(pixels_width) / points_width : 1.0f;
    *down = points_height > 0 && pixels_height > 0 ? static_cast<float>(pixels_height) / points_height : 1.0f;
}

// The frame pixel drawn under window point (x, y); a point outside the picture gives the
// nearest edge pixel.
void frame_point_at(int x, int y, std::int16_t* frame_x, std::int16_t* frame_y) {
    float across = 1.0f, down = 1.0f;
    pixels_per_point(&across, &down);
    const int pixel_x = static_cast<int>(std::floor((x + 0.5f) * across)) - picture.left;
    const int pixel_y = static_cast<int>(std::floor((y + 0.5f) * down)) - picture.top;
    *frame_x = frame_pixel_at(pixel_x, picture.width, screen_width);
    *frame_y = frame_pixel_at(pixel_y, picture.height, screen_height);
}

// The first window pixel column (from the picture's left) that shows frame column `column`.
int first_picture_column_showing(int column) {
    int x = 0;
    while (x < picture.width && frame_pixel_at(x, picture.width, screen_width) < column) ++x;
    return x;
}

// The horizontal range the driver keeps its cursor in, which the real pointer is kept in too.
std::int16_t confined_minimum = 0;
std::int16_t confined_maximum = screen_width - 1;

void confine_pointer_to_range() {
    if (confined_minimum == 0 && confined_maximum == screen_width - 1) {
        SDL_SetWindowMouseRect(window, nullptr);
        return;
    }
    float across = 1.0f, down = 1.0f;
    pixels_per_point(&across, &down);
    const int left = picture.left + first_picture_column_showing(confined_minimum);
    const int right = picture.left + first_picture_column_showing(confined_maximum + 1);
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(window, &window_width, &window_height);
    const int left_point = static_cast<int>(std::ceil(left / across));
    const int right_point = static_cast<int>(std::ceil(right / across));
    const SDL_Rect area{left_point, 0, std::max(1, right_point - left_point), window_height};
    SDL_SetWindowMouseRect(window, &area);
}

// The picture moved or changed size: show it anew, and keep the pointer in the range there.
void picture_moved() {
    fit_picture_to_window();
    picture_current = false;
    confine_pointer_to_range();
}

// The program's cursor shows only while the pointer is over the window; the driver keeps its
// position meanwhile, as a real one would.
bool pointer_over_window() { return SDL_GetMouseFocus() == window; }

// Typed text arrives as UTF-8: each character's code point, or 0xFFFD for a broken sequence.
std::uint32_t next_code_point(const char*& text) {
    const auto lead = static_cast<std::uint8_t>(*text++);
    if (lead < 0x80) return lead;
    const int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (continuation < 0) return 0xFFFD;
    std::uint32_t code_point = lead & (0x3F >> continuation);
    for (int i = 0; i < continuation; ++i) {
        const auto byte = static_cast<std::uint8_t>(*text);
        if ((byte & 0xC0) != 0x80) return 0xFFFD;
        code_point = code_point << 6 | (byte & 0x3F);
        ++text;
    }
    return code_point;
}

std::uint8_t button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// Turns one SDL event into a host event; false for events the machine does not see.
bool translate(const SDL_Event& sdl, host_event* event) {
    switch (sdl.type) {
    case SDL_QUIT:
        *event = quit_event();
        return true;
    case SDL_MOUSEMOTION:
        *event = host_event{host_event_kind::mouse_motion, 0, 0, button_bits, 0, 0};
        frame_point_at(sdl.motion.x, sdl.motion.y, &event->x, &event->y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const std::uint8_t bit = button_bit(sdl.button.button);
        if (bit == 0) return false;
        if (sdl.type == SDL_MOUSEBUTTONDOWN) button_bits |= bit;
        else button_bits &= static_cast<std::uint8_t>(~bit);
        *event = host_event{host_event_kind::mouse_button, 0, 0, button_bits, 0, 0};
        frame_point_at(sdl.button.x, sdl.button.y, &event->x, &event->y);
        return true;
    }
    case SDL_KEYDOWN: {
        const SDL_Keycode key = sdl.key.keysym.sym;
        const bool alt = (sdl.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            toggle_full_screen();
            return false;
        }
        if (const std::uint8_t control = control_byte_of(key); control != 0) {
            *event = key_event(control, 0);
            return true;
        }
        if (const std::uint8_t scan = scan_code_of(key); scan != 0) {
            *event = key_event(0, scan);
            return true;
        }
        return false;
    }
    case SDL_TEXTINPUT:
        for (const char* c = sdl.text.text; *c != '\0';)
            if (const std::uint8_t byte = typed_character_byte(next_code_point(c)); byte != 0)
                pending_text.push_back(byte);
        return false;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            picture_moved();
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            if (graphics_mode) cursor_changed();
            else show_console();
            break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
            if (graphics_mode) cursor_changed();
            break;
        default:
            break;
        }
        return false;
    default:
        return false;
    }
}

// After an error in text mode that nobody has answered, the message stays in the window for a
// moment (or until a key, a click, the close button or a signal), so that the person at the
// screen can read it.
void let_console_be_read() {
    if (window == nullptr || graphics_mode || !console_unanswered) return;
    show_console();
    const Uint32 until = SDL_GetTicks() + 8000;
    SDL_Event sdl;
    while (SDL_GetTicks() < until && quit_signalled == 0) {
        if (SDL_WaitEventTimeout(&sdl, 100) == 0) continue;
        if (sdl.type == SDL_QUIT || sdl.type == SDL_KEYDOWN || sdl.type == SDL_MOUSEBUTTONDOWN) break;
    }
}

bool next_event(host_event* event) {
    if (quit_signalled != 0) {
        *event = quit_event();
        return true;
    }
    if (window == nullptr) return next_terminal_event(event);
    for (;;) {
        if (!pending_text.empty()) {
            *event = key_event(pending_text.front(), 0);
            pending_text.pop_front();
            return true;
        }
        SDL_Event sdl;
        if (SDL_PollEvent(&sdl) == 0) return false;
        if (translate(sdl, event)) return true;
    }
}

}  // namespace

std::uint64_t host_time_microseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start_time)
                                          .count());
}

bool host_open_screen(const char** error_text) {
    if (!initialise_sdl() || (window == nullptr && !create_window())) {
        *error_text = open_error.c_str();
        return false;
    }
    if (audio_device == 0) open_audio();
    graphics_mode = true;
    SDL_ShowWindow(window);
    return true;
}

void host_close_screen() {
    graphics_mode = false;
    show_console();
}

void host_present(const std::uint8_t* pixels, const std::uint32_t* palette, bool cursor_visible,
                  std::int16_t cursor_x, std::int16_t cursor_y) {
    if (window == nullptr || !graphics_mode) return;
    convert_frame(pixels, palette, composed.data(), screen_width);
    if (!console_over_graphics.empty()) {
        const std::vector<std::string> lines = console_lines(console_over_graphics);
        for (std::size_t line = 0; line < lines.size(); ++line)
            draw_text(composed.data(), screen_width, 0, static_cast<int>(line) * 8, lines[line], 1, 0xFFFFFFFFu);
    }
    if (cursor_visible && pointer_over_window()) draw_cursor(composed.data(), screen_width, cursor_x, cursor_y);
    show_composed();
}

void host_confine_pointer(std::int16_t minimum, std::int16_t maximum) {
    confined_minimum = minimum;
    confined_maximum = maximum;
    if (window != nullptr) confine_pointer_to_range();
}

bool host_next_event(host_event* event, bool) {
    const bool taken = next_event(event);
    if (taken && (event->kind == host_event_kind::key || event->kind == host_event_kind::quit ||
                  event->kind == host_event_kind::mouse_button))
        console_unanswered = false;
    return taken;
}

void host_idle(std::uint64_t longest_microseconds) {
    rest_audio_when_quiet();
    const int milliseconds = static_cast<int>(std::clamp<std::uint64_t>(longest_microseconds / 1000, 1, 1000));
    if (window == nullptr) idle_at_terminal(milliseconds);
    else SDL_WaitEventTimeout(nullptr, milliseconds);
}

// A signal cuts a long wait (the title's sound) short: the program ends at once.
void host_wait(std::uint64_t microseconds) {
    constexpr std::uint64_t slice = 20'000;
    for (std::uint64_t left = microseconds; left > 0 && quit_signalled == 0;) {
        const std::uint64_t now = std::min(left, slice);
        std::this_thread::sleep_for(std::chrono::microseconds(now));
        left -= now;
    }
    if (quit_signalled != 0) machine_quit();
}

void host_speaker_level(std::uint64_t at, bool high) { record_speaker({at, 0, true, high}); }

void host_speaker_tone(std::uint64_t at, std::uint32_t frequency) {
    record_speaker({at, frequency, false, false});
}

void host_console_write(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    console_text += text;
    console_unanswered = true;
    if (graphics_mode) {
        console_over_graphics += text;
        cursor_changed();
    } else {
        show_console();
    }
}

void host_exit(int status) {
    if (status != 0) let_console_be_read();
    restore_terminal();
    if (audio_device != 0) SDL_CloseAudioDevice(audio_device);
    SDL_Quit();
    std::exit(status);
}

std::int16_t host_adapter_driver() { return 9; }
bool host_mouse_present() { return true; }
bool host_heap_allows(std::uint64_t) { return true; }
