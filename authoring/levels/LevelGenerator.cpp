// Building, measuring, labelling and writing the level set.
#include "levels/LevelGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "levels/ConvertData.h"
#include "levels/LevelShapes.h"

namespace Brivane::Tessly::MapEditor {

namespace fs = std::filesystem;

namespace {

constexpr int MAX_LAYERS = 7;
constexpr float LAYER_SHRINK = 50;  // half a tile a side: the half-offset stacking

// Rounds to the nearest whole number, with halves away from zero: 30 to 45 at 0.5 is 37.5 and
// gives 38. The bounds on t are the caller's job; TargetFor clamps it.
int Interpolate(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}

int TilesOf(const std::vector<std::vector<SerializedVector3>>& layers) {
    int n = 0;
    for (const auto& l : layers) n += static_cast<int>(l.size());
    return n;
}

// The stack of `shape` whose tile count comes closest to `tiles`, every layer holding a few tiles.
std::vector<std::vector<SerializedVector3>> FitShape(const std::string& shape, int tiles, int layers,
                                                     float aspect) {
    std::vector<std::vector<SerializedVector3>> best;
    int bestMiss = 1 << 20;
    // Tries the 81 widths from 60 to 460 in steps of 5, with the height following from the aspect.
    // Only a strictly smaller miss replaces the best, so the narrowest width wins a tie.
    for (float w = 60; w <= 460; w += 5) {
        auto stack = LevelShapes::Build(shape, w, w * aspect, layers, LAYER_SHRINK);
        while (!stack.empty() && stack.back().size() < 2) stack.pop_back();
        // Empty or single-tile layers were just peeled off the top; a stack left with fewer than
        // two layers is dropped, unless only one was asked for.
        if (static_cast<int>(stack.size()) < std::min(layers, 2)) continue;
        bool hollow = false;
        // Peeling works from the top only, so an empty layer further down has to be caught here.
        for (const auto& l : stack) hollow = hollow || l.empty();
        if (hollow) continue;
        // The stack is peeled down to the target afterwards: prefer the smallest one above it,
        // and a missing layer costs as much as twelve tiles.
        const int over = TilesOf(stack) - tiles;
        // For 60 tiles in 3 layers, a stack of 66 in 3 layers misses by 6, one of 60 in 2 layers
        // by 12, and one of 58 in 3 layers by 1002. A stack that is too small therefore wins only
        // when no acceptable width reaches the target.
        const int miss = (over >= 0 ? over : 1000 - over) + 12 * (layers - static_cast<int>(stack.size()));
        if (miss < bestMiss) bestMiss = miss, best = std::move(stack);
    }
    return best;
}

// Serves a candidate level from memory under the two paths that the deal reads, so it can be
// measured before anything is written to disk. Any other path gives nothing.
TextLoader LevelLoader(int level, const BoardData& data, int pictures) {
    const std::string file = engine::WriteRecord(data);
    Level row;
    row.ID = row.MapID = row.LevelID = row.Map = level;
    row.Difficulty = pictures;
    const std::string list = engine::WriteRecord(std::vector<Level>{row});
    const std::string path = "LevelDataDefault/" + std::to_string(level);
    return [file, list, path](const std::string& p) -> std::optional<std::string> {
        if (p == path) return file;
        if (p == "Config/Level") return list;
        return std::nullopt;
    };
}

// The solvable share is a condition for every level. After that, a level with a target rate is
// held to its floor and tolerance, while one without is held to a minimum rate only if it is among
// the easy levels.
bool MeetsCurve(const GeneratorInputs& in, int level, const LevelTarget& t, const LevelMeasure& m) {
    if (m.SolvableShare() < in.MinSolvableShare) return false;
    if (t.Rate >= 0) {
        // The floor counts even inside the tolerance: with a target of 0.60, a tolerance of 0.05
        // and a floor of 0.58, a measured 0.57 is refused.
        return m.ReferenceRate() >= t.Floor && std::abs(m.ReferenceRate() - t.Rate) <= in.RateTolerance;
    }
    return level > in.EasyLevels || m.ReferenceRate() >= in.EasyReferenceRate;
}

// Straight lines between the points, which must be in rising level order, with the end values held
// beyond both ends. No points gives -1, and a negative rate means "no target" to the callers.
double InterpolateRate(const std::vector<RatePoint>& points, int level) {
    if (points.empty()) return -1;
    if (level <= points.front().Level) return points.front().Rate;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const RatePoint& a = points[i];
        const RatePoint& b = points[i + 1];
        if (level <= b.Level) {
            // Between level 10 at 0.9 and level 20 at 0.7, level 15 gets 0.8. The lower bound of 1
            // avoids a division by zero when two points share a level.
            const double f = (level - a.Level) / double(std::max(1, b.Level - a.Level));
            return a.Rate + (b.Rate - a.Rate) * f;
        }
    }
    return points.back().Rate;
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Makes the parent folder first; if that fails, the stream does not open and the check below
// reports it. The error pointer may be null.
bool WriteText(const fs::path& path, const std::string& text, std::string* error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) {
        if (error) *error = path.string() + ": could not be written";
        return false;
    }
    return true;
}

std::string TargetText(const LevelTarget& t) {
    // Four characters, the width that a rate such as " 85%" takes, so the report's columns stay
    // aligned.
    if (t.Rate < 0) return "  - ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3.0f%%", 100 * t.Rate);
    return buf;
}

