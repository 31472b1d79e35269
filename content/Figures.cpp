/*
 * Builds a blocky humanoid from plain boxes and spheres, and makes the keyframed clips and state
 * machines that move it. BuildFigure lays out a small tree of joints, and the clips address those
 * joints by path, so joint names, rest positions and track paths have to change together. RunClip
 * turns a handful of numbers into a looping stride, from which the runner's two runs and the
 * walker's stroll are made. The controllers are built when first asked for and then shared by
 * their callers.
 */
#include "content/Figures.h"

#include "content/Assets.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/scene/Scene.h"

namespace content {

namespace {

using engine::Track;
using engine::Vector3;

// A joint is an object with no shape and no scale of its own, placed at the point a limb turns
// about. Sized parts hang below it, so turning the joint swings them about that point and their
// stretch is not passed on to other joints. `parent` is dereferenced at once and must not be null.
engine::SceneObject& Joint(engine::Scene& scene, engine::Transform* parent, const char* name,
                           Vector3 at) {
    engine::SceneObject& joint = scene.CreateObject(name, &parent->gameObject());
    joint.transform().SetLocalPosition(at);
    return joint;
}

// `lean` tips the torso forward and `nod` drops the head: a slouch when both are large, an
// upright stride when they are small or negative.
// `root` is the path from the animator's object to the figure's own object ("" when they are
// the same).
std::shared_ptr<const engine::AnimationClip> RunClip(const char* name, float swing, float lean,
                                                     float bob, float nod, float shrug,
                                                     const std::string& root = "") {
    const float s = swing;
    // The root is joined to the path with nothing in between, so a non-empty one must end in a
    // slash: "figure/" gives "figure/hips/legL".
    const auto at = [&root](const char* joint) { return root + joint; };
    // The stride takes 0.6 s and ends on the keys it began with, so it loops without a jump. Each
    // arm swings against the leg on its own side at nine tenths of the angle: with a swing of 40,
    // legL starts at -40 while armL starts at 36. The hips rise twice a cycle, once for each step.
    // Position keys are whole local positions, not offsets, so 0.95, 0.3 and 0.5 repeat the rest
    // positions in BuildFigure; a shrug of 0.07 puts the shoulders at 0.43.
    return engine::AnimationClip::Make(
        name, 0.6f, true,
        {Track::Rotation(at("hips/legL"), {{0, {-s, 0, 0}}, {0.3f, {s, 0, 0}}, {0.6f, {-s, 0, 0}}}),
         Track::Rotation(at("hips/legR"), {{0, {s, 0, 0}}, {0.3f, {-s, 0, 0}}, {0.6f, {s, 0, 0}}}),
         Track::Rotation(
             at("torso/armL"),
             {{0, {s * 0.9f, 0, 6}}, {0.3f, {-s * 0.9f, 0, 6}}, {0.6f, {s * 0.9f, 0, 6}}}),
         Track::Rotation(
             at("torso/armR"),
             {{0, {-s * 0.9f, 0, -6}}, {0.3f, {s * 0.9f, 0, -6}}, {0.6f, {-s * 0.9f, 0, -6}}}),
         Track::Rotation(at("torso"),
                         {{0, {lean, -6, 0}}, {0.3f, {lean, 6, 0}}, {0.6f, {lean, -6, 0}}}),
         Track::Rotation(at("torso/head"), {{0, {nod, 0, 0}}, {0.6f, {nod, 0, 0}}}),
         Track::Position(at("torso/armL"),
                         {{0, {-0.3f, 0.5f - shrug, 0}}, {0.6f, {-0.3f, 0.5f - shrug, 0}}}),
         Track::Position(at("torso/armR"),
                         {{0, {0.3f, 0.5f - shrug, 0}}, {0.6f, {0.3f, 0.5f - shrug, 0}}}),
         Track::Position(at("hips"), {{0, {0, 0.95f, 0}},
                                      {0.15f, {0, 0.95f + bob, 0}},
                                      {0.3f, {0, 0.95f, 0}},
                                      {0.45f, {0, 0.95f + bob, 0}},
                                      {0.6f, {0, 0.95f, 0}}})});
}

}  // namespace

// Hips and torso are siblings under the root, so a clip that lifts the whole body must move both;
// the legs follow the hips, the head and arms follow the torso. The object returned is the root,
// with no animator on it: the caller adds one there or higher up, as long as the clips' paths
// start from that object.
engine::SceneObject& BuildFigure(engine::Scene& scene, engine::Transform* parent, const char* name,
                                 const FigureLook& look) {
    Assets& a = SharedAssets();
    // Figures that look alike share their materials, so they draw together.
    const std::string prefix = std::string("figure ") + name + " ";
    auto skin = a.Material(prefix + "skin", look.skin);
    auto shirt = a.Material(prefix + "shirt", look.shirt);
    auto pants = a.Material(prefix + "pants", look.pants);
    auto shoes = a.Material(prefix + "shoes", look.shoes);
    auto hairMaterial = a.Material(prefix + "hair", look.hair);

    // A null parent is allowed here, unlike in Joint, and leaves the figure without one.
    engine::SceneObject& root =
        scene.CreateObject(name, parent != nullptr ? &parent->gameObject() : nullptr);
    engine::Transform* r = &root.transform();

    engine::SceneObject& hips = Joint(scene, r, "hips", {0, 0.95f, 0});
    AddPart(scene, &hips.transform(), "pelvis", a.box, pants, {0, -0.02f, 0}, {0.4f, 0.2f, 0.24f});
    // -1 gives legL at x -0.11 and 1 gives legR at 0.11, so left is the -x side. The thigh is 0.84
    // long and centred 0.42 below the joint, which puts its top at the hip, where it turns. The
    // shoe's underside comes to 0.95 - 0.05 - 0.86 - 0.05 = -0.01, about level with the root's
    // origin.
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& leg =
            Joint(scene, &hips.transform(), side < 0 ? "legL" : "legR", {0.11f * side, -0.05f, 0});
        AddPart(scene, &leg.transform(), "thigh", a.box, pants, {0, -0.42f, 0},
                {0.16f, 0.84f, 0.18f});
        AddPart(scene, &leg.transform(), "shoe", a.box, shoes, {0, -0.86f, 0.05f},
                {0.17f, 0.1f, 0.3f});
    }
    engine::SceneObject& torso = Joint(scene, r, "torso", {0, 1.02f, 0});
    AddPart(scene, &torso.transform(), "chest", a.box, shirt, {0, 0.27f, 0}, {0.46f, 0.56f, 0.26f});
    engine::SceneObject& head = Joint(scene, &torso.transform(), "head", {0, 0.62f, 0});
    AddPart(scene, &head.transform(), "face", a.sphere, skin, {0, 0.1f, 0}, {0.32f, 0.34f, 0.32f});
    AddPart(scene, &head.transform(), "hair", a.sphere, hairMaterial, {0, 0.16f, -0.03f},
            {0.33f, 0.26f, 0.32f});
    // These shoulder positions are the ones RunClip's arm tracks are written around; moved here
    // alone, the arms would jump as a run starts.
    for (int side = -1; side <= 1; side += 2) {
        engine::SceneObject& arm =
            Joint(scene, &torso.transform(), side < 0 ? "armL" : "armR", {0.3f * side, 0.5f, 0});
        AddPart(scene, &arm.transform(), "sleeve", a.box, shirt, {0, -0.14f, 0},
                {0.13f, 0.3f, 0.14f});
        AddPart(scene, &arm.transform(), "hand", a.box, skin, {0, -0.42f, 0},
                {0.11f, 0.28f, 0.12f});
    }
    return root;
}

