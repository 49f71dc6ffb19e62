// The scroll view: wheel, drag with inertia and the scroll bar move the content within its
// bounds; what is scrolled out of the viewport is neither hit nor drawn.
#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/input/KeyEvents.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

struct ScrollFixture : ::testing::Test {
    void SetUp() override {
        EngineOptions o;
        o.headless = true;
        o.audio = false;
        engine = std::make_unique<Engine>(o);
        std::string error;
        ASSERT_TRUE(engine->Init(&error)) << error;
        // A 600-high view at the canvas centre holding ten rows of 150.
        view = &ScrollView::Create(engine->PersistentRoot(), "List", {800, 600});
        view->SetContentHeight(1500);
        for (int i = 0; i < 10; ++i) {
            Node& row = view->Content().CreateChild("Row" + std::to_string(i));
            row.anchorMin = row.anchorMax = {0.5f, 1};
            row.pivot = {0.5f, 1};
            row.position = {0, -150.0f * float(i)};
            row.size = {700, 140};
            row.AddImage();
            row.AddPointer();
        }
    }
    std::string HitName(Vec2 p) {
        Node* n = engine->GetInput().HitTest(p);
        return n ? n->Name() : "";
    }
    std::unique_ptr<Engine> engine;
    ScrollView* view = nullptr;
};

TEST_F(ScrollFixture, WheelScrollsWithinBoundsAndHitsFollowTheContent) {
    Input& in = engine->GetInput();
    // Row 4 lies below the view (its top at 600 down from the content's top).
    EXPECT_EQ(HitName({0, -370}), "") << "outside the view nothing of the list is hit";
    EXPECT_EQ(HitName({0, 230}), "Row0");
    in.PointerMove({0, 0});
    TurnWheel(*engine, -5);  // towards the user: further down the list
    EXPECT_FLOAT_EQ(view->Scroll(), 600);
    EXPECT_EQ(HitName({0, 230}), "Row4");
    TurnWheel(*engine, -100);
    EXPECT_FLOAT_EQ(view->Scroll(), view->MaxScroll());
    EXPECT_FLOAT_EQ(view->MaxScroll(), 900);
    TurnWheel(*engine, 100);
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
    // A wheel turned over something else leaves the list alone.
    in.PointerMove({0, 800});
    TurnWheel(*engine, -5);
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
    // Rows that straddle the edge are hit only in their visible part.
    view->SetScroll(100);
    EXPECT_EQ(HitName({0, 300 - 10}), "Row0");
    EXPECT_EQ(HitName({0, -300 + 10}), "Row4");
    EXPECT_EQ(HitName({0, -300 - 10}), "");
}

TEST_F(ScrollFixture, DragKeepsGoingAfterTheReleaseAndTheBarJumps) {
    Input& in = engine->GetInput();
    // Press beside the rows (on the view itself) and fling upwards.
    Vec2 p{-380, -225};
    EXPECT_EQ(HitName(p), "List");
    in.PointerDown(p);
    for (int i = 1; i <= 5; ++i) {
        in.PointerMove({p.x, p.y + 20.0f * float(i)});
        engine->Step(1.0 / 60);
    }
    EXPECT_NEAR(view->Scroll(), 100, 0.01);
    in.PointerUp({p.x, p.y + 100});
    engine->Step(1.0 / 60);
    float released = view->Scroll();
    EXPECT_GT(released, 100) << "inertia carries the content on";
    engine->Advance(3);
    EXPECT_GT(view->Scroll(), released);
    EXPECT_EQ(view->Velocity(), 0) << "and fades out";
    float settled = view->Scroll();
    engine->Advance(1);
    EXPECT_FLOAT_EQ(view->Scroll(), settled);

    // A press on the track's bottom end takes the list to its end; dragging the handle up
    // brings it back.
    Node& track = *view->GetNode().Find("ScrollBar");
    Vec2 bottom = track.LocalToWorld({0, -299});
    in.PointerDown(bottom);
    engine->Step(1.0 / 60);
    EXPECT_FLOAT_EQ(view->Scroll(), view->MaxScroll());
    in.PointerMove(track.LocalToWorld({0, 400}));
    engine->Step(1.0 / 60);
    in.PointerUp(track.LocalToWorld({0, 400}));
    EXPECT_FLOAT_EQ(view->Scroll(), 0);
}

struct ScrollClip : engine::testing::RenderFixture {};

TEST_F(ScrollClip, ChildrenOutsideTheViewAreNotDrawn) {
    Node root("Root");
    root.size = {200, 200};
    Node& clip = engine::testing::AddBox(root, {0, 0}, {100, 100}, {0, 0, 0, 0});
    clip.clipChildren = true;
    // A red box half inside the clip, half outside it.
    engine::testing::AddBox(clip, {50, 0}, {100, 40}, {1, 0, 0, 1});
    Render(root, 200, 200);
    EXPECT_GT(Pixel(140, 100).r, 240) << "inside the clip";
    EXPECT_TRUE(IsBackground(160, 100)) << "outside the clip";
    engine::testing::AddBox(root, {70, 0}, {20, 20}, {0, 1, 0, 1});
    Render(root, 200, 200);
    EXPECT_GT(Pixel(170, 100).g, 240) << "a later sibling of the clip is drawn everywhere";
}

}  // namespace
