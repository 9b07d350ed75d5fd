// Circles, arcs, filled ellipses and filled polygons.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gfx/gfx_internal.h"

using namespace gfx_internal;

namespace {

struct offset {
    int x, y;  // from the centre, y down the screen
    bool operator==(const offset&) const = default;
    auto operator<=>(const offset&) const = default;
};

// Every pixel of a midpoint circle of radius r, each once (an XOR outline must not touch a
// pixel twice), in no particular order.
std::vector<offset> circle_offsets(int radius) {
    std::vector<offset> points;
    int x = 0;
    int y = radius;
    int decision = 1 - radius;
    while (x <= y) {
        for (const offset p : {offset{x, y}, offset{y, x}}) {
            points.push_back({p.x, p.y});
            points.push_back({-p.x, p.y});
            points.push_back({p.x, -p.y});
            points.push_back({-p.x, -p.y});
        }
        if (decision < 0) {
            decision += 2 * x + 3;
        } else {
            decision += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The quarter of a midpoint ellipse with x >= 0 and y >= 0, from the top (0, yr) to the side
// (xr, 0).
std::vector<offset> ellipse_quarter(int x_radius, int y_radius) {
    std::vector<offset> points;
    const double a2 = static_cast<double>(x_radius) * x_radius;
    const double b2 = static_cast<double>(y_radius) * y_radius;
    int x = 0;
    int y = y_radius;
    double decision = b2 - a2 * y_radius + a2 / 4;
    while (b2 * x < a2 * y) {
        points.push_back({x, y});
        if (decision >= 0) {
            --y;
            decision -= 2 * a2 * y;
        }
        ++x;
        decision += b2 * (2 * x + 1);
    }
    decision = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
    while (y >= 0) {
        points.push_back({x, y});
        if (decision <= 0) {
            ++x;
            decision += 2 * b2 * x;
        }
        --y;
        decision += a2 * (1 - 2 * y);
    }
    // A flat ellipse leaves the last step short of the side; the middle row reaches it.
    for (int last = points.back().x + 1; points.back().y == 0 && last <= x_radius; ++last)
        points.push_back({last, 0});
    return points;
}

std::vector<offset> ellipse_offsets(int x_radius, int y_radius) {
    std::vector<offset> points;
    for (const offset p : ellipse_quarter(x_radius, y_radius)) {
        points.push_back({p.x, p.y});
        points.push_back({-p.x, p.y});
        points.push_back({p.x, -p.y});
        points.push_back({-p.x, -p.y});
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

void plot_outline(int centre_x, int centre_y, const std::vector<offset>& points) {
    const screen_rectangle clip = drawing_clip();
    for (const offset p : points)
        plot_outline_pixel(clip, centre_x + p.x, centre_y + p.y, settings.write_mode);
}

// Degrees counter-clockwise from +x, with y pointing down the screen: 0 <= angle < 360.
double offset_angle(const offset& p) {
    const double degrees = std::atan2(-p.y, p.x) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// How far `angle` lies counter-clockwise past `start`, 0 <= result < 360.
double angle_past(double angle, double start) {
    const double past = std::fmod(angle - start, 360.0);
    return past < 0 ? past + 360.0 : past;
}

void fill_clipped_span(const screen_rectangle& clip, int y, int left, int right) {
    if (y < clip.top || y > clip.bottom) return;
    left = std::max(left, static_cast<int>(clip.left));
    right = std::min(right, static_cast<int>(clip.right));
    if (left <= right) fill_span(y, left, right);
}

}  // namespace

void circle(std::int16_t x, std::int16_t y, std::int16_t radius) {
    if (radius < 0) return;
    plot_outline(settings.viewport.left + x, settings.viewport.top + y, circle_offsets(radius));
    pixels_changed();
}

// The arc is the part of the midpoint circle whose pixels lie within the angles; its end
// points are the first and last of those pixels, so lines joined to them meet the arc.
void arc(std::int16_t x, std::int16_t y, std::int16_t start, std::int16_t end,
         std::int16_t radius) {
    if (radius < 0) return;
    const double start_angle = angle_past(start, 0.0);
    double sweep = angle_past(end, start_angle);
    if (sweep == 0.0 && end != start) sweep = 360.0;
    const std::vector<offset> circle_points = circle_offsets(radius);
    std::vector<offset> arc_points;
    offset first = circle_points.front();
    offset last = first;
    double first_past = 361.0;
    double last_past = -1.0;
    double nearest_distance = 361.0;
    offset nearest = first;
    for (const offset p : circle_points) {
        const double past = angle_past(offset_angle(p), start_angle);
        const double distance = std::min(past, 360.0 - past);
        if (distance < nearest_distance) {
            nearest_distance = distance;
            nearest = p;
        }
        if (past > sweep + 1e-9) continue;
        arc_points.push_back(p);
        if (past < first_past) {
            first_past = past;
            first = p;
        }
        if (past > last_past) {
            last_past = past;
            last = p;
        }
    }
    if (arc_points.empty()) {
        arc_points.push_back(nearest);
        first = last = nearest;
    }
    const int centre_x = settings.viewport.left + x;
    const int centre_y = settings.viewport.top + y;
    plot_outline(centre_x, centre_y, arc_points);
    settings.last_arc = {x,
                         y,
                         static_cast<std::int16_t>(x + first.x),
                         static_cast<std::int16_t>(y + first.y),
                         static_cast<std::int16_t>(x + last.x),
                         static_cast<std::int16_t>(y + last.y)};
    pixels_changed();
}

void getarccoords(arc_coords* coords) { *coords = settings.last_arc; }

void fillellipse(std::int16_t x, std::int16_t y, std::int16_t xradius, std::int16_t yradius) {
    if (xradius < 0 || yradius < 0) return;
    const int centre_x = settings.viewport.left + x;
    const int centre_y = settings.viewport.top + y;
    const std::vector<offset> outline = ellipse_offsets(xradius, yradius);
    const screen_rectangle clip = drawing_clip();
    // Each row's outline pixels are its widest; the fill spans between them.
    std::vector<int> half_width(static_cast<std::size_t>(2 * yradius + 1), 0);
    for (const offset p : outline) {
        int& width = half_width[static_cast<std::size_t>(p.y + yradius)];
        width = std::max(width, std::abs(p.x));
    }
    for (int row = -yradius; row <= yradius; ++row) {
        const int width = half_width[static_cast<std::size_t>(row + yradius)];
        fill_clipped_span(clip, centre_y + row, centre_x - width, centre_x + width);
    }
    plot_outline(centre_x, centre_y, outline);
    pixels_changed();
}

// Even-odd scanline fill: on each row the edges are crossed at the row's y (an edge owns its
// upper end, not its lower one) and the pixels between pairs of crossings are filled. The
// outline drawn afterwards covers the edges themselves.
void fillpoly(std::int16_t count, const std::int16_t* points) {
    if (count < 1) return;
    const int origin_x = settings.viewport.left;
    const int origin_y = settings.viewport.top;
    std::vector<offset> corners;
    for (int i = 0; i < count; ++i)
        corners.push_back({origin_x + points[2 * i], origin_y + points[2 * i + 1]});
    const screen_rectangle clip = drawing_clip();
    int top = corners.front().y;
    int bottom = top;
    for (const offset p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, static_cast<int>(clip.top));
    bottom = std::min(bottom, static_cast<int>(clip.bottom));
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const offset a = corners[i];
            const offset b = corners[(i + 1) % corners.size()];
            if (a.y == b.y) continue;
            const offset upper = a.y < b.y ? a : b;
            const offset lower = a.y < b.y ? b : a;
            if (y < upper.y || y >= lower.y) continue;
            crossings.push_back(upper.x + static_cast<double>(y - upper.y) * (lower.x - upper.x) /
                                              (lower.y - upper.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            fill_clipped_span(clip, y, static_cast<int>(std::ceil(crossings[i])),
                              static_cast<int>(std::floor(crossings[i + 1])));
    }
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        draw_line_absolute(clip, corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y,
                           settings.write_mode);
    if (corners.size() > 2 && !(corners.back() == corners.front()))
        draw_line_absolute(clip, corners.back().x, corners.back().y, corners.front().x,
                           corners.front().y, settings.write_mode);
    pixels_changed();
}
