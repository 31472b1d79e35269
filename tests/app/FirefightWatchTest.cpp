// When --shots takes the firefight's picture: the frames are described, not played.

#include <gtest/gtest.h>

#include <vector>

#include "app/Firefight.h"

namespace {

using app::FirefightView;
using app::FirefightWatch;
using Verdict = FirefightWatch::Verdict;

// enemies, enemy shots, bullets, flashes, impacts
const FirefightView kQuiet{};
const FirefightView kEnemyOnly{1, 0, 0, 0, 0};
const FirefightView kOpening{1, 1, 0, 0, 0};
const FirefightView kFlash{1, 1, 0, 1, 0};
// Four kinds, one more than kFlash, with the enemy shot missing: the number of kinds decides, not
// which ones they are.
const FirefightView kOtherFour{1, 0, 1, 1, 1};
const FirefightView kAllFive{2, 1, 3, 1, 1};
const FirefightView kNoEnemy{0, 1, 1, 1, 1};

// One watch sees the frames in order, so a verdict depends on the frames before it as well as its
// own.
std::vector<Verdict> Watch(const std::vector<FirefightView>& frames) {
    FirefightWatch watch;
    std::vector<Verdict> verdicts;
    for (const FirefightView& v : frames)
        verdicts.push_back(watch.Look(v));
    return verdicts;
}

// In the second case the frames show 2, 2, 3, 4 and 4 kinds, and the verdict is Better just where
// the number rises. In the last case Done comes once, and the same frame shown again gives Wait.
TEST(FirefightWatch, TakesTheEarliestFrameOfEachBetterKindCount) {
    struct Case {
        const char* what;
        std::vector<FirefightView> frames;
        std::vector<Verdict> verdicts;
    };
    const Case cases[] = {
        {"nothing starts it without a shot or without an enemy in view",
         {kQuiet, kEnemyOnly, kNoEnemy},
         {Verdict::Wait, Verdict::Wait, Verdict::Wait}},
        {"better moments each take the picture, equal ones keep the earlier",
         {kOpening, kOpening, kFlash, kOtherFour, kOtherFour},
         {Verdict::Better, Verdict::Wait, Verdict::Better, Verdict::Better, Verdict::Wait}},
        {"a frame with no enemy in view is no picture of a firefight",
         {kOpening, kNoEnemy},
         {Verdict::Better, Verdict::Wait}},
        {"all five end the look at once",
         {kOpening, kAllFive, kAllFive},
         {Verdict::Better, Verdict::Done, Verdict::Wait}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Watch(c.frames), c.verdicts) << c.what;
}

TEST(FirefightWatch, GivesUpAfterItsFramesWithAnEnemyInView) {
    FirefightWatch watch;
    ASSERT_EQ(watch.Look(kOpening), Verdict::Better);
    // Frames with no enemy in view do not use up the look: the next thugs get their chance.
    for (int i = 0; i < 3 * FirefightWatch::kFightFrames; ++i)
        ASSERT_EQ(watch.Look(kNoEnemy), Verdict::Wait);
    // Starts at 2 because the first look above was frame 1 with an enemy in view. The loop leaves
    // kFightFrames - 1 frames used, so kFlash falls on the last one and can still win, while
    // kAllFive comes one too late although it has all five kinds.
    for (int i = 2; i < FirefightWatch::kFightFrames; ++i)
        ASSERT_EQ(watch.Look(kOpening), Verdict::Wait);
    EXPECT_FALSE(watch.done());
    EXPECT_EQ(watch.Look(kFlash), Verdict::Better) << "still in its last frame";
    EXPECT_EQ(watch.Look(kAllFive), Verdict::Wait) << "past it";
    EXPECT_TRUE(watch.done());
}

}  // namespace