const char* LabelName(int label) {
    return label == 2 ? "SuperHard" : label == 1 ? "Hard" : "Normal";
}

}  // namespace

// Works out what a level should be in a fixed order: curve, wave, slot, rate, bump, caps, then
// hard limits. It depends only on its arguments, which lets LabelLevels and PlotSvg call it again
// and get the same target that GenerateLevel aimed at.
LevelTarget TargetFor(const GeneratorInputs& in, int level) {
    LevelTarget t;
    if (in.Curve.empty()) return t;
    // Starting from the first and last points covers levels outside the curve: no segment matches,
    // and the clamped fraction below becomes 0 before the curve and 1 after it, which gives the
    // end point itself.
    const CurvePoint* lo = &in.Curve.front();
    const CurvePoint* hi = &in.Curve.back();
    for (size_t i = 0; i + 1 < in.Curve.size(); ++i) {
        if (level >= in.Curve[i].Level && level <= in.Curve[i + 1].Level) {
            lo = &in.Curve[i];
            hi = &in.Curve[i + 1];
            break;
        }
    }
    const double span = std::max(1, hi->Level - lo->Level);
    const double f = std::clamp((level - lo->Level) / span, 0.0, 1.0);
    // Kept as a double so that the wave and the bump can both scale it before the single rounding
    // to t.Tiles further down.
    double tiles = Interpolate(lo->Tiles, hi->Tiles, f);
    t.Layers = Interpolate(lo->Layers, hi->Layers, f);
    t.Pictures = Interpolate(lo->Pictures, hi->Pictures, f);
    // Past the first runs the tile count swells over each wave and ebbs at its start.
    const int lastFixed = in.Curve.size() > 2 ? in.Curve[2].Level : 0;
    if (in.WavePeriod > 1 && level > lastFixed) {
        // The phase runs from 0 to 1 over a wave. With a period of 10 and 20 percent, level 31 has
        // phase 0 and gets 0.8 of its tiles, while level 40 has phase 1 and gets 1.2. A period of
        // 1 would divide by zero, hence the test above.
        const double phase = ((level - 1) % in.WavePeriod) / double(in.WavePeriod - 1);
        tiles *= 1 + in.WaveTilesPercent / 100.0 * (2 * phase - 1);
    }
    const bool rated = !in.Baseline.empty();
    // With rate targets the sawtooth starts at the first harder level; without, past the easy ones.
    const int firstSlot = rated ? in.FirstHarderLevel : in.EasyLevels + 1;
    if (level >= firstSlot) {
        // The SuperHard test comes first so that it wins when both apply: with Hard every 5 and
        // SuperHard every 10, level 25 is Hard and level 30 is SuperHard.
        if (in.SuperHardEvery > 0 && level % in.SuperHardEvery == 0)
            t.Slot = 2;
        else if (in.HardEvery > 0 && level % in.HardEvery == 0)
            t.Slot = 1;
    }
    // Also true for Hard and SuperHard levels, but the drop and the bump below look at the slot
    // first, so it changes numbers only for levels without one. The steps count from
    // FirstHarderLevel: a start of 12 and a step of 3 give 12, 15, 18.
    t.Harder = rated && (t.Slot > 0 || (in.HarderEvery > 0 && level >= in.FirstHarderLevel &&
                                        (level - in.FirstHarderLevel) % in.HarderEvery == 0));
    if (rated) {
        // Just one drop is taken, the one for the highest class: a baseline of 0.80 with a
        // HardDrop of 0.15 aims at 0.65, even if the level is also a harder one.
        t.Rate = InterpolateRate(in.Baseline, level) - (t.Slot == 2   ? in.SuperHardDrop
                                                        : t.Slot == 1 ? in.HardDrop
                                                        : t.Harder    ? in.HarderDrop
                                                                      : 0);
        for (const RatePoint& f : in.Floors) {
            // A floor holds up to and including its level, and the highest that applies wins. With
            // 0.8 up to level 20 and 0.6 up to level 50, level 10 gets 0.8 and level 30 gets 0.6.
            if (level <= f.Level) t.Floor = std::max(t.Floor, f.Rate);
        }
        // A drop cannot push the target under the floor. The floors must not exceed 1, since
        // std::clamp needs its bounds in order.
        t.Rate = std::clamp(t.Rate, t.Floor, 1.0);
    }
    const CurveBump* bump = t.Slot == 2   ? &in.SuperHard
                            : t.Slot == 1 ? &in.Hard
                            : t.Harder    ? &in.Harder
                                          : nullptr;
    // Pictures and layers are added, while tiles grow by a percentage on top of the wave: 90 tiles
    // with 10 percent become 99.
    if (bump) {
        t.Pictures += bump->Pictures;
        t.Layers += bump->Layers;
        tiles *= 1 + bump->TilesPercent / 100.0;
    }
    t.Tiles = static_cast<int>(std::lround(tiles));
    // The caps come after the bump so that a harder level cannot exceed them; where several apply,
    // the lowest wins.
    for (const PictureCap& cap : in.PictureCaps) {
        if (level <= cap.Level) t.Pictures = std::min(t.Pictures, cap.Pictures);
    }
    t.Layers = std::clamp(t.Layers, 2, MAX_LAYERS);
    // Applied last, so at least three pictures remain even if a bump or a cap asks for fewer.
    t.Pictures = std::max(3, t.Pictures);
    return t;
}

