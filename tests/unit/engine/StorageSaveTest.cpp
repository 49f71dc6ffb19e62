// The encrypted save storage: round trips, damage and tampering read as unreadable, a
// damaged newest copy gives way to the previous generation, a file that cannot be read is
// left alone, names that could leave the folder are refused, and a write killed at any
// moment loses nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/SaveStorage.h"

namespace fs = std::filesystem;
using engine::SaveSettings;
using engine::SaveStorage;

namespace {

// Cheap keys so tests stay fast; the shipped settings use the full work factor.
SaveSettings TestSettings(std::string password = "correct horse") {
    // The third member, maxIterations, keeps its default here. The header test below relies on
    // that: a reader built from these settings accepts iteration counts from 1 to 1000 and refuses
    // anything higher.
    return SaveSettings{std::move(password), 1000};
}

// Gives each test a folder of its own, keyed by process id and test name so that parallel runs do
// not collide, and collects log output in m_log. SetUp removes the folder but does not create it
// again, so a test that calls WriteRaw before any save must create it first.
class SaveStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessly-save-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // The sink captures this fixture, so TearDown has to put the previous one back; otherwise
        // later log lines would be written into a destroyed object.
        m_previousSink = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view m) { m_log += std::string(m) + "\n"; });
    }
    void TearDown() override {
        engine::Log::SetSink(m_previousSink);
        fs::remove_all(m_dir);
    }

    // A missing file gives an empty string and no error, so comparing two results proves something
    // only if one of them is known to hold bytes.
    std::string ReadRaw(const std::string& name) {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are visible
    // to the very next read. Errors are silent, for instance when the folder does not exist.
    void WriteRaw(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path m_dir;
    std::string m_log;
    engine::Log::Sink m_previousSink;
};

TEST_F(SaveStorageTest, RoundTripAcrossFilesKeysAndReopen) {
    {
        // The inner scope ends this storage, so the checks after it can be met only from the files
        // and not from anything the object remembers.
        SaveStorage storage(m_dir, TestSettings());
        EXPECT_FALSE(storage.Exists("user_data"));
        // Missing and Unreadable are separate answers: a file that was never written must not look
        // like a damaged one.
        EXPECT_TRUE(storage.Load("user_data", "MyData").Missing());
        ASSERT_TRUE(storage.Save("user_data", "MyData", R"({"Level":12})"));
        ASSERT_TRUE(storage.Save("user_data", "Other", "second entry"));
        ASSERT_TRUE(storage.Save("user_data", "MyData", R"({"Level":13})"));  // replaces, keeps "Other"
        ASSERT_TRUE(storage.Save("RemoteConfigData", SaveStorage::kDefaultKey, std::string(3000, 'x')));
        // An empty value is still an entry. The reload below must report it as Ok with no
        // characters, not as Missing.
        ASSERT_TRUE(storage.Save("debug_data", SaveStorage::kDefaultKey, ""));
        EXPECT_EQ(storage.DerivationCount(), 1);  // one salt, one key for every write
    }
    SaveStorage storage(m_dir, TestSettings());
    EXPECT_TRUE(storage.Exists("user_data"));
    EXPECT_EQ(storage.Load("user_data", "MyData").value, R"({"Level":13})");
    EXPECT_EQ(storage.Load("user_data", "Other").value, "second entry");
    EXPECT_TRUE(storage.Load("user_data", "Nope").Missing());
    EXPECT_TRUE(storage.KeyExists("user_data", "Other"));
    EXPECT_FALSE(storage.KeyExists("user_data", "Nope"));
    EXPECT_EQ(storage.Load("RemoteConfigData", SaveStorage::kDefaultKey).value, std::string(3000, 'x'));
    // Reads with the literal name what was saved under kDefaultKey. Changing that constant would
    // leave existing entries unreachable, and this load would then fail.
    auto empty = storage.Load("debug_data", "value");
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(empty.value, "");
    // Reading then writing in a new process reuses the salt it read: still one derivation.
    ASSERT_TRUE(storage.Save("user_data", "Other", "changed"));
    EXPECT_EQ(storage.DerivationCount(), 1);

    ASSERT_TRUE(storage.DeleteKey("user_data", "Other"));
    EXPECT_FALSE(storage.KeyExists("user_data", "Other"));
    EXPECT_TRUE(storage.KeyExists("user_data", "MyData"));
    // The repeated saves also left a previous generation behind. The folder listing at the end has
    // no user_data.previous, so deleting the file must remove that copy too.
    ASSERT_TRUE(storage.DeleteFile("user_data"));
    EXPECT_FALSE(storage.Exists("user_data"));
    EXPECT_TRUE(storage.DeleteFile("user_data"));  // already gone is fine
    // Nothing but the saved files is left in the folder (no temporary files).
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted. Byte order puts the capital R
    // before the lowercase d.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"RemoteConfigData", "debug_data"}));
}

TEST_F(SaveStorageTest, EveryFlippedByteAndEveryTruncationIsUnreadable) {
    SaveStorage writer(m_dir, TestSettings());
    // A single save leaves no previous generation, so damage to this file cannot be covered up by
    // a fallback and has to surface as Unreadable.
    ASSERT_TRUE(writer.Save("user_data", "MyData", R"({"Coin":100})"));
    // The sealed text is a JSON object holding the value as an escaped string, 27 bytes here, so
    // the whole file is 9 + 16 + 12 + 27 + 16 = 80 bytes.
    const std::string good = ReadRaw("user_data");
    // header 9 | salt 16 | IV 12 | ciphertext | tag 16
    ASSERT_EQ(good.size(), 9u + 16 + 12 + std::string(R"({"MyData":"{\"Coin\":100}"})").size() + 16);

    SaveStorage reader(m_dir, TestSettings());
    // The flips reach the header, salt, IV, ciphertext and tag in turn. In the iteration count at
    // bytes 5 to 8, a flip in byte 8 turns 1000 into 1001, which is over the limit, but one in
    // byte 7 gives 744, which is within range and must still fail to open.
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        WriteRaw("user_data", bad);
        auto r = reader.Load("user_data", "MyData");
        EXPECT_TRUE(r.Unreadable()) << "flipped byte " << i;
        EXPECT_TRUE(r.value.empty());
        EXPECT_NE(r.message.find("'user_data'"), std::string::npos) << r.message;
    }
    // The lengths are an empty file, a cut inside the header, 52 bytes (one less than the 53 of
    // header, salt, IV and tag with no ciphertext), a file without its tag, and one missing its
    // last byte. Even the empty file counts as damaged, not missing.
    for (std::size_t len :
         {std::size_t{0}, std::size_t{4}, std::size_t{52}, good.size() - 16, good.size() - 1}) {
        WriteRaw("user_data", good.substr(0, len));
        EXPECT_TRUE(reader.Load("user_data", "MyData").Unreadable()) << "truncated to " << len;
        EXPECT_FALSE(reader.KeyExists("user_data", "MyData"));
    }
    // The same reader opens the restored bytes, so the failed loads before it must leave no state
    // behind that spoils a good file.
    WriteRaw("user_data", good);
    EXPECT_EQ(reader.Load("user_data", "MyData").value, R"({"Coin":100})");
}

TEST_F(SaveStorageTest, AHeaderClaimingMoreIterationsThanTheSettingsAllowIsRefusedUnopened) {
    {
        SaveStorage stronger(m_dir, SaveSettings{"correct horse", 4000});
        ASSERT_TRUE(stronger.Save("user_data", "MyData", "sealed with 4000"));
    }
    std::string claims10M = ReadRaw("user_data");
    // The iteration count is stored in bytes 5 to 8, most significant byte first. 10,000,000 is
    // 0x00989680, so the shifts by 24, 16, 8 and 0 write 00, 98, 96 and 80.
    for (int i = 0; i < 4; ++i) claims10M[5 + i] = static_cast<char>(10'000'000u >> (24 - 8 * i));
    WriteRaw("crafted", claims10M);

    SaveStorage reader(m_dir, TestSettings());  // 1000 iterations, no more allowed
    // The first file is genuine and the second only claims a huge count. Both must be refused on
    // the header alone, because deriving a key first would let a file decide how long a load
    // takes.
    for (const char* file : {"user_data", "crafted"}) {
        auto r = reader.Load(file, "MyData");
        EXPECT_TRUE(r.Unreadable()) << file;
        EXPECT_NE(r.message.find("outside 1 to 1000"), std::string::npos) << r.message;
    }
    EXPECT_EQ(reader.DerivationCount(), 0) << "refused before any key was derived";
    EXPECT_EQ(ReadRaw("crafted"), claims10M) << "a load never changes the file";

    // A later build that lowers the work factor keeps the old files readable by saying so.
    SaveSettings lowered = TestSettings();
    // Only the limit for reading goes up; iterations stays at 1000. The file sealed with 4000 now
    // opens, while the one claiming 10,000,000 is still out of range.
    lowered.maxIterations = 4000;
    SaveStorage migrating(m_dir, lowered);
    EXPECT_EQ(migrating.Load("user_data", "MyData").value, "sealed with 4000");
    EXPECT_TRUE(migrating.Load("crafted", "MyData").Unreadable());
}

TEST_F(SaveStorageTest, WrongPasswordIsUnreadableAndLoadNeverOverwrites) {
    {
        SaveStorage storage(m_dir, TestSettings("one password"));
        ASSERT_TRUE(storage.Save("user_data", "MyData", "progress"));
    }
    const std::string before = ReadRaw("user_data");
    SaveStorage other(m_dir, TestSettings("another password"));
    auto r = other.Load("user_data", "MyData");
    EXPECT_TRUE(r.Unreadable());
    // A failed tag check cannot tell a wrong password from changed bytes, so the message has to
    // mention the password as a possible cause.
    EXPECT_NE(r.message.find("wrong password"), std::string::npos) << r.message;
    // Deleting one entry means rewriting the others. With a file that does not open those are
    // unknown, so the call must fail and leave the bytes as they were.
    EXPECT_FALSE(other.DeleteKey("user_data", "MyData"));
    EXPECT_EQ(ReadRaw("user_data"), before);

    // A save over an unreadable file keeps the old bytes aside rather than destroying them.
    ASSERT_TRUE(other.Save("user_data", "MyData", "fresh start"));
    EXPECT_EQ(other.Load("user_data", "MyData").value, "fresh start");
    int aside = 0;
    for (auto& e : fs::directory_iterator(m_dir)) {
        // The text after "damaged-" is not fixed, so the name is matched by its start: rfind with
        // position 0 can match only at the beginning.
        if (e.path().filename().string().rfind("user_data.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadRaw(e.path().filename().string()), before);
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_NE(m_log.find("moved aside"), std::string::npos) << m_log;
}

// The newest copy damaged, gone, or holding an entry its reader refuses: the copy saved
// before it loads, and the next save starts from that copy, keeping the other entries.
TEST_F(SaveStorageTest, ADamagedNewestCopyFallsBackToThePreviousGeneration) {
    // An EntryCheck returns an empty string to accept a value and a reason to refuse it.
    const auto refuseBad = [](std::string_view v) {
        return v == "bad" ? std::string("not a record") : std::string();
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        SaveStorage::EntryCheck check;
    };
    // Each damage step runs after the three saves below and changes the files behind the storage's
    // back, so the following load has to notice the state on the disk.
    const Case cases[] = {
        {"flipped byte",
         [&] {
             std::string b = ReadRaw("user_data");
             b[b.size() / 2] ^= 0x01;
             WriteRaw("user_data", b);
         },
         {}},
        {"truncated", [&] { WriteRaw("user_data", ReadRaw("user_data").substr(0, 30)); }, {}},
        {"gone", [&] { fs::remove(m_dir / "user_data"); }, {}},
        {"entry refused", [&] { SaveStorage(m_dir, TestSettings()).Save("user_data", "MyData", "bad"); },
         refuseBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        SaveStorage storage(m_dir, TestSettings());
        // Saved first, so both later generations carry it. If a save after recovery started from
        // nothing, this entry would be lost.
        ASSERT_TRUE(storage.Save("user_data", "Keep", "kept"));
        ASSERT_TRUE(storage.Save("user_data", "MyData", "one"));
        ASSERT_TRUE(storage.Save("user_data", "MyData", "two"));
        c.damage();
        // The three saves leave "two" as newest and "one" as previous. Damage to the newest
        // therefore recovers "one", but the refused save has pushed "two" into the previous place.
        const std::string before = c.check ? "two" : "one";

        auto r = storage.Load("user_data", "MyData", c.check);
        ASSERT_TRUE(r.Ok()) << r.message;
        EXPECT_TRUE(r.recovered);
        EXPECT_EQ(r.value, before);
        EXPECT_NE(r.message.find("'user_data'"), std::string::npos) << r.message;
        // Save is given no check, so it has no way to know that the copy was refused.
        if (c.check) fs::remove(m_dir / "user_data");  // its reader keeps the refused copy aside

        ASSERT_TRUE(storage.Save("user_data", "MyData", "three"));
        auto again = storage.Load("user_data", "MyData", c.check);
        EXPECT_EQ(again.value, "three");
        // The new save has made the newest copy good again, so this load must not count as a
        // recovery.
        EXPECT_FALSE(again.recovered);
        EXPECT_EQ(storage.Load("user_data", "Keep").value, "kept");
        // The good copy it came from is still there behind the new one.
        EXPECT_EQ(storage.Load("user_data.previous", "MyData").value, before);
    }
    // Both copies damaged: unreadable, and nothing else is made up.
    for (const char* name : {"user_data", "user_data.previous"}) {
        std::string b = ReadRaw(name);
        b[b.size() / 2] ^= 0x01;
        WriteRaw(name, b);
    }
    EXPECT_TRUE(SaveStorage(m_dir, TestSettings()).Load("user_data", "MyData").Unreadable());
}

// A file that cannot be read (here no file handle is left) is no damage: the read is tried
// again, reported as not read, and the file is neither set aside nor written over.
TEST_F(SaveStorageTest, AFileThatCannotBeReadIsNeitherSetAsideNorWrittenOver) {
    {
        SaveStorage storage(m_dir, TestSettings());
        ASSERT_TRUE(storage.Save("user_data", "MyData", "one"));
        ASSERT_TRUE(storage.Save("user_data", "MyData", "two"));
    }
    const std::string newest = ReadRaw("user_data"), previous = ReadRaw("user_data.previous");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports only through its exit code, because a failed expectation here would not
    // reach the parent's test result. It leaves with _exit, which skips destructors and exit
    // handlers copied from the parent.
    if (child == 0) {
        SaveStorage storage(m_dir, TestSettings());
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // A low soft limit lets the loop below use up the remaining handles quickly; dup fails
        // once none is left.
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::dup(0) >= 0) {
        }
        auto r = storage.Load("user_data", "MyData");
        bool ok = r.NotRead() && r.message.find("Too many open files") != std::string::npos;
        // Both calls need the current entries before they can write a new file. Going on without
        // them would drop what could not be read, so both must return false.
        ok = ok && !storage.Save("user_data", "MyData", "three") && !storage.DeleteKey("user_data", "MyData");
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadRaw("user_data") == newest);
    EXPECT_TRUE(ReadRaw("user_data.previous") == previous);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    // Exactly the two generations: nothing was set aside and no temporary file remains.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(SaveStorage(m_dir, TestSettings()).Load("user_data", "MyData").value, "two");
}

TEST_F(SaveStorageTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // The storage sits one level down, so a "../user_data" that got through would land in m_dir,
    // where the check near the end looks for it.
    SaveStorage storage(m_dir / "inner", TestSettings());
    for (const char* name : {"", ".", "..", "../user_data", "a/b", "/etc/passwd", "a\\b", ".hidden", "a..b",
                             "name with space", "tab\t"}) {
        EXPECT_FALSE(SaveStorage::ValidFileName(name)) << name;
        EXPECT_FALSE(storage.Save(name, "k", "v")) << name;
        EXPECT_TRUE(storage.Load(name, "k").Unreadable()) << name;
        EXPECT_FALSE(storage.DeleteFile(name)) << name;
    }
    EXPECT_FALSE(SaveStorage::ValidFileName(std::string(129, 'a')));
    // The explicit length keeps the zero byte in the view. A plain literal would end at it and
    // test only "a".
    EXPECT_FALSE(SaveStorage::ValidFileName(std::string_view("a\0b", 3)));
    for (const char* name :
         {"user_data", "RemoteConfigData", "debug_data", "GameConfigVersion", "v1.2-x_y"}) {
        EXPECT_TRUE(SaveStorage::ValidFileName(name)) << name;
    }
    EXPECT_FALSE(fs::exists(m_dir / "user_data"));
    EXPECT_NE(m_log.find("refused file name '../user_data'"), std::string::npos);
}

TEST_F(SaveStorageTest, UnusableSettingsFailEveryOperationWithAMessage) {
    // Construction with an empty password still succeeds; the problem shows up when an operation
    // is attempted.
    SaveStorage storage(m_dir, SaveSettings{"", 1000});
    EXPECT_FALSE(storage.Save("user_data", "MyData", "x"));
    EXPECT_FALSE(fs::exists(m_dir / "user_data"));
    EXPECT_NE(m_log.find("not usable"), std::string::npos);
}

TEST_F(SaveStorageTest, SettingsFileIsReadAndCheckedAndTheShippedOneIsValid) {
    fs::create_directories(m_dir);
    struct Case {
        const char* text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {R"({"password": "pw", "iterations": 5000})", true, ""},
        {R"({"password": "pw"})", true, ""},  // iterations default to 100000
        {R"({"iterations": 5000})", false, "'password' is missing or empty"},
        {R"({"password": "pw", "iterations": 0})", false, "'iterations' must be between"},
        {R"({"password": "pw", "maxIterations": -1})", false, "'maxIterations' between"},
        {R"({"password": 12})", false, "member 'password' has the wrong type"},
        {"not json", false, "not JSON at byte"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that a message logged by an earlier one cannot satisfy this
        // one.
        m_log.clear();
        WriteRaw("settings.json", c.text);
        auto s = SaveSettings::FromFile(m_dir / "settings.json");
        EXPECT_EQ(s.has_value(), c.ok) << c.text;
        EXPECT_NE(m_log.find(c.message), std::string::npos) << c.text << " logged: " << m_log;
    }
    EXPECT_FALSE(SaveSettings::FromFile(m_dir / "missing.json"));
    EXPECT_NE(m_log.find("missing.json"), std::string::npos);

    auto shipped = SaveSettings::FromFile(fs::path(TESSLY_ASSETS_DIR) / "Settings/SaveStorage.json");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->iterations, 100000);
}

// A child process saves large values as fast as it can and is killed at a random moment;
// each time, the file must open as one complete value that was saved before, and the
// file's other entry must still be there.
TEST_F(SaveStorageTest, KilledWriterLeavesOneCompleteEarlierValue) {
    // The number at the front determines both length and filler: value(8) is "8:" followed by
    // 262144 + 1021 = 263165 times the letter i. A cut value or a mix of two saves therefore
    // cannot match.
    const auto value = [](int i) {
        std::string v = std::to_string(i) + ":";
        v.append(std::size_t(256 * 1024 + (i % 7) * 1021), static_cast<char>('a' + i % 26));
        return v;
    };
    // Rebuilds the whole value from its leading number and compares, so the parent need not know
    // how far the child got.
    const auto check = [&](const std::string& v) {
        auto colon = v.find(':');
        if (colon == std::string::npos) return false;
        return v == value(std::stoi(v.substr(0, colon)));
    };
    {
        SaveStorage storage(m_dir, TestSettings());
        ASSERT_TRUE(storage.Save("user_data", "Keep", "kept"));
        // Gives the first round a complete value to find if the child dies before finishing any
        // save.
        ASSERT_TRUE(storage.Save("user_data", "MyData", value(0)));
    }
    // The fixed seed repeats the same delays on each run, though where in a write the kill lands
    // still depends on scheduling.
    std::mt19937 rng(12345);
    int base = 1;
    for (int round = 0; round < 8; ++round, base += 100000) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveStorage storage(m_dir, TestSettings());
            // Never ends, so the child cannot return into the test framework. Starting at base,
            // 100000 further on in each round, keeps the numbers of different rounds apart.
            for (int i = base;; ++i) storage.Save("user_data", "MyData", value(i));
        }
        // Waits between 30 and 279 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + rng() % 250));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        // A fresh storage has nothing in memory. The load may come from the newest copy or the
        // previous one; either passes as long as the value is whole.
        SaveStorage reader(m_dir, TestSettings());
        auto r = reader.Load("user_data", "MyData");
        ASSERT_TRUE(r.Ok()) << "round " << round << ": " << r.message;
        EXPECT_TRUE(check(r.value)) << "round " << round << " read a value that was never saved whole";
        EXPECT_EQ(reader.Load("user_data", "Keep").value, "kept");
    }
}

}  // namespace

TEST_F(SaveStorageTest, MoveAsideKeepsTheBytesUnderANewNameAndNeverOverwrites) {
    fs::create_directories(m_dir);
    SaveStorage storage(m_dir, TestSettings());
    EXPECT_FALSE(storage.MoveAside("user_data", "unreadable-x").has_value());  // nothing to move
    // These bytes are no sealed save, and the move must still work, since moving aside is meant
    // for content that cannot be opened.
    WriteRaw("user_data", "first");
    auto aside = storage.MoveAside("user_data", "unreadable-x");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(aside->filename().string(), "user_data.unreadable-x");
    EXPECT_FALSE(storage.Exists("user_data"));
    WriteRaw("user_data", "second");
    // The wanted name is now taken by the first file, so the second gets "-1" appended instead of
    // replacing it.
    aside = storage.MoveAside("user_data", "unreadable-x");
    ASSERT_TRUE(aside.has_value());
    EXPECT_EQ(aside->filename().string(), "user_data.unreadable-x-1");
    EXPECT_EQ(ReadRaw("user_data.unreadable-x"), "first");
    EXPECT_EQ(ReadRaw("user_data.unreadable-x-1"), "second");
    EXPECT_FALSE(storage.MoveAside("../user_data", "x").has_value());
}
