/*
 * Drives the process-wide PrefsStore through its life: values in memory, opening an SQLite file,
 * writing, closing and opening again. As the store is one shared instance, the fixture closes and
 * empties it around each test, and reopen() tells what reached the disk from what is merely in
 * memory. Damage is done to the file while the store is closed; the next open() must then move the
 * bad file aside, recover what it can, fill gaps from backups and log what it did. Raw connections
 * stand in for other programs and check the file independently.
 */
#include "engine/platform/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsBackups.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so a store opened next sees the complete bytes. Call it while the
// store is closed, since it replaces the file's contents under any open connection.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Moved-aside store files, without the side files (-wal, -shm) moved along with them.
std::vector<fs::path> corruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // SQLite names side files by adding a suffix to the database's name, so
        // prefs.db.corrupt-20310405-060708-wal also holds ".corrupt-" and would be counted as a
        // second store.
        const bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".corrupt-") != std::string::npos && !side) found.push_back(entry.path());
    }
    return found;
}

// Both texts must stand in the same line, which ties a message to the file it is about; two
// separate lines holding one each don't count.
bool logLineContainsBoth(std::string_view a, std::string_view b) {
    for (const auto& line : Log::history())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// A raw connection to the store file, as another process (or another tool) would have.
class RawDb {
public:
    explicit RawDb(const fs::path& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
        // Waits up to a second for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(db_, 1000);
    }
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same connection a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Leaves the write-ahead log as it is when the connection closes, as a killed process would.
    bool keepLogOnClose() {
        return sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK;
    }

    // The value column of one key as text, or nullopt when absent or unreadable.
    std::optional<std::string> valueOf(const char* key) {
        // Stays null when the prepare fails, for instance because the writer has not created the
        // table yet. Finalizing null does nothing, so that path needs no branch of its own and
        // ends in nullopt. An integer comes back as its digits: 2 is read as "2".
        sqlite3_stmt* stmt = nullptr;
        std::optional<std::string> result;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

class PrefsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // Counts fixtures within the process, so a test repeated in one run gets a new folder even
        // though its name and process id are the same.
        static std::atomic<int> serial{0};
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-'); // parameterised names hold a slash
        dir_ = fs::path(testing::TempDir()) /
               ("th-prefs-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.db";
        // The order matters: values outlive close(), so deleteAll() has to follow it to empty the
        // memory, and by then no file is attached that it could change.
        store().close();
        store().deleteAll();
        Log::clearHistory();
    }

    // The faked time is process-wide as well and would otherwise leak into the next test. The
    // store is closed before its folder is removed.
    void TearDown() override {
        store().close();
        store().deleteAll();
        LocalDateTime::clearFakeNow();
        fs::remove_all(dir_);
    }

    static PrefsStore& store() { return PrefsStore::instance(); }

    // Opening replaces the values in memory with the file's, so whatever a test reads afterwards
    // has been on disk. A failed ASSERT here leaves just this helper; the test itself runs on.
    void reopen() {
        store().close();
        store().open(file_);
        ASSERT_TRUE(store().isOpen());
    }

    fs::path dir_;
    fs::path file_;
};

// The same value rules must hold in memory and after a round trip through the file.
class PrefsStoreValuesTest : public PrefsStoreTest, public testing::WithParamInterface<bool> {
protected:
    bool onFile() const { return GetParam(); }
    // In the memory run this does nothing, so one test body states the same expectations for both
    // runs.
    void maybeReopen() {
        if (onFile()) reopen();
    }
};

// Setting a key again with the other type must replace the old value rather than leave one of
// each: "flip" goes from int to text and "flop" from text to int, and afterwards the earlier type
// reads as absent.
TEST_P(PrefsStoreValuesTest, DefaultsTypesAndKeys) {
    if (onFile()) store().open(file_);

    EXPECT_EQ(store().getInt("absent"), 0);
    EXPECT_EQ(store().getInt("absent", -7), -7);
    EXPECT_EQ(store().getString("absent"), "");
    EXPECT_EQ(store().getString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store().hasKey("absent"));

    store().setInt("int", 5);
    store().setString("text", "hello");
    store().setString("numeric", "0042"); // must stay a string, not become the int 42
    store().setInt("flip", 1);
    store().setString("flip", "now text");
    store().setString("flop", "text");
    store().setInt("flop", 9);
    store().setInt("Volume", 1);
    store().setInt("volume", 2);
    store().setInt("limits.min", INT_MIN);
    store().setInt("limits.max", INT_MAX);
    store().setString("empty", "");
    // The lengths are given because a plain C string would stop at the zero byte. If the store cut
    // the key there, hasKey("nul") below would be true.
    store().setString(std::string("nul\0key", 7), std::string("a\0b", 3));
    maybeReopen();

    EXPECT_EQ(store().getInt("int", -1), 5);
    EXPECT_EQ(store().getString("int", "def"), "def") << "an int key reads as absent for strings";
    EXPECT_EQ(store().getString("text"), "hello");
    EXPECT_EQ(store().getInt("text", -1), -1) << "a string key reads as absent for ints";
    EXPECT_EQ(store().getString("numeric"), "0042");
    EXPECT_EQ(store().getInt("numeric", -1), -1);
    EXPECT_EQ(store().getString("flip"), "now text");
    EXPECT_EQ(store().getInt("flip", -1), -1);
    EXPECT_EQ(store().getInt("flop"), 9);
    EXPECT_EQ(store().getString("flop", "def"), "def");
    EXPECT_EQ(store().getInt("Volume"), 1);
    EXPECT_EQ(store().getInt("volume"), 2);
    EXPECT_FALSE(store().hasKey("VOLUME"));
    EXPECT_EQ(store().getInt("limits.min"), INT_MIN);
    EXPECT_EQ(store().getInt("limits.max"), INT_MAX);
    EXPECT_TRUE(store().hasKey("empty"));
    EXPECT_EQ(store().getString("empty", "def"), "");
    EXPECT_EQ(store().getString(std::string("nul\0key", 7)), std::string("a\0b", 3));
    EXPECT_FALSE(store().hasKey("nul"));

    store().deleteKey("int");
    // Deleting a key that was never set must do no harm.
    store().deleteKey("never-set");
    maybeReopen();
    EXPECT_FALSE(store().hasKey("int"));
    EXPECT_TRUE(store().hasKey("text"));

    store().deleteAll();
    maybeReopen();
    EXPECT_TRUE(store().dump().empty());
    // After deleteAll() the store must still take writes, in memory as well as in its file.
    store().setInt("after.clear", 3);
    maybeReopen();
    EXPECT_EQ(store().getInt("after.clear"), 3);
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndOnFile, PrefsStoreValuesTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "OnFile" : "InMemory"; });

// Keys are set in the order b, a, c and must come back sorted. Ints are printed bare and strings
// quoted, with quote, backslash and newline escaped, so the string "-12" could not be taken for
// the int -12.
TEST_F(PrefsStoreTest, DumpIsSortedWithQuotedStrings) {
    store().setString("b.name", "say \"hi\"\\\n");
    store().setInt("a.count", -12);
    store().setString("c.empty", "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a.count", "-12"}, {"b.name", R"("say \"hi\"\\\n")"}, {"c.empty", R"("")"}};
    EXPECT_EQ(store().dump(), expected);
}

TEST_F(PrefsStoreTest, OpenReplacesMemoryValuesAndCloseKeepsThem) {
    store().setInt("before.open", 1);
    store().open(file_);
    EXPECT_FALSE(store().hasKey("before.open")) << "the file's contents replace what was in memory";
    store().setInt("kept", 4);
    store().close();
    EXPECT_FALSE(store().isOpen());
    EXPECT_EQ(store().getInt("kept"), 4);
    // The file is no longer attached, so the second open() must bring back "kept" and drop this
    // value.
    store().setInt("after.close", 5); // memory only
    store().open(file_);
    EXPECT_EQ(store().getInt("kept"), 4);
    EXPECT_FALSE(store().hasKey("after.close"));
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
    file_ = dir_ / "nested" / "deeper" / "prefs.db";
    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    store().setInt("x", 1);
    reopen();
    EXPECT_EQ(store().getInt("x"), 1);
}

// Kills a writer at arbitrary moments: every reopen must find a sound store holding at least every
// write the parent already saw committed.
TEST_F(PrefsStoreTest, KilledWriterLosesNoCommittedWriteAndNeverTheStore) {
    const std::string padding(3000, 'p'); // makes each write touch several pages
    int committed = 0;
    for (int round = 0; round < 8; ++round) {
        // The store is closed at this point in each round, by SetUp or by the close() ending the
        // round before. That is required: an SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Ends the child if the test process itself dies; its loop has no other way out.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            auto& writer = PrefsStore::instance();
            writer.open(file_);
            // Goes on from what the killed writer before it left, so the counter keeps rising over
            // the rounds.
            int n = writer.getInt("counter");
            for (;;) {
                ++n;
                // Two separate writes, counter first. A kill between them leaves the echo one
                // behind, for instance counter 812 and echo 811, which is why the check below
                // accepts both values.
                writer.setInt("counter", n);
                writer.setString("echo", std::to_string(n) + padding);
            }
        }
        // A failed ASSERT returns from the test at once; this destructor then still kills and
        // collects the child, which would otherwise go on writing into the folder.
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                if (pid <= 0) return; // never kill(-1, ...)
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        } reaper{child};

        // Wait for progress in the file, then kill after a varying extra delay.
        const int target = committed + 500;
        int seen = committed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen < target) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child made no progress";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The child may not have created the file yet. The reader opens it read-only, so it
            // can't create or change the store it is watching.
            if (!fs::exists(file_)) continue;
            RawDb reader(file_, SQLITE_OPEN_READONLY);
            if (auto value = reader.valueOf("counter")) seen = std::stoi(*value);
        }
        // From 0 in round 0 to 4.9 ms in round 7, so the kill meets the writer at different points
        // of its work.
        std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child has been collected and its pid may be given to another process, so the
        // destructor must not signal it.
        reaper.pid = -1;
        // Shows that the child was still writing when killed, rather than having crashed or exited
        // by itself.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        store().open(file_);
        ASSERT_TRUE(store().isOpen());
        EXPECT_TRUE(corruptCopies(dir_).empty()) << "round " << round;
        const int counter = store().getInt("counter", -1);
        // The child may have written more between the last look and the kill, so the counter may
        // be higher than what was seen but not lower.
        EXPECT_GE(counter, seen) << "a write seen committed was lost in round " << round;
        const std::string echo = store().getString("echo");
        // The number stands before the padding: for "812" followed by 3000 letters, the first 3
        // characters are left to parse.
        const int echoed = std::stoi(echo.substr(0, echo.size() - padding.size()));
        EXPECT_TRUE(echoed == counter || echoed == counter - 1) << counter << " vs " << echoed;
        EXPECT_EQ(echo.substr(echo.size() - padding.size()), padding);
        committed = counter;
        store().close();
    }
    RawDb check(file_);
    EXPECT_TRUE(check.exec("PRAGMA quick_check"));
}

