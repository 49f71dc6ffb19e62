// The lucky board's rules.
#include "home/UIPopUpLuckyBoardModel.h"

#include <cmath>
#include <random>
#include <utility>

namespace Brivane::Tessly {

// Computes the board without touching a node: ring points, the daily rebuild, and the roll as a
// list of timed steps. A point's place in the vector built here is its ring index, which
// RingIndexOf recovers from a position and PlanRoll steps through modulo the ring size. Each
// corner is added once: 5 rows by 5 columns give 5 + 4 + 4 + 3 = 16 points, and the guards stop a
// single row or column from being walked twice.
std::vector<engine::Vec2> UIPopUpLuckyBoardModel::BuildRingPoints(engine::Vec2 first, float h, float v,
                                                                  int rows, int columns) {
    std::vector<engine::Vec2> points;
    if (rows <= 0 || columns <= 0) return points;
    const float x0 = first.x, y0 = first.y;
    for (int j = 0; j < columns; ++j) points.push_back({x0 + h * float(j), y0});
    for (int i = 1; i <= rows - 1; ++i) points.push_back({x0 + h * float(columns - 1), y0 - v * float(i)});
    if (rows > 1)
        for (int j = columns - 2; j >= 0; --j)
            points.push_back({x0 + h * float(j), y0 - v * float(rows - 1)});
    if (columns > 1)
        for (int i = rows - 2; i >= 1; --i) points.push_back({x0, y0 - v * float(i)});
    return points;
}

bool UIPopUpLuckyBoardModel::NeedsRebuild(const UserLuckyBoardData& board, int today) {
    return board.IsClaimedAllItems() || board.DayLuckyBoard != today;
}

void UIPopUpLuckyBoardModel::Shuffle(std::vector<LuckyBoardItemConfigDataModel>& items, std::uint32_t seed) {
    std::mt19937 generator(seed);
    // Stopping at 2 keeps n - 1 from wrapping on an empty list; the last slot is settled first.
    for (std::size_t n = items.size(); n >= 2; --n) {
        std::uniform_int_distribution<std::size_t> pick(0, n - 1);
        std::swap(items[pick(generator)], items[n - 1]);
    }
}

void UIPopUpLuckyBoardModel::Rebuild(UserLuckyBoardData& board,
                                     const std::vector<LuckyBoardItemConfigDataModel>& items,
                                     const std::vector<engine::Vec2>& points, int today) {
    board.ListItemLuckyBoard.clear();
    board.DayLuckyBoard = today;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ItemLuckyboardData cell;
        cell.Id = items[i].ID;
        cell.Claimed = false;
        // With more items than points, the extra cells keep the record's default position.
        if (i < points.size()) cell.Position = SerializedVector3{points[i].x, points[i].y, 0};
        board.ListItemLuckyBoard.push_back(cell);
    }
}

int UIPopUpLuckyBoardModel::RingIndexOf(const std::vector<engine::Vec2>& points, engine::Vec2 p) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = double(points[i].x) - double(p.x), dy = double(points[i].y) - double(p.y);
        if (dx * dx + dy * dy < 1e-10) return int(i);
    }
    return -1;
}

int UIPopUpLuckyBoardModel::StepCount(int a, int n, int target) {
    if (n <= 0) return 0;
    // Rounding a down to whole laps makes the end independent of it: a = 130, n = 16, target = 5
    // gives 130 - 2 + 5 = 133, and 133 % 16 = 5.
    return a - (a % n) + target;
}

float UIPopUpLuckyBoardModel::StepInterval(int total, int k, int n) {
    const int r = total - k;
    const double middle = double(total) / 2.0;
    const double c = std::abs(double(r) - middle);
    if (n <= 0 || c <= double(n)) return BASE_INTERVAL;
    // Pauses grow with the distance from the middle of the roll, so it starts slowly, runs fast
    // and slows again. For total = 133 and n = 16 the first pause is 0.025 * 66.5 / 16, about 0.10
    // seconds; the last, with r = 0, is five times that, about 0.52.
    double interval = BASE_INTERVAL * c / double(n);
    if (r < 6)
        interval *= 5.0;
    else if (double(r) < middle / 3.0)
        interval *= 2.5;
    return float(interval);
}

std::vector<LuckyBoardRollStep> UIPopUpLuckyBoardModel::PlanRoll(int a, int n, int target,
                                                                 const std::vector<bool>& claimedAt) {
    std::vector<LuckyBoardRollStep> steps;
    if (n <= 0) return steps;
    const int total = StepCount(a, n, target);
    // Both ends count, so a roll has total + 1 steps, from point 0 to the target.
    for (int k = 0; total - k >= 0; ++k) {
        LuckyBoardRollStep step;
        step.Point = k % n;
        step.Skipped = std::size_t(step.Point) < claimedAt.size() && claimedAt[std::size_t(step.Point)];
        step.Interval = step.Skipped ? 0.0f : StepInterval(total, k, n);
        steps.push_back(step);
    }
    return steps;
}

int UIPopUpLuckyBoardModel::IconIndex(GiftTypeDataModel type) { return BoosterIconIndex(type); }

int UIPopUpLuckyBoardModel::BackgroundIndex(int q) {
    return q >= 2 && q <= 5 ? q - 1 : 0;
}

}  // namespace Brivane::Tessly