// Builds a candidate, measures it, moves the knobs and tries again, returning the first that meets
// the curve or else the best-scoring one. If no try could be built and measured, the result has no
// layers, and GenerateLevels turns that into an error.
GeneratedLevel GenerateLevel(const GeneratorInputs& in, int level, const BoosterUnlocks& unlocks) {
    const LevelTarget target = TargetFor(in, level);
    // Seeded from the input seed and the level alone, so the shape and aspect do not depend on
    // which thread builds the level or on the range being generated. The unsigned arithmetic may
    // wrap harmlessly.
    std::mt19937 rng(static_cast<std::uint32_t>(in.Seed) * 1000003u + static_cast<std::uint32_t>(level));
    const std::vector<std::string>& shapes =
        (level <= in.EasyLevels && !in.EarlyShapes.empty()) ? in.EarlyShapes : in.Shapes;
    // The shape is drawn before the aspect, and with no shapes that draw is skipped. Changing the
    // order or adding a draw would change the levels that existing seeds produce.
    const size_t firstShape = shapes.empty() ? 0 : rng() % shapes.size();
    const float aspects[] = {1.0f, 0.85f, 1.15f};
    const float aspect = aspects[rng() % 3];

    MeasureOptions options;
    options.SolverDeals = in.SolverDeals;
    options.ReferenceDeals = in.ReferenceDeals;
    // Levels are spaced 1000 apart: seed 2 gives 203000 for level 3 and 204000 for level 4.
    options.Seed = static_cast<std::uint64_t>(in.Seed) * 100000u + static_cast<std::uint64_t>(level) * 1000u;
    options.NodeBudget = in.NodeBudget;
    options.Kit = unlocks.KitAt(level);

    // TargetFor has capped the target already, but the tuning below can raise the pictures past
    // it, so the cap is needed here as well. The starting value stands for no cap.
    int pictureCap = 1 << 20;
    for (const PictureCap& cap : in.PictureCaps) {
        if (level <= cap.Level) pictureCap = std::min(pictureCap, cap.Pictures);
    }
    const bool rated = target.Rate >= 0;

    GeneratedLevel best;
    best.Level = level;
    best.Target = target;
    bool haveBest = false;
    // The knobs: pictures, a tile scale and a layer change, moved toward the target after each
    // measurement (without rate targets: gentler after each miss, as the later tries go).
    int pictures = target.Pictures;
    double tileScale = 1;
    int layerShift = 0;
    int cappedSteps = 0;
    size_t shapeIndex = firstShape;
    // Lower is better. A rate miss is at most 1, so the added 10 for too few solvable deals and 5
    // for a rate under the floor outweigh it: a candidate that keeps both rules beats one that
    // breaks either. Without a target rate, the easiest candidate scores best.
    auto score = [&](const GeneratedLevel& g) {
        const LevelMeasure& m = g.Measure;
        double miss = rated ? std::abs(m.ReferenceRate() - target.Rate) : 1 - m.ReferenceRate();
        if (m.SolvableShare() < in.MinSolvableShare) miss += 10 + (in.MinSolvableShare - m.SolvableShare());
        if (rated && m.ReferenceRate() < target.Floor) miss += 5 + (target.Floor - m.ReferenceRate());
        return miss;
    };
    for (int attempt = 0; attempt < std::max(1, in.Attempts); ++attempt) {
        if (!rated) {
            // Later tries change the shape, then ease the pictures, then the layers.
            shapeIndex = firstShape + static_cast<size_t>(attempt);
            // These knobs follow from the try number alone. With a target of 8 pictures, tries 0
            // and 1 use 8, tries 2 and 3 use 7, and try 4 uses 6 with one layer less.
            pictures = target.Pictures - attempt / 2;
            layerShift = attempt >= 4 ? -1 : 0;
        }
        const std::string shape = shapes.empty() ? "pyramid" : shapes[shapeIndex % shapes.size()];
        const int layers = std::clamp(target.Layers + layerShift, 2, MAX_LAYERS);
        const int wantedTiles = static_cast<int>(std::lround(target.Tiles * tileScale));
        auto stack = FitShape(shape, wantedTiles, layers, aspect);
        GeneratedLevel g;
        bool built = !stack.empty();
        if (built) {
            // The nearest multiple of 3, and no less than 9: a wish for 50 tiles becomes 51.
            const int wanted = std::max(9, 3 * static_cast<int>(std::lround(wantedTiles / 3.0)));
            // The wish is limited to the tiles that the stack has, which need not divide by 3: a
            // stack of 50 with a wish of 51 is asked for 50. That is why the remainder is tested
            // again after TrimTo succeeds, and TrimToTriples finishes the job.
            built = (LevelShapes::TrimTo(stack, std::min(wanted, TilesOf(stack))) ||
                     LevelShapes::TrimToTriples(stack)) &&
                    (TilesOf(stack) % 3 == 0 || LevelShapes::TrimToTriples(stack));
        }
        if (built) {
            g.Data = LevelShapes::ToBoardData(stack);
            // Both checks must come back empty, so a candidate that breaks the level rules or the
            // board area is never measured.
            built = CheckBoardData(g.Data).empty() && CheckFitsBoardArea(g.Data).empty();
        }
        if (!built) {
            ++shapeIndex;  // this shape does not give these counts: the next one
            // The shrinking adds up over failed builds: two in a row leave 0.9025 of the scale.
            if (rated) tileScale *= 0.95;
            continue;
        }
        g.Level = level;
        g.Shape = shape;
        g.Target = target;
        const int tiles = TilesOf(stack);
        // Every picture needs at least one triple, so 45 tiles hold at most 15 pictures. The
        // clamped number is what gets measured, and the steps below start from it rather than from
        // the knob.
        g.Pictures = std::clamp(pictures, 3, std::min(pictureCap, tiles / 3));
        auto m = MeasureLevel(LevelLoader(level, g.Data, g.Pictures), level, in.Version, options);
        // A failed measurement uses up the try and leaves the best candidate as it was.
        if (!m) continue;
        g.Measure = std::move(m).Value();
        g.MeetsCurve = MeetsCurve(in, level, target, g.Measure);
        // A tie keeps the earlier try. The flag is needed because the score of a still empty best
        // would mean nothing.
        if (!haveBest || score(g) < score(best)) best = g, haveBest = true;
        // A try that meets the curve always scores below the earlier ones that missed it, so best
        // is this candidate when the loop ends here.
        if (g.MeetsCurve) break;
        if (!rated) continue;
        const double rate = g.Measure.ReferenceRate();
        // Too few solvable deals counts as too hard even when the player's rate is on target or
        // above.
        const bool tooHard = rate < target.Rate || g.Measure.SolvableShare() < in.MinSolvableShare;
        // Big misses take bigger steps; pictures first, then the tiles, then a layer.
        const double gap = std::abs(rate - target.Rate);
        const int step = gap > 0.25 ? 2 : 1;
        // With a target of 0.60 and a measured 0.30 the gap is 0.30: 10 pictures become 8 and the
        // tile scale falls to 0.9 of itself. At three pictures only the tiles can give, and once
        // their scale is at 0.6 or less a layer goes instead.
        if (tooHard) {
            if (g.Pictures > 3) {
                pictures = g.Pictures - step;
                tileScale *= gap > 0.15 ? 0.9 : 0.96;
            } else if (tileScale > 0.6) {
                tileScale *= 0.85;
            } else {
                --layerShift;
            }
        } else {
            if (g.Pictures < std::min(pictureCap, tiles / 3)) {
                pictures = g.Pictures + step;
            } else if (++cappedSteps % 3 == 0 && target.Layers + layerShift < MAX_LAYERS) {
                ++layerShift;  // the pictures are at their cap: a layer more
            } else {
                tileScale *= 1.12;
            }
            // Comes on top of the step just chosen, so a level that is far too easy grows in tiles
            // as well as in pictures or layers.
            if (gap > 0.15) tileScale *= 1.05;
        }
    }
    return best;
}