std::shared_ptr<const engine::AnimatorController> RunnerController() {
    // The lambda runs once, on the first call; later calls return the same controller.
    static const auto controller = [] {
        auto idle = engine::AnimationClip::Make(
            "Orc Idle", 2.f, true,
            {Track::Rotation("torso", {{0, {0, 0, 0}}, {1.f, {3, 0, 0}}, {2.f, {0, 0, 0}}}),
             Track::Rotation("torso/armL", {{0, {0, 0, 8}}, {1.f, {0, 0, 11}}, {2.f, {0, 0, 8}}}),
             Track::Rotation("torso/armR",
                             {{0, {0, 0, -8}}, {1.f, {0, 0, -11}}, {2.f, {0, 0, -8}}})});
        // Broke: hunched over, head hanging, shoulders drawn in. Rich: chest out, chin up.
        auto poorRun = RunClip("Run Slouched", 40.f, 26.f, 0.08f, 22.f, 0.07f);
        // Both runs have the same length and key times, so a blend of the two keeps the legs in
        // step. The negative shrug lifts the shoulders, from 0.5 to 0.52.
        auto richRun = RunClip("Run Upright", 26.f, -5.f, 0.04f, -8.f, -0.02f);
        // Loops for as long as "bad" keeps the runner in this state. The raised arms flail in
        // opposite phase, one at -120 while the other is at -100.
        auto stumble = engine::AnimationClip::Make(
            "Stumble", 0.5f, true,
            {Track::Rotation("torso",
                             {{0, {-18, 0, 6}}, {0.25f, {-22, 0, -6}}, {0.5f, {-18, 0, 6}}}),
             Track::Rotation("torso/armL",
                             {{0, {-120, 0, 30}}, {0.25f, {-100, 0, 40}}, {0.5f, {-120, 0, 30}}}),
             Track::Rotation(
                 "torso/armR",
                 {{0, {-100, 0, -40}}, {0.25f, {-120, 0, -30}}, {0.5f, {-100, 0, -40}}}),
             Track::Rotation("torso/head", {{0, {-15, 0, 0}}, {0.5f, {-15, 0, 0}}})});
        // Hips and torso both climb by 1.25 (0.95 to 2.2 and 1.02 to 2.27), since neither carries
        // the other; unequal rises would part the body at the waist. The top comes at 0.4 s, which
        // is where the "Final" event at 0.5 of the clip falls.
        auto jump = engine::AnimationClip::Make(
            "Jump", 0.8f, false,
            {Track::Position("hips",
                             {{0, {0, 0.95f, 0}}, {0.4f, {0, 2.2f, 0}}, {0.8f, {0, 0.95f, 0}}}),
             Track::Position("torso",
                             {{0, {0, 1.02f, 0}}, {0.4f, {0, 2.27f, 0}}, {0.8f, {0, 1.02f, 0}}}),
             Track::Rotation("torso/armL",
                             {{0, {0, 0, 0}}, {0.4f, {-160, 0, 10}}, {0.8f, {0, 0, 0}}}),
             Track::Rotation("torso/armR",
                             {{0, {0, 0, 0}}, {0.4f, {-160, 0, -10}}, {0.8f, {0, 0, 0}}}),
             Track::Rotation("hips/legL", {{0, {0, 0, 0}}, {0.4f, {-50, 0, 0}}, {0.8f, {0, 0, 0}}}),
             Track::Rotation("hips/legR",
                             {{0, {0, 0, 0}}, {0.4f, {-20, 0, 0}}, {0.8f, {0, 0, 0}}})});
        // Wind-up until 0.35 s, blow at 0.55 s, then back to the zero pose by 0.9 s, so the fade
        // into "Running" starts from a neutral stance.
        auto attack = engine::AnimationClip::Make(
            "Zombie Attack_3", 0.9f, false,
            {Track::Rotation(
                 "torso",
                 {{0, {0, 0, 0}}, {0.35f, {-12, 25, 0}}, {0.55f, {18, -30, 0}}, {0.9f, {0, 0, 0}}}),
             Track::Rotation("torso/armR", {{0, {0, 0, 0}},
                                            {0.35f, {-150, 0, -20}},
                                            {0.55f, {-60, 0, 10}},
                                            {0.9f, {0, 0, 0}}}),
             Track::Rotation("torso/armL",
                             {{0, {0, 0, 0}}, {0.45f, {-70, 0, 20}}, {0.9f, {0, 0, 0}}})});
        // The empty path is the animator's own object, so the whole figure tips back about its
        // origin instead of bending at a joint.
        auto dying = engine::AnimationClip::Make(
            "Dying", 1.2f, false,
            {Track::Rotation("", {{0, {0, 0, 0}}, {0.8f, {-88, 0, 0}}, {1.2f, {-90, 0, 0}}}),
             Track::Rotation("torso/armL", {{0, {0, 0, 0}}, {0.8f, {0, 0, 70}}}),
             Track::Rotation("torso/armR", {{0, {0, 0, 0}}, {0.8f, {0, 0, -70}}})});
        // The arms pump in turn: while the left is at 150 the right is at -110, and 0.3 s later
        // they have changed over.
        auto dance = engine::AnimationClip::Make(
            "Dance", 1.2f, true,
            {Track::Rotation("torso", {{0, {0, 0, -10}}, {0.6f, {0, 0, 10}}, {1.2f, {0, 0, -10}}}),
             Track::Rotation("torso/armL", {{0, {0, 0, 150}},
                                            {0.3f, {0, 0, 110}},
                                            {0.6f, {0, 0, 150}},
                                            {0.9f, {0, 0, 110}},
                                            {1.2f, {0, 0, 150}}}),
             Track::Rotation("torso/armR", {{0, {0, 0, -110}},
                                            {0.3f, {0, 0, -150}},
                                            {0.6f, {0, 0, -110}},
                                            {0.9f, {0, 0, -150}},
                                            {1.2f, {0, 0, -110}}}),
             Track::Position("hips", {{0, {0, 0.95f, 0}},
                                      {0.3f, {0, 1.05f, 0}},
                                      {0.6f, {0, 0.95f, 0}},
                                      {0.9f, {0, 1.05f, 0}},
                                      {1.2f, {0, 0.95f, 0}}})});
        // An Event belongs to the State before it, and conditions and durations to the Transition
        // before them, so the order of these calls matters. Event times are fractions of the clip:
        // 1 on "Dying" is 1.2 s. No transition leads into "Jump", "Zombie Attack_3" or "Dying", so
        // the caller has to enter them. "bad" acts only from "Running", while "Win" acts from any
        // state.
        return engine::AnimatorControllerBuilder("Runner")
            .Float("Rich")
            .Bool("bad")
            .Trigger("Win")
            .State("Orc Idle", idle)
            .BlendState("Running", "Rich", poorRun, richRun)
            .State("Jump", jump)
            .Event(0.5f, "Final")
            .State("Zombie Attack_3", attack)
            .Event(1.f, "AttackFinish")
            .State("Dying", dying)
            .Event(1.f, "Daying")
            .State("Dance", dance)
            .State("Stumble", stumble)
            .Transition("Running", "Stumble")
            .WhenTrue("bad")
            .Duration(0.1f)
            .Transition("Stumble", "Running")
            .WhenFalse("bad")
            .Duration(0.2f)
            .Transition("Zombie Attack_3", "Running")
            .ExitTime(1.f)
            .Duration(0.15f)
            .FromAnyState("Dance")
            .WhenTrigger("Win")
            .Duration(0.2f)
            .Build();
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> WalkerController() {
    static const auto controller = [] {
        // An easy stroll: the run's stride, shortened, upright and unhurried.
        auto walk = RunClip("Walk", 18.f, 2.f, 0.02f, 0.f, 0.f, "figure/");
        // "Speed" scales the playback of the 0.6 s clip: at 0.5 a full stride takes 1.2 s. It has
        // to be set in step with the walker's ground speed, or the feet slide.
        return engine::AnimatorControllerBuilder("Walker")
            .Float("Speed")
            .State("Walk", walk)
            .SpeedParameter("Speed")
            .Build();
    }();
    return controller;
}

}  // namespace content
