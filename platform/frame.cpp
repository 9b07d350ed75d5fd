// Turning the framebuffer into pixels a host can show.
#include "platform/host.h"

void convert_frame(const std::uint8_t* pixels, const std::uint32_t* palette, std::uint32_t* out,
                   int out_pitch_pixels) {
    for (int y = 0; y < 480; ++y) {
        const std::uint8_t* source = pixels + y * 640;
        std::uint32_t* target = out + y * out_pitch_pixels;
        for (int x = 0; x < 640; ++x) target[x] = 0xFF000000u | palette[source[x] & 15];
    }
}
