// Renders a speaker sample file as the PC speaker plays it, one bit per sample (pushed one way
// while the signal rises, the other way while it falls, left alone while it stays), into a WAV
// file to listen to, and measures how much of the recording survives:
//
//   one_bit_sound SAMPLES.v8 ONE_BIT.wav [ORIGINAL.wav]
//
// Prints the number of samples, of speaker moves, and the correlation between the loudness of
// the recording and the activity of the speaker in 20 ms windows (close to 1: the syllables
// come through where they were). ORIGINAL.wav, when given, gets the samples as they are.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/sound_tools.h"

namespace {

constexpr int sample_rate = 8000;
constexpr int played_samples = 10500;
constexpr int window = sample_rate / 50;

}  // namespace

int main(int argument_count, char** arguments) {
    if (argument_count < 3) {
        std::fprintf(stderr, "usage: one_bit_sound SAMPLES.v8 ONE_BIT.wav [ORIGINAL.wav]\n");
        return 2;
    }
    std::ifstream in(arguments[1], std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (raw.size() < played_samples) {
        std::fprintf(stderr, "%s: %zu samples, fewer than %d\n", arguments[1], raw.size(), played_samples);
        return 1;
    }
    std::vector<std::int16_t> one_bit(played_samples), original(played_samples);
    std::int8_t previous = 0;
    bool pushed_out = false;
    int moves = 0;
    std::vector<double> loudness, activity;
    double window_energy = 0, window_moves = 0;
    for (int i = 0; i < played_samples; ++i) {
        const auto sample = static_cast<std::int8_t>(raw[static_cast<std::size_t>(i)]);
        if (sample != previous) {
            const bool out = sample < previous;
            moves += out != pushed_out;
            window_moves += out != pushed_out;
            pushed_out = out;
        }
        previous = sample;
        one_bit[static_cast<std::size_t>(i)] = pushed_out ? 12000 : -12000;
        original[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sample * 256);
        window_energy += double(sample) * sample;
        if ((i + 1) % window == 0) {
            loudness.push_back(std::sqrt(window_energy / window));
            activity.push_back(window_moves);
            window_energy = window_moves = 0;
        }
    }
    if (!write_wav(arguments[2], one_bit, sample_rate)) return 1;
    if (argument_count > 3 && !write_wav(arguments[3], original, sample_rate)) return 1;
    std::printf("%d samples (%.3f s), %d speaker moves, loudness/activity correlation %.2f\n",
                played_samples, double(played_samples) / sample_rate, moves,
                correlation(loudness, activity));
    return 0;
}
