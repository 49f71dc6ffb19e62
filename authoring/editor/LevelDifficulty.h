// How hard the level being edited is, measured as the level tool measures it: the exact
// solver's verdict on a few deals and the reference player's win rate over more. The map is
// measured as it stands (saved or not) on a worker thread, so the editor stays responsive;
// the result is picked up by Poll on the main thread once it is ready.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/LevelFileData.h"
#include "engine/core/MainThreadQueue.h"

namespace engine {
class MainThreadQueue;
}

namespace Brivane::Tessly::MapEditor {

struct DifficultyOptions {
    int SolverDeals = 10;      // deals the exact solver decides (seeds Seed, Seed + 1, ...)
    int ReferenceDeals = 100;  // deals the reference player tries
    std::uint64_t Seed = 1;
    long long NodeBudget = 400000;
};

struct Difficulty {
    bool Ok = false;
    std::string Error;  // why the map was not measured
    int Tiles = 0;      // of the map measured
    int SolvableDeals = 0;
    int Deals = 0;
    int Lost = 0;
    int Undecided = 0;
    int ReferenceWins = 0;
    int ReferenceDeals = 0;
    int Revision = 0;  // the map's revision that was measured

    double WinRate() const { return ReferenceDeals ? double(ReferenceWins) / ReferenceDeals : 0; }
    // One line for the author.
    std::string Describe() const;
};

class LevelDifficulty {
  public:
    // `jobs` (optional) counts the measurement as a job in flight, so a headless run waits
    // for it before its clock moves on.
    explicit LevelDifficulty(engine::MainThreadQueue* jobs = nullptr) : m_jobs(jobs) {}
    ~LevelDifficulty();
    LevelDifficulty(const LevelDifficulty&) = delete;
    LevelDifficulty& operator=(const LevelDifficulty&) = delete;

    void SetJobs(engine::MainThreadQueue* jobs) { m_jobs = jobs; }
    void SetOptions(const DifficultyOptions& options) { m_options = options; }
    const DifficultyOptions& Options() const { return m_options; }

    // Measures `board` as level `level` of level data `version` (0: the default folder),
    // reading the level list and anything else the deal needs from `readRoots` in order.
    // A measurement still running is abandoned after its current deal.
    void Start(const BoardData& board, int level, int version, std::vector<std::filesystem::path> readRoots,
               int revision);
    // The map cannot be measured: the running measurement is abandoned and the result says why.
    void Refuse(std::string why, int revision);
    // Main thread: takes a finished measurement; true when a new result arrived.
    bool Poll();
    bool Measuring() const { return m_current != nullptr; }
    // Solver deals decided so far by the running measurement.
    int Progress() const;
    const std::optional<Difficulty>& Result() const { return m_result; }

  private:
    struct Job;
    static void Run(std::shared_ptr<Job> job);

    engine::MainThreadQueue* m_jobs;
    DifficultyOptions m_options;
    std::shared_ptr<Job> m_current;
    std::thread m_worker;
    // Abandoned measurements, joined once they have stopped.
    std::vector<std::pair<std::shared_ptr<Job>, std::thread>> m_retired;
    std::optional<Difficulty> m_result;
};

}  // namespace Brivane::Tessly::MapEditor
