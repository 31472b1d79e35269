#include "app/AutoplayBot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "content/Interface.h"
#include "engine/Engine.h"
#include "engine/math/SameBits.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/combat/BarMeter.h"
#include "game/combat/GunHolder.h"
#include "game/combat/TrapObject.h"
#include "game/core/Gameplay.h"
#include "game/core/Tags.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiManager.h"

namespace app {

namespace {

// What each kind of item is worth to the bot, and how far to each side of its centre it
// reaches (the runner's own half-width and a little margin included).
struct Worth {
    std::string_view tag;
    float value;
    float reach;
};
constexpr Worth kWorth[] = {
    {game::tags::Cash, 1.f, 0.9f},      {game::tags::GoodDoor, 4.f, 1.6f},
    {game::tags::Ammo, 0.6f, 0.9f},     {game::tags::Medkit, 0.6f, 0.9f},
    {game::tags::BadDoor, -8.f, 1.95f}, {game::tags::Npc, -8.f, 0.95f},
    {game::tags::Trash, -3.f, 1.6f},
};
// Only what lies this far ahead counts: nearer items matter more, and beyond this the road
// may have turned.
constexpr float kLookAhead = 16.f;
constexpr float kRoadHalfWidth = 1.9f;
// Trap enemies fire from this far; so does the runner.
constexpr float kFireRange = 20.f;
// An enemy this far ahead or farther is worth lining the gun up with (a little more than a
// door is); nearer, its pile is dodged instead, since touching it stops the run. The bullets
// fly straight ahead from the muzzle, and the enemy's trigger is 1.4 wide.
constexpr float kAimFrom = 7.f;
constexpr float kAimWorth = 2.5f;
constexpr float kAimReach = 0.45f;
// Where the finger taps the timing bar: above the fire button, clear of every control.
constexpr engine::Vector2 kTapPoint{360.f, 760.f};
// How long the bot looks at a start, win or lose screen before pressing its button.
constexpr int kLookFrames = 30;

constexpr int kLanes = 39;
// The lanes in fours, the last four made up by a spare lane that never wins.
constexpr int kLaneBlocks = (kLanes + 3) / 4;
constexpr int kLaneSlots = kLaneBlocks * 4;

constexpr float Magnitude(float v) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) & 0x7fffffffu);
}

// The sideways offsets the bot weighs, a tenth apart across the road, and each one's pull
// toward the middle.
struct LaneOffsets {
    alignas(16) float x[kLaneSlots];
    alignas(16) float pull[kLaneSlots];
    constexpr LaneOffsets() : x{}, pull{} {
        for (int i = 0; i < kLanes; ++i) {
            x[i] = -kRoadHalfWidth + 0.1f * static_cast<float>(i);
            pull[i] = 0.01f * Magnitude(x[i]);
        }
        for (int i = kLanes; i < kLaneSlots; ++i) {
            x[i] = INFINITY;
            pull[i] = INFINITY;
        }
    }
};
constexpr LaneOffsets kLane;