// How many of a damaged store's rows can still be read from its intact pages.
enum class Readable { None, Some, All };

struct DamagedFile {
    const char* name;
    // Turns a sound store file's bytes into the damaged bytes to open.
    std::string (*damage)(std::string sound);
    Readable readable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFile. Without it, a failure message would show the parameter as raw bytes.
void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

// The fixed seed gives the same bytes on every call, so a test can write garbage({}) and later
// compare a file with a fresh garbage({}). The argument is ignored; it is there to match the
// signature of DamagedFile::damage.
std::string garbage(std::string) {
    std::string bytes(5000, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}
std::string truncated(std::string sound) { return sound.substr(0, sound.size() / 3); }
// Replaces exactly the 15 characters of "SQLite format 3" at the start of the file, so length and
// pages stay as they were and all the rows can still be found.
std::string wrongHeader(std::string sound) { return "Not a database!" + sound.substr(15); }
std::string brokenPage(std::string sound) {
    // Offset 8192 is the first byte of page 3 with 4096-byte pages. The input must be longer than
    // that, so callers fill the store with a few hundred rows first.
    sound[2 * 4096] = '\xff'; // page 3 is a b-tree page; 0xff is no page type
    return sound;
}
std::string tinyNonDatabase(std::string) { return "{\"volume\": 3}\n"; }

class PrefsStoreDamageTest : public PrefsStoreTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(PrefsStoreDamageTest, DamagedFileIsMovedAsideAndItsReadableRowsRecovered) {
    store().open(file_);
    // 300 values of 100 characters take some 30 KB, spread over several pages, so breaking one
    // page or cutting the file costs some rows but not all. With "coins" there are 301 rows.
    for (int i = 0; i < 300; ++i) store().setString("key." + std::to_string(i), std::string(100, 'v'));
    store().setInt("coins", 1234);
    store().close();
    const std::string damaged = GetParam().damage(readBytes(file_));
    writeBytes(file_, damaged);
    // Fixes the time stamp in the moved file's name: 2031/04/05 06:07:08 becomes
    // corrupt-20310405-060708.
    LocalDateTime::setFakeNow(*LocalDateTime::parse("2031/04/05 06:07:08"), [] { return 0.0; });

    store().open(file_);

    ASSERT_TRUE(store().isOpen());
    // However many rows come back, each must hold its original value; a half-read row would be
    // worse than a missing one. The dump shows strings in quotes and the int without.
    const auto rows = store().dump();
    for (const auto& [key, value] : rows)
        EXPECT_EQ(value, key == "coins" ? "1234" : "\"" + std::string(100, 'v') + "\"") << key;
    switch (GetParam().readable) {
    case Readable::None: EXPECT_TRUE(rows.empty()); break;
    case Readable::Some:
        // The bounds are loose on purpose, as the exact number depends on how SQLite lays the rows
        // out over its pages.
        EXPECT_GT(rows.size(), 30u);
        EXPECT_LT(rows.size(), 301u);
        break;
    case Readable::All: EXPECT_EQ(rows.size(), 301u); break;
    }
    const fs::path moved = dir_ / "prefs.db.corrupt-20310405-060708";
    ASSERT_TRUE(fs::exists(moved));
    // Recovery must read the damaged file without changing it, so that its bytes stay available.
    EXPECT_EQ(readBytes(moved), damaged);
    EXPECT_TRUE(logLineContainsBoth(file_.string(), moved.string()));
    EXPECT_TRUE(logLineContainsBoth(moved.string(), rows.empty() ? "starting with empty preferences"
                                                                 : "recovered " + std::to_string(rows.size()) +
                                                                       " entries from it"));
    // One line has to tell the whole story: where the file went and what was recovered.
    EXPECT_EQ(std::count_if(Log::history().begin(), Log::history().end(),
                            [](const std::string& line) { return line.find(".corrupt-") != std::string::npos; }),
              1);

    store().setInt("fresh", 1);
    reopen();
    EXPECT_EQ(store().getInt("fresh"), 1);
    // After reopening, the count comes from the new file: the recovered rows plus "fresh".
    EXPECT_EQ(store().dump().size(), rows.size() + 1) << "the recovered rows are on disk";
    EXPECT_EQ(corruptCopies(dir_).size(), 1u) << "the new store is sound and must stay in place";
}

INSTANTIATE_TEST_SUITE_P(Damage, PrefsStoreDamageTest,
                         testing::Values(DamagedFile{"Garbage", garbage, Readable::None},
                                         DamagedFile{"Truncated", truncated, Readable::Some},
                                         DamagedFile{"WrongHeader", wrongHeader, Readable::All},
                                         DamagedFile{"BrokenPage", brokenPage, Readable::Some},
                                         DamagedFile{"TinyNonDatabase", tinyNonDatabase, Readable::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, SecondDamagedFileInTheSameSecondGetsACounter) {
    // Both files are moved aside at the same faked time and would get the same name, so the second
    // needs the suffix -1 to leave the first copy intact.
    LocalDateTime::setFakeNow(*LocalDateTime::parse("2031/04/05 06:07:08"), [] { return 0.0; });
    writeBytes(file_, garbage({}));
    store().open(file_);
    store().close();
    writeBytes(file_, "second garbage file, long enough to be more than a header...........................");
    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    EXPECT_EQ(readBytes(dir_ / "prefs.db.corrupt-20310405-060708"), garbage({}));
    EXPECT_EQ(readBytes(dir_ / "prefs.db.corrupt-20310405-060708-1").substr(0, 6), "second");
}

// A store file written by hand or by an older tool: its good rows are taken, odd ones skipped.
TEST_F(PrefsStoreTest, AStoreWithOddRowsIsKeptInPlace) {
    {
        RawDb raw(file_);
        // Without NOT NULL, SQLite lets a text primary key be NULL, which allows the last row. The
        // untyped value column keeps real, blob and NULL as they are, and 9000000000 is beyond the
        // largest int, 2147483647.
        raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
                 "INSERT INTO prefs VALUES ('int', 7), ('text', 'seven'), ('real', 7.5), ('blob', x'0102'),"
                 "  ('null', NULL), ('huge', 9000000000), (NULL, 1);");
    }
    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    EXPECT_EQ(store().getInt("int"), 7);
    EXPECT_EQ(store().getString("text"), "seven");
    // An odd row must read as absent for both types, not rounded, cut or turned into text.
    for (const char* odd : {"real", "blob", "null", "huge"}) {
        EXPECT_EQ(store().getInt(odd, -1), -1) << odd;
        EXPECT_EQ(store().getString(odd, "def"), "def") << odd;
    }
    store().setInt("real", 8); // an odd row is simply overwritten
    reopen();
    EXPECT_EQ(store().getInt("real"), 8);
    EXPECT_TRUE(corruptCopies(dir_).empty());
}

// An empty file or another program's database is no store: it is moved aside untouched (no table
// added to it) and nothing of it is taken.
TEST_F(PrefsStoreTest, EmptyAndForeignFilesAreMovedAsideUntouched) {
    struct Case {
        const char* name;
        const char* sql; // nullptr: a zero-byte file
        const char* logged;
    } cases[] = {
        {"empty", nullptr, "an empty file"},
        {"other columns", "CREATE TABLE prefs (name TEXT, amount REAL); INSERT INTO prefs VALUES ('a', 1.0);",
         "prefs table has other columns"},
        {"other tables", "CREATE TABLE scores (key TEXT, value INT); INSERT INTO scores VALUES ('a', 1);",
         "table 'scores'"},
        {"prefs and more",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES ('coins', 5); CREATE TABLE notes (text TEXT);",
         "table 'notes'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().close();
        // The cases share one test, so the state is reset by hand. Removing the folder also
        // removes backups left by the case before, which could otherwise refill the store that is
        // expected to be empty; the cleared log keeps old messages from matching.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::clearHistory();
        if (c.sql) {
            // Closes at the end of the block, before the bytes are read and the store opens the
            // file.
            RawDb raw(file_);
            ASSERT_TRUE(raw.exec(c.sql));
        } else {
            writeBytes(file_, "");
        }
        const std::string before = readBytes(file_);

        store().open(file_);

        ASSERT_TRUE(store().isOpen());
        EXPECT_TRUE(store().dump().empty());
        const auto moved = corruptCopies(dir_);
        ASSERT_EQ(moved.size(), 1u);
        // Equal bytes show that the file was judged without a table being added to it first.
        EXPECT_EQ(readBytes(moved[0]), before);
        EXPECT_TRUE(logLineContainsBoth(moved[0].string(), c.logged));
        store().setInt("x", 1);
        reopen();
        EXPECT_EQ(store().getInt("x"), 1);
        // Still one after another opening, so the replacement was accepted as a sound store.
        EXPECT_EQ(corruptCopies(dir_).size(), 1u);
    }
}

// The last three sound stores with something in them are kept, one per opening.
TEST_F(PrefsStoreTest, EachOpeningKeepsABackupOfTheLastThree) {
    // Number 1 is the newest backup and higher numbers are older.
    const PrefsBackups backups(file_);
    store().open(file_);
    reopen();
    EXPECT_FALSE(fs::exists(backups.file(1))) << "an empty store is not worth a backup";
    // The reopen in each pass backs up the value just set. After run 5, backups 1, 2 and 3 hold 5,
    // 4 and 3, hence 6 - n below, and the older ones are gone.
    for (int run = 1; run <= 5; ++run) {
        store().setInt("run", run);
        reopen();
    }
    EXPECT_FALSE(fs::exists(backups.file(4)));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(fs::exists(backups.file(n)));
        RawDb copy(backups.file(n), SQLITE_OPEN_READONLY);
        EXPECT_EQ(copy.valueOf("run"), std::to_string(6 - n)) << "backup " << n;
    }
    EXPECT_FALSE(fs::exists(dir_ / "prefs.db.backup-new"));
}

// With nothing readable left in the store, the newest sound backup refills it; a damaged backup is
// passed over.
TEST_F(PrefsStoreTest, ALostStoreFallsBackToTheNewestSoundBackup) {
    store().open(file_);
    store().setInt("coins", 10);
    reopen(); // backup: coins 10
    store().setInt("coins", 20);
    store().setString("name", "Sam");
    reopen(); // backup: coins 20, name Sam
    store().close();
    const PrefsBackups backups(file_);
    // Backup 1 held coins 20 and the name; with it spoiled, the next sound one is backup 2 with
    // coins 10.
    writeBytes(backups.file(1), garbage({}));

    writeBytes(file_, garbage({}));
    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    EXPECT_EQ(store().getInt("coins"), 10);
    EXPECT_TRUE(logLineContainsBoth("1 more from backup", backups.file(2).string()));

    // This value is lost with the file. Coins must come back as 10, again from backup 2, so the
    // opening above has left the backups in their places.
    store().setInt("coins", 30);
    store().close();
    fs::remove(file_);
    Log::clearHistory();
    store().open(file_);
    EXPECT_EQ(store().getInt("coins"), 10) << "a missing store is refilled from the backup too";
    EXPECT_TRUE(logLineContainsBoth("was missing; restored 1 entries", backups.file(2).string()));
    reopen();
    EXPECT_EQ(store().getInt("coins"), 10);
}

// Rows still readable in the damaged store are newer than the backup's and win; the backup only
// fills in what the damage took.
TEST_F(PrefsStoreTest, RecoveredRowsComeBeforeTheBackupsOnes) {
    store().open(file_);
    for (int i = 0; i < 300; ++i) store().setString("key." + std::to_string(i), "old");
    reopen(); // backup of the old values
    for (int i = 0; i < 300; ++i) store().setString("key." + std::to_string(i), "new");
    // The store must be closed before its bytes are read and rewritten, so that no open connection
    // is working on the file meanwhile.
    store().close();
    writeBytes(file_, brokenPage(readBytes(file_)));

    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    int newer = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string value = store().getString("key." + std::to_string(i));
        EXPECT_TRUE(value == "new" || value == "old") << i << ": " << value;
        // Counts the rows that came from the damaged store; the rest must be "old" ones from the
        // backup. With 250 recovered, the log has to say 250 from the file and 50 more from the
        // backup.
        newer += value == "new";
    }
    EXPECT_GT(newer, 100);
    EXPECT_LT(newer, 300);
    EXPECT_TRUE(logLineContainsBoth("recovered " + std::to_string(newer) + " entries from it",
                                    "and " + std::to_string(300 - newer) + " more from backup"));
}

// Commits still in the write-ahead log of a store whose main file is broken are recovered too.
TEST_F(PrefsStoreTest, RowsOnlyInTheWriteAheadLogAreRecovered) {
    {
        RawDb raw(file_);
        ASSERT_TRUE(raw.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(raw.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"));
        // Moves the table into the main file and empties the log, so the commits that follow exist
        // in the log alone.
        ASSERT_TRUE(raw.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        ASSERT_TRUE(raw.exec("INSERT INTO prefs VALUES ('coins', 42), ('name', 'Sam')"));
        ASSERT_TRUE(raw.exec("INSERT INTO prefs VALUES ('level', 3)"));
        ASSERT_TRUE(raw.exec("DELETE FROM prefs WHERE key = 'name'"));
        // Closing the last connection would normally copy the log into the main file and delete
        // it, leaving nothing for this test to recover.
        ASSERT_TRUE(raw.keepLogOnClose());
    }
    // Guards the setup: without a filled log the test would not exercise what it is for.
    ASSERT_GT(fs::file_size(fs::path(file_.string() + "-wal")), 0u);
    std::string bytes = readBytes(file_);
    bytes.replace(0, 15, "Not a database!");
    writeBytes(file_, bytes);

    store().open(file_);
    ASSERT_TRUE(store().isOpen());
    // "name" was inserted and then deleted within the log, so it must not reappear: the log has to
    // be followed to its last commit.
    const std::vector<std::pair<std::string, std::string>> expected = {{"coins", "42"}, {"level", "3"}};
    EXPECT_EQ(store().dump(), expected);
}

TEST_F(PrefsStoreTest, WriteErrorsAreLoggedOnceAndRetriedByFlush) {
    store().open(file_);
    store().setInt("before", 1);
    {
        RawDb other(file_);
        // Takes SQLite's write lock at once. A second connection in the same process is held off
        // just as another process would be, so the store's three changes below can't reach the
        // file.
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE")); // another process holds the write lock
        store().setInt("during", 2);
        store().setString("during.text", "x");
        store().deleteKey("before");
        EXPECT_EQ(store().getInt("during"), 2) << "memory goes on while the file cannot be written";
        EXPECT_FALSE(store().hasKey("before"));
        ASSERT_TRUE(other.exec("ROLLBACK"));
    }
    // Three changes failed, but a file that stays locked must not fill the log with one message
    // for each.
    const auto errors = std::count_if(Log::history().begin(), Log::history().end(), [](const std::string& line) {
        return line.find("Prefs store") != std::string::npos && line.find("failed") != std::string::npos;
    });
    EXPECT_EQ(errors, 1);

    // The lock is gone, so this writes what is still owed, the deletion of "before" included.
    store().flush();
    store().close();
    // Reads through its own connection, because the store would answer from memory and hide a
    // write that didn't reach the file.
    RawDb check(file_);
    EXPECT_EQ(check.valueOf("during"), "2");
    EXPECT_EQ(check.valueOf("during.text"), "x");
    EXPECT_EQ(check.valueOf("before"), std::nullopt);
}

} // namespace
} // namespace engine
