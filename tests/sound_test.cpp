// Delay calibration against scripted clock ticks, and the one-bit playback rule of the sound.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "tests/support/support.h"

namespace {

// Each test gets its own scratch folder, a freshly reset headless host and a delay_loop_count of
// 0, so any play_sample call made before calibrate_delay runs with a known count.
class sound : public ::testing::Test {
protected:
    void SetUp() override {
        enter_scratch_folder("sound", false);
        headless_reset();
        delay_loop_count = 0;
    }
};

// ----- Calibration ---------------------------------------------------------------------------

// A tick script: the first read, then `waiting` reads before the fresh tick, then `counted`
// reads of which the last sees the tick after it.
std::vector<std::uint32_t> ticks(std::uint32_t start, int waiting, int counted) {
    // For ticks(100, 3, 16) the reads are 100 four times, 101 sixteen times, then 102: 1 + waiting
    // + 1 + counted = 21 reads. The first 101 is the read that sees the fresh tick; the counted
    // reads are the fifteen 101s after it and the closing 102.
    std::vector<std::uint32_t> reads{start};
    reads.insert(reads.end(), waiting, start);
    reads.push_back(start + 1);
    reads.insert(reads.end(), counted - 1, start + 1);
    reads.push_back(start + 2);
    return reads;
}

// `reads` with one more read of `ticks` put in before read number `index`.
std::vector<std::uint32_t> with_stray(std::vector<std::uint32_t> reads, std::size_t index,
                                      std::uint32_t ticks) {
    // Index 1 puts the stray read right after the first read of start, while calibration is still
    // waiting for the fresh tick.
    reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(index), ticks);
    return reads;
}

// One scripted calibration: `what` names it, `reads` is the exact tick sequence the clock returns,
// and `expected_count` is the delay_loop_count calibrate_delay must leave.
struct calibration_case {
    const char* what;
    std::vector<std::uint32_t> reads;
    std::uint16_t expected_count;
};

// In the 47-read case 47 / 16 = 2 and the 15 left over are dropped. In the wrap case 65576 reads
// leave a 16-bit count of 40, giving 2. In the first stray case the reads are 100, 102, 101, and
// so on: the 102 read while waiting is not taken as the fresh tick, so fifteen counted reads still
// give 0. In the second they are 100, 101, 103, fourteen 101s, 102: the 103 is one of sixteen
// counted reads and does not end the count, giving 1.
TEST_F(sound, calibration_counts_the_reads_of_one_fresh_tick_and_keeps_a_sixteenth) {
    const calibration_case cases[] = {
        {"16 reads, the last seeing the new tick", ticks(100, 3, 16), 1},
        {"15 reads give 0", ticks(100, 0, 15), 0},
        {"a single read gives 0", ticks(100, 5, 1), 0},
        {"47 reads: the remainder is dropped", ticks(7, 2, 47), 2},
        {"48 reads", ticks(7, 2, 48), 3},
        {"the count starts at the fresh tick, not before it", ticks(100, 40, 32), 2},
        {"the tick count wraps through zero", ticks(0xFFFFFFFFu, 1, 32), 2},
        {"the 16-bit count wraps past 65535", ticks(9, 0, 65536 + 40), 2},
        {"a jump past the fresh tick is not the fresh tick", with_stray(ticks(100, 0, 15), 1, 102), 0},
        {"a jump past the next tick is not the next tick", with_stray(ticks(100, 0, 15), 2, 103), 1},
    };
    for (const calibration_case& c : cases) {
        headless_reset();
        // 0xBEEF is far from every expected count, so a case passes only if calibrate_delay stores
        // its own result, 0 included.
        delay_loop_count = 0xBEEF;
        std::vector<std::uint32_t> reads = c.reads;
        reads.push_back(0);  // a read too many would take this
        headless_script_ticks(reads);
        calibrate_delay();
        EXPECT_EQ(delay_loop_count, c.expected_count) << c.what;
        // Reading exactly the scripted number shows that calibration stops at the read that sees
        // the second tick and never takes the extra 0.
        EXPECT_EQ(headless_clock_reads(), c.reads.size()) << c.what;
    }
}

TEST_F(sound, the_machine_fits_under_65536_calibration_reads_into_a_tick) {
    calibrate_delay();
    // From power-on the wait for the fresh tick lasts a whole tick too: two ticks of reads.
    const std::uint64_t reads_per_tick = headless_clock_reads() / 2;
    EXPECT_LT(reads_per_tick, 65536u);
    EXPECT_GT(delay_loop_count, 0u);
    // The unscripted clock follows the same rule as the scripted cases: a sixteenth of the reads
    // counted in one tick.
    EXPECT_EQ(delay_loop_count, reads_per_tick / 16);
}