// The first lane of the best total, a lane's total being its score less a small pull toward
// staying put and toward the middle, which breaks ties calmly; -1 when none beats -1e9. The
// first of the best is the lane a walk that keeps the first of equals and starts from -1e9
// would take. The maximum may be taken in any order: a NaN never wins a comparison, and which
// of two zeros ends on top does not change which lane compares equal to it.
int BestLane(const float (&score)[kLaneSlots], float current) {
#if defined(__SSE2__)
    // Four lanes side by side, each doing the scalar sums; max_ps keeps its first operand only
    // when it is greater.
    const __m128 from = _mm_set1_ps(current);
    const __m128 sign = _mm_set1_ps(-0.f);
    const __m128 stay = _mm_set1_ps(0.02f);
    __m128 total[kLaneBlocks];
    __m128 top4 = _mm_set1_ps(-1e9f);
    for (int b = 0; b < kLaneBlocks; ++b) {
        const __m128 away = _mm_andnot_ps(sign, _mm_sub_ps(_mm_load_ps(kLane.x + 4 * b), from));
        const __m128 t = _mm_sub_ps(_mm_sub_ps(_mm_load_ps(score + 4 * b), _mm_mul_ps(stay, away)),
                                    _mm_load_ps(kLane.pull + 4 * b));
        total[b] = t;
        top4 = _mm_max_ps(t, top4);
    }
    alignas(16) float tops[4];
    _mm_store_ps(tops, top4);
    float top = tops[0];
    for (int j = 1; j < 4; ++j)
        top = tops[j] > top ? tops[j] : top;
    if (!(top > -1e9f))
        return -1;
    const __m128 best = _mm_set1_ps(top);
    for (int b = 0;; ++b) {
        if (const int m = _mm_movemask_ps(_mm_cmpeq_ps(total[b], best)); m != 0)
            return 4 * b + std::countr_zero(static_cast<unsigned>(m));
    }
#else
    float total[kLanes];
    float top = -1e9f;
    for (int i = 0; i < kLanes; ++i) {
        total[i] = score[i] - 0.02f * std::fabs(kLane.x[i] - current) - kLane.pull[i];
        top = total[i] > top ? total[i] : top;
    }
    if (!(top > -1e9f))
        return -1;
    int best = 0;
    while (!(total[best] == top))
        ++best;
    return best;
#endif
}

// Adds weight to every lane whose offset, moved by shift, lies within reach of at.
void AddInReach(float (&score)[kLaneSlots], float shift, float at, float reach, float weight) {
#if defined(__SSE2__)
    // Four lanes side by side, each asking what the scalar walk asks; a lane out of reach gets
    // 0 added, which leaves it as it is: the scores start at +0 and every weight is nonzero, so
    // none is ever -0. The spare lane's offset is infinite, never in reach.
    const __m128 by = _mm_set1_ps(shift);
    const __m128 from = _mm_set1_ps(at);
    const __m128 within = _mm_set1_ps(reach);
    const __m128 sign = _mm_set1_ps(-0.f);
    const __m128 add = _mm_set1_ps(weight);
    for (int b = 0; b < kLaneBlocks; ++b) {
        const __m128 d = _mm_sub_ps(_mm_add_ps(_mm_load_ps(kLane.x + 4 * b), by), from);
        const __m128 in = _mm_cmplt_ps(_mm_andnot_ps(sign, d), within);
        _mm_store_ps(score + 4 * b, _mm_add_ps(_mm_load_ps(score + 4 * b), _mm_and_ps(in, add)));
    }
#else
    // The offsets grow with the index, so those lanes are one run: its ends are found from
    // guesses and walked to, with the very comparisons a walk over all of them would make, and
    // the run gets the weight.
    const auto lane = [](float guess) {
        return guess > 0.f ? (guess < static_cast<float>(kLanes) ? static_cast<int>(guess) : kLanes)
                           : 0;
    };
    int i = lane((at - reach + kRoadHalfWidth) * 10.f);
    while (i > 0 && kLane.x[i - 1] + shift - at > -reach)
        --i;
    while (i < kLanes && kLane.x[i] + shift - at <= -reach)
        ++i;
    const auto inReach = [&](int j) { return std::fabs(kLane.x[j] + shift - at) < reach; };
    int end = std::max(i, lane((at + reach + kRoadHalfWidth) * 10.f));
    while (end > i && !inReach(end - 1))
        --end;
    while (end < kLanes && inReach(end))
        ++end;
    for (; i < end; ++i)
        score[i] += weight;
#endif
}

// How far to each side an item can lie and still add to a lane: the road's edge lane plus its
// reach, and a little for the rounding of the lanes' own sums.
constexpr float Sideways(float reach) {
    return kRoadHalfWidth + reach + 0.01f;
}
constexpr float kWidest = [] {
    float most = 0.f;
    for (const Worth& w : kWorth)
        most = std::max(most, Sideways(w.reach));
    return most;
}();
constexpr float kNearest = 0.2f;
// How much farther than the runner's view the near ball reaches, so it lasts a while.
constexpr double kNearSlack = 3.;

