// The tessly-cloud binary itself: the listen rule before anything is opened, and support's
// history and restore commands on a SQLite database.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cloud/CloudStore.h"

using namespace Brivane::Cloud;
namespace fs = std::filesystem;

namespace {

// Runs the service program as a child process and judges it by its exit code and printed text.
// RunCloud turns an argument string into a Run, and the fixture supplies a temporary directory,
// named after the process id, for both the captured output and the database. The restore test
// fills the database through the store API, lets the program work on the same file, then reopens
// it to check.
struct Run {
    int exitCode = -1;
    std::string output;
};

Run RunCloud(const std::string& args, const fs::path& dir) {
    const fs::path out = dir / "output.txt";
    const std::string command = std::string(TESSLY_CLOUD_BIN) + " " + args + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // std::system gives a wait status, not an exit code, so the code is extracted here. A shell
    // that did not exit normally yields -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

class CloudBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-cloud-bin-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(CloudBinaryTest, RefusesAPublicAddressWithoutTlsBeforeOpeningTheDatabase) {
    const fs::path db = m_dir / "cloud.sqlite";
    for (const std::string host : {"0.0.0.0", "192.168.1.20", "::"}) {
        SCOPED_TRACE(host);
        const auto run = RunCloud("--host " + host + " --database " + db.string(), m_dir);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("without TLS"), std::string::npos) << run.output;
    }
    // All three refused starts named this path, so its absence shows the address was checked
    // before the store was opened.
    EXPECT_FALSE(fs::exists(db));
    EXPECT_EQ(RunCloud("--port 99999", m_dir).exitCode, 2);
}

TEST_F(CloudBinaryTest, SupportListsAndRestoresKeptVersions) {
    const fs::path db = m_dir / "cloud.sqlite";
    const std::string account(32, 'a');
    {
        // The store lives only in this block, so it is closed before the program opens the file.
        auto store = OpenSqliteStore(db.string());
        store->CreateAccount(account, std::string(64, 'b'), 1000);
        // Bases 0, 1 and 2 create versions 1, 2 and 3, with Level equal to the version number.
        for (int v = 0; v < 3; ++v) {
            ASSERT_EQ(store->Write(account, v, "{\"Level\":" + std::to_string(v + 1) + "}", 2000 + v).result,
                      WriteResult::Written);
        }
    }
    const std::string target = "--database " + db.string() + " --account " + account;
    const auto history = RunCloud("history " + target, m_dir);
    EXPECT_EQ(history.exitCode, 0);
    EXPECT_NE(history.output.find("version 3"), std::string::npos) << history.output;
    EXPECT_NE(history.output.find("version 1"), std::string::npos) << history.output;

    const auto restored = RunCloud("restore " + target + " --version 1", m_dir);
    EXPECT_EQ(restored.exitCode, 0) << restored.output;
    // A restore does not rewind: version 1's data is written again as 3 + 1 = 4.
    EXPECT_NE(restored.output.find("as version 4"), std::string::npos) << restored.output;
    EXPECT_EQ(OpenSqliteStore(db.string())->Latest(account).data, "{\"Level\":1}");

    // Exit code 1 means a well-formed request that could not be met; 2 means unusable arguments.
    EXPECT_EQ(RunCloud("restore " + target + " --version 9", m_dir).exitCode, 1);
    EXPECT_EQ(RunCloud("restore --database " + db.string(), m_dir).exitCode, 2) << "no account named";
}

}  // namespace
