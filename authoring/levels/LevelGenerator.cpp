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
    for (float w = 60; w <= 460; w += 5) {
        auto stack = LevelShapes::Build(shape, w, w * aspect, layers, LAYER_SHRINK);
        while (!stack.empty() && stack.back().size() < 2) stack.pop_back();
        if (static_cast<int>(stack.size()) < std::min(layers, 2)) continue;
        bool hollow = false;
        for (const auto& l : stack) hollow = hollow || l.empty();
        if (hollow) continue;
        // The stack is peeled down to the target afterwards: prefer the smallest one above it,
        // and a missing layer costs as much as twelve tiles.
        const int over = TilesOf(stack) - tiles;
        const int miss = (over >= 0 ? over : 1000 - over) + 12 * (layers - static_cast<int>(stack.size()));
        if (miss < bestMiss) bestMiss = miss, best = std::move(stack);
    }
    return best;
}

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

bool MeetsCurve(const GeneratorInputs& in, int level, const LevelMeasure& m) {
    if (m.SolvableShare() < in.MinSolvableShare) return false;
    return level > in.EasyLevels || m.ReferenceRate() >= in.EasyReferenceRate;
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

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

const char* LabelName(int label) {
    return label == 2 ? "SuperHard" : label == 1 ? "Hard" : "Normal";
}

}  // namespace

LevelTarget TargetFor(const GeneratorInputs& in, int level) {
    LevelTarget t;
    if (in.Curve.empty()) return t;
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
    double tiles = Interpolate(lo->Tiles, hi->Tiles, f);
    t.Layers = Interpolate(lo->Layers, hi->Layers, f);
    t.Pictures = Interpolate(lo->Pictures, hi->Pictures, f);
    // Past the first runs the tile count swells over each wave and ebbs at its start.
    const int lastFixed = in.Curve.size() > 2 ? in.Curve[2].Level : 0;
    if (in.WavePeriod > 1 && level > lastFixed) {
        const double phase = ((level - 1) % in.WavePeriod) / double(in.WavePeriod - 1);
        tiles *= 1 + in.WaveTilesPercent / 100.0 * (2 * phase - 1);
    }
    if (level > in.EasyLevels) {
        if (in.SuperHardEvery > 0 && level % in.SuperHardEvery == 0)
            t.Slot = 2;
        else if (in.HardEvery > 0 && level % in.HardEvery == 0)
            t.Slot = 1;
    }
    const CurveBump* bump = t.Slot == 2 ? &in.SuperHard : t.Slot == 1 ? &in.Hard : nullptr;
    if (bump) {
        t.Pictures += bump->Pictures;
        t.Layers += bump->Layers;
        tiles *= 1 + bump->TilesPercent / 100.0;
    }
    t.Tiles = static_cast<int>(std::lround(tiles));
    for (const PictureCap& cap : in.PictureCaps) {
        if (level <= cap.Level) t.Pictures = std::min(t.Pictures, cap.Pictures);
    }
    t.Layers = std::clamp(t.Layers, 2, MAX_LAYERS);
    t.Pictures = std::max(3, t.Pictures);
    return t;
}

