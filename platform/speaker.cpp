// The machine's own time, the BIOS clock tick, timer channel 2 and the speaker port 61h.
//
// Machine time follows the host's time, except that counted busy work (clock reads, busy
// loops) moves it ahead at once by a fixed cost per step. While the machine is ahead, the
// host's time passing adds nothing (the processor has already spent that time); whenever the
// machine waits (a delay, interrupts coming back on) it waits until the host's time has caught
// up. So a burst of busy work lasts on the host exactly as long as it lasts on the machine, and
// what the speaker did during it is stamped at the machine times it happened.
//
// A run of busy work with nothing else between (a loop of clock reads timing itself against
// the tick) is timed by its own cost alone: the host's time joins in only when the run ends, so a hiccup of the host
// (another process taking the processor) cannot stretch the run and spoil the calibration.
#include <algorithm>
#include <deque>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t timer_frequency = 1'193'181;
// The BIOS tick: 65536 periods of the timer's 1193182 Hz input.
constexpr std::uint64_t tick_input_hertz = 1'193'182;
constexpr std::uint64_t tick_periods = 65'536;

// One pass of a loop that reads the tick count (the read and the loop around it), and one
// pass of an empty loop. Their ratio sets the speed of anything timed by calibration against
// the tick: about 49930 reads fit a tick (under 65536, so a 16-bit count holds them), and a
// sixteenth of that many empty passes lasts 125 microseconds, 8000 to the second.
constexpr std::uint64_t clock_read_nanoseconds = 1'100;
constexpr std::uint64_t empty_iteration_nanoseconds = 40;

// The longest single host wait, so that a due frame is presented while the machine waits.
constexpr std::uint64_t wait_slice_microseconds = 5'000;

constexpr std::uint8_t timer_gate_bit = 0x01;
constexpr std::uint8_t speaker_data_bit = 0x02;

// Machine time (nanoseconds) up to which busy work has been spent; ahead of the host's time
// while busy work has not yet been waited out.
std::uint64_t busy_until_nanoseconds = 0;
// Only busy work has happened since busy_until_nanoseconds last took in the host's time.
bool in_busy_run = false;

bool interrupts_enabled = true;
// The tick count stands still while interrupts are off; the ticks missed then are lost, but
// for the one the interrupt controller holds until they are on again.
std::uint64_t ticks_at_disable = 0;
std::uint64_t ticks_lost = 0;
// Tick counts handed out instead of the clock's, for tests.
std::deque<std::uint32_t> scripted_ticks;
std::uint64_t clock_reads = 0;

std::uint8_t port_61 = 0;
std::uint16_t timer_2_divisor = 0;
// The tone last reported to the host (0: none).
std::uint32_t reported_frequency = 0;

// Ends a run of busy work.
std::uint64_t machine_now_nanoseconds() {
    in_busy_run = false;
    return std::max(host_time_microseconds() * 1000, busy_until_nanoseconds);
}

void spend_busy_time(std::uint64_t nanoseconds) {
    if (!in_busy_run) busy_until_nanoseconds = machine_now_nanoseconds();
    busy_until_nanoseconds += nanoseconds;
    in_busy_run = true;
}

// Lets the host's time pass until it reaches machine time `target` (microseconds), presenting
// a due frame between slices: the screen shows what the machine drew before it waits.
void wait_until(std::uint64_t target) {
    for (;;) {
        const std::uint64_t host_now = host_time_microseconds();
        if (host_now >= target) return;
        present_if_due();
        host_wait(std::min(target - host_now, wait_slice_microseconds));
    }
}

std::uint64_t ticks_at(std::uint64_t nanoseconds) {
    return nanoseconds / 1000 * tick_input_hertz / (tick_periods * 1'000'000);
}

// Timer 2 reaches the cone only with its gate (bit 0) and the speaker data bit (bit 1) both
// on; with the gate off its output stays high, and the cone follows bit 1 directly.
bool timer_drives_speaker() {
    return (port_61 & (timer_gate_bit | speaker_data_bit)) == (timer_gate_bit | speaker_data_bit) &&
           timer_2_divisor != 0;
}

void report_tone_change() {
    const std::uint32_t frequency = timer_drives_speaker() ? timer_frequency / timer_2_divisor : 0;
    if (frequency == reported_frequency) return;
    reported_frequency = frequency;
    host_speaker_tone(machine_now(), frequency);
}

}  // namespace

std::uint64_t machine_now() { return machine_now_nanoseconds() / 1000; }

void end_busy_run() { in_busy_run = false; }

std::uint32_t clock_ticks() {
    spend_busy_time(clock_read_nanoseconds);
    ++clock_reads;
    if (!scripted_ticks.empty()) {
        const std::uint32_t ticks = scripted_ticks.front();
        scripted_ticks.pop_front();
        return ticks;
    }
    const std::uint64_t ticks =
        interrupts_enabled ? ticks_at(busy_until_nanoseconds) : ticks_at_disable;
    return static_cast<std::uint32_t>(ticks - ticks_lost);
}

void delay_milliseconds(std::uint16_t milliseconds) {
    wait_until(machine_now() + milliseconds * 1000ull);
}

// The runtime's sound(): timer 2 programmed as a square wave, then both port bits on.
void speaker_sound(std::uint16_t frequency) {
    if (frequency == 0) return;
    timer_2_divisor = static_cast<std::uint16_t>(timer_frequency / frequency);
    port_61_write(port_61 | timer_gate_bit | speaker_data_bit);
}

void speaker_nosound() {
    port_61_write(port_61 & static_cast<std::uint8_t>(~(timer_gate_bit | speaker_data_bit)));
}

std::uint8_t port_61_read() { return port_61; }

void port_61_write(std::uint8_t value) {
    port_61 = value;
    report_tone_change();
    if (!timer_drives_speaker())
        host_speaker_level(machine_now(), (port_61 & speaker_data_bit) != 0);
}

// Before the machine goes deaf the host catches up with it and shows what it drew, so that
// the screen and the speaker keep step through the busy work that follows.
void interrupts_disable() {
    if (!interrupts_enabled) return;
    wait_until(machine_now());
    present_if_due();
    ticks_at_disable = ticks_at(machine_now_nanoseconds());
    interrupts_enabled = false;
}

// The machine then waits out the busy time spent with interrupts off, so that the host shows
// the screen for as long as the machine was deaf.
void interrupts_enable() {
    if (interrupts_enabled) return;
    const std::uint64_t missed = ticks_at(machine_now_nanoseconds()) - ticks_at_disable;
    if (missed > 1) ticks_lost += missed - 1;
    interrupts_enabled = true;
    wait_until(machine_now());
}

void busy_loop(std::uint16_t iterations) {
    spend_busy_time(iterations * empty_iteration_nanoseconds);
}

void clock_script_ticks(std::vector<std::uint32_t> ticks) {
    scripted_ticks.assign(ticks.begin(), ticks.end());
}

std::uint64_t clock_reads_made() { return clock_reads; }

void speaker_reset_device() {
    busy_until_nanoseconds = 0;
    in_busy_run = false;
    interrupts_enabled = true;
    ticks_at_disable = 0;
    ticks_lost = 0;
    scripted_ticks.clear();
    clock_reads = 0;
    port_61 = 0;
    timer_2_divisor = 0;
    reported_frequency = 0;
}