// The newest change stamp in the list; four at a time, as this reads hundreds a frame.
uint64_t Newest(const std::vector<const engine::Transform*>& list) {
    uint64_t a = 0, b = 0, c = 0, d = 0;
    size_t i = 0;
    for (; i + 4 <= list.size(); i += 4) {
        a = std::max(a, list[i]->changeStamp());
        b = std::max(b, list[i + 1]->changeStamp());
        c = std::max(c, list[i + 2]->changeStamp());
        d = std::max(d, list[i + 3]->changeStamp());
    }
    for (; i < list.size(); ++i)
        a = std::max(a, list[i]->changeStamp());
    return std::max({a, b, c, d});
}

using engine::SameBits;

double Distance(const double (&a)[3], const double (&b)[3]) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

engine::Vector2 Centre(const engine::Button& button) {
    const auto* rect = button.GetComponent<engine::UiRect>();
    if (rect == nullptr)
        return {};
    const engine::Rect r = rect->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

bool FrameBound::Linearize(engine::Quaternion q, engine::Vector3 sv, Linear& out) {
    const double qq = double{q.x} * q.x + double{q.y} * q.y + double{q.z} * q.z + double{q.w} * q.w;
    if (!(qq >= 0.5 && qq <= 2.))
        return false;
    const double n = 1. / std::sqrt(qq);
    const double x = q.x * n, y = q.y * n, z = q.z * n, qw = q.w * n;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * qw), 2 * (x * z + y * qw)},
                            {2 * (x * y + z * qw), 1 - 2 * (x * x + z * z), 2 * (y * z - x * qw)},
                            {2 * (x * z - y * qw), 2 * (y * z + x * qw), 1 - 2 * (x * x + y * y)}};
    const double s[3] = {sv.x, sv.y, sv.z};
    out.most = 0.;
    out.least = 1e300;
    for (double c : s) {
        if (!(std::fabs(c) >= 1e-3 && std::fabs(c) <= 1e3))
            return false;
        out.most = std::max(out.most, std::fabs(c));
        out.least = std::min(out.least, std::fabs(c));
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.l[i][j] = r[i][j] * s[j];
            out.li[i][j] = r[j][i] / s[i];
        }
    }
    return true;
}