GeneratedLevel GenerateLevel(const GeneratorInputs& in, int level) {
    const LevelTarget target = TargetFor(in, level);
    std::mt19937 rng(static_cast<std::uint32_t>(in.Seed) * 1000003u + static_cast<std::uint32_t>(level));
    const std::vector<std::string>& shapes =
        (level <= in.EasyLevels && !in.EarlyShapes.empty()) ? in.EarlyShapes : in.Shapes;
    const size_t firstShape = shapes.empty() ? 0 : rng() % shapes.size();
    const float aspects[] = {1.0f, 0.85f, 1.15f};
    const float aspect = aspects[rng() % 3];

    MeasureOptions options;
    options.SolverDeals = in.SolverDeals;
    options.ReferenceDeals = in.ReferenceDeals;
    options.Seed = static_cast<std::uint64_t>(in.Seed) * 100000u + static_cast<std::uint64_t>(level) * 1000u;
    options.NodeBudget = in.NodeBudget;

    GeneratedLevel best;
    best.Level = level;
    bool haveBest = false;
    for (int attempt = 0; attempt < std::max(1, in.Attempts); ++attempt) {
        // Later tries change the shape, then ease the pictures, then the layers.
        const std::string shape = shapes.empty() ? "pyramid" : shapes[(firstShape + attempt) % shapes.size()];
        const int layers = std::max(2, target.Layers - (attempt >= 4 ? 1 : 0));
        auto stack = FitShape(shape, target.Tiles, layers, aspect);
        if (stack.empty()) continue;
        const int wanted = std::max(9, 3 * static_cast<int>(std::lround(target.Tiles / 3.0)));
        if (!LevelShapes::TrimTo(stack, std::min(wanted, TilesOf(stack))) &&
            !LevelShapes::TrimToTriples(stack)) {
            continue;
        }
        if (TilesOf(stack) % 3 != 0 && !LevelShapes::TrimToTriples(stack)) continue;
        GeneratedLevel g;
        g.Level = level;
        g.Shape = shape;
        g.Data = LevelShapes::ToBoardData(stack);
        if (!CheckBoardData(g.Data).empty() || !CheckFitsBoardArea(g.Data).empty()) continue;
        const int tiles = TilesOf(stack);
        g.Pictures = std::clamp(target.Pictures - attempt / 2, 3, tiles / 3);
        auto m = MeasureLevel(LevelLoader(level, g.Data, g.Pictures), level, in.Version, options);
        if (!m) continue;
        g.Measure = std::move(m).Value();
        g.MeetsCurve = MeetsCurve(in, level, g.Measure);
        auto rank = [](const GeneratedLevel& x) {
            return std::make_tuple(x.MeetsCurve, x.Measure.SolvableShare(), x.Measure.ReferenceRate());
        };
        if (!haveBest || rank(g) > rank(best)) best = std::move(g), haveBest = true;
        if (best.MeetsCurve) break;
    }
    return best;
}

