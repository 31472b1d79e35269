/*
 * Checks the synthesised standard clips for level, length, quiet ends and repeatability, then
 * lookup and replacement by name. The tests read one shared library; the one that adds clips works
 * on a copy.
 */
#include "engine/audio/ClipLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/services/Log.h"

namespace {

// Built on first use and handed out as const, so no test can change what another one reads.
const engine::ClipLibrary& Library() {
    static const engine::ClipLibrary library;
    return library;
}

// fmax passes over a NaN, so a broken sample would not show in the peak; the test below checks for
// finite samples first.
float Peak(const engine::AudioClip& clip) {
    float peak = 0.f;
    for (float s : clip.samples())
        peak = std::fmax(peak, std::fabs(s));
    return peak;
}

TEST(ClipLibrary, EveryStandardClipIsShortCleanAndNormalised) {
    for (const std::string& name : engine::ClipLibrary::StandardNames()) {
        SCOPED_TRACE(name);
        auto clip = Library().Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        for (float s : clip->samples())
            ASSERT_TRUE(std::isfinite(s));
        EXPECT_GE(Peak(*clip), 0.5f);
        EXPECT_LE(Peak(*clip), 0.95f);
        // Starting and ending at rest: no click at either end, nor at a loop point.
        EXPECT_LT(std::fabs(clip->samples().front()), 0.05f);
        EXPECT_LT(std::fabs(clip->samples().back()), 0.01f);
        if (name == "music") {
            EXPECT_GE(clip->duration(), 8.f);
            EXPECT_LE(clip->duration(), 16.f);
        } else {
            EXPECT_LE(clip->duration(), 2.f);
        }
    }
}

TEST(ClipLibrary, SynthesisIsTheSameEveryTime) {
    const engine::ClipLibrary again;
    for (const std::string& name : engine::ClipLibrary::StandardNames()) {
        // Sample vectors are compared exactly, so synthesis must not draw on anything that differs
        // between two libraries.
        EXPECT_EQ(again.Get(name)->samples(), Library().Get(name)->samples()) << name;
    }
}

TEST(ClipLibrary, AnUnknownNameIsReportedAndGivesNoClip) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(Library().Get("trumpet"), nullptr);
    EXPECT_FALSE(Library().Contains("trumpet"));
    EXPECT_EQ(log->Count("no sound clip named \"trumpet\""), 1);
}

TEST(ClipLibrary, AddReplacesAClipOfTheSameName) {
    engine::ClipLibrary library = Library();
    library.Add(std::make_shared<const engine::AudioClip>("coin", std::vector<float>{0.1f}));
    library.Add(std::make_shared<const engine::AudioClip>("bell", std::vector<float>{0.2f}));
    EXPECT_EQ(library.Get("coin")->frames(), 1);
    // Two clips were added but there is one more name: "coin" was already there and only "bell" is
    // new.
    EXPECT_EQ(library.Names().size(), engine::ClipLibrary::StandardNames().size() + 1);
}

}  // namespace
