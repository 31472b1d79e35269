/*
 * Paints the interface's sprites pixel by pixel from signed distances. A shape function gives the
 * distance from a pixel's centre to an edge, and Cover turns that into opacity. The result is
 * either written straight into a fresh transparent texture or laid over earlier layers with Blend,
 * where the order of the calls is the order of the layers, bottom first. SharedUiArt runs the
 * painters on its first call and hands out the same set afterwards.
 */
#include "content/UiArt.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Texture.h"

namespace content {

namespace {

using engine::Color;

// Coverage of a pixel by a shape given as a signed distance (negative inside), with a
// one-pixel soft edge so the shapes keep smooth rims when scaled.
float Cover(float distance) {
    // A pixel on the edge gets 0.5; half a pixel inside gives 1 and half a pixel outside gives 0.
    // Adding to the distance before the call shrinks a shape, and subtracting swells it.
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

Color WithAlpha(Color c, float a) {
    c.a *= a;
    return c;
}

// Signed distance to a rounded box centred in a w x h image.
float RoundBox(float x, float y, float w, float h, float radius) {
    const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - radius);
    const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - radius);
    const float ox = std::max(qx, 0.f);
    const float oy = std::max(qy, 0.f);
    // The root measures outward from the straight sides or the corner centres; the second term
    // counts only when both qx and qy are negative. At the centre of a 256 x 64 image with radius
    // 31, qx is -97 and qy is -1, so the result is -1 - 31 = -32, half the height.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

// A rounded shape, white, with a slightly darker lower rim so a flat colour reads as raised.
std::shared_ptr<engine::Texture> Rounded(int w, int h, float radius, const char* name) {
    auto t = std::make_shared<engine::Texture>(w, h, Color(1, 1, 1, 0), name);
    t->SetWrap(engine::Texture::Wrap::Clamp);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float d = RoundBox(px, py, static_cast<float>(w), static_cast<float>(h), radius);
            const float a = Cover(d);
            if (a <= 0.f)
                continue;
            // Rows run bottom to top: the lower eighth is the shade.
            const float shade = py < h * 0.16f ? 0.78f : (py > h * 0.8f ? 1.f : 0.93f);
            t->SetPixel(x, y, Color(shade, shade, shade, a));
        }
    }
    return t;
}

void Blend(engine::Texture& t, int x, int y, Color c) {
    if (c.a <= 0.f)
        return;
    const Color under = t.GetPixel(x, y);
    const float a = c.a + under.a * (1.f - c.a);
    if (a <= 0.f)
        return;
    // Colours are weighted by alpha and divided by the total, because the texture keeps them
    // unmultiplied. A half-opaque colour over an empty pixel gives a = 0.5 and top * 0.5 / 0.5, so
    // the empty pixel's white does not leak into the rim.
    const auto mix = [&](float top, float bottom) {
        return (top * c.a + bottom * under.a * (1.f - c.a)) / a;
    };
    t.SetPixel(x, y, Color(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), a));
}

// Signed distance to a polygon given counter-clockwise, for the badges' marks.
float Polygon(float px, float py, const float (*v)[2], int n) {
    float d = 1e9f;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float ex = v[i][0] - v[j][0];
        const float ey = v[i][1] - v[j][1];
        const float wx = px - v[j][0];
        const float wy = py - v[j][1];
        // The nearest point on the edge from v[j] to v[i], held between its ends. Neighbouring
        // points must differ, or this divides by zero.
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        const float bx = wx - ex * t;
        const float by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Each edge crossing the point's row to its right flips the flag, so an odd count means
        // inside. The first test also drops level edges, which keeps the division below from
        // meeting zero.
        if ((v[j][1] > py) != (v[i][1] > py) &&
            px < (v[i][0] - v[j][0]) * (py - v[j][1]) / (v[i][1] - v[j][1]) + v[j][0])
            inside = !inside;
    }
    // Squared distances are compared in the loop, so one root is enough here.
    return (inside ? -1.f : 1.f) * std::sqrt(d);
}

