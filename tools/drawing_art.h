// The picture sources and their compiler, shared by the drawing tools and the drawing tests.
//
// A picture source (art/NAME.art) is plain text, one statement per line, '#' starts a comment:
//
//   title Tyrannosaur                 a name for people
//   box 0 0 463 241                   left top right bottom: every point must lie inside
//   frame                             a scene: the box edges are lines of the canvas frame
//   path back M 10 20 L 30 40 ...     one pen stroke (it may go on over the next lines)
//   path smile free M 5 6 Q ...       a stroke whose ends stay where they are (a smile)
//   path outline bold M 5 6 L ...     a stroke drawn two pixels wide at full size (an outline)
//   ellipse eye 380 60 9 8            a closed ellipse: centre, radii
//   dot pupil 383 60 4                a solid disc of short lines, nothing to fill
//   dot pupil 383 60 5 385 57 2       the same with a glint: a round gap at its edge
//   fill body 200 130                 a named fill point
//
// Path commands, as in SVG: M x y (move, only at the start), L x y [x y ...] (lines),
// Q cx cy x y (quadratic curve), C c1x c1y c2x c2y x y (cubic curve), Z (back to the start).
// Lower-case l, q, c are relative to the current point. Curves are flattened into short lines.
//
// A bold stroke is drawn three times: as written, and once more one unit to the right and once
// one unit lower (kept inside the box). The copies touch the stroke pixel for pixel, so they
// enclose nothing of their own, and when the drawing is scaled down they merge into it.
//
// An open stroke's two ends are glued to the strokes before it: an end within `snap_distance`
// units of an earlier stroke moves onto it, and the point becomes a vertex of that stroke too,
// so both strokes share one pixel at every scale and the region they close cannot leak. In a
// framed scene an end that near a box edge moves onto the edge.
//
// The compiled drawing lists every stroke ("S" then "N" records), then every fill point
// ("F"), then the end marker.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

struct art_point {
    int x, y;
};
inline bool operator==(art_point a, art_point b) { return a.x == b.x && a.y == b.y; }

struct art_stroke {
    std::string name;
    std::vector<art_point> points;  // a closed stroke ends where it starts
    bool glued = true;              // false for free strokes and the rows of a dot
    bool bold = false;
};

struct art_fill {
    std::string name;
    art_point point;
};

struct art_drawing {
    std::string title;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool framed = false;
    std::vector<art_stroke> strokes;
    std::vector<art_fill> fills;
    std::vector<std::string> loose_ends;  // stroke ends glued to nothing, for the linter's notes
};

constexpr double snap_distance = 10.0;
// Largest distance of a flattened curve from the true one, in drawing units.
constexpr double curve_tolerance = 0.35;