// With a baseline the labels are the slots planned by TargetFor, whatever was measured. Without
// one they go to the levels that turned out hardest in each run, so all levels must be measured
// first.
void LabelLevels(const GeneratorInputs& in, std::vector<GeneratedLevel>& levels) {
    for (auto& g : levels) g.Label = 0;
    if (!in.Baseline.empty()) {
        for (auto& g : levels) g.Label = TargetFor(in, g.Level).Slot;
        return;
    }
    // Finds the lowest measured rate between from and to, leaving out the easy levels and those
    // with a label of skipLabel or more. The lower level wins a tie, provided the list is in level
    // order, and null means that nobody qualifies.
    auto hardest = [&](int from, int to, int skipLabel) -> GeneratedLevel* {
        GeneratedLevel* pick = nullptr;
        for (auto& g : levels) {
            if (g.Level < from || g.Level > to || g.Level <= in.EasyLevels || g.Label >= skipLabel) continue;
            if (!pick || g.Measure.ReferenceRate() < pick->Measure.ReferenceRate()) pick = &g;
        }
        return pick;
    };
    // Relies on the levels being in rising order, as GenerateLevels builds them.
    const int last = levels.empty() ? 0 : levels.back().Level;
    if (in.SuperHardEvery > 0) {
        // A step of 10 gives the runs 1-10, 11-20 and so on, counted from level 1 even when the
        // list starts later; a run without candidates gets no label. This pass must come before
        // the Hard one, which looks for its labels.
        for (int from = 1; from <= last; from += in.SuperHardEvery) {
            if (auto* g = hardest(from, from + in.SuperHardEvery - 1, 1)) g->Label = 2;
        }
    }
    if (in.HardEvery > 0) {
        // A run that already holds a SuperHard level gets no Hard one besides.
        for (int from = 1; from <= last; from += in.HardEvery) {
            const int to = from + in.HardEvery - 1;
            const bool hasSuperHard = std::any_of(levels.begin(), levels.end(), [&](const GeneratedLevel& g) {
                return g.Level >= from && g.Level <= to && g.Label == 2;
            });
            if (hasSuperHard) continue;
            if (auto* g = hardest(from, to, 1)) g->Label = 1;
        }
    }
}

