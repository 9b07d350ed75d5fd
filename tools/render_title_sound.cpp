// Plays the title sound on the emulated speaker, exactly as the program does at start-up
// (calibration, then playback at the calibrated count), and writes what the speaker did as a
// WAV file, for a person to listen to and measure:
//   render_title_sound [output.wav]   (default title_sound.wav; reads redavaz.v8 here)
// The cone's two positions become two sample values; a one-pole high-pass of about 35 Hz, as
// in the program's own audio, lets a cone held in one position fall silent.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "platform/headless.h"
#include "sound/sound.h"

namespace {

constexpr int wav_rate = 44'100;
constexpr float cone_amplitude = 0.5f;
constexpr float high_pass_coefficient = 0.005f;

void write_word(std::FILE* file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

bool write_wav(const char* path, const std::vector<std::int16_t>& samples) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fputs("RIFF", file);
    write_word(file, 36 + data_bytes, 4);
    std::fputs("WAVEfmt ", file);
    write_word(file, 16, 4);
    write_word(file, 1, 2);  // PCM
    write_word(file, 1, 2);  // mono
    write_word(file, wav_rate, 4);
    write_word(file, wav_rate * 2, 4);
    write_word(file, 2, 2);
    write_word(file, 16, 2);
    std::fputs("data", file);
    write_word(file, data_bytes, 4);
    for (std::int16_t sample : samples) write_word(file, static_cast<std::uint16_t>(sample), 2);
    return std::fclose(file) == 0;
}

// The speaker from the first level written (the playback's base write) to the end of the
// playback, at the WAV's rate.
std::vector<std::int16_t> render_levels(std::uint64_t end_microseconds) {
    const std::vector<recorded_level>& levels = headless_speaker_levels();
    const std::uint64_t start = levels.front().at_microseconds;
    const auto count = static_cast<std::size_t>((end_microseconds - start) * wav_rate / 1'000'000);
    std::vector<std::int16_t> samples(count);
    std::size_t next_level = 0;
    bool high = false;
    float low_pass = -cone_amplitude;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = start + i * 1'000'000ull / wav_rate;
        while (next_level < levels.size() && levels[next_level].at_microseconds <= at)
            high = levels[next_level++].high;
        const float cone = high ? cone_amplitude : -cone_amplitude;
        low_pass += (cone - low_pass) * high_pass_coefficient;
        samples[i] = static_cast<std::int16_t>((cone - low_pass) * 32767.0f);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "title_sound.wav";
    headless_reset();
    try {
        calibrate_delay();
        play_sample(delay_loop_count);
    } catch (const headless_script_end&) {
        std::fprintf(stderr, "\ncannot open %s here\n", sound_file_name);
        return EXIT_FAILURE;
    }
    const std::vector<recorded_level>& levels = headless_speaker_levels();
    const std::uint64_t end = headless_time_microseconds();
    const std::uint64_t start = levels.front().at_microseconds;
    std::printf("delay_loop_count %u, %zu speaker writes, %.4f s, %.1f samples a second\n",
                static_cast<unsigned>(delay_loop_count), levels.size(),
                static_cast<double>(end - start) / 1e6,
                sound_sample_count * 1e6 / static_cast<double>(end - start));
    if (!write_wav(output, render_levels(end))) {
        std::fprintf(stderr, "cannot write %s\n", output);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
