// Shared by the sound tools (one_bit_sound, render_title_sound): a WAV file to listen to, and
// how closely two loudness curves agree.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

// Writes `samples` as a 16-bit mono PCM WAV file at `rate` samples a second; false when the
// file cannot be written.
inline bool write_wav(const char* path, const std::vector<std::int16_t>& samples,
                      std::uint32_t rate) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const auto write_word = [file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    };
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fputs("RIFF", file);
    write_word(36 + data_bytes, 4);
    std::fputs("WAVEfmt ", file);
    write_word(16, 4);
    write_word(1, 2);  // PCM
    write_word(1, 2);  // mono
    write_word(rate, 4);
    write_word(rate * 2, 4);
    write_word(2, 2);
    write_word(16, 2);
    std::fputs("data", file);
    write_word(data_bytes, 4);
    for (std::int16_t sample : samples) write_word(static_cast<std::uint16_t>(sample), 2);
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

// Pearson's correlation of the two series over the length of the shorter; 0 when either is
// flat there.
inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    double mean_a = 0, mean_b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mean_a += a[i];
        mean_b += b[i];
    }
    mean_a /= static_cast<double>(n);
    mean_b /= static_cast<double>(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - mean_a) * (b[i] - mean_b);
        aa += (a[i] - mean_a) * (a[i] - mean_a);
        bb += (b[i] - mean_b) * (b[i] - mean_b);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}