// Reads and checks the inputs, builds the levels in parallel, labels them, then writes files and
// report from one thread in level order. Returns false at the first failure; files written before
// that stay.
bool GenerateLevels(const GenerateOptions& options, std::string* error) {
    auto text = ReadText(options.InputsPath);
    // The comma expression fills in the message only if the caller wants one, and returns false
    // either way.
    if (!text) return (error ? *error = options.InputsPath + ": cannot be read" : ""), false;
    auto read = engine::ReadRecord<GeneratorInputs>(*text, options.InputsPath);
    if (!read) return (error ? *error = read.Error() : ""), false;
    const GeneratorInputs& in = read.Value();
    // Shape names are checked before any work starts, so a typing error does not surface after a
    // long run.
    for (const auto& s : in.Shapes) {
        if (!LevelShapes::IsShape(s)) return (error ? *error = "unknown shape '" + s + "'" : ""), false;
    }
    for (const auto& s : in.EarlyShapes) {
        if (!LevelShapes::IsShape(s)) return (error ? *error = "unknown shape '" + s + "'" : ""), false;
    }
    // Zero or less means that the bound was not given; the last level is also held to the
    // LevelCount of the inputs.
    const int first = options.FirstLevel > 0 ? options.FirstLevel : 1;
    const int last = options.LastLevel > 0 ? std::min(options.LastLevel, in.LevelCount) : in.LevelCount;
    const bool wholeSet = first == 1 && last == in.LevelCount;

    // The boosters the reference player has come from the remote settings shipped there.
    const BoosterUnlocks unlocks = BoosterUnlocks::FromSettings(MakeFolderTextLoader(options.AssetsDir));
    // One slot per level, sized before the threads start. Each worker writes only to the slots it
    // has claimed and the vector never grows, so no lock is needed.
    std::vector<GeneratedLevel> levels(std::max(0, last - first + 1));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter hands each index to just one worker, and a slow level does not hold
        // up the others.
        for (int i = next++; i < static_cast<int>(levels.size()); i = next++) {
            levels[i] = GenerateLevel(in, first + i, unlocks);
            std::fprintf(stderr, "level %d done\n", first + i);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, options.Threads); ++t) workers.emplace_back(work);
    // Labelling compares levels with each other, so every worker has to finish first.
    for (auto& w : workers) w.join();
    LabelLevels(in, levels);

    const fs::path assets(options.AssetsDir);
    const std::string version = "Version_" + std::to_string(in.Version);
    std::vector<Level> rows;
    std::ostringstream labels, report;
    labels << "{\n  \"ListLevels\": [\n";
    std::vector<double> times;
    int undecided = 0, missed = 0;
    // The minima start at 1, so a range that has none of the levels in question is reported as
    // 100%.
    double lowestShare = 1, lowestEasyRate = 1, lowestFirstHundred = 1;
    int hardCount = 0, superCount = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GeneratedLevel& g = levels[i];
        if (g.Data.BoardLayers.empty()) {
            return (error ? *error = "level " + std::to_string(g.Level) + " could not be built" : ""), false;
        }
        const std::string file = ConvertData::LevelText(g.Data);
        // One copy on disk: the versioned folder is an alias of the default one, and an older
        // versioned copy of this level would hide the new file.
        const std::string name = std::to_string(g.Level) + ".json";
        if (!WriteText(assets / "LevelDataDefault" / name, file, error)) return false;
        std::error_code gone;
        // The error code is ignored on purpose: usually there is no such copy to remove.
        fs::remove(assets / "LevelData" / version / name, gone);
        Level row;
        row.ID = row.MapID = row.LevelID = row.Map = g.Level;
        // Difficulty in the level list is the number of pictures, as LevelDeal::Deal reads it; the
        // Hard and SuperHard labels go to a separate file under the same key.
        row.Difficulty = g.Pictures;
        rows.push_back(row);
        labels << "    {\"Level\": " << g.Level << ", \"Difficulty\": " << g.Label << "}"
               << (i + 1 < levels.size() ? "," : "") << "\n";
        const LevelMeasure& m = g.Measure;
        char line[256];
        std::snprintf(
            line, sizeof line,
            "level %3d: tiles %3d, layers %d, pictures %2d, solvable %3.0f%% (%d/%d), target %s, reference "
            "%3.0f%% (%d/%d), %s%s, %s%s\n",
            g.Level, m.Tiles, m.Layers, g.Pictures, 100 * m.SolvableShare(), m.SolverWins, m.SolverDeals,
            TargetText(g.Target).c_str(), 100 * m.ReferenceRate(), m.ReferenceWins, m.ReferenceDeals,
            LabelName(g.Label), g.Target.Harder && g.Label == 0 ? " (harder)" : "", g.Shape.c_str(),
            g.MeetsCurve ? "" : ", MISSES THE TARGET");
        report << line;
        times.insert(times.end(), m.SolveSeconds.begin(), m.SolveSeconds.end());
        undecided += m.SolverUndecided;
        missed += g.MeetsCurve ? 0 : 1;
        lowestShare = std::min(lowestShare, m.SolvableShare());
        if (g.Level <= in.EasyLevels) lowestEasyRate = std::min(lowestEasyRate, m.ReferenceRate());
        if (g.Level <= 100) lowestFirstHundred = std::min(lowestFirstHundred, m.ReferenceRate());
        hardCount += g.Label == 1;
        superCount += g.Label == 2;
    }
    labels << "  ]\n}\n";
    if (!WriteText(assets / "LevelData" / (version + ".alias"), "LevelDataDefault\n", error)) return false;
    // The level list and the label file describe the complete set, so a run over part of the
    // levels leaves them alone; otherwise they would shrink to that part.
    if (wholeSet) {
        std::string list = "[";
        for (size_t i = 0; i < rows.size(); ++i) list += (i ? ",\n " : "\n ") + engine::WriteRecord(rows[i]);
        if (!WriteText(assets / "Config" / "Level.json", list + "\n]\n", error)) return false;
        if (!WriteText(assets / "Database" /
                           ("LevelDifficultConfigDataModel_" + std::to_string(in.Version) + ".json"),
                       labels.str(), error)) {
            return false;
        }
    }
    // Sorted so that the middle element is the median and the last one the slowest; with an even
    // count, the upper of the two middle values is taken.
    std::sort(times.begin(), times.end());
    std::ostringstream summary;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "levels %d-%d; lowest solvable share %.0f%%; lowest reference rate of levels 1-%d %.0f%%, "
                  "of levels 1-100 %.0f%%; %d Hard, %d SuperHard; %d levels miss the target by more than "
                  "%.0f points\n"
                  "solver over %zu deals: median %.4f s, slowest %.4f s, %d undecided\n",
                  first, last, 100 * lowestShare, in.EasyLevels, 100 * lowestEasyRate,
                  100 * lowestFirstHundred, hardCount, superCount, missed, 100 * in.RateTolerance,
                  times.size(), times.empty() ? 0.0 : times[times.size() / 2],
                  times.empty() ? 0.0 : times.back(), undecided);
    summary << buf;
    const std::string header =
        "Level set report: one line a level (tiles, layers, pictures, share of random deals the exact "
        "solver\n"
        "wins, the reference player's win rate aimed at and measured, label, shape). The reference player\n"
        "is the game's --autoplay player: its tile choice, one of each booster unlocked at the level (four\n"
        "at most) and one continue. Made by: tessly-levels generate " +
        options.InputsPath + "\n";
    const std::string all = header + summary.str() + "\n" + report.str();
    // Without a report path the full report goes to standard output. Progress and the closing
    // summary use standard error, so the two can be redirected separately.
    if (options.ReportPath.empty()) {
        std::fputs(all.c_str(), stdout);
    } else if (!WriteText(options.ReportPath, all, error)) {
        return false;
    }
    if (!options.PlotPath.empty() && !WriteText(options.PlotPath, PlotSvg(in, levels), error)) return false;
    std::fputs(summary.str().c_str(), stderr);
    return true;
}

