// Turning the framebuffer into pixels a host can show, at any size, and back from a window
// position to the frame pixel shown there.
#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

constexpr int weight_one = 256;

// The whole factor each axis is first enlarged by. At 2x and above it is the largest that fits,
// as emulators' "sharp bilinear" takes it. Between 1x and 2x that would leave plain linear
// filtering, where a frame pixel spans less than two window pixels and every one of them would
// be a blend; so there the factor is raised until the blend around each boundary is narrow
// enough that the window pixel at the middle of every frame pixel keeps its colour unblended:
// a blend half-width of 1/(2k) frame pixels must stay under the 1/2 - 1/(2s) that the middle
// pixel leaves at scale s, that is k > s / (s - 1).
int whole_factor(int picture_size, int frame_size) {
    if (picture_size <= frame_size) return 1;
    const int largest_fitting = picture_size / frame_size;
    const int keeping_middles_pure = picture_size / (picture_size - frame_size) + 1;
    return std::max(largest_fitting, keeping_middles_pure);
}

// One axis: the frame pixel each window pixel starts from and the weight of the next one.
// The window pixel's centre, in the enlarged frame's pixels, is v = (p + 1/2) k n / size;
// linear filtering there mixes enlarged pixels j = floor(v - 1/2) and j + 1 by the fraction
// left over. Counted in halves of a window pixel, so that everything stays a whole number.
void prepare_axis(int picture_size, int frame_size, std::vector<std::int16_t>& source,
                  std::vector<std::uint16_t>& weight) {
    const std::int64_t factor = whole_factor(picture_size, frame_size);
    const std::int64_t enlarged_size = factor * frame_size;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(picture_size);
    source.assign(picture_size, 0);
    weight.assign(picture_size, 0);
    for (int p = 0; p < picture_size; ++p) {
        const std::int64_t numerator = (2 * p + 1) * enlarged_size - picture_size;
        if (numerator < 0) continue;  // left of the first enlarged pixel's centre: pure
        const std::int64_t j = numerator / denominator;
        const std::int64_t remainder = numerator % denominator;
        const std::int64_t first = j / factor;
        source[p] = static_cast<std::int16_t>(first);
        if (j + 1 >= enlarged_size || (j + 1) / factor == first) continue;
        const std::int64_t mixed = (remainder * weight_one + picture_size) / denominator;
        if (mixed >= weight_one) source[p] = static_cast<std::int16_t>(first + 1);
        else weight[p] = static_cast<std::uint16_t>(mixed);
    }
}

// Each byte of a and b mixed as a + (b - a) * weight / 256, rounded; two bytes per multiply.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = weight_one - weight;
    const std::uint32_t odd = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8;
    const std::uint32_t even = ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight + 0x00800080u);
    return (odd & 0x00FF00FFu) | (even & 0xFF00FF00u);
}

// Screens are mostly areas of one colour: where the two pixels to mix are alike, there is
// nothing to mix.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    return weight == 0 || a == b ? a : blend(a, b, weight);
}

// A frame row across the picture, a run of one colour at a time: every window column whose
// frame pixels all lie in the run is the run's colour. Window columns that mix two frame
// pixels follow those that show the first alone (the tables rise), so each run ends at least
// one column further on.
void scale_row_across(const std::uint32_t* row, const frame_scaling& scaling, std::uint32_t* out) {
    int x = 0;
    while (x < scaling.width) {
        const int first = scaling.column_source[x];
        const std::uint16_t weight = scaling.column_weight[x];
        if (weight != 0) {
            out[x] = mix(row[first], row[first + 1], weight);
            ++x;
            continue;
        }
        const std::uint32_t colour = row[first];
        int last = first;
        while (last + 1 < screen_width && row[last + 1] == colour) ++last;
        const int end = scaling.column_run_end[last];
        std::fill(out + x, out + end, colour);
        x = end;
    }
}

// The frame row scaled across, from the two kept in the scratch rows when it is there. Rows are
// asked for in rising order, so the lower-numbered of the two kept is the one to replace.
const std::uint32_t* scaled_row(const std::uint32_t* frame, frame_scaling& scaling, int row) {
    for (int slot = 0; slot < 2; ++slot)
        if (scaling.scaled_row_of[slot] == row) return scaling.scaled_rows.data() + slot * scaling.width;
    const int slot = scaling.scaled_row_of[0] < scaling.scaled_row_of[1] ? 0 : 1;
    std::uint32_t* out = scaling.scaled_rows.data() + slot * scaling.width;
    scale_row_across(frame + row * screen_width, scaling, out);
    scaling.scaled_row_of[slot] = row;
    return out;
}

