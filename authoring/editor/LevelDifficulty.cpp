// The editor's difficulty measurement on a worker thread.
#include "editor/LevelDifficulty.h"

#include <cstdio>
#include <mutex>

#include "board/MapBuilder.h"
#include "engine/core/MainThreadQueue.h"
#include "levels/ConvertData.h"
#include "levels/LevelMeasure.h"

namespace Brivane::Tessly::MapEditor {

// Measures a map's difficulty on a worker thread and hands the result to the main thread. Start
// copies all the worker needs into a Job, which both threads share, so the worker never touches
// the LevelDifficulty object. Stop carries the request to give up one way, and Progress and Done
// carry news back. Poll takes the result once Done is set. Replaced jobs move to a retired list
// with their threads until they can be joined.
struct LevelDifficulty::Job {
    std::string LevelText;
    int Level = 0;
    int Version = 1;
    std::vector<std::filesystem::path> Roots;
    DifficultyOptions Options;
    engine::MainThreadQueue* Jobs = nullptr;

    std::atomic<bool> Stop{false};
    // Set last by the worker: once the main thread reads true, all writes to Result are visible to
    // it and no more follow.
    std::atomic<bool> Done{false};
    std::atomic<int> Progress{0};
    Difficulty Result;  // written before Done
};

std::string Difficulty::Describe() const {
    if (!Ok) return "difficulty: not measured (" + Error + ")";
    char text[160];
    std::snprintf(text, sizeof text, "difficulty: the solver wins %d of %d deals", SolvableDeals, Deals);
    std::string out = text;
    if (Undecided > 0) out += " (" + std::to_string(Undecided) + " undecided)";
    std::snprintf(text, sizeof text, "  ·  the reference player wins %.0f%% of %d", 100 * WinRate(),
                  ReferenceDeals);
    return out + text;
}

LevelDifficulty::~LevelDifficulty() {
    // All jobs are told to stop before any is joined, so they wind down together. Destroying a
    // thread that is still joinable would end the program.
    if (m_current) m_current->Stop = true;
    for (auto& [job, thread] : m_retired) job->Stop = true;
    if (m_worker.joinable()) m_worker.join();
    for (auto& [job, thread] : m_retired)
        if (thread.joinable()) thread.join();
}

void LevelDifficulty::Start(const BoardData& board, int level, int version,
                            std::vector<std::filesystem::path> readRoots, int revision) {
    if (m_current) {
        m_current->Stop = true;
        // Moving the pair out leaves m_current null and m_worker empty. Assigning a new thread
        // over a joinable one would terminate the program.
        m_retired.emplace_back(std::move(m_current), std::move(m_worker));
    }
    auto job = std::make_shared<Job>();
    // The map is turned into text here on the calling thread, so later edits cannot reach a
    // running measurement.
    job->LevelText = ConvertData::LevelText(board);
    job->Level = level;
    // The default folder is what the game falls back to under its usual version.
    job->Version = version > 0 ? version : 1;
    job->Roots = std::move(readRoots);
    job->Options = m_options;
    job->Jobs = m_jobs;
    job->Result.Revision = revision;
    // Counted before the thread starts, so that the worker's EndJob cannot come before its
    // BeginJob.
    if (m_jobs) m_jobs->BeginJob();
    m_current = job;
    m_worker = std::thread(&LevelDifficulty::Run, std::move(job));
}

void LevelDifficulty::Refuse(std::string why, int revision) {
    if (m_current) {
        m_current->Stop = true;
        m_retired.emplace_back(std::move(m_current), std::move(m_worker));
    }
    Difficulty d;
    d.Error = std::move(why);
    d.Revision = revision;
    // The refusal is stored at once and does not pass through Poll, which will not return true for
    // it.
    m_result = std::move(d);
}

int LevelDifficulty::Progress() const {
    return m_current ? m_current->Progress.load() : 0;
}

bool LevelDifficulty::Poll() {
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        // Joins only threads that have reported Done, so the main thread hardly waits here.
        // Results of retired jobs are dropped.
        if (it->first->Done) {
            it->second.join();
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_current || !m_current->Done) return false;
    m_worker.join();
    m_result = std::move(m_current->Result);
    m_current.reset();
    return true;
}

void LevelDifficulty::Run(std::shared_ptr<Job> job) {
    // The level's own paths give the map as it stands; everything else (the level list)
    // comes from the folders, as the game reads them.
    std::vector<TextLoader> folders;
    for (const auto& root : job->Roots) folders.push_back(MakeFolderTextLoader(root.string()));
    const std::string versioned = MapBuilder::NewLevelPath(job->Version, job->Level);
    const std::string fallback = MapBuilder::DefaultLevelPath(job->Level);
    const TextLoader loader = CachingLoader(
        [&job, folders, versioned, fallback](const std::string& path) -> std::optional<std::string> {
            // Both paths return the snapshot, so an unsaved map is measured and no older file on
            // disk can take its place.
            if (path == versioned || path == fallback) return job->LevelText;
            // The first folder that has the file wins, so the order of Roots is the order of
            // precedence.
            for (const TextLoader& f : folders)
                if (auto text = f(path)) return text;
            return std::nullopt;
        });
    Difficulty& d = job->Result;
    const DifficultyOptions& o = job->Options;
    std::string error;
    // Deal by deal with the level tool's seeds, so the numbers are the tool's and a newer
    // map stops this one between deals.
    for (int i = 0; i < o.SolverDeals && !job->Stop && error.empty(); ++i) {
        MeasureOptions one;
        one.SolverDeals = 1;
        one.ReferenceDeals = 0;
        // With Seed 1 and 10 deals, the single-deal runs use seeds 1 to 10, and the sums below add
        // up their verdicts.
        one.Seed = o.Seed + static_cast<std::uint64_t>(i);
        one.NodeBudget = o.NodeBudget;
        auto m = MeasureLevel(loader, job->Level, job->Version, one);
        if (!m) {
            error = m.Error();
            break;
        }
        d.Tiles = m.Value().Tiles;
        d.Deals += m.Value().SolverDeals;
        d.SolvableDeals += m.Value().SolverWins;
        d.Lost += m.Value().SolverLosses;
        d.Undecided += m.Value().SolverUndecided;
        job->Progress = i + 1;
    }
    if (error.empty() && !job->Stop && o.ReferenceDeals > 0) {
        MeasureOptions players;
        players.SolverDeals = 0;
        players.ReferenceDeals = o.ReferenceDeals;
        players.Seed = o.Seed;
        players.NodeBudget = o.NodeBudget;
        // The boosters the game's reference player has at the level, as the level tool gives them.
        players.Kit = BoosterUnlocks::FromSettings(loader).KitAt(job->Level);
        auto m = MeasureLevel(loader, job->Level, job->Version, players);
        if (!m) {
            error = m.Error();
        } else {
            d.Tiles = m.Value().Tiles;
            d.ReferenceDeals = m.Value().ReferenceDeals;
            d.ReferenceWins = m.Value().ReferenceWins;
        }
    }
    // A stopped run is never Ok, even when the deals it finished had no error.
    d.Ok = error.empty() && !job->Stop;
    d.Error = job->Stop ? "stopped" : error;
    engine::MainThreadQueue* jobs = job->Jobs;
    // Done is set before EndJob, so whoever was waiting for the job count to drop finds the result
    // ready to poll.
    job->Done = true;
    if (jobs) jobs->EndJob();
}

}  // namespace Brivane::Tessly::MapEditor