std::shared_ptr<engine::Texture> HackerBadge() {
    constexpr int kSize = 192;
    auto t = std::make_shared<engine::Texture>(kSize, kSize, Color(1, 1, 1, 0), "badge hacker");
    t->SetWrap(engine::Texture::Wrap::Clamp);
    // A shield: flat top with round shoulders, coming to a point at the bottom.
    const float shield[][2] = {{96, 8},   {170, 70}, {172, 170}, {150, 184},
                               {42, 184}, {20, 170}, {22, 70}};
    const float bolt[][2] = {{108, 168}, {64, 100}, {92, 100}, {78, 36}, {130, 112}, {100, 112}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float d = Polygon(px, py, shield, 7);
            // Dark rim, gold face lighter toward the top.
            Blend(*t, x, y, WithAlpha(Color::FromBytes(120, 70, 10, 255), Cover(d)));
            const float face = std::clamp(py / kSize, 0.f, 1.f);
            // Adding 9 pulls the face in by nine pixels and leaves the layer beneath showing as
            // the rim.
            Blend(
                *t, x, y,
                WithAlpha(Color(1.f, 0.72f + 0.2f * face, 0.15f + 0.25f * face, 1), Cover(d + 9)));
            // Subtracting 5 swells the bolt into a dark outline for the green one drawn next.
            Blend(
                *t, x, y,
                WithAlpha(Color::FromBytes(40, 30, 60, 255), Cover(Polygon(px, py, bolt, 6) - 5)));
            Blend(*t, x, y,
                  WithAlpha(Color::FromBytes(90, 255, 160, 255), Cover(Polygon(px, py, bolt, 6))));
        }
    }
    return t;
}

std::shared_ptr<engine::Texture> ProBadge() {
    constexpr int kSize = 192;
    auto t = std::make_shared<engine::Texture>(kSize, kSize, Color(1, 1, 1, 0), "badge pro");
    t->SetWrap(engine::Texture::Wrap::Clamp);
    const float check[][2] = {{52, 100}, {70, 118}, {88, 96}, {140, 150}, {156, 132}, {88, 62}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float r = std::hypot(px - 96.f, py - 100.f);
            // Two ribbons under the medal.
            const float ribbonL[][2] = {{60, 4}, {84, 16}, {96, 60}, {70, 60}};
            const float ribbonR[][2] = {{108, 16}, {132, 4}, {122, 60}, {96, 60}};
            Blend(
                *t, x, y,
                WithAlpha(Color::FromBytes(40, 90, 200, 255), Cover(Polygon(px, py, ribbonL, 4))));
            Blend(
                *t, x, y,
                WithAlpha(Color::FromBytes(200, 40, 60, 255), Cover(Polygon(px, py, ribbonR, 4))));
            // Drawn after the ribbons so the medal hides their upper ends. The radii 76 and 66
            // leave a ring ten pixels wide.
            Blend(*t, x, y, WithAlpha(Color::FromBytes(90, 96, 110, 255), Cover(r - 76.f)));
            const float face = std::clamp(py / kSize, 0.f, 1.f);
            Blend(
                *t, x, y,
                WithAlpha(Color(0.7f + 0.25f * face, 0.74f + 0.22f * face, 0.8f + 0.18f * face, 1),
                          Cover(r - 66.f)));
            Blend(*t, x, y,
                  WithAlpha(Color::FromBytes(30, 150, 80, 255), Cover(Polygon(px, py, check, 6))));
        }
    }
    return t;
}

std::shared_ptr<engine::Texture> PowerBarArt() {
    // One texel column per 1/128 of the bar; the bar spans marker positions -0.5..0.5.
    constexpr int kWidth = 256;
    constexpr int kHeight = 32;
    auto t = std::make_shared<engine::Texture>(kWidth, kHeight, Color(1, 1, 1, 0), "power bar");
    t->SetWrap(engine::Texture::Wrap::Clamp);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float pos = (x + 0.5f) / kWidth - 0.5f;
            const float a = Cover(RoundBox(x + 0.5f, y + 0.5f, kWidth, kHeight, 14.f));
            if (a <= 0.f)
                continue;
            const float p = std::fabs(pos);
            // Bands mirror about the middle: 0.05 is green, -0.2 yellow and 0.4 red. These limits
            // only colour the picture, so they must change together with the bands the fight
            // tests.
            Color c = p < 0.06f     ? Color::FromBytes(60, 220, 90, 255)
                      : p < 0.2893f ? Color::FromBytes(250, 210, 50, 255)
                                    : Color::FromBytes(235, 70, 60, 255);
            const float shade = y < kHeight * 0.3f ? 0.8f : 1.f;
            t->SetPixel(x, y, Color(c.r * shade, c.g * shade, c.b * shade, a));
        }
    }
    return t;
}

}  // namespace

const UiArt& SharedUiArt() {
    static const UiArt art = [] {
        UiArt a;
        // A radius just under half the height rounds the ends fully; on the square below, the same
        // choice leaves a disc.
        a.pill = Rounded(256, 64, 31.f, "pill");
        a.disc = Rounded(128, 128, 63.f, "disc");
        a.panel = Rounded(256, 256, 36.f, "panel");
        a.powerBar = PowerBarArt();
        a.hacker = HackerBadge();
        a.pro = ProBadge();
        return a;
    }();
    return art;
}

}  // namespace content
