#include "core/version.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvaris::core;

TEST(Version, IdentityConstants) {
    EXPECT_STREQ(VERSION, "1.0.0");
    EXPECT_STREQ(APP_NAME, "Kelvaris");
    EXPECT_STREQ(COPYRIGHT_YEAR, "2026");
    EXPECT_FALSE(std::string(AUTHOR).empty());
    EXPECT_NE(std::string(AUTHOR_EMAIL).find('@'), std::string::npos);
}
