/*
 * Pins the application identifier and checks that the store page address is the prefix with that
 * identifier appended.
 */
#include "game/core/Product.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Product, TheApplicationPageIsTheStorePrefixWithTheIdentifier) {
    EXPECT_EQ(game::ApplicationId(), "com.coinroad.game");
    EXPECT_EQ(std::string(game::kApplicationPagePrefix) + std::string(game::ApplicationId()),
              game::kApplicationPageUrl);
}

}  // namespace
