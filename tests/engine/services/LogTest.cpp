/*
 * Checks that a scoped capture records lines with their levels and gives the sink back when it
 * ends.
 */
#include "engine/services/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureCountsExactLinesAndRestoresTheSink) {
    {
        engine::ScopedLogCapture capture;
        engine::Log::Info("GamePlay Init");
        engine::Log::Error("GamePlay Init twice?");
        EXPECT_EQ(capture->Count("GamePlay Init"), 1);
        EXPECT_EQ(capture->CountContaining("GamePlay Init"), 2);
        EXPECT_EQ(capture->Lines()[1].level, engine::LogLevel::Error);
    }
    // SetSink returns the sink it replaces.
    EXPECT_EQ(engine::Log::SetSink(nullptr), nullptr);
}