bool FrameBound::Take(const engine::Transform& frame, float farthest) {
    // world = L_root(... L_frame(local)), each L a scale, then a turn, then a shift; m is their
    // product and a its inverse, built from the frame up. The frame's own L is kept: it moves
    // every frame, but mostly without turning.
    ok_ = false;
    const engine::Quaternion turn = frame.localRotation();
    const engine::Vector3 scale = frame.localScale();
    if (!(own_.taken && SameBits(turn, own_.turn) && SameBits(scale, own_.scale))) {
        own_.taken = true;
        own_.turn = turn;
        own_.scale = scale;
        own_.ok = Linearize(turn, scale, own_.linear);
    }
    if (!own_.ok)
        return false;
    const Linear& own = own_.linear;
    const engine::Vector3 p = frame.localPosition();
    double w[3] = {p.x, p.y, p.z};
    double stretch = own.most;
    double shrink = std::max(1., 1. / own.least);
    double shifts = std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2]);
    int steps = 1;
    // The rows of a that give local x and z.
    const double* ax = own.li[0];
    const double* az = own.li[2];
    double a[3][3];
    if (frame.parent() == nullptr) {
        std::copy(&own.l[0][0], &own.l[0][0] + 9, &m_[0][0]);
    } else {
        double m[3][3];
        std::copy(&own.l[0][0], &own.l[0][0] + 9, &m[0][0]);
        std::copy(&own.li[0][0], &own.li[0][0] + 9, &a[0][0]);
        for (const engine::Transform* t = frame.parent(); t != nullptr; t = t->parent()) {
            ++steps;
            Linear step;
            if (!Linearize(t->localRotation(), t->localScale(), step))
                return false;
            const double(&l)[3][3] = step.l;
            const double(&li)[3][3] = step.li;
            stretch *= step.most;
            shrink *= std::max(1., 1. / step.least);
            const engine::Vector3 at = t->localPosition();
            const double shift[3] = {at.x, at.y, at.z};
            shifts += std::fabs(shift[0]) + std::fabs(shift[1]) + std::fabs(shift[2]);
            double nm[3][3], na[3][3], nw[3];
            for (int i = 0; i < 3; ++i) {
                nw[i] = shift[i];
                for (int j = 0; j < 3; ++j) {
                    nw[i] += l[i][j] * w[j];
                    nm[i][j] = 0.;
                    na[i][j] = 0.;
                    for (int k = 0; k < 3; ++k) {
                        nm[i][j] += l[i][k] * m[k][j];
                        na[i][j] += a[i][k] * li[k][j];
                    }
                }
            }
            std::copy(&nm[0][0], &nm[0][0] + 9, &m[0][0]);
            std::copy(&na[0][0], &na[0][0] + 9, &a[0][0]);
            std::copy(nw, nw + 3, w);
        }
        std::copy(&m[0][0], &m[0][0] + 9, &m_[0][0]);
        ax = a[0];
        az = a[2];
    }
    std::copy(w, w + 3, w_);
    // InversePoints rounds a few times per step, each time by a few parts in 1e7 of what it
    // holds, which is at most (point + shifts) * shrink, and later steps stretch an error by at
    // most shrink again: allow a hundred times that.
    const double allow = 1e-4 * steps * shrink * shrink;
    margin0_ = static_cast<float>(
        allow * (1. + shifts + std::fabs(w[0]) + std::fabs(w[1]) + std::fabs(w[2])));
    margin1_ = static_cast<float>(allow * 3.);
    stretch_ = stretch;
    farthest_ = farthest;
    wf_ = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    ax_ = {static_cast<float>(ax[0]), static_cast<float>(ax[1]), static_cast<float>(ax[2])};
    az_ = {static_cast<float>(az[0]), static_cast<float>(az[1]), static_cast<float>(az[2])};
    ok_ = std::isfinite(margin0_) && std::isfinite(static_cast<float>(stretch));
    return ok_;
}

bool FrameBound::Ball(float zlo, float zhi, float xmax, float ylo, float yhi, double (&centre)[3],
                      double& radius) const {
    // A point not ruled out has its exact local x and z in the box widened by the margin;
    // its local y follows from its world y, as world y = m_[1] . local + w_[1].
    if (!ok_ || !(std::fabs(m_[1][1]) >= 0.25))
        return false;
    const double m = margin0_ + margin1_ * farthest_;
    const double hx = xmax + m;
    const double z0 = zlo - m, z1 = zhi + m;
    const double dy = std::max(std::fabs(yhi - w_[1]), std::fabs(ylo - w_[1]));
    const double hy = (dy + std::fabs(m_[1][0]) * hx +
                       std::fabs(m_[1][2]) * std::max(std::fabs(z0), std::fabs(z1))) /
                      std::fabs(m_[1][1]);
    const double hz = (z1 - z0) * 0.5, cz = (z1 + z0) * 0.5;
    for (int i = 0; i < 3; ++i)
        centre[i] = w_[i] + m_[i][2] * cz;
    radius = stretch_ * std::sqrt(hx * hx + hy * hy + hz * hz) * (1. + 1e-9) + 1e-6;
    return std::isfinite(radius) && std::isfinite(centre[0]) && std::isfinite(centre[1]) &&
           std::isfinite(centre[2]);
}

AutoplayBot::AutoplayBot(engine::Engine& engine, float tapAt)
    : engine_(engine), tapAt_(tapAt), fire_(engine.input().RegisterButton("Fire1")) {}

bool AutoplayBot::AboveChangedSince(const engine::Transform& t, uint64_t c) {
    const engine::Transform* parent = t.parent();
    return parent != nullptr && parent->ChangedSince(c);
}

