#include <gtest/gtest.h>

#include "platform/core/Log.h"

TEST(Log, CaptureSeesLinesWrittenWhileItLives) {
    kv::Log::info("before");
    {
        kv::LogCapture capture;
        kv::Log::info("scene: one");
        kv::Log::error("scene: two");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"scene: one", "scene: two"}));
        EXPECT_EQ(capture.count("scene:"), 2);
        EXPECT_FALSE(capture.contains("before"));
    }
}