TEST_F(sound, the_tick_count_follows_machine_time_at_about_18_2_a_second) {
    const std::uint32_t before = clock_ticks();
    // 1000 ms at about 18.2 ticks a second is 18 whole ticks.
    delay_milliseconds(1000);
    EXPECT_EQ(clock_ticks() - before, 18u);
    // The results are discarded; only the machine time these reads take matters.
    for (int read = 0; read < 100'000; ++read) clock_ticks();
    EXPECT_EQ(clock_ticks() - before, 20u) << "100000 reads are about two ticks of machine time";
}

// ----- Playback ------------------------------------------------------------------------------

// Levels written since `first`, and the time of each.
std::vector<recorded_level> levels_from(std::size_t first) {
    // Copies the speaker records from index `first` to the end, so a test can leave out writes
    // made before play_sample.
    const auto& all = headless_speaker_levels();
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
}

// An all-zero file never steps, so the only speaker record is play_sample's base write, whose time
// marks the start. 10500 samples at 8000 a second last 1.3125 s, inside the 1.25–1.35 s window.
TEST_F(sound, the_calibrated_count_plays_about_8000_samples_a_second) {
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0));
    calibrate_delay();
    play_sample(delay_loop_count);
    ASSERT_EQ(headless_speaker_levels().size(), 1u) << "the base write only";
    const std::uint64_t length =
        headless_time_microseconds() - headless_speaker_levels()[0].at_microseconds;
    EXPECT_GE(length, 1'250'000u);
    EXPECT_LE(length, 1'350'000u);
}

// headless_reset before each count restarts machine time at 0, so each length is the whole play.
// Count 0 taking no time and count 1000 taking exactly ten times count 100 show the delay is
// linear in the count with no fixed part.
TEST_F(sound, a_sample_lasts_in_proportion_to_the_count) {
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0));
    std::uint64_t lengths[3] = {};
    const std::uint16_t counts[3] = {0, 100, 1000};
    for (int i = 0; i < 3; ++i) {
        headless_reset();
        play_sample(counts[i]);
        lengths[i] = headless_time_microseconds();
    }
    EXPECT_EQ(lengths[0], 0u) << "count 0: no delay at all";
    EXPECT_GT(lengths[1], 0u);
    EXPECT_EQ(lengths[2], 10 * lengths[1]);
}

// One expected speaker write: the sample at whose time it happens, and its bit-1 level.
struct expected_write {
    std::size_t sample;
    bool high;  // bit 1 of the byte written
};

// A lopsided sound: the signed steps of the rule, runs of equal samples, and after the 10500th
// sample bytes that would write if they were played.
std::vector<std::uint8_t> rule_fixture() {
    // The fill of 0x01 makes the body one long level run, with 0x02 at 5000 its only step. Samples
    // are compared as signed values, starting from 0 before sample 0, so 0x7F to 0x80 (127 to
    // -128) is a fall even though 0x80 is the larger byte. The six bytes past sound_sample_count
    // alternate, so they would add six writes if play_sample read beyond 10500 samples.
    std::vector<std::uint8_t> bytes(sound_sample_count + 6, 0x01);
    const std::uint8_t opening[] = {0x05, 0x05, 0x03, 0x7F, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x01};
    std::copy(std::begin(opening), std::end(opening), bytes.begin());
    bytes[5000] = 0x02;                      // up, and back down at 5001
    bytes[sound_sample_count - 1] = 0x00;    // the last sample played: a fall
    const std::uint8_t after[] = {0x7F, 0x80, 0x7F, 0x80, 0x7F, 0x80};
    std::copy(std::begin(after), std::end(after), bytes.begin() + sound_sample_count);
    return bytes;
}

