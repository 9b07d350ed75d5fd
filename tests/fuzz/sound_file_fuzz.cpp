// The title sound's playback over any sound file: the input is the file's bytes.
//
// Checked: the speaker moves exactly as the recording says, sample by sample, for the first
// 10500 samples (out while the signal falls, in while it rises, nowhere on equal samples, the
// samples compared as signed bytes) and never for bytes the file does not have; the whole
// playback lasts 10500 sample times whatever the file's length; every heap block comes back.
#include <cstdint>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t played_samples = 10500;
// Iterations per sample: enough for the sample times to tell apart, few enough to be quick.
constexpr std::uint16_t loop_count = 3;

// How many times the speaker moves as the sample rule gives it.
std::size_t expected_move_count(const std::uint8_t* data, std::size_t size) {
    std::size_t moves = 0;
    std::int8_t previous = 0;
    for (std::size_t i = 0; i < size && i < played_samples; ++i) {
        const auto sample = static_cast<std::int8_t>(data[i]);
        moves += sample != previous;
        previous = sample;
    }
    return moves;
}

// Whether `levels`, from `first`, are the speaker's positions as the sample rule gives them:
// out (high) for a fall, in for a rise.
bool levels_follow_samples(const std::vector<recorded_level>& levels, std::size_t first,
                           const std::uint8_t* data, std::size_t size) {
    std::size_t next = first;
    std::int8_t previous = 0;
    for (std::size_t i = 0; i < size && i < played_samples; ++i) {
        const auto sample = static_cast<std::int8_t>(data[i]);
        if (sample != previous && levels[next++].high != (sample < previous)) return false;
        previous = sample;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    headless_reset();
    return make_scratch_folder("sound_file_fuzz");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    // The speaker port stays as the last input left it, which decides only the first level
    // written (bit 1 as it was found), and the checks below leave that one to the port.
    headless_clear_script_and_records();
    write_input_file(sound_file_name, data, size);
    const std::uint64_t start = headless_time_microseconds();
    play_sample(loop_count);
    const std::uint64_t took = headless_time_microseconds() - start;

    // The first level written is the port's base value going out with bit 1 as it was found;
    // the moves follow it.
    const std::size_t moves = expected_move_count(data, size);
    const std::vector<recorded_level>& levels = headless_speaker_levels();
    check(levels.size() == moves || levels.size() == moves + 1);
    check(levels_follow_samples(levels, levels.size() - moves, data, size));
    check(took >= played_samples * loop_count * 40 / 1000);
    check(heap_blocks_in_use() == 0);
    leave_scratch_folder();
    return 0;
}