// Byte by byte, which the compiler turns into vector instructions (frame.cpp is built with
// them on): the rows mixed in full are half of all rows at some scales.
void blend_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight,
                std::uint32_t* out, int width) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
    const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    const auto keep = static_cast<std::uint16_t>(weight_one - weight);
    const auto take = static_cast<std::uint16_t>(weight);
    for (int i = 0; i < width * 4; ++i)
        o[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * take + 128) >> 8);
}

void prepare_run_ends(frame_scaling& scaling) {
    scaling.column_run_end.assign(screen_width, scaling.width);
    int column = 0;
    for (int x = 0; x < scaling.width; ++x) {
        // Window column x shows its first frame pixel, and the next one when it mixes it in.
        const int last_shown = scaling.column_source[x] + (scaling.column_weight[x] != 0 ? 1 : 0);
        for (; column < last_shown; ++column) scaling.column_run_end[column] = x;
    }
}

}  // namespace

void convert_frame(const std::uint8_t* pixels, const std::uint32_t* palette, std::uint32_t* out,
                   int out_pitch_pixels) {
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* source = pixels + y * screen_width;
        std::uint32_t* target = out + y * out_pitch_pixels;
        for (int x = 0; x < screen_width; ++x) target[x] = 0xFF000000u | palette[source[x] & 15];
    }
}

picture_box fit_picture(int room_width, int room_height) {
    // 4:3 exactly: 4 m x 3 m for the largest m that fits.
    const int m = std::max(0, std::min(room_width / 4, room_height / 3));
    return picture_box{(room_width - 4 * m) / 2, (room_height - 3 * m) / 2, 4 * m, 3 * m};
}

void prepare_scaling(frame_scaling& scaling, int width, int height) {
    scaling.width = width;
    scaling.height = height;
    prepare_axis(width, screen_width, scaling.column_source, scaling.column_weight);
    prepare_axis(height, screen_height, scaling.row_source, scaling.row_weight);
    prepare_run_ends(scaling);
    scaling.scaled_rows.assign(2 * static_cast<std::size_t>(width), 0);
}

void scale_frame(const std::uint32_t* frame, frame_scaling& scaling, std::uint32_t* out,
                 int out_pitch_pixels, int first_row, int last_row) {
    if (scaling.width == screen_width && scaling.height == screen_height) {
        for (int y = first_row; y <= last_row; ++y)
            std::memcpy(out + static_cast<std::ptrdiff_t>(y) * out_pitch_pixels,
                        frame + y * screen_width, screen_width * sizeof(std::uint32_t));
        return;
    }
    // The frame may have changed since the scratch rows were made.
    scaling.scaled_row_of[0] = scaling.scaled_row_of[1] = -1;
    for (int y = first_row; y <= last_row; ++y) {
        const int row = scaling.row_source[y];
        const std::uint16_t weight = scaling.row_weight[y];
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * out_pitch_pixels;
        const std::uint32_t* upper = scaled_row(frame, scaling, row);
        if (weight == 0)
            std::memcpy(target, upper, scaling.width * sizeof(std::uint32_t));
        else
            blend_rows(upper, scaled_row(frame, scaling, row + 1), weight, target, scaling.width);
    }
}

void picture_rows_of(const frame_scaling& scaling, int first, int last, int* first_row,
                     int* last_row) {
    *first_row = scaling.height;
    *last_row = -1;
    for (int y = 0; y < scaling.height; ++y) {
        const int top = scaling.row_source[y];
        const int bottom = top + (scaling.row_weight[y] != 0 ? 1 : 0);
        if (bottom < first || top > last) continue;
        *first_row = std::min(*first_row, y);
        *last_row = y;
    }
}

std::int16_t frame_pixel_at(int position, int picture_size, int frame_size) {
    if (picture_size <= 0) return 0;
    const std::int64_t pixel = (2 * static_cast<std::int64_t>(position) + 1) * frame_size /
                               (2 * static_cast<std::int64_t>(picture_size));
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(pixel, 0, frame_size - 1));
}

std::uint8_t typed_character_byte(std::uint32_t code_point) {
    if (code_point >= 32 && code_point <= 126) return static_cast<std::uint8_t>(code_point);
    switch (code_point) {
    case 0x2018:  // left single quotation mark
    case 0x2019:  // right single quotation mark, the apostrophe that phones type
        return '\'';
    case 0x201C:  // left double quotation mark
    case 0x201D:  // right double quotation mark
        return '"';
    case 0x2013:  // en dash
    case 0x2014:  // em dash
        return '-';
    default:
        return 0;
    }
}
