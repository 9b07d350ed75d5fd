// Delay calibration against the clock tick, and the recorded sound on the one-bit speaker.
#include <cstdio>

#include "app/app_state.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {

constexpr std::size_t sample_buffer_size = 11000;
// A sample lasts as many empty loop passes as a sixteenth of the tick reads that fit one tick.
constexpr std::uint16_t calibration_divisor = 16;
constexpr std::uint8_t timer_gate_bit = 0x01;
constexpr std::uint8_t speaker_data_bit = 0x02;

[[noreturn]] void stop_without_sound_file() {
    console_write("Error - cannot open file");
    keyboard_wait_before_fatal_exit();
    machine_exit(1);
}

// The cone is pushed one way while the recording rises and the other way while it falls; a
// level stretch writes nothing, so the cone stays where it was.
void play_samples(const std::uint8_t* samples, std::size_t samples_read, std::uint8_t base,
                  std::uint16_t count) {
    std::int8_t previous = 0;
    for (std::size_t index = 0; index < sound_sample_count; ++index) {
        const std::int8_t sample =
            index < samples_read ? static_cast<std::int8_t>(samples[index]) : previous;
        if (sample > previous) {
            port_61_write(static_cast<std::uint8_t>(base & ~speaker_data_bit));
        } else if (sample < previous) {
            port_61_write(static_cast<std::uint8_t>(base | speaker_data_bit));
        }
        previous = sample;
        busy_loop(count);
    }
}

}  // namespace

void calibrate_delay() {
    const std::uint32_t start = clock_ticks();
    delay_loop_count = 0;
    while (clock_ticks() != start + 1) {
    }
    do ++delay_loop_count;
    while (clock_ticks() != start + 2);
    delay_loop_count /= calibration_divisor;
}

void play_sample(std::uint16_t count) {
    std::FILE* file = std::fopen(sound_file_name, "rb");
    if (file == nullptr) stop_without_sound_file();
    auto* buffer = static_cast<std::uint8_t*>(heap_allocate(sample_buffer_size));
    const std::size_t samples_read =
        buffer == nullptr ? 0 : std::fread(buffer, 1, sound_sample_count, file);
    const auto base = static_cast<std::uint8_t>(port_61_read() & ~timer_gate_bit);
    port_61_write(base);
    interrupts_disable();
    play_samples(buffer, samples_read, base, count);
    interrupts_enable();
    std::fclose(file);
    heap_release(buffer);
}