void LabelLevels(const GeneratorInputs& in, std::vector<GeneratedLevel>& levels) {
    for (auto& g : levels) g.Label = 0;
    auto hardest = [&](int from, int to, int skipLabel) -> GeneratedLevel* {
        GeneratedLevel* pick = nullptr;
        for (auto& g : levels) {
            if (g.Level < from || g.Level > to || g.Level <= in.EasyLevels || g.Label >= skipLabel) continue;
            if (!pick || g.Measure.ReferenceRate() < pick->Measure.ReferenceRate()) pick = &g;
        }
        return pick;
    };
    const int last = levels.empty() ? 0 : levels.back().Level;
    if (in.SuperHardEvery > 0) {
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

bool GenerateLevels(const GenerateOptions& options, std::string* error) {
    auto text = ReadText(options.InputsPath);
    if (!text) return (error ? *error = options.InputsPath + ": cannot be read" : ""), false;
    auto read = engine::ReadRecord<GeneratorInputs>(*text, options.InputsPath);
    if (!read) return (error ? *error = read.Error() : ""), false;
    const GeneratorInputs& in = read.Value();
    for (const auto& s : in.Shapes) {
        if (!LevelShapes::IsShape(s)) return (error ? *error = "unknown shape '" + s + "'" : ""), false;
    }
    for (const auto& s : in.EarlyShapes) {
        if (!LevelShapes::IsShape(s)) return (error ? *error = "unknown shape '" + s + "'" : ""), false;
    }
    const int first = options.FirstLevel > 0 ? options.FirstLevel : 1;
    const int last = options.LastLevel > 0 ? std::min(options.LastLevel, in.LevelCount) : in.LevelCount;
    const bool wholeSet = first == 1 && last == in.LevelCount;

    std::vector<GeneratedLevel> levels(std::max(0, last - first + 1));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < static_cast<int>(levels.size()); i = next++) {
            levels[i] = GenerateLevel(in, first + i);
            std::fprintf(stderr, "level %d done\n", first + i);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, options.Threads); ++t) workers.emplace_back(work);
    for (auto& w : workers) w.join();
    LabelLevels(in, levels);

    const fs::path assets(options.AssetsDir);
    const std::string version = "Version_" + std::to_string(in.Version);
    std::vector<Level> rows;
    std::ostringstream labels, report;
    labels << "{\n  \"ListLevels\": [\n";
    std::vector<double> times;
    int undecided = 0, missed = 0;
    double lowestShare = 1, lowestEasyRate = 1;
    int hardCount = 0, superCount = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const GeneratedLevel& g = levels[i];
        if (g.Data.BoardLayers.empty()) {
            return (error ? *error = "level " + std::to_string(g.Level) + " could not be built" : ""), false;
        }
        const std::string file = ConvertData::LevelText(g.Data);
        for (const fs::path& dir : {assets / "LevelDataDefault", assets / "LevelData" / version}) {
            if (!WriteText(dir / (std::to_string(g.Level) + ".json"), file, error)) return false;
        }
        Level row;
        row.ID = row.MapID = row.LevelID = row.Map = g.Level;
        row.Difficulty = g.Pictures;
        rows.push_back(row);
        labels << "    {\"Level\": " << g.Level << ", \"Difficulty\": " << g.Label << "}"
               << (i + 1 < levels.size() ? "," : "") << "\n";
        const LevelMeasure& m = g.Measure;
        char line[256];
        std::snprintf(
            line, sizeof line,
            "level %3d: tiles %3d, layers %d, pictures %2d, solvable %3.0f%% (%d/%d), reference %3.0f%% "
            "(%d/%d), %s, %s%s\n",
            g.Level, m.Tiles, m.Layers, g.Pictures, 100 * m.SolvableShare(), m.SolverWins, m.SolverDeals,
            100 * m.ReferenceRate(), m.ReferenceWins, m.ReferenceDeals, LabelName(g.Label), g.Shape.c_str(),
            g.MeetsCurve ? "" : ", MISSES THE CURVE");
        report << line;
        times.insert(times.end(), m.SolveSeconds.begin(), m.SolveSeconds.end());
        undecided += m.SolverUndecided;
        missed += g.MeetsCurve ? 0 : 1;
        lowestShare = std::min(lowestShare, m.SolvableShare());
        if (g.Level <= in.EasyLevels) lowestEasyRate = std::min(lowestEasyRate, m.ReferenceRate());
        hardCount += g.Label == 1;
        superCount += g.Label == 2;
    }
    labels << "  ]\n}\n";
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
    std::sort(times.begin(), times.end());
    std::ostringstream summary;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "levels %d-%d; lowest solvable share %.0f%%; lowest reference rate of levels 1-%d %.0f%%; "
                  "%d Hard, %d SuperHard; %d levels miss the curve\n"
                  "solver over %zu deals: median %.4f s, slowest %.4f s, %d undecided\n",
                  first, last, 100 * lowestShare, in.EasyLevels, 100 * lowestEasyRate, hardCount, superCount,
                  missed, times.size(), times.empty() ? 0.0 : times[times.size() / 2],
                  times.empty() ? 0.0 : times.back(), undecided);
    summary << buf;
    const std::string header =
        "Level set report: one line a level (tiles, layers, pictures, share of random deals the exact "
        "solver\n"
        "wins, win rate of the reference player, label, shape). Made by: tessly-levels generate " +
        options.InputsPath + "\n";
    const std::string all = header + summary.str() + "\n" + report.str();
    if (options.ReportPath.empty()) {
        std::fputs(all.c_str(), stdout);
    } else if (!WriteText(options.ReportPath, all, error)) {
        return false;
    }
    std::fputs(summary.str().c_str(), stderr);
    return true;
}

}  // namespace Brivane::Tessly::MapEditor