namespace art_detail {

struct real_point {
    double x, y;
};

inline art_point rounded(real_point p) {
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

inline void append_point(std::vector<art_point>& points, real_point p) {
    const art_point q = rounded(p);
    if (points.empty() || !(points.back() == q)) points.push_back(q);
}

inline int curve_pieces(double bend) {
    const int pieces = static_cast<int>(std::ceil(std::sqrt(bend / (8.0 * curve_tolerance)) * 1.2));
    return std::clamp(pieces, 1, 64);
}

inline void append_quadratic(std::vector<art_point>& points, real_point p0, real_point p1,
                             real_point p2) {
    const double bend = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y) * 2.0;
    const int pieces = curve_pieces(bend);
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        append_point(points, {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                              u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
}

inline void append_cubic(std::vector<art_point>& points, real_point p0, real_point p1,
                         real_point p2, real_point p3) {
    const double bend = 6.0 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                       std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int pieces = curve_pieces(bend);
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        append_point(points, {a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                              a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

inline std::vector<art_point> ellipse_points(double cx, double cy, double rx, double ry) {
    const double circumference = 6.2832 * std::sqrt((rx * rx + ry * ry) / 2);
    const int pieces = std::clamp(static_cast<int>(circumference / 5), 12, 96);
    std::vector<art_point> points;
    for (int i = 0; i <= pieces; ++i) {
        const double angle = 6.283185307 * (i % pieces) / pieces;
        append_point(points, {cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    return points;
}

// Short horizontal strokes one unit apart: a disc of solid line colour at full size that
// stays solid when scaled down, since the rows only merge. A glint (radius above 0) is a round
// gap left in the disc; it must reach the disc's edge, or the white in it is enclosed.
struct art_glint {
    int x = 0, y = 0, r = 0;
};

inline void append_dot(art_drawing& drawing, const std::string& name, int cx, int cy, int r,
                       art_glint glint = {}) {
    auto half_width = [](int radius, int dy) {
        return static_cast<int>(std::floor(std::sqrt(double(radius * radius - dy * dy)) + 0.3));
    };
    auto row = [&](int left, int right, int y) {
        if (left <= right) drawing.strokes.push_back({name, {{left, y}, {right, y}}, false});
    };
    for (int dy = -r; dy <= r; ++dy) {
        const int half = half_width(r, dy), y = cy + dy;
        if (glint.r <= 0 || std::abs(y - glint.y) > glint.r) {
            row(cx - half, cx + half, y);
            continue;
        }
        const int gap = half_width(glint.r, y - glint.y);
        row(cx - half, std::min(cx + half, glint.x - gap - 1), y);
        row(std::max(cx - half, glint.x + gap + 1), cx + half, y);
    }
}

// Nearest point of segment a-b to p, and its squared distance.
inline real_point nearest_on_segment(art_point a, art_point b, art_point p, double& distance) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    double t = length == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    t = std::clamp(t, 0.0, 1.0);
    const real_point q{a.x + t * dx, a.y + t * dy};
    distance = std::hypot(q.x - p.x, q.y - p.y);
    return q;
}

// Moves the end `end` of stroke `index` onto the nearest earlier stroke (or the frame) when one
// is near enough, and gives the direction of what it landed on in `along`; returns false when
// nothing is near.
inline bool glue_end(art_drawing& drawing, std::size_t index, art_point& end, real_point& along) {
    double best = snap_distance + 1e-9;
    std::size_t best_stroke = 0, best_segment = 0;
    real_point best_point{};
    bool found = false;
    for (std::size_t s = 0; s < index; ++s) {
        const auto& points = drawing.strokes[s].points;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            double distance;
            const real_point q = nearest_on_segment(points[i], points[i + 1], end, distance);
            if (distance < best) {
                best = distance;
                best_stroke = s;
                best_segment = i;
                best_point = q;
                found = true;
            }
        }
    }
    if (drawing.framed) {
        const int edges[4] = {drawing.left, drawing.right, drawing.top, drawing.bottom};
        for (int e = 0; e < 4; ++e) {
            const bool vertical = e < 2;
            const double distance = std::abs((vertical ? end.x : end.y) - edges[e]);
            if (distance < best) {
                best = distance;
                found = true;
                best_stroke = drawing.strokes.size();
                best_point = vertical ? real_point{double(edges[e]), double(end.y)}
                                      : real_point{double(end.x), double(edges[e])};
                along = vertical ? real_point{0, 1} : real_point{1, 0};
            }
        }
    }
    if (!found) return false;
    if (best_stroke == drawing.strokes.size()) {
        end = rounded(best_point);
        return true;
    }
    auto& points = drawing.strokes[best_stroke].points;
    const art_point a = points[best_segment], b = points[best_segment + 1];
    along = {double(b.x - a.x), double(b.y - a.y)};
    art_point q = rounded(best_point);
    // Glue to a vertex already there when the nearest point is next to one. At a corner of the
    // stroke there is no one direction to meet square on.
    std::size_t vertex = points.size();
    if (std::hypot(q.x - a.x, q.y - a.y) <= 1.5) vertex = best_segment;
    else if (std::hypot(q.x - b.x, q.y - b.y) <= 1.5) vertex = best_segment + 1;
    if (vertex < points.size()) {
        q = points[vertex];
        if (vertex > 0 && vertex + 1 < points.size()) {
            const art_point before = points[vertex - 1], after = points[vertex + 1];
            const double ax = q.x - before.x, ay = q.y - before.y, bx = after.x - q.x, by = after.y - q.y;
            const double straight = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
            if (straight < 0.85) along = {0, 0};  // it turns by more than about 30 degrees
        }
    } else {
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(best_segment) + 1, q);
    }
    end = q;
    return true;
}

// An end that meets what it is glued to at a narrow angle is bent over its last few units to
// meet it square on, so that no corner between the two strokes is narrow enough to enclose a
// pixel.
constexpr double square_length = 4.0;
constexpr double square_sine = 0.85;  // bend when the strokes meet at less than about 58 degrees

inline void square_end(std::vector<art_point>& points, bool at_start, real_point along) {
    const double along_length = std::hypot(along.x, along.y);
    if (along_length == 0) return;
    if (!at_start) std::reverse(points.begin(), points.end());
    const art_point end = points.front();
    auto distance_from_end = [&](art_point p) { return std::hypot(p.x - end.x, p.y - end.y); };
    // The stroke's direction away from the end, seen from far enough along it.
    std::size_t next = 1;
    while (next + 1 < points.size() && distance_from_end(points[next]) < 2 * square_length) ++next;
    const double vx = points[next].x - end.x, vy = points[next].y - end.y;
    const double length = std::hypot(vx, vy);
    const double tx = along.x / along_length, ty = along.y / along_length;
    if (length >= 2 * square_length && std::abs(vx * ty - vy * tx) / length < square_sine) {
        double nx = -ty, ny = tx;  // the normal on the side the stroke comes from
        if (nx * vx + ny * vy < 0) {
            nx = -nx;
            ny = -ny;
        }
        const art_point bend = rounded({end.x + nx * square_length, end.y + ny * square_length});
        points.erase(points.begin() + 1, points.begin() + static_cast<std::ptrdiff_t>(next));
        points.insert(points.begin() + 1, bend);
    }
    if (!at_start) std::reverse(points.begin(), points.end());
}

// Where a stroke ends on another, a pixel in the narrower corner between them can be shut in by
// the two lines' last steps. A small solid square over the joint, reaching into that corner,
// leaves none: two by two units, or three by three where the strokes meet nearly square on and
// either corner may be the narrower one. `away` is the ending stroke's direction from the joint,
// `along` the direction of what it ends on.
inline void plug_joint(art_drawing& drawing, art_point joint, real_point away, real_point along) {
    const double away_length = std::hypot(away.x, away.y), along_length = std::hypot(along.x, along.y);
    int from_x = -1, to_x = 1, from_y = -1, to_y = 1;
    if (away_length > 0 && along_length > 0) {
        const double ax = away.x / away_length, ay = away.y / away_length;
        double tx = along.x / along_length, ty = along.y / along_length;
        if (ax * tx + ay * ty < 0) {
            tx = -tx;
            ty = -ty;
        }
        if (ax * tx + ay * ty > 0.2) {  // one corner clearly narrower: plug toward it
            const double bx = ax + tx, by = ay + ty;
            if (std::abs(bx) >= 0.3) (bx > 0 ? from_x : to_x) = 0;
            if (std::abs(by) >= 0.3) (by > 0 ? from_y : to_y) = 0;
        }
    }
    const int left = std::max(joint.x + from_x, drawing.left), right = std::min(joint.x + to_x, drawing.right);
    for (int y = std::max(joint.y + from_y, drawing.top); y <= std::min(joint.y + to_y, drawing.bottom); ++y)
        drawing.strokes.push_back({"joint", {{left, y}, {right, y}}, false});
}

inline void glue_stroke_ends(art_drawing& drawing) {
    for (std::size_t index = 0; index < drawing.strokes.size(); ++index) {
        auto& stroke = drawing.strokes[index];
        if (!stroke.glued || stroke.points.size() < 2 ||
            stroke.points.front() == stroke.points.back())
            continue;
        art_point first = stroke.points.front(), last = stroke.points.back();
        real_point first_along{}, last_along{};
        const bool first_glued = glue_end(drawing, index, first, first_along);
        const bool last_glued = glue_end(drawing, index, last, last_along);
        auto& points = drawing.strokes[index].points;
        points.front() = first;
        points.back() = last;
        // A scene is drawn at full size only, where a pixel shut in beside a joint is a speck
        // too small to matter; its lines are left as drawn.
        if (!drawing.framed) {
            if (first_glued) square_end(points, true, first_along);
            if (last_glued) square_end(points, false, last_along);
            const std::size_t count = points.size();
            const real_point first_away{double(points[1].x - first.x), double(points[1].y - first.y)};
            const real_point last_away{double(points[count - 2].x - last.x),
                                       double(points[count - 2].y - last.y)};
            if (first_glued) plug_joint(drawing, first, first_away, first_along);
            if (last_glued) plug_joint(drawing, last, last_away, last_along);
        }
        if (!first_glued) drawing.loose_ends.push_back(drawing.strokes[index].name + "(start)");
        if (!last_glued) drawing.loose_ends.push_back(drawing.strokes[index].name + "(end)");
    }
}

// The two shifted copies of every bold stroke, after the strokes (they glue nothing).
inline void add_bold_copies(art_drawing& drawing) {
    const std::size_t count = drawing.strokes.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (!drawing.strokes[index].bold) continue;
        for (const art_point shift : {art_point{1, 0}, art_point{0, 1}}) {
            art_stroke copy{drawing.strokes[index].name, {}, false, false};
            for (const art_point p : drawing.strokes[index].points)
                copy.points.push_back({std::min(p.x + shift.x, drawing.right),
                                       std::min(p.y + shift.y, drawing.bottom)});
            drawing.strokes.push_back(copy);
        }
    }
}

// ----- Reading a source: one handler per word, in a table.

// What the words of one source share while it is read.
struct art_reader {
    art_drawing& drawing;
    std::istringstream words;  // the rest of the current line
    int stroke = -1;           // the path that commands continue, or -1
    real_point current{}, start{};
    bool have_box = false;
    std::string error = {};  // what a handler that returned false found wrong
};

inline bool read_number(art_reader& reader, double& value) {
    return static_cast<bool>(reader.words >> value);
}

// Reads the next word only when it is one of `options`; otherwise leaves it for the caller.
inline std::string optional_word(art_reader& reader, std::initializer_list<const char*> options) {
    const auto mark = reader.words.tellg();
    std::string word;
    if (reader.words >> word)
        for (const char* option : options)
            if (word == option) return word;
    reader.words.clear();
    reader.words.seekg(mark);
    return "";
}

inline bool failed(art_reader& reader, const std::string& message) {
    reader.error = message;
    return false;
}

inline bool read_title(art_reader& reader, const std::string&) {
    std::getline(reader.words, reader.drawing.title);
    reader.drawing.title.erase(0, reader.drawing.title.find_first_not_of(' '));
    return true;
}

inline bool read_box(art_reader& reader, const std::string&) {
    art_drawing& d = reader.drawing;
    if (!(reader.words >> d.left >> d.top >> d.right >> d.bottom))
        return failed(reader, "box needs left top right bottom");
    reader.have_box = true;
    return true;
}

inline bool read_frame(art_reader& reader, const std::string&) {
    reader.drawing.framed = true;
    return true;
}

inline bool read_path(art_reader& reader, const std::string&) {
    std::string name;
    if (!(reader.words >> name)) return failed(reader, "path needs a name");
    art_stroke stroke{name, {}};
    const std::string option = optional_word(reader, {"free", "bold"});
    stroke.glued = option != "free";
    stroke.bold = option == "bold";
    reader.drawing.strokes.push_back(stroke);
    reader.stroke = static_cast<int>(reader.drawing.strokes.size()) - 1;
    return true;
}

// "ellipse NAME cx cy rx ry" or "dot NAME cx cy r [gx gy gr]".
inline bool read_shape(art_reader& reader, const std::string& word) {
    std::string name;
    double cx, cy, rx, ry = 0;
    if (!(reader.words >> name) || !read_number(reader, cx) || !read_number(reader, cy) ||
        !read_number(reader, rx) || (word == "ellipse" && !read_number(reader, ry)))
        return failed(reader, word + " needs a name, a centre and radii");
    reader.stroke = -1;
    if (word == "ellipse") {
        reader.drawing.strokes.push_back({name, ellipse_points(cx, cy, rx, ry)});
        return true;
    }
    art_glint glint;
    const auto mark = reader.words.tellg();
    double gx, gy, gr;
    if (read_number(reader, gx) && read_number(reader, gy) && read_number(reader, gr)) {
        glint = {int(gx), int(gy), int(gr)};
    } else {
        reader.words.clear();
        reader.words.seekg(mark);
    }
    append_dot(reader.drawing, name, int(cx), int(cy), int(rx), glint);
    return true;
}

inline bool read_fill(art_reader& reader, const std::string&) {
    std::string name;
    double x, y;
    if (!(reader.words >> name) || !read_number(reader, x) || !read_number(reader, y))
        return failed(reader, "fill needs a name and a point");
    reader.drawing.fills.push_back({name, rounded({x, y})});
    reader.stroke = -1;
    return true;
}

// One path command of the current path: M, L, Q, C, Z, or l, q, c, z relative to the current
// point.
inline bool read_path_command(art_reader& reader, const std::string& word) {
    if (reader.stroke < 0) return failed(reader, "path command " + word + " outside a path");
    std::vector<art_point>& points = reader.drawing.strokes[static_cast<std::size_t>(reader.stroke)].points;
    const char command = word[0];
    const bool relative = command >= 'a';
    const real_point origin = reader.current;  // where relative curve points count from
    auto read = [&](real_point& p) {
        double x, y;
        if (!read_number(reader, x) || !read_number(reader, y)) return false;
        p = relative ? real_point{origin.x + x, origin.y + y} : real_point{x, y};
        return true;
    };
    if (command == 'M') {
        if (!points.empty()) return failed(reader, "M only starts a path");
        if (!read(reader.current)) return failed(reader, "M needs x y");
        reader.start = reader.current;
        append_point(points, reader.current);
        return true;
    }
    if (points.empty()) return failed(reader, "a path starts with M");
    if (command == 'Z' || command == 'z') {
        append_point(points, reader.start);
        points.back() = points.front();
        reader.current = reader.start;
        return true;
    }
    if (command == 'L' || command == 'l') {
        // Any number of points; each relative one counts from the one before.
        double x, y;
        if (!read_number(reader, x) || !read_number(reader, y)) return failed(reader, "L needs x y");
        while (true) {
            reader.current = relative ? real_point{reader.current.x + x, reader.current.y + y}
                                      : real_point{x, y};
            append_point(points, reader.current);
            const auto mark = reader.words.tellg();
            if (!read_number(reader, x) || !read_number(reader, y)) {
                reader.words.clear();
                reader.words.seekg(mark);
                return true;
            }
        }
    }
    if (command == 'Q' || command == 'q') {
        real_point control, end;
        if (!read(control) || !read(end)) return failed(reader, "Q needs cx cy x y");
        append_quadratic(points, reader.current, control, end);
        reader.current = end;
        return true;
    }
    real_point control1, control2, end;
    if (!read(control1) || !read(control2) || !read(end))
        return failed(reader, "C needs c1x c1y c2x c2y x y");
    append_cubic(points, reader.current, control1, control2, end);
    reader.current = end;
    return true;
}

struct word_handler {
    const char* word;
    bool (*read)(art_reader& reader, const std::string& word);
};
inline constexpr word_handler word_handlers[] = {
    {"title", read_title}, {"box", read_box},   {"frame", read_frame},     {"path", read_path},
    {"ellipse", read_shape}, {"dot", read_shape}, {"fill", read_fill},     {"M", read_path_command},
    {"L", read_path_command}, {"Q", read_path_command}, {"C", read_path_command},
    {"Z", read_path_command}, {"l", read_path_command}, {"q", read_path_command},
    {"c", read_path_command}, {"z", read_path_command},
};

inline const word_handler* handler_of(const std::string& word) {
    for (const word_handler& handler : word_handlers)
        if (word == handler.word) return &handler;
    return nullptr;
}

// Every point of every stroke and every fill lies in the box; "" when they do.
inline std::string what_leaves_the_box(const art_drawing& drawing) {
    for (const auto& s : drawing.strokes)
        for (const auto& p : s.points)
            if (p.x < drawing.left || p.x > drawing.right || p.y < drawing.top || p.y > drawing.bottom)
                return "stroke " + s.name + " leaves the box at (" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + ")";
    for (const auto& f : drawing.fills)
        if (f.point.x <= drawing.left || f.point.x >= drawing.right ||
            f.point.y <= drawing.top || f.point.y >= drawing.bottom)
            return "fill " + f.name + " lies outside the box";
    return "";
}

}  // namespace art_detail

// Reads a picture source. False, with a message naming the line, on any mistake.
inline bool parse_art(const std::string& text, art_drawing& drawing, std::string& error) {
    using namespace art_detail;
    drawing = art_drawing{};
    art_reader reader{drawing, {}};
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(line_number) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        reader.words.clear();
        reader.words.str(line.substr(0, line.find('#')));
        std::string word;
        while (reader.words >> word) {
            const word_handler* handler = handler_of(word);
            if (handler == nullptr) return fail("unknown word '" + word + "'");
            if (!handler->read(reader, word)) return fail(reader.error);
        }
    }
    if (!reader.have_box) return fail("no box");
    glue_stroke_ends(drawing);
    add_bold_copies(drawing);
    if (const std::string outside = what_leaves_the_box(drawing); !outside.empty()) return fail(outside);
    return true;
}

// The drawing file of a parsed source.
inline std::vector<std::uint8_t> encode_drawing(const art_drawing& drawing) {
    std::vector<std::uint8_t> bytes;
    auto record = [&](char opcode, art_point p) {
        bytes.push_back(static_cast<std::uint8_t>(opcode));
        for (int value : {p.x, p.y}) {
            const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    };
    for (const auto& stroke : drawing.strokes) {
        if (stroke.points.empty()) continue;
        record('S', stroke.points.front());
        for (std::size_t i = 1; i < stroke.points.size(); ++i) record('N', stroke.points[i]);
        if (stroke.points.size() == 1) record('N', stroke.points.front());
    }
    for (const auto& fill : drawing.fills) record('F', fill.point);
    bytes.push_back(0xFF);
    return bytes;
}

inline bool read_text_file(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// Parses and compiles one source file; false, with a message, on a mistake.
inline bool compile_art_file(const std::string& path, art_drawing& drawing,
                             std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string text;
    if (!read_text_file(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    if (!parse_art(text, drawing, error)) {
        error = path + ": " + error;
        return false;
    }
    bytes = encode_drawing(drawing);
    return true;
}