void AutoplayBot::Look(Seen& s, const engine::SceneObject& o) {
    const engine::Transform& t = o.transform();
    // Under an item's ancestor, its ancestors are all among the items' (the lists hold whole
    // chains), whose stamps Refresh has just read.
    const bool underItems =
        &o.scene() == &engine_.scene() && t.parent() != nullptr &&
        std::binary_search(aboveSorted_.begin(), aboveSorted_.end(), t.parent());
    // Before `at` is read: adding counts as a move at the time, not after it.
    if (!underItems && t.parent() != nullptr)
        enemiesAbove_.Add(*t.parent());
    s = {&t,           o.handle(), o.sceneNumber(), engine::Transform::lastChangeStamp(),
         rebuilds_,    underItems, t.position()};
}

const std::vector<engine::Vector3>& AutoplayBot::LiveEnemies() {
    std::vector<engine::Vector3>& out = enemies_;
    out.clear();
    const auto& all = game::TrapObject::All();
    if (seen_.size() < all.size())
        seen_.resize(all.size());
    for (size_t e = 0; e < all.size(); ++e) {
        const game::TrapObject* trap = all[e].get();
        if (trap == nullptr || !trap->IsAlive || !trap->gameObject().activeInHierarchy())
            continue;
        const engine::SceneObject& o = trap->gameObject();
        const engine::Transform& t = o.transform();
        Seen& s = seen_[e];
        // A handle is never given twice within a scene load.
        if (!(s.transform == &t && s.id == o.handle() && s.number == o.sceneNumber() &&
              t.positionStamp() <= s.at &&
              (s.underItems ? s.rebuilt == rebuilds_ && s.at >= aboveQuietFrom_
                            : enemiesAbove_.movedAt() <= s.at || !AboveChangedSince(t, s.at)))) {
            Look(s, o);
        }
        // Behind the runner or beyond firing range, it is neither aimed at nor fired at.
        if (view_.Outside(s.world, 0.f, kFireRange, INFINITY))
            continue;
        out.push_back(toRunner_(s.world));
    }
    return out;
}

float AutoplayBot::PickLane(float current) {
    enemies_.clear();
    game::PlayerController* runner = game::PlayerController::instance.get();
    if (runner == nullptr)
        return current;
    Refresh();
    // Each point that gets past the bounds below is taken into the runner's frame, a few a
    // frame, so the frame is undone once for all of them.
    toRunner_.Take(runner->transform());
    alignas(16) float score[kLaneSlots] = {};
    double centre[3];
    double radius = 0.;
    const bool ball = view_.Take(runner->transform(), farthest_) &&
                      view_.Ball(kNearest, kLookAhead, kWidest, ylo_, yhi_, centre, radius);
    if (ball && (nearDirty_ || !(Distance(centre, nearCentre_) + radius <= nearRadius_))) {
        std::copy(centre, centre + 3, nearCentre_);
        nearRadius_ = radius + kNearSlack;
        near_.clear();
        const double reach = nearRadius_ * nearRadius_;
        const size_t count = items_.size();
        for (size_t i = 0; i < count; ++i) {
            Item& item = items_[i];
            const double x = item.world.x - centre[0], y = item.world.y - centre[1],
                         z = item.world.z - centre[2];
            item.near = x * x + y * y + z * z <= reach;
            if (item.near)
                near_.push_back(static_cast<uint32_t>(i));
        }
        nearDirty_ = false;
    }
    const auto weigh = [&](const Item& item) {
        const Worth& w = kWorth[item.kind];
        if (!item.object->activeInHierarchy() ||
            view_.Outside(item.world, kNearest, kLookAhead, Sideways(w.reach))) {
            return;
        }
        const engine::Vector3 local = toRunner_(item.world);
        if (local.z < kNearest || local.z > kLookAhead)
            return;
        AddInReach(score, 0.f, local.x, w.reach, w.value / (1.f + local.z * 0.25f));
    };
    if (ball) {
        for (const uint32_t i : near_)
            weigh(items_[i]);
    } else {
        for (const Item& item : items_)
            weigh(item);
    }
    // Where the muzzle sits beside the body, so the gun rather than the body lines up; worked
    // out only for an enemy to line up with.
    std::optional<float> muzzle;
    const engine::SceneObject* body = runner->head.get();
    if (gun_.get() == nullptr)
        gun_ = runner->gameObject().GetComponentInChildren<game::GunHolder>();
    const auto muzzleAt = [&] {
        float x = 0.f;
        if (const game::GunHolder* gun = gun_.get();
            gun != nullptr && gun->ShellExtrutor.get() != nullptr && body != nullptr) {
            x = toRunner_(gun->ShellExtrutor->transform().position()).x -
                body->transform().localPosition().x;
        }
        return x;
    };
    for (const engine::Vector3 local : LiveEnemies()) {
        if (local.z < kAimFrom || local.z > kFireRange)
            continue;
        if (!muzzle)
            muzzle = muzzleAt();
        AddInReach(score, *muzzle, local.x, kAimReach, kAimWorth);
    }
    const int best = BestLane(score, current);
    return best < 0 ? current : kLane.x[best];
}

