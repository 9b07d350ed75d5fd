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

// The speaker's positions as the sample rule gives them: true for out (a fall).
std::vector<bool> expected_moves(const std::uint8_t* data, std::size_t size) {
    std::vector<bool> moves;
    std::int8_t previous = 0;
    for (std::size_t i = 0; i < size && i < played_samples; ++i) {
        const auto sample = static_cast<std::int8_t>(data[i]);
        if (sample != previous) moves.push_back(sample < previous);
        previous = sample;
    }
    return moves;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return make_scratch_folder("sound_file_fuzz");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    headless_reset();
    write_input_file(sound_file_name, data, size);
    const std::uint64_t start = headless_time_microseconds();
    play_sample(loop_count);
    const std::uint64_t took = headless_time_microseconds() - start;

    // The first level written is the port's base value going out with bit 1 as it was found;
    // the moves follow it.
    const std::vector<bool> moves = expected_moves(data, size);
    const std::vector<recorded_level>& levels = headless_speaker_levels();
    check(levels.size() == moves.size() || levels.size() == moves.size() + 1);
    const std::size_t first_move = levels.size() - moves.size();
    for (std::size_t i = 0; i < moves.size(); ++i) check(levels[first_move + i].high == moves[i]);
    check(took >= played_samples * loop_count * 40 / 1000);
    check(heap_blocks_in_use() == 0);
    leave_scratch_folder();
    return 0;
}
