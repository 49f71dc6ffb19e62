// The remote settings record: its JSON form keeps declaration order and defaults, and
// remote values apply field by field, a value of the wrong form leaving its field alone.
#include <gtest/gtest.h>

#include "config/RemoteConfigDataModel.h"

using namespace Brivane::Tessly;

TEST(RemoteConfigDataModel, FieldTableListsEveryFieldInDeclarationOrder) {
    auto fields = RemoteConfigFields();
    // The count is written out, so adding or removing a setting has to change this number as well.
    ASSERT_EQ(fields.size(), 79u);
    EXPECT_EQ(fields.front().Name, "ShowCoinAds");
    EXPECT_EQ(fields[6].Name, "CoinRefill");
    EXPECT_EQ(fields.back().Name, "TimeSongDisplayImpression");
    EXPECT_EQ(FindRemoteConfigField("Banner_UseCollapsible")->Kind, RemoteConfigFieldKind::Bool);
    EXPECT_EQ(FindRemoteConfigField("URLPolicy")->Kind, RemoteConfigFieldKind::String);
    EXPECT_EQ(FindRemoteConfigField("Nope"), nullptr);

    RemoteConfigDataModel record;
    EXPECT_EQ(*FindRemoteConfigField("CoinRefill")->Get<std::int32_t>(record), 400);
    // Get checks the asked type against the kind of the field and gives null on a mismatch, so an
    // int setting cannot be read as a bool.
    EXPECT_EQ(FindRemoteConfigField("CoinRefill")->Get<bool>(record), nullptr);
    EXPECT_FLOAT_EQ(record.MusicTimeLatencyBluetooth, 0.2f);
    EXPECT_TRUE(record.URLNewGame.empty());
}

TEST(RemoteConfigDataModel, JsonRoundTripKeepsDeclarationOrderAndValues) {
    RemoteConfigDataModel record;
    record.CoinRefill = 350;
    record.RewardedTimeShow = 12.5f;
    record.AppOpenEnable = true;
    record.URLPolicy = "https://example.org/policy";

    auto json = RemoteConfigToJson(record);
    // The keys are compared by position, which works because this JSON form keeps insertion order;
    // a plain nlohmann::json object would sort them by name.
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items()) keys.push_back(key);
    auto fields = RemoteConfigFields();
    ASSERT_EQ(keys.size(), fields.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], fields[i].Name);

    auto parsed = ParseRemoteConfig(RemoteConfigToJsonText(record));
    ASSERT_TRUE(parsed.Record) << parsed.Error;
    EXPECT_EQ(*parsed.Record, record);
}

TEST(RemoteConfigDataModel, JsonMissingKeysTakeDefaultsAndWrongTypesFailTheRead) {
    // An unknown key is skipped and a null member counts as missing: CoinBoosterPop ends at its
    // default 60 although the text names it.
    auto partial =
        ParseRemoteConfig(R"({"CoinRefill": 5, "Unknown": [1], "URLGame": null, "CoinBoosterPop": null})");
    ASSERT_TRUE(partial.Record);
    EXPECT_EQ(partial.Record->CoinRefill, 5);
    EXPECT_EQ(partial.Record->CoinBoosterPop, 60);
    EXPECT_TRUE(partial.Record->URLGame.empty());

    // One wrong type fails the whole read, unlike a remote update, where only the field concerned
    // is refused. An int field does not round 4.5, and a bool field does not take 1.
    for (const char* text : {R"({"CoinRefill": "many"})", R"({"ShowCoinAds": 1})", R"({"URLGame": 3})",
                             "[1,2]", "{\"CoinRefill\": 4", "{\"CoinRefill\": 4.5}"}) {
        auto bad = ParseRemoteConfig(text);
        EXPECT_FALSE(bad.Record) << text;
        EXPECT_FALSE(bad.Error.empty()) << text;
    }
    // Null and blank text are reported apart from errors: there is no record, but nothing is
    // damaged.
    EXPECT_TRUE(ParseRemoteConfig("null").IsNull);
    EXPECT_TRUE(ParseRemoteConfig("  ").IsNull);
}