void AutoplayBot::Gather() {
    static_assert(std::tuple_size_v<decltype(tagged_)> == std::size(kWorth));
    const engine::Scene& scene = engine_.scene();
    if (treeVersion_ == scene.treeVersion())
        return;
    treeVersion_ = scene.treeVersion();
    treeChanged_ = true;
    // In hierarchy order, inactive objects included, from the scene's index of tags.
    bool same = true;
    for (size_t k = 0; k < std::size(kWorth); ++k) {
        tagged_[k].clear();
        scene.FindAllWithTag(kWorth[k].tag, tagged_[k], true);
        same = same && tagged_[k].size() == kindCount_[k];
    }
    if (overlay_.get() == nullptr)
        overlay_ = scene.FindObjectOfType<engine::AdOverlay>(true);
    // The same objects as before (a handle is never given twice) under the same parents keep
    // what is known of them; Refresh then looks at the stamps. An object given a new parent
    // has a new stamp, so only those with one are asked for theirs, and none has one while the
    // watch over them all is quiet: then their stamps, which lie apart from the handles the
    // lookup has just read, are not read at all.
    const bool stamped = watch_.MovedSince(placedAt_);
    for (size_t k = 0, n = 0; same && k < std::size(kWorth); ++k) {
        for (const engine::SceneObject* object : tagged_[k]) {
            const Item& item = items_[n++];
            if (item.object != object || item.id != object->handle()) {
                same = false;
                break;
            }
            if (stamped && object->transform().changeStamp() > placedAt_) {
                const engine::Transform* parent = object->transform().parent();
                if (item.parent != parent ||
                    (parent != nullptr && parent->gameObject().handle() != item.parentId)) {
                    same = false;
                    break;
                }
            }
        }
    }
    if (!same)
        Rebuild();
}

void AutoplayBot::Rebuild() {
    ++rebuilds_;
    items_.clear();
    own_.clear();
    above_.clear();
    std::vector<std::pair<int, const engine::Transform*>> chain;
    for (size_t k = 0; k < std::size(kWorth); ++k) {
        kindCount_[k] = tagged_[k].size();
        for (engine::SceneObject* object : tagged_[k]) {
            const engine::Transform* parent = object->transform().parent();
            items_.push_back(
                {object,
                 object->handle(),
                 parent,
                 parent != nullptr ? parent->gameObject().handle() : engine::HandleId{},
                 {},
                 static_cast<uint8_t>(k),
                 false});
            own_.push_back(&object->transform());
            int depth = 0;
            for (const engine::Transform* a = parent; a != nullptr; a = a->parent())
                ++depth;
            for (const engine::Transform* a = parent; a != nullptr; a = a->parent())
                chain.emplace_back(-(depth--), a);
        }
    }
    std::sort(chain.begin(), chain.end());
    chain.erase(std::unique(chain.begin(), chain.end()), chain.end());
    for (const auto& [depth, t] : chain)
        above_.push_back(t);
    aboveSorted_ = above_;
    std::sort(aboveSorted_.begin(), aboveSorted_.end());
    ylo_ = INFINITY;
    yhi_ = -INFINITY;
    farthest_ = 0.f;
    for (size_t i = 0; i < items_.size(); ++i) {
        Place(i);
        watch_.Add(*own_[i]);
    }
    placedAt_ = engine::Transform::lastChangeStamp();
    aboveQuietFrom_ = placedAt_;
    treeChanged_ = false;
    nearDirty_ = true;
}

