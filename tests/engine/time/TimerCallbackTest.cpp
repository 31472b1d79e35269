#include "engine/time/TimerCallback.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Small and large captures take the two storage paths; each must run, move and be destroyed
// exactly once whichever path it took.
template <size_t Pad>
void RunsMovesAndDestroysOnce() {
    auto life = std::make_shared<int>(0);
    {
        std::array<char, Pad> pad{};
        engine::TimerCallback a([life, pad] { *life += 1 + pad[0]; });
        EXPECT_EQ(life.use_count(), 2);
        engine::TimerCallback b(std::move(a));
        EXPECT_FALSE(a);
        ASSERT_TRUE(b);
        b();
        engine::TimerCallback c;
        c = std::move(b);
        c();
        EXPECT_EQ(*life, 2);
        EXPECT_EQ(life.use_count(), 2);
        c = nullptr;
        EXPECT_EQ(life.use_count(), 1);
    }
    EXPECT_EQ(life.use_count(), 1);
}

TEST(TimerCallback, InlineAndHeapCallablesRunMoveAndDieOnce) {
    RunsMovesAndDestroysOnce<1>();
    RunsMovesAndDestroysOnce<engine::TimerCallback::kInline * 2>();
}

TEST(TimerCallback, AnEmptyStdFunctionStaysEmpty) {
    std::function<void()> none;
    EXPECT_FALSE(engine::TimerCallback(none));
    EXPECT_TRUE(engine::TimerCallback(std::function<void()>([] {})));
}

}  // namespace