TEST(RemoteConfigDataModel, RemoteValuesApplyByTypeAndWrongFormKeepsOldValue) {
    RemoteConfigDataModel record;
    // Set before the update so that the refused "abc" can be seen to leave the current value in
    // place.
    record.CoinBoosterUndo = 25;
    RemoteConfigValues values{{"CoinRefill", "7"},
                              {"CoinBoosterUndo", "abc"},
                              {"ShowCoinAds", "false"},
                              {"AppOpenEnable", "yes please"},
                              {"RewardedTimeShow", "2.5"},
                              {"InterstitialTimeShow", "fast"},
                              {"TileSetConfig", "4294967298"},  // 2^32 + 2: low 32 bits are 2
                              {"BannerPosition", "-1"},         // no such position
                              {"URLPolicy", "https://example.org/p"},
                              {"NotAField", "1"}};
    auto report = ApplyRemoteValues(record, values);

    EXPECT_EQ(record.CoinRefill, 7);
    EXPECT_EQ(record.CoinBoosterUndo, 25);
    EXPECT_FALSE(record.ShowCoinAds);
    EXPECT_FALSE(record.AppOpenEnable);
    EXPECT_FLOAT_EQ(record.RewardedTimeShow, 2.5f);
    EXPECT_FLOAT_EQ(record.InterstitialTimeShow, 30.0f);
    EXPECT_EQ(record.TileSetConfig, 2);
    EXPECT_EQ(record.BannerPosition, 0);
    EXPECT_EQ(record.URLPolicy, "https://example.org/p");
    // The names are compared in order, and they follow the order of the list above rather than the
    // alphabet. NotAField is absent: an unknown key is passed over without being reported as
    // refused.
    EXPECT_EQ(report.Rejected, (std::vector<std::string>{"CoinBoosterUndo", "AppOpenEnable",
                                                         "InterstitialTimeShow", "BannerPosition"}));
    // Ten values went in: five were applied, four refused, and the unknown key is in neither list.
    EXPECT_EQ(report.Applied.size(), 5u);
}

TEST(RemoteConfigDataModel, RemoteJsonObjectBecomesTexts) {
    auto json = nlohmann::json::parse(
        R"({"CoinRefill": 9, "ShowCoinAds": true, "URLGame": "u", "LocalizeSupport": [{"c":"VN"}], "RewardedTimeShow": 1.5})");
    // Members turn into the text form that ApplyRemoteValues reads: a string loses its quotes,
    // while numbers, booleans and arrays keep their JSON spelling. Typed answers can therefore
    // take the same path as answers made of texts.
    auto values = RemoteValuesFromJson(json);
    EXPECT_EQ(values.at("CoinRefill"), "9");
    EXPECT_EQ(values.at("ShowCoinAds"), "true");
    EXPECT_EQ(values.at("URLGame"), "u");
    EXPECT_EQ(values.at("LocalizeSupport"), R"([{"c":"VN"}])");

    RemoteConfigDataModel record;
    EXPECT_TRUE(ApplyRemoteValues(record, values).Rejected.empty());
    EXPECT_EQ(record.CoinRefill, 9);
    EXPECT_FLOAT_EQ(record.RewardedTimeShow, 1.5f);
}

TEST(RemoteConfigDataModel, ValuesOutsideTheirRangeAreRefusedByKey) {
    struct Case {
        const char* key;
        const char* text;
        bool taken;
    };
    // A value out of range is refused, not moved to the nearest limit. The limits differ by field:
    // -1 is taken for TileSetConfig but not for CoinRefill, and 0 is a valid price but not a valid
    // VersionLevelData.
    const Case cases[] = {
        {"CoinBoosterShuffle", "-500", false},  // a negative price would pay the player
        {"CoinRefill", "-1", false},
        {"CoinBoosterPop", "0", true},  // free is a price
        {"CoinRewardedAds", "2000000000", false},
        {"FirstRewardBooster", "100000", false},
        {"InterstitialTimeShow", "-3", false},
        {"RewardedAdsTimeWaitLoad", "1e30", false},
        {"RewardedAdsTimeWaitLoad", "12.5", true},
        {"TileSetConfig", "-1", true},  // the default set
        {"VersionLevelData", "0", false},
        {"ForceShowRewardBooster", "2", false},
    };
    for (const auto& c : cases) {
        // A new record for each row keeps an accepted value out of the rows after it.
        RemoteConfigDataModel record;
        const RemoteConfigField& field = *FindRemoteConfigField(c.key);
        // The text form lets one comparison serve int and float fields alike.
        const std::string before = field.ToText(record);
        auto report = ApplyRemoteValues(record, {{c.key, c.text}});
        EXPECT_EQ(report.Applied.size(), c.taken ? 1u : 0u) << c.key << " " << c.text;
        if (!c.taken) {
            EXPECT_EQ(report.Rejected, std::vector<std::string>{c.key});
            EXPECT_EQ(field.ToText(record), before) << c.key;
        }
    }
    // A text field has a length limit too.
    RemoteConfigDataModel record;
    EXPECT_EQ(ApplyRemoteValues(record, {{"URLPolicy", std::string(100000, 'u')}}).Rejected.size(), 1u);
    EXPECT_TRUE(record.URLPolicy.empty());
}

TEST(RemoteConfigDataModel, AStoredValueOutsideItsRangeKeepsItsDefaultAndTheRestReads) {
    // The types are right here and only the range is wrong, so the read succeeds: the two negative
    // numbers give way to the defaults 10 and 400, and the 25 after them is still taken. One bad
    // number does not cost the player's other saved settings.
    auto parsed =
        ParseRemoteConfig(R"({"CoinBoosterShuffle": -500, "CoinRefill": -400, "CoinBoosterUndo": 25})");
    ASSERT_TRUE(parsed.Record) << parsed.Error;
    EXPECT_EQ(parsed.Record->CoinBoosterShuffle, 10);
    EXPECT_EQ(parsed.Record->CoinRefill, 400);
    EXPECT_EQ(parsed.Record->CoinBoosterUndo, 25);
}
