// Plays the title sound on the emulated speaker, exactly as the program does at start-up
// (calibration, then playback at the calibrated count), and writes what the speaker did as a
// WAV file, for a person to listen to and measure:
//   render_title_sound [output.wav]   (default title_sound.wav; reads redavaz.v8 here)
// The cone's two positions become two sample values; a one-pole high-pass of about 35 Hz, as
// in the program's own audio, lets a cone held in one position fall silent. It also prints the
// loudness of the recording and of the render in 50 ms windows, and how closely they agree.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "platform/headless.h"
#include "sound/sound.h"
#include "tools/sound_tools.h"

namespace {

constexpr int wav_rate = 44'100;
constexpr float cone_amplitude = 0.5f;
constexpr float high_pass_coefficient = 0.005f;
constexpr double envelope_window_seconds = 0.05;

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

std::vector<double> read_recording() {
    std::vector<double> samples;
    std::FILE* file = std::fopen(sound_file_name, "rb");
    if (file == nullptr) return samples;
    for (int byte; static_cast<int>(samples.size()) < sound_sample_count && (byte = std::fgetc(file)) != EOF;)
        samples.push_back(static_cast<std::int8_t>(byte) / 128.0);
    std::fclose(file);
    return samples;
}

// Root mean square of each window of `seconds_per_value` spaced values.
std::vector<double> envelope(const std::vector<double>& values, double seconds_per_value) {
    std::vector<double> sums;
    std::vector<int> counts;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto window = static_cast<std::size_t>(i * seconds_per_value / envelope_window_seconds);
        if (window >= sums.size()) {
            sums.resize(window + 1);
            counts.resize(window + 1);
        }
        sums[window] += values[i] * values[i];
        ++counts[window];
    }
    for (std::size_t w = 0; w < sums.size(); ++w) sums[w] = std::sqrt(sums[w] / std::max(counts[w], 1));
    return sums;
}

// The recording's loudness against the render's, window by window, over the same times.
void compare_envelopes(const std::vector<std::int16_t>& render, double seconds_per_sample) {
    std::vector<double> recording = read_recording();
    double mean = 0;
    for (double value : recording) mean += value;
    mean /= static_cast<double>(recording.size());
    for (double& value : recording) value -= mean;
    std::vector<double> rendered(render.size());
    for (std::size_t i = 0; i < render.size(); ++i) rendered[i] = render[i] / 32768.0;
    const std::vector<double> original = envelope(recording, seconds_per_sample);
    const std::vector<double> played = envelope(rendered, 1.0 / wav_rate);
    std::printf("window  recording  render   (RMS, full scale 1)\n");
    for (std::size_t w = 0; w < std::min(original.size(), played.size()); ++w)
        std::printf("%4.0f ms   %.3f    %.3f\n", w * envelope_window_seconds * 1000, original[w],
                    played[w]);
    std::printf("envelope correlation %.3f\n", correlation(original, played));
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
    const std::vector<std::int16_t> render = render_levels(end);
    if (!write_wav(output, render, wav_rate)) {
        std::fprintf(stderr, "cannot write %s\n", output);
        return EXIT_FAILURE;
    }
    compare_envelopes(render, static_cast<double>(end - start) / 1e6 / sound_sample_count);
    return EXIT_SUCCESS;
}
