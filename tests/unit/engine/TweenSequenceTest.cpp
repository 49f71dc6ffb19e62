// Sequences: the carry of leftover time across steps, callbacks that fire exactly once,
// start values read when a step starts, placement (append, join, insert, intervals),
// loops and yoyo of the whole timeline, and kills from inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Plays sequences of linear tweens on two floats and checks values and callback order at chosen
// times. A test builds its timeline through the Sequence handle, then Run feeds the manager fixed
// frame times, since nothing moves between updates. Callbacks append to one shared log, so a
// comparison with it proves order and number of calls together. Because the tweens are linear, an
// expected value is just the fraction of its step that has passed.
class TweenSequenceTest : public ::testing::Test {
  protected:
    // An empty name adds no completion callback, so such a move stays out of the log.
    TweenHandle MoveX(float end, float duration, std::string name = {}) {
        TweenHandle h = tweens
                            .To(
                                &x, [this] { return x; }, [this](float v) { x = v; }, end, duration)
                            .SetEase(Ease::Linear);
        if (!name.empty()) h.OnComplete([this, name] { log.push_back(name); });
        return h;
    }
    TweenHandle MoveY(float end, float duration) {
        return tweens
            .To(
                &y, [this] { return y; }, [this](float v) { y = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string name) {
        return [this, name] { log.push_back(name); };
    }
    void Run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    // Five 0.1 s steps moving x to 1, 2, ..., 5, a callback after each.
    Sequence FiveSteps() {
        // Some tests drop the returned handle: the manager keeps the sequence playing without it.
        Sequence s = tweens.CreateSequence();
        for (int k = 1; k <= 5; ++k) {
            s.Append(MoveX(static_cast<float>(k), 0.1f, "move" + std::to_string(k)));
            s.AppendCallback(Note("cb" + std::to_string(k)));
        }
        s.OnComplete(Note("done"));
        return s;
    }

    TweenManager tweens;
    float x = 0, y = 0;
    std::vector<std::string> log;
};

// Where a move ends and a callback sits at the same moment, the move's completion comes first; the
// sequence's own "done" comes after everything.
const std::vector<std::string> kFiveStepsLog = {"move1", "cb1", "move2", "cb2", "move3", "cb3",
                                                "move4", "cb4", "move5", "cb5", "done"};

TEST_F(TweenSequenceTest, LeftoverTimeCarriesAcrossSteps) {
    FiveSteps();
    // Two whole steps take 0.2 s and the remaining 0.05 s is half of the third, which goes from 2
    // to 3, so x is 2.5.
    Run(0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(log.size(), 4u);  // move1 cb1 move2 cb2
    Run(0.3f);                  // 0.55 s: past the end of the 0.5 s sequence
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(log, kFiveStepsLog);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenSequenceTest, OneHugeFrameFiresEverythingOnceInOrder) {
    FiveSteps();
    Run(60);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(log, kFiveStepsLog);
    // A second huge frame must add nothing to the log, as the sequence has ended.
    Run(60);
    EXPECT_EQ(log.size(), kFiveStepsLog.size());
}

TEST_F(TweenSequenceTest, SmallFramesEndAtTheSumOfTheSteps) {
    FiveSteps();
    // A callback on a step's end fires in the frame that reaches it, so four frames give four
    // moves and four callbacks.
    Run(0.1f, 4);
    EXPECT_EQ(log.size(), 8u);
    Run(0.1f);  // the sums of float durations and of frames meet at 0.5 s
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(log, kFiveStepsLog);
}

TEST_F(TweenSequenceTest, StepsReadTheirStartValueWhenTheyStart) {
    Sequence s = tweens.CreateSequence();
    // The checks tell the two readings of 20 apart: as an absolute end, x would be 15 after 1.5 s
    // and 20 at the end, not 20 and 30.
    s.Append(MoveX(10, 1)).Append(MoveX(20, 1).SetRelative());
    Run(1.5f);
    EXPECT_FLOAT_EQ(x, 20);  // second step from 10, where the first left x, towards 10 + 20
    Run(1);
    EXPECT_FLOAT_EQ(x, 30);
}

TEST_F(TweenSequenceTest, JoinInsertAndIntervalsPlaceSteps) {
    Sequence s = tweens.CreateSequence();
    s.PrependInterval(0.5f);  // nothing placed yet: a lead-in
    s.Append(MoveX(10, 1));   // 0.5 .. 1.5
    s.Join(MoveY(4, 0.5f));   // 0.5 .. 1.0
    s.AppendInterval(0.5f);   // 1.5 .. 2.0
    s.AppendCallback(Note("at 2"));
    // Inserting takes a time on the whole timeline and doesn't shift what comes next: the
    // following Append still starts at 2.0.
    s.InsertCallback(0.75f, Note("at 0.75"));
    s.Append(MoveY(0, 1));  // 2.0 .. 3.0
    EXPECT_FLOAT_EQ(s.Duration(), 3);
    Run(0.25f);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    // Both moves are 0.25 s in: x has a quarter of 10 and y half of 4. The callback at exactly
    // 0.75 has already fired.
    Run(0.5f);  // 0.75
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(log, std::vector<std::string>{"at 0.75"});
    Run(1);  // 1.75: in the interval
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 4);
    Run(0.75f);  // 2.5
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_EQ(log.back(), "at 2");
}

TEST_F(TweenSequenceTest, NestedTweensPlayOnlyThroughTheirSequence) {
    TweenHandle move = MoveX(10, 1);
    Sequence s = tweens.CreateSequence();
    s.AppendInterval(1).Append(move);
    // Appending hands the move over to the sequence, so the manager counts one tween instead of
    // two.
    EXPECT_EQ(tweens.Count(), 1u);
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 0);
    s.Append(MoveY(1, 4));  // too late: the sequence has started; the tween plays on its own
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    // At 2.5 s the sequence is over, while the late MoveY has played 2 of its 4 seconds on its own
    // and stands at 0.5.
    Run(2);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenSequenceTest, RestartLoopsReplayCallbacksEachLoop) {
    Sequence s = tweens.CreateSequence();
    s.AppendCallback(Note("start")).Append(MoveX(10, 1)).AppendCallback(Note("end")).SetLoops(3);
    Run(1.5f);
    EXPECT_FLOAT_EQ(x, 5);  // back from 0 in the second loop
    Run(10);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "start", "end", "start", "end"}));
}