// Draws the targets as a line and the measured rates as dots. The line is worked out again through
// TargetFor, so `in` must be the inputs that the levels were made with, and the list must be in
// level order.
std::string PlotSvg(const GeneratorInputs& in, const std::vector<GeneratedLevel>& levels) {
    const int first = levels.empty() ? 1 : levels.front().Level;
    const int last = levels.empty() ? 1 : levels.back().Level;
    const double left = 60, right = 20, top = 40, bottom = 50, width = 1600, height = 520;
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Spreads the levels over 1520 units from x = 60: for levels 1 to 101, level 51 lies at 820.
    // The lower bound of 1 covers a plot of a single level.
    auto x = [&](int level) { return left + plotW * (level - first) / std::max(1, last - first); };
    // SVG counts y downwards, so the rate is turned over: 1 lies at 40, 0.5 at 255 and 0 at 470.
    auto y = [&](double rate) { return top + plotH * (1 - rate); };
    std::ostringstream svg;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n",
                  width, height, width, height);
    svg << buf << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.0f\" y=\"22\" font-size=\"16\">Reference player's win rate, levels %d-%d: "
                  "target (line) and measured (dots; red: Hard, purple: SuperHard)</text>\n",
                  left, first, last);
    svg << buf;
    for (int r = 0; r <= 10; ++r) {
        const double yy = y(r / 10.0);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n",
                      left, yy, width - right, yy, left - 6, yy + 4, r * 10);
        svg << buf;
    }
    const int tick = last - first >= 200 ? 50 : last - first >= 50 ? 10 : 5;
    // Starts at the first multiple of the tick that is not below the first level: from level 21
    // with a tick of 10, the first line is at 30.
    for (int l = (first + tick - 1) / tick * tick; l <= last; l += tick) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#eee\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n",
                      x(l), top, x(l), top + plotH, x(l), top + plotH + 18, l);
        svg << buf;
    }
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level</text>\n",
                  left + plotW / 2, height - 10);
    svg << buf;
    svg << "<polyline fill=\"none\" stroke=\"#2a6fdb\" stroke-width=\"1.5\" points=\"";
    for (const GeneratedLevel& g : levels) {
        const LevelTarget t = TargetFor(in, g.Level);
        // Levels without a target rate add no point, so without a baseline the line stays empty
        // and only the dots show.
        if (t.Rate < 0) continue;
        std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(g.Level), y(t.Rate));
        svg << buf;
    }
    svg << "\"/>\n";
    for (const GeneratedLevel& g : levels) {
        const char* colour = g.Label == 2 ? "#8e24aa" : g.Label == 1 ? "#e53935" : "#333";
        // Labelled levels get a larger dot as well as a colour, so they stand out among many plain
        // ones.
        std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"%s\"/>\n",
                      x(g.Level), y(g.Measure.ReferenceRate()), g.Label ? 3.0 : 2.0, colour);
        svg << buf;
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace Brivane::Tessly::MapEditor
