/*
 * Cuts the visible part of a radial fill into triangles around the rect's centre. The sweep is
 * measured as progress from the origin's angle, from zero up to the filled share of a turn. Rect
 * corners passed on the way become extra stops, and each pair of neighbouring stops yields one
 * triangle whose outer points OnEdge places on the border.
 */
#include "engine/render/gl/RadialFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kTurn = 2.0f * kPi;

// Angles are in radians, counter-clockwise from +x with y up.
float StartAngle(Image::FillOrigin origin) {
    switch (origin) {
        case Image::FillOrigin::Right:
            return 0.0f;
        case Image::FillOrigin::Top:
            return kPi * 0.5f;
        case Image::FillOrigin::Left:
            return kPi;
        case Image::FillOrigin::Bottom:
            break;
    }
    return -kPi * 0.5f;
}

// Where the ray from the centre at `angle` leaves the rect.
Vector2 OnEdge(Vector2 centre, float hw, float hh, float angle) {
    // The ray leaves through whichever side it meets first, hence the smaller t. With hw = 2, hh =
    // 1 at 45 degrees the candidates are 2.83 and 1.41, so it leaves at (1, 1) from the centre.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float t = std::numeric_limits<float>::max();
    // A ray nearly parallel to a pair of sides skips them instead of dividing by almost zero; sine
    // and cosine are not both small, so t always gets a real value.
    if (std::fabs(c) > 1e-7f)
        t = std::min(t, hw / std::fabs(c));
    if (std::fabs(s) > 1e-7f)
        t = std::min(t, hh / std::fabs(s));
    return {centre.x + c * t, centre.y + s * t};
}

}  // namespace

void AppendRadialFill(Rect rect, float amount, Image::FillOrigin origin, bool clockwise,
                      std::vector<Vector2>& out) {
    // Written as negations so that NaN is rejected too.
    if (!(amount > 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f))
        return;
    amount = std::min(amount, 1.0f);
    const Vector2 centre = rect.center();
    const float hw = rect.width * 0.5f;
    const float hh = rect.height * 0.5f;
    const float start = StartAngle(origin);
    const float sweep = amount * kTurn;
    const float direction = clockwise ? -1.0f : 1.0f;

    // Progress along the sweep of every corner inside it, then the two ends.
    std::array<float, 6> steps{};
    int n = 0;
    steps[n++] = 0.0f;
    const float cornerAngle = std::atan2(hh, hw);
    for (float corner : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, kTurn - cornerAngle}) {
        // fmod keeps the sign of its first argument, so a negative result is raised by a turn.
        // Clockwise from the top, the corner at 45 degrees has progress 45, and the one at 135
        // gives -45 and so 315.
        float progress = std::fmod(direction * (corner - start), kTurn);
        if (progress < 0.0f)
            progress += kTurn;
        // Strict bounds keep a corner that coincides with either end from adding an empty
        // triangle.
        if (progress > 0.0f && progress < sweep)
            steps[n++] = progress;
    }
    steps[n++] = sweep;
    // At most four corners: an insertion sort (std::sort here trips a bogus bounds warning
    // in GCC 12 at -O3).
    for (int i = 2; i < n - 1; ++i) {
        for (int j = i; j > 1 && steps[static_cast<size_t>(j)] < steps[static_cast<size_t>(j - 1)];
             --j) {
            std::swap(steps[static_cast<size_t>(j)], steps[static_cast<size_t>(j - 1)]);
        }
    }

    // A quarter fill clockwise from the top of a square has stops at 0, 45 and 90 degrees, which
    // gives two triangles, six points.
    for (int i = 0; i + 1 < n; ++i) {
        out.push_back(centre);
        out.push_back(OnEdge(centre, hw, hh, start + direction * steps[i]));
        out.push_back(OnEdge(centre, hw, hh, start + direction * steps[i + 1]));
    }
}

}  // namespace engine
