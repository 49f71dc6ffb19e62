// The gameplay tutorial's hand on a headless node tree: it travels between the tiles it is
// given, its fingertip comes down on each one while it taps there, and it fades out and starts
// over after the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineCore.h"
#include "engine/scene/Node.h"
#include "level/TesslyTutorial.h"
#include "support/SessionFixture.h"

namespace Brivane::Tessly {
namespace {

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class TesslyTutorialHand : public SessionFixture {};

TEST_F(TesslyTutorialHand, TravelsBetweenTheTilesAndTapsOnEach) {
    engine::Engine& e = E();
    engine::Node& root = e.PersistentRoot().CreateChild("Screen");
    engine::Node& tileA = root.CreateChild("TileA");
    tileA.position = {-64, 280};
    engine::Node& tileB = root.CreateChild("TileB");
    tileB.position = {64, 140};
    engine::Node& tut = root.CreateChild("Tutorial");
    engine::Node& hand = tut.CreateChild("HandTut");
    engine::Node& art = hand.CreateChild("Hand");
    art.position = {12, -14};  // lifted off the spot, as laid out
    art.pivot = {0.15f, 0.88f};
    art.size = {160, 200};
    hand.CreateChild("Ring");
    TesslyTutorial& tutorial = tut.AddBehaviour<TesslyTutorial>(S().Profile(), nullptr, nullptr);
    e.Advance(0.1);
    ASSERT_FALSE(tutorial.IsHandShowing()) << "hidden until the tutorial starts";

    tutorial.ShowTutorialGameplay({&tileA, &tileB});
    ASSERT_TRUE(tutorial.IsHandShowing());
    struct Visit {
        bool pressed = false;  // the fingertip came down on the tile
        float pressScale = 1;
    } visits[2];
    bool shown = false, fadedAfterShowing = false;
    const engine::Node* tiles[2] = {&tileA, &tileB};
    for (int frame = 0; frame < 60 * 8; ++frame) {
        e.Advance(1.0 / 60);
        shown = shown || hand.opacity > 0.99f;
        fadedAfterShowing = fadedAfterShowing || (shown && hand.opacity < 0.01f);
        for (int i = 0; i < 2; ++i) {
            if (Distance(hand.WorldPosition(), tiles[i]->WorldPosition()) > 0.5f) continue;
            if (Distance(art.WorldPosition(), tiles[i]->WorldPosition()) < 1.0f) visits[i].pressed = true;
            visits[i].pressScale = std::min(visits[i].pressScale, art.scale.x);
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(visits[i].pressed) << "tile " << i;
        EXPECT_LT(visits[i].pressScale, 0.95f) << "tile " << i;
    }
    EXPECT_TRUE(fadedAfterShowing) << "fades out after the last tile and starts over";
    EXPECT_TRUE(tutorial.IsHandShowing());
}

}  // namespace
}  // namespace Brivane::Tessly