void AutoplayBot::Place(size_t i) {
    Item& item = items_[i];
    item.world = item.object->transform().position();
    const engine::Vector3 p = item.world;
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
        ylo_ = std::min(ylo_, p.y);
        yhi_ = std::max(yhi_, p.y);
        farthest_ = std::max({farthest_, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    if (!item.near) {
        const double at[3] = {p.x, p.y, p.z};
        if (Distance(at, nearCentre_) <= nearRadius_)
            nearDirty_ = true;
    }
}

void AutoplayBot::Refresh() {
    Gather();
    // Nothing watched moved, so no stamp below is newer either, and no ancestor can have been
    // freed under a live item (taking the item out from under it stamps a watched transform).
    if (!watch_.MovedSince(placedAt_)) {
        placedAt_ = engine::Transform::lastChangeStamp();
        treeChanged_ = false;
        return;
    }
    bool moved = false;
    if (treeChanged_) {
        // Deepest first: an ancestor freed while an item lives on means some node below it on
        // the item's old path has a new parent, so a stamp newer than placedAt_ stops the walk
        // before the freed one is read (an item's own new parent was caught by Gather).
        for (const engine::Transform* t : above_) {
            if (t->changeStamp() > placedAt_) {
                Rebuild();
                return;
            }
        }
    } else {
        moved = Newest(above_) > placedAt_;
    }
    if (moved)
        aboveQuietFrom_ = engine::Transform::lastChangeStamp();
    if (moved || Newest(own_) > placedAt_) {
        for (size_t i = 0; i < own_.size(); ++i) {
            const engine::Transform& t = *own_[i];
            if (t.changeStamp() > placedAt_ || (moved && AboveChangedSince(t, placedAt_)))
                Place(i);
        }
    }
    placedAt_ = engine::Transform::lastChangeStamp();
    treeChanged_ = false;
}

engine::AdOverlay* AutoplayBot::Overlay() {
    Gather();
    engine::AdOverlay* overlay = overlay_.get();
    return overlay != nullptr && overlay->gameObject().activeInHierarchy() ? overlay : nullptr;
}

bool AutoplayBot::TargetAhead() const {
    const game::PlayerController* runner = game::PlayerController::instance.get();
    if (runner == nullptr || runner->Ammo <= 0.f)
        return false;
    for (const engine::Vector3 local : enemies_) {
        // On the road ahead: one beside a corner behind or beside the road is out of the
        // bullets' way.
        if (local.z > 0.f && local.z < kFireRange && std::fabs(local.x) < kRoadHalfWidth + 1.f)
            return true;
    }
    return false;
}

bool AutoplayBot::ClickUnderWay() {
    switch (clickStep_) {
        case 1:
            held_ = false;
            pointer_ = clickAt_;
            clickStep_ = 2;
            return true;
        case 2:
            held_ = true;
            clickStep_ = 3;
            return true;
        case 3:
            held_ = false;
            clickStep_ = 0;
            // Let the screen change before looking for the next button.
            cooldown_ = 6;
            return true;
        default:
            return false;
    }
}

bool AutoplayBot::Click(engine::Button* button) {
    if (button == nullptr || !button->interactable() || !button->isActiveAndEnabled())
        return false;
    clickAt_ = Centre(*button);
    clickStep_ = 1;
    steering_ = false;
    ClickUnderWay();
    return true;
}

void AutoplayBot::TapBar(float marker) {
    // The marker swings at a steady pace: tap on the frame it is nearest the mark, which is
    // the one after which the next step would take it farther away.
    const float step = haveMarker_ ? marker - lastMarker_ : 0.f;
    lastMarker_ = marker;
    haveMarker_ = true;
    if (tapped_ || step == 0.f)
        return;
    const float now = std::fabs(marker - tapAt_);
    const float next = std::fabs(marker + step - tapAt_);
    if (now <= next && now <= std::fabs(step)) {
        pointer_ = kTapPoint;
        held_ = true;
        tapped_ = true;
    }
}

void AutoplayBot::Steer(engine::InputFrame& frame) {
    game::PlayerController* runner = game::PlayerController::instance.get();
    engine::SceneObject* body = runner != nullptr ? runner->head.get() : nullptr;
    if (body == nullptr)
        return;
    if (!steering_) {
        // Put the finger down in the middle; the drag is relative, so the body stays put.
        steering_ = true;
        held_ = false;
        pointer_ = {360.f, 420.f};
        return;
    }
    const float x = body->transform().localPosition().x;
    target_ = PickLane(x);
    // About 100 pixels move the body one unit sideways; half of the error per frame keeps the
    // correction smooth as the camera turns with the road.
    pointer_.x = std::clamp(pointer_.x + (target_ - x) * 50.f, 40.f, 680.f);
    if (pointer_.x <= 40.f || pointer_.x >= 680.f) {
        // Out of room at the screen edge: lift the finger and put it down in the middle.
        held_ = !held_;
        if (held_)
            pointer_.x = 360.f;
    } else {
        held_ = true;
    }
    frame.SetButton(fire_, TargetAhead());
}

void AutoplayBot::Sample(engine::InputFrame& frame) {
    frame.SetButton(fire_, false);
    if (ClickUnderWay()) {
        // The click's own steps.
    } else if (cooldown_ > 0) {
        --cooldown_;
        held_ = false;
    } else if (auto* overlay = Overlay(); overlay != nullptr && overlay->panelShown()) {
        steering_ = false;
        held_ = false;
        if (overlay->closeShown())
            Click(overlay->closeButton());
    } else if (game::UiManager* ui = game::UiManager::instance.get()) {
        if (keys_.get() == nullptr || &keys_->gameObject() != &ui->gameObject())
            keys_ = ui->GetComponent<content::InterfaceDirectory>();
        const content::InterfaceDirectory* keys = keys_.get();
        using Screen = game::UiManager::Screen;
        const Screen screen = ui->screen();
        if (screen == Screen::Run || screen == Screen::Finale)
            shownScreen_ = static_cast<int>(screen);
        if (keys != nullptr && keys->rewardClose.get() != nullptr &&
            keys->rewardClose->isActiveAndEnabled()) {
            Click(keys->rewardClose.get());
        } else if (screen == Screen::Run) {
            tapped_ = false;
            haveMarker_ = false;
            Steer(frame);
        } else if (screen == Screen::Finale) {
            steering_ = false;
            held_ = false;
            if (game::BarMeter* bar = game::BarMeter::instance.get();
                bar != nullptr && bar->isActiveAndEnabled()) {
                TapBar(bar->MarkerPosition());
            }
        } else if (static_cast<int>(screen) != shownScreen_) {
            // A moment to take in a new screen before pressing on.
            shownScreen_ = static_cast<int>(screen);
            cooldown_ = kLookFrames;
        } else {
            steering_ = false;
            held_ = false;
            tapped_ = false;
            haveMarker_ = false;
            if (keys != nullptr)
                Click(keys->MainButton());
        }
    } else {
        held_ = false;
        steering_ = false;
    }
    frame.pointerHeld = held_;
    frame.pointerPosition = pointer_;
}

}  // namespace app