TEST_F(sound, each_rise_and_fall_writes_once_and_level_runs_write_nothing) {
    write_file(sound_file_name, rule_fixture());
    // 0xF1 has bit 0 set and bits 4–7 set, so the base write of F0 shows play_sample clearing bit
    // 0 while keeping the high bits.
    port_61_write(0xF1);
    const std::size_t first = headless_speaker_levels().size();
    play_sample(1000);
    const std::vector<recorded_level> written = levels_from(first);
    // Every sample takes the same whole number of microseconds, as the next line checks, so the
    // write for sample n must come at n × sample_time.
    const std::uint64_t sample_time = headless_time_microseconds() / sound_sample_count;
    ASSERT_EQ(headless_time_microseconds() % sound_sample_count, 0u);
    const expected_write expected[] = {
        {0, false},     // 00 -> 05 rise
        {2, true},      // 05 -> 03 fall
        {3, false},     // 03 -> 7F rise
        {4, true},      // 7F -> 80 fall: signed, 127 to -128
        {5, false},     // 80 -> FF rise: -128 to -1
        {6, false},     // FF -> 00 rise: -1 to 0
        {9, false},     // 00 -> 01 rise, after two equal samples
        {5000, false},  // 01 -> 02
        {5001, true},   // 02 -> 01
        {10499, true},  // 01 -> 00, the last sample played
    };
    ASSERT_EQ(written.size(), 1 + std::size(expected)) << "the base write, then one per step";
    EXPECT_FALSE(written[0].high) << "base F0";
    EXPECT_EQ(written[0].at_microseconds, 0u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(written[i + 1].high, expected[i].high) << "write for sample " << expected[i].sample;
        EXPECT_EQ(written[i + 1].at_microseconds, expected[i].sample * sample_time)
            << "write for sample " << expected[i].sample;
    }
    // Time stops at exactly 10500 samples: the six extra bytes are neither played nor waited for.
    EXPECT_EQ(headless_time_microseconds(), sound_sample_count * sample_time)
        << "10500 sample times, no more";
    // 0xF0 with bit 1 set by the final fall gives 0xF2.
    EXPECT_EQ(port_61_read(), 0xF2) << "left as the last write (a fall) set it";
    // The sample buffer is released before play_sample returns.
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

// One port check: the port value before playing, the last sample of a short file, and the port
// value play_sample must leave.
struct port_case {
    std::uint8_t found;
    std::uint8_t last_sample;
    std::uint8_t expected_port;
};

// Bit 0 always ends cleared, bit 1 ends set after a fall and cleared after a rise, and the other
// bits are kept. For example, 0x5E with a rise (0x10 is above 0) gives 0x5C, and with a fall (0xF0
// is -16) gives 0x5E; 0xAD gives 0xAC and 0xAE.
TEST_F(sound, the_port_keeps_its_other_bits_loses_bit_0_and_stays_as_last_written) {
    const port_case cases[] = {
        {0xF1, 0x10, 0xF0}, {0xF1, 0xF0, 0xF2}, {0x03, 0x10, 0x00}, {0x03, 0xF0, 0x02},
        {0x5E, 0x10, 0x5C}, {0x5E, 0xF0, 0x5E}, {0xAD, 0x10, 0xAC}, {0xAD, 0xF0, 0xAE},
    };
    for (const port_case& c : cases) {
        headless_reset();
        std::vector<std::uint8_t> bytes(sound_sample_count, 0);
        bytes[100] = c.last_sample;
        // The file is cut to 101 bytes, so sample 100 is both the last played and the only step,
        // and it alone decides the final port value.
        bytes.resize(101);
        write_file(sound_file_name, bytes);
        port_61_write(c.found);
        play_sample(3);
        EXPECT_EQ(port_61_read(), c.expected_port)
            << std::hex << "port " << int(c.found) << ", last sample " << int(c.last_sample);
    }
}

TEST_F(sound, a_tone_sounding_before_stops_at_the_base_write) {
    write_file(sound_file_name, {0x10});
    speaker_sound(1200);
    delay_milliseconds(3);
    play_sample(10);
    ASSERT_EQ(headless_tones().size(), 1u);
    // The tone ends at 3000 µs, the moment play_sample began, before any sample time has passed.
    EXPECT_EQ(headless_tones()[0].end_microseconds, 3'000u);
    EXPECT_EQ(port_61_read(), 0x00) << "timer gate cleared; the rise cleared bit 1";
}

TEST_F(sound, a_short_file_plays_what_it_has_and_keeps_the_full_length) {
    // The run with a complete file gives the length every shorter file must take as well.
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0x11));
    headless_reset();
    play_sample(1000);
    const std::uint64_t full_length = headless_time_microseconds();

    // Expected writes after the base write, with true for a fall. 0x0A, 0x14, 0x05 are rise, rise,
    // fall. The 10499 bytes of 0xF0 are one fall from 0 followed by a level run. Missing samples
    // make no sound but still take their time.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<bool> writes;
    } cases[] = {
        {"empty file", {}, {}},
        {"three samples", {0x0A, 0x14, 0x05}, {false, false, true}},
        {"10499 samples", std::vector<std::uint8_t>(sound_sample_count - 1, 0xF0), {true}},
    };
    for (const auto& c : cases) {
        headless_reset();
        write_file(sound_file_name, c.bytes);
        play_sample(1000);
        // Index 1 skips the base write, which is the first record after headless_reset.
        const std::vector<recorded_level> written = levels_from(1);
        ASSERT_EQ(written.size(), c.writes.size()) << c.what;
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(written[i].high, c.writes[i]) << c.what << ", write " << i;
        EXPECT_EQ(headless_time_microseconds(), full_length) << c.what;
        EXPECT_EQ(heap_blocks_in_use(), 0u) << c.what;
    }
}

