// The SDL2 host: the program's screen in a window scaled by whole factors, the mouse and the
// keyboard, the speaker as audio, and the text console on the terminal and in the window.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

constexpr int frame_width = 640;
constexpr int frame_height = 480;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool graphics_mode = false;
std::string open_error;

// Mouse buttons as SDL last reported them, in the driver's bits.
std::uint8_t button_bits = 0;
// Characters of one text-input event wait here to become key events one by one.
std::deque<std::uint8_t> pending_text;

// The text console: what was written since start, shown while the screen is in text mode.
std::string console_text;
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

bool initialise_sdl() {
    static bool done = false;
    static bool ok = false;
    if (done) return ok;
    done = true;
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
    const int by_width = (usable.w - 16) / frame_width;
    const int by_height = (usable.h - 48) / frame_height;
    return std::max(1, std::min(by_width, by_height));
}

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
                              frame_width * scale, frame_height * scale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        open_error = SDL_GetError();
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        open_error = SDL_GetError();
        return false;
    }
    SDL_RenderSetLogicalSize(renderer, frame_width, frame_height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                frame_width, frame_height);
    if (texture == nullptr) {
        open_error = SDL_GetError();
        return false;
    }
    set_window_icon();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

void show_texture() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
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
        if (y >= frame_height) break;
        for (int column = 0; cursor_shape[row][column] != '\0'; ++column) {
            const int x = cursor_x + column;
            const char mark = cursor_shape[row][column];
            if (x >= frame_width || mark == ' ') continue;
            pixels[y * pitch + x] = mark == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
}

void draw_text(std::uint32_t* pixels, int pitch, int left, int top, const std::string& line,
               int height_scale, std::uint32_t colour) {
    for (int column = 0; column < static_cast<int>(line.size()) && left + column * 8 + 8 <= frame_width; ++column) {
        const auto glyph = rom_font_8x8[static_cast<std::uint8_t>(line[column])];
        for (int row = 0; row < 8 * height_scale; ++row) {
            if (top + row >= frame_height) return;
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
    void* raw;
    int pitch_bytes;
    if (SDL_LockTexture(texture, nullptr, &raw, &pitch_bytes) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(raw);
    const int pitch = pitch_bytes / 4;
    for (int y = 0; y < frame_height; ++y) std::fill_n(pixels + y * pitch, frame_width, 0xFF000000u);
    const std::vector<std::string> lines = console_lines(console_text);
    constexpr int rows = frame_height / 16;
    const int first = std::max(0, static_cast<int>(lines.size()) - rows);
    for (int line = first; line < static_cast<int>(lines.size()); ++line)
        draw_text(pixels, pitch, 0, (line - first) * 16, lines[line], 2, 0xFFAAAAAAu);
    SDL_UnlockTexture(texture);
    show_texture();
}

void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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

std::int16_t clamp_x(int x) { return static_cast<std::int16_t>(std::clamp(x, 0, frame_width - 1)); }
std::int16_t clamp_y(int y) { return static_cast<std::int16_t>(std::clamp(y, 0, frame_height - 1)); }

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
        *event = host_event{host_event_kind::quit, 0, 0, 0, 0, 0};
        return true;
    case SDL_MOUSEMOTION:
        *event = host_event{host_event_kind::mouse_motion, clamp_x(sdl.motion.x), clamp_y(sdl.motion.y),
                            button_bits, 0, 0};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const std::uint8_t bit = button_bit(sdl.button.button);
        if (bit == 0) return false;
        if (sdl.type == SDL_MOUSEBUTTONDOWN) button_bits |= bit;
        else button_bits &= static_cast<std::uint8_t>(~bit);
        *event = host_event{host_event_kind::mouse_button, clamp_x(sdl.button.x), clamp_y(sdl.button.y),
                            button_bits, 0, 0};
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
        for (const char* c = sdl.text.text; *c != '\0'; ++c) {
            const auto byte = static_cast<std::uint8_t>(*c);
            if (byte >= 32 && byte <= 126) pending_text.push_back(byte);
        }
        return false;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED || sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (graphics_mode) cursor_changed();
            else show_console();
        }
        return false;
    default:
        return false;
    }
}

// After an error in text mode, the message stays in the window for a moment (or until a key,
// a click or the close button), so that the person at the screen can read it.
void let_console_be_read() {
    if (window == nullptr || graphics_mode || console_text.empty()) return;
    show_console();
    const Uint32 until = SDL_GetTicks() + 8000;
    SDL_Event sdl;
    while (SDL_GetTicks() < until) {
        if (SDL_WaitEventTimeout(&sdl, 100) == 0) continue;
        if (sdl.type == SDL_QUIT || sdl.type == SDL_KEYDOWN || sdl.type == SDL_MOUSEBUTTONDOWN) break;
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
    void* raw;
    int pitch_bytes;
    if (SDL_LockTexture(texture, nullptr, &raw, &pitch_bytes) != 0) return;
    auto* out = static_cast<std::uint32_t*>(raw);
    convert_frame(pixels, palette, out, pitch_bytes / 4);
    if (!console_over_graphics.empty()) {
        const std::vector<std::string> lines = console_lines(console_over_graphics);
        for (std::size_t line = 0; line < lines.size(); ++line)
            draw_text(out, pitch_bytes / 4, 0, static_cast<int>(line) * 8, lines[line], 1, 0xFFFFFFFFu);
    }
    if (cursor_visible) draw_cursor(out, pitch_bytes / 4, cursor_x, cursor_y);
    SDL_UnlockTexture(texture);
    show_texture();
}

void host_confine_pointer(std::int16_t minimum, std::int16_t maximum) {
    if (window == nullptr) return;
    if (minimum == 0 && maximum == frame_width - 1) {
        SDL_SetWindowMouseRect(window, nullptr);
        return;
    }
    SDL_Rect viewport;
    float scale_x, scale_y;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    int window_width, window_height;
    SDL_GetWindowSize(window, &window_width, &window_height);
    const SDL_Rect area{static_cast<int>((viewport.x + minimum) * scale_x), 0,
                        static_cast<int>((maximum - minimum + 1) * scale_x), window_height};
    SDL_SetWindowMouseRect(window, &area);
}

bool host_next_event(host_event* event, bool) {
    if (window == nullptr) return false;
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

void host_idle(std::uint64_t longest_microseconds) {
    rest_audio_when_quiet();
    const int milliseconds = static_cast<int>(std::clamp<std::uint64_t>(longest_microseconds / 1000, 1, 1000));
    if (window == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void host_wait(std::uint64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void host_speaker_level(std::uint64_t at, bool high) { record_speaker({at, 0, true, high}); }

void host_speaker_tone(std::uint64_t at, std::uint32_t frequency) {
    record_speaker({at, frequency, false, false});
}

void host_console_write(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    console_text += text;
    if (graphics_mode) {
        console_over_graphics += text;
        cursor_changed();
    } else {
        show_console();
    }
}

void host_exit(int status) {
    if (status != 0) let_console_be_read();
    if (audio_device != 0) SDL_CloseAudioDevice(audio_device);
    SDL_Quit();
    std::exit(status);
}

std::int16_t host_adapter_driver() { return 9; }
bool host_mouse_present() { return true; }
bool host_heap_allows(std::uint64_t) { return true; }