TEST_F(TweenSequenceTest, YoyoPlaysTheTimelineBackward) {
    Sequence s = tweens.CreateSequence();
    // One pass lasts 2 s and the second runs back. At 2.5 s the timeline stands at 1.5, so y is 5;
    // at 3.5 s it stands at 0.5, so x is 5, and "mid" was crossed again on the way.
    s.Append(MoveX(10, 1)).AppendCallback(Note("mid")).Append(MoveY(10, 1)).SetLoops(2, LoopType::Yoyo);
    Run(2.5f);  // half a second back from the end
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 5);
    Run(1);  // 3.5
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "mid"}));
    Run(100);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenSequenceTest, InfiniteSequenceDoesNotSpin) {
    Sequence s = tweens.CreateSequence();
    s.AppendCallback(Note("tick")).AppendInterval(0.001f).SetLoops(-1);
    // 1000 s would hold a million passes of 0.001 s, so the cap per frame has to cut them off. The
    // callback opens each pass, so n finished loops can give n + 1 ticks.
    Run(1000);
    EXPECT_LE(log.size(), static_cast<std::size_t>(Tween::kMaxLoopsPerFrame + 1));
    EXPECT_EQ(tweens.Count(), 1u);
    s.Kill();
    Run(1);
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenSequenceTest, KillingTheSequenceFromItsOwnCallbackStopsAtOnce) {
    Sequence s = tweens.CreateSequence();
    s.Append(MoveX(10, 1))
        .AppendCallback([&] {
            log.push_back("kill");
            s.Kill();
        })
        .Append(MoveY(10, 1));
    s.AppendCallback(Note("never"));
    s.OnKill(Note("killed"));
    // A single frame covers the whole timeline, so the kill at 1 s has to stop the rest of the
    // same update: neither MoveY nor "never" may run.
    Run(5);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"kill", "killed"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, KillingANestedTargetLeavesTheRestPlaying) {
    // A node that goes away mid-sequence: its step must never touch it again.
    struct Node {
        bool alive = true;
        float v = 0;
    } node;
    Sequence s = tweens.CreateSequence();
    s.Append(MoveX(10, 1))
        .Join(tweens.To(
            &node, [&] { return node.v; },
            [&](float v) {
                ASSERT_TRUE(node.alive);
                node.v = v;
            },
            5.0f, 2))
        .Append(MoveY(10, 1));
    Run(0.5f);
    EXPECT_TRUE(tweens.IsTweening(&node));
    node.alive = false;
    // Kill by target reaches a tween inside a sequence and counts it. The other steps keep their
    // places, so x and y still arrive at 10.
    EXPECT_EQ(tweens.Kill(&node), 1);
    EXPECT_FALSE(tweens.IsTweening(&node));
    Run(10);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 10);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, CompleteRunsTheRestOfTheTimeline) {
    Sequence s = FiveSteps();
    s.SetId("intro");
    Run(0.15f);
    // The true asks for completion. "move1" and "cb1" had fired by 0.15 s and must not fire again;
    // the rest follow in order. The result is 1 because the sequence counts, not its steps.
    EXPECT_EQ(tweens.KillById("intro", true), 1);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(log, kFiveStepsLog);
}

TEST_F(TweenSequenceTest, NestedSequencesAndUnscaledTime) {
    Sequence inner = tweens.CreateSequence();
    inner.Append(MoveX(10, 0.5f)).InsertCallback(0.25f, Note("inner")).SetLoops(2, LoopType::Yoyo);
    Sequence outer = tweens.CreateSequence();
    outer.AppendCallback(Note("outer start")).Append(inner).Append(MoveY(1, 0.5f)).SetUpdate(true);
    // The inner sequence was never set to unscaled time, yet it moves with scaled time at 0,
    // driven by its parent. At 0.7 s x is 10 * 0.3 / 0.5 = 6. Its callback was crossed at 0.25 s
    // and will be crossed again at 0.75 s, hence one entry so far.
    tweens.Update(0, 0.7f);  // inner: there in 0.5 s, 0.2 s back
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner"}));
    tweens.Update(0, 10);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner", "inner"}));
}

}  // namespace
}  // namespace engine
