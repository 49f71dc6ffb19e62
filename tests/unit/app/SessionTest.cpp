// The session: one set of managers per session, and a new session on the same folder
// finds what the last one saved.
#include <gtest/gtest.h>

#include "profile/ProfileManager.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly {
namespace {

class SessionTest : public SessionFixture {};

TEST_F(SessionTest, ANewSessionOnTheSameFolderFindsTheCoinsTheLastOneEarned) {
    S().Profile().Initialize();
    const int before = S().Profile().Coin();
    S().Profile().CurrencyCoinEarn(35, "test");
    S().Profile().SaveLocalUserData(true);
    EXPECT_EQ(&S().Profile(), &S().Profile());
    RestartSession();
    S().Profile().Initialize();
    EXPECT_EQ(S().Profile().Coin(), before + 35);
}

}  // namespace
}  // namespace Brivane::Tessly
