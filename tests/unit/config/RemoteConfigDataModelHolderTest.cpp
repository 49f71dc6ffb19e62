// Loading the local remote settings (saved copy, shipped copy, built-in defaults) and
// making a record current.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/RemoteConfigDataModelHolder.h"

using namespace Brivane::Tessly;

namespace {
// The two copies give the same field different numbers, so the value read back shows which copy
// was used; 400 means that neither was.
const std::string kStored = R"({"CoinRefill": 111})";
const std::string kShipped = R"({"CoinRefill": 222})";
}  // namespace

TEST(LoadLocalRemoteConfig, FallsBackFromStoredToShippedToDefaults) {
    struct Case {
        std::optional<std::string> stored, shipped;
        RemoteConfigSource source;
        int coinRefill;
        bool warns;
    };
    // A missing, cut-off or wrongly typed copy passes the choice on to the next source. The text
    // null does not: it is valid JSON, so the last row stops at the defaults with no message and
    // leaves the shipped 222 unused.
    const Case cases[] = {
        {kStored, kShipped, RemoteConfigSource::Stored, 111, false},
        {std::nullopt, kShipped, RemoteConfigSource::Shipped, 222, false},
        {"{\"CoinRefill\": tru", kShipped, RemoteConfigSource::Shipped, 222, true},    // damaged saved copy
        {R"({"CoinRefill": "x"})", kShipped, RemoteConfigSource::Shipped, 222, true},  // wrong member type
        {"{broken", "{broken too", RemoteConfigSource::Defaults, 400, true},
        {std::nullopt, std::nullopt, RemoteConfigSource::Defaults, 400, true},
        {"null", kShipped, RemoteConfigSource::Defaults, 400, false},
    };
    for (const auto& c : cases) {
        auto local = LoadLocalRemoteConfig(c.stored, c.shipped);
        EXPECT_EQ(local.Source, c.source) << c.stored.value_or("<none>");
        EXPECT_EQ(local.Record.CoinRefill, c.coinRefill) << c.stored.value_or("<none>");
        // A missing saved copy alone is quiet. A message is expected when a copy is damaged or
        // when neither copy exists.
        EXPECT_EQ(!local.Messages.empty(), c.warns) << c.stored.value_or("<none>");
    }
}

TEST(LoadLocalRemoteConfig, ShippedResourceReads) {
    std::ifstream in(std::string(TESSLY_ASSETS_DIR) + "/RemoteConfigData.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    auto local = LoadLocalRemoteConfig(std::nullopt, text.str());
    EXPECT_EQ(local.Source, RemoteConfigSource::Shipped);
    EXPECT_TRUE(local.Messages.empty());
}

TEST(RemoteConfigDataModelHolder, LoadsOnceAndUpdatesTheSameInstance) {
    RemoteConfigDataModelHolder holder;
    int hookCalls = 0;
    holder.SetSetupConfigHook([&](const RemoteConfigDataModel&) { ++hookCalls; });
    EXPECT_FALSE(holder.HasRecord());

    EXPECT_TRUE(holder.LoadLocalRemoteConfig(kStored, kShipped));
    // The address is kept to prove later that updates write into this same object, so pointers to
    // it stay good across them.
    RemoteConfigDataModel* held = &holder.Current();
    EXPECT_EQ(held->CoinRefill, 111);
    EXPECT_FALSE(holder.LoadLocalRemoteConfig(std::nullopt, kShipped));  // already held
    EXPECT_EQ(holder.Current().CoinRefill, 111);
    EXPECT_EQ(hookCalls, 1);

    // A remote update writes into the current record in place and asks for a save.
    holder.Current().CoinRefill = 7;
    holder.Current().LocalizeSupport = R"([{"Country":"VN"},{"Country":"FR"}])";
    // The record is passed to its own holder here, so the update has to cope with source and
    // target being one object. With true the JSON text to save comes back; with false, as below,
    // nothing does.
    auto text = holder.UpdateNewRemoteconfig(holder.Current(), true);
    ASSERT_TRUE(text);
    EXPECT_EQ(ParseRemoteConfig(*text).Record->CoinRefill, 7);
    // LocalizeSupport is JSON text inside a string field; the update parses it, here into two
    // entries.
    EXPECT_EQ(holder.LocalizeSupport().size(), 2u);

    // Another record's values are copied into the held instance; no save asked.
    RemoteConfigDataModel other;
    other.CoinRefill = 9;
    other.LocalizeSupport = "not json";
    EXPECT_FALSE(holder.UpdateNewRemoteconfig(other, false));
    EXPECT_EQ(&holder.Current(), held);
    EXPECT_EQ(held->CoinRefill, 9);
    // Text that does not parse empties the list instead of leaving the two entries of the previous
    // update.
    EXPECT_TRUE(holder.LocalizeSupport().empty());
    // One call from the load that took effect and one from each update; the refused load adds
    // none.
    EXPECT_EQ(hookCalls, 3);
}
