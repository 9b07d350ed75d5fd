// The clock, timer channel 2 and the speaker port 61h.
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t timer_frequency = 1'193'181;
// Machine time (nanoseconds) the processor has spent in counted busy work.
std::uint64_t busy_nanoseconds = 0;
// Cost of one clock read in the calibration loop and of one empty loop iteration.
constexpr std::uint64_t clock_read_nanoseconds = 1'000;
constexpr std::uint64_t empty_iteration_nanoseconds = 36;

std::uint8_t port_61 = 0;
std::uint16_t timer_2_divisor = 0;
bool interrupts_enabled = true;

bool timer_drives_speaker() { return (port_61 & 0x03) == 0x03; }

void report_tone() {
    const bool sounding = timer_drives_speaker() && timer_2_divisor != 0;
    host_speaker_tone(machine_now(), sounding ? timer_frequency / timer_2_divisor : 0);
}

}  // namespace

std::uint64_t machine_now() { return host_time_microseconds() + busy_nanoseconds / 1000; }

std::uint32_t clock_ticks() {
    busy_nanoseconds += clock_read_nanoseconds;
    const std::uint64_t now = machine_now();
    return static_cast<std::uint32_t>(now * 1'193'182ull / 65'536ull / 1'000'000ull);
}

void delay_milliseconds(std::uint16_t milliseconds) { host_wait(milliseconds * 1000ull); }

void speaker_sound(std::uint16_t frequency) {
    if (frequency == 0) return;
    timer_2_divisor = static_cast<std::uint16_t>(timer_frequency / frequency);
    port_61 |= 0x03;
    report_tone();
}

void speaker_nosound() {
    port_61 &= static_cast<std::uint8_t>(~0x03);
    report_tone();
}

std::uint8_t port_61_read() { return port_61; }

void port_61_write(std::uint8_t value) {
    port_61 = value;
    report_tone();
    // With the timer gate off the cone follows bit 1 directly.
    if ((port_61 & 0x01) == 0) host_speaker_level(machine_now(), (port_61 & 0x02) != 0);
}

void interrupts_disable() { interrupts_enabled = false; }
void interrupts_enable() { interrupts_enabled = true; }

void busy_loop(std::uint16_t iterations) {
    busy_nanoseconds += iterations * empty_iteration_nanoseconds;
}

void speaker_reset_device() {
    busy_nanoseconds = 0;
    port_61 = 0;
    timer_2_divisor = 0;
    interrupts_enabled = true;
}