TEST_F(sound, without_its_buffer_the_sound_is_silent_for_its_full_length) {
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0x11));
    play_sample(1000);
    const std::uint64_t full_length = headless_time_microseconds();

    headless_reset();
    // A heap limit of 0 makes the buffer's allocation fail; play_sample then makes only its base
    // write but still waits the full length.
    headless_limit_heap(0);
    play_sample(1000);
    EXPECT_EQ(headless_speaker_levels().size(), 1u) << "the base write only";
    EXPECT_EQ(headless_time_microseconds(), full_length);
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST_F(sound, the_clock_stands_still_while_the_sound_plays) {
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0x11));
    const std::uint32_t before = clock_ticks();
    // At count 3000 the play spans over a second of machine time, as the next line checks, yet
    // clock_ticks moves by one only.
    play_sample(3000);
    ASSERT_GT(headless_time_microseconds(), 1'000'000u) << "about 18 ticks of machine time";
    EXPECT_EQ(clock_ticks(), before + 1) << "only the tick held by the interrupt controller";
}

TEST_F(sound, the_machine_waits_out_the_sound_before_it_goes_on) {
    write_file(sound_file_name, std::vector<std::uint8_t>(sound_sample_count, 0x11));
    // The speaker is silenced first, so the record count taken next starts from a quiet speaker.
    speaker_nosound();
    const std::size_t first = headless_speaker_levels().size();
    play_sample(1000);
    const std::uint64_t end = headless_time_microseconds();
    speaker_sound(1200);
    delay_milliseconds(10);
    speaker_nosound();
    ASSERT_EQ(headless_tones().size(), 1u);
    EXPECT_EQ(headless_tones()[0].start_microseconds, end) << "a tone after the sound follows it";
    EXPECT_EQ(headless_tones()[0].end_microseconds, end + 10'000);
    EXPECT_EQ(levels_from(first).size(), 3u) << "base, the one rise, the silence after the tone";
}

TEST_F(sound, a_missing_sound_file_stops_the_program_after_a_key) {
    bool checked = false;
    // The checkpoint runs while the program waits for the key, so it sees the message on the
    // console before the key is read, and no speaker write has happened.
    script_checkpoint([&] {
        EXPECT_EQ(headless_console(), "Error - cannot open file");
        EXPECT_TRUE(headless_speaker_levels().empty()) << "nothing played";
        checked = true;
    });
    script_key('x');
    // run_until_idle reports 1 here, where a call that returns gives -2.
    EXPECT_EQ(run_until_idle([] { play_sample(100); }), 1);
    EXPECT_TRUE(checked) << "the program waited for the key";
    EXPECT_EQ(heap_blocks_in_use(), 0u);
}

TEST_F(sound, a_read_only_sound_file_plays_for_an_ordinary_user) {
    // In this folder the data files are read-only; -2 shows play_sample returned normally, so
    // playing needs no write access to the sound file.
    enter_ordinary_user_folder("sound", true);
    become_ordinary_user();
    EXPECT_EQ(run_until_idle([] { play_sample(100); }), -2);
    become_root_again();
    EXPECT_EQ(headless_console(), "");
    EXPECT_FALSE(headless_speaker_levels().empty());
}

TEST_F(sound, without_a_key_the_missing_file_message_stays) {
    // -1: the program is still waiting for a key, and the message stays on the console.
    EXPECT_EQ(run_until_idle([] { play_sample(100); }), -1);
    EXPECT_EQ(headless_console(), "Error - cannot open file");
}

}  // namespace
