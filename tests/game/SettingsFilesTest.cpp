// GAME.INI under hostile conditions: a start and a close of the real program must never lose a
// byte of a player's settings, never hang, and keep links and permission bits.
//
// The permission cases run the program as the user "nobody" when the tests run as root, since
// root ignores permissions; they are skipped where root cannot become "nobody". Run as another
// user, the cases that need a file of another user are skipped.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;
constexpr int CannotBecomeNobody = 99; // the exit code of a child that could not switch user
const std::string Settings = "; my settings\r\n[Game]\r\nTime=77\r\n[Skins]\r\nPlayer1=red.frwp\r\n";

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool isRoot() { return ::geteuid() == 0; }

void setOwner(const fs::path& path, uid_t user)
{
    ASSERT_EQ(::lchown(path.c_str(), user, user), 0) << path;
}

// What a file looks like from outside: its kind, permission bits, owner, link and bytes.
struct Snapshot {
    fs::file_type type = fs::file_type::not_found;
    mode_t mode = 0;
    uid_t owner = 0;
    std::string link, bytes;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const fs::path& path)
{
    Snapshot shot;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return shot;
    shot.type = fs::symlink_status(path).type();
    shot.mode = status.st_mode & 07777;
    shot.owner = status.st_uid;
    if (shot.type == fs::file_type::symlink)
        shot.link = fs::read_symlink(path).string();
    if (shot.type == fs::file_type::regular)
        shot.bytes = readAll(path);
    return shot;
}

std::ostream& operator<<(std::ostream& out, const Snapshot& shot)
{
    return out << "type " << static_cast<int>(shot.type) << " mode " << std::oct << shot.mode << std::dec << " owner "
               << shot.owner << " link '" << shot.link << "' bytes '" << shot.bytes << "'";
}

class SettingsFilesTest : public testing::Test {
protected:
    SettingsFilesTest() : root(fs::temp_directory_path() / ("settings-files-" + std::to_string(::getpid())))
    {
        fs::remove_all(root);
        fs::create_directories(app);
        fs::permissions(root, fs::perms(0755));
        // The build folder may be closed to other users: "nobody" runs a copy of its own.
        fs::copy_file(FERROWIND_SIM, sim);
        fs::permissions(sim, fs::perms(0755));
    }
    ~SettingsFilesTest() override
    {
        fs::permissions(app, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    // Starts the program in `app` for one tick and closes it, as the user "nobody" when `asOther`
    // and the tests run as root. The exit code, or -1 when it did not end.
    int startAndClose(bool asOther, const QStringList& extra = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        process.setProcessEnvironment(environment);
        if (asOther && isRoot()) {
            process.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                    ::_exit(CannotBecomeNobody);
            });
        }
        QStringList arguments{"--dir", QString::fromStdString(app.string()), "--ticks", "1", "--script",
                              QString::fromStdString(script.string())};
        process.start(QString::fromStdString(sim.string()), arguments + extra);
        // A start that blocks on a file is the fault looked for; a minute is far beyond a run.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        output = process.readAllStandardOutput().toStdString();
        return process.exitCode();
    }

    void writeScript()
    {
        writeAll(script, "0 state\n");
        fs::permissions(script, fs::perms(0644));
    }

    bool saidUnreadable() const { return output.find("Не удалось прочитать файл настроек") != std::string::npos; }
    bool saidUnableToWrite() const { return output.find("Unable to write to") != std::string::npos; }
    bool playedWith(int time) const { return output.find("\"GameTime\":" + std::to_string(time) + ",") != std::string::npos; }

    fs::path root;
    fs::path sim = root / "ferrowind-sim";
    fs::path app = root / "app";
    fs::path script = root / "script.txt";
    fs::path ini = app / "GAME.INI";
    std::string output;
};

enum class After { Unchanged, EditedInPlace };

struct Condition {
    const char* name;
    std::function<void(const fs::path& app, const fs::path& ini)> prepare;
    bool needsOtherUser; // permissions that only count for someone other than root
    bool needsRoot;      // sets up a file of another user
    After after;
    int playedTime;       // the match length the game started with: 77 from the file, 120 by default
    bool unreadableMessage, unableToWriteMessage;
};

void ownedByNobody(const fs::path& app, const fs::path& ini)
{
    writeAll(ini, Settings);
    if (isRoot()) {
        setOwner(app, Nobody);
        setOwner(ini, Nobody);
    }
}

const Condition Conditions[] = {
    {"readable and writable", ownedByNobody, false, false, After::EditedInPlace, 77, false, false},
    {"unreadable",
     [](const fs::path& app, const fs::path& ini) {
         ownedByNobody(app, ini);
         fs::permissions(ini, fs::perms(0200));
     },
     true, false, After::Unchanged, 120, true, false},
    {"a folder", [](const fs::path&, const fs::path& ini) { fs::create_directory(ini); }, false, false, After::Unchanged, 120,
     true, false},
    {"a FIFO", [](const fs::path&, const fs::path& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); }, false, false,
     After::Unchanged, 120, true, false},
    {"a device", [](const fs::path&, const fs::path& ini) { fs::create_symlink("/dev/zero", ini); }, false, false,
     After::Unchanged, 120, true, false},
    {"owned by another user, readable",
     [](const fs::path& app, const fs::path& ini) {
         writeAll(ini, Settings);
         fs::permissions(ini, fs::perms(0644));
         setOwner(app, Nobody);
     },
     true, true, After::Unchanged, 77, false, true},
    {"owned by another user, private",
     [](const fs::path& app, const fs::path& ini) {
         writeAll(ini, Settings);
         fs::permissions(ini, fs::perms(0600));
         setOwner(app, Nobody);
     },
     true, true, After::Unchanged, 120, true, false},
    {"in a read-only folder",
     [](const fs::path& app, const fs::path& ini) {
         ownedByNobody(app, ini);
         fs::permissions(app, fs::perms(0555));
     },
     true, false, After::Unchanged, 77, false, true},
};

// A test name from a condition's name: its letters and digits, the rest as single underscores.
std::string testName(const testing::TestParamInfo<Condition>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

// One condition of GAME.INI a test each, so that one that cannot be set up here is reported as
// skipped rather than passed.
class SettingsFileConditionTest : public SettingsFilesTest, public testing::WithParamInterface<Condition> {};

TEST_P(SettingsFileConditionTest, LosesNothingAndEnds)
{
    const Condition& condition = GetParam();
    if (condition.needsRoot && !isRoot())
        GTEST_SKIP() << "needs a file of another user, which only root can make";
    writeScript();
    condition.prepare(app, ini);
    const Snapshot before = snapshot(ini);

    const int exitCode = startAndClose(condition.needsOtherUser || condition.after == After::EditedInPlace);
    if (exitCode == CannotBecomeNobody)
        GTEST_SKIP() << "this system does not let root run the program as the user nobody";
    ASSERT_EQ(exitCode, 0) << output;

    EXPECT_TRUE(playedWith(condition.playedTime)) << output;
    EXPECT_EQ(saidUnreadable(), condition.unreadableMessage) << output;
    EXPECT_EQ(saidUnableToWrite(), condition.unableToWriteMessage) << output;
    const Snapshot after = snapshot(ini);
    if (condition.after == After::Unchanged) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.bytes.rfind("; my settings\r\n[Game]\r\nTime=77\r\n", 0), 0u) << after.bytes;
        EXPECT_NE(after.bytes.find("[Skins]\r\nPlayer1=red.frwp\r\n"), std::string::npos);
        EXPECT_NE(after.bytes.find("Health=100\r\n"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, SettingsFileConditionTest, testing::ValuesIn(Conditions), testName);

TEST_F(SettingsFilesTest, AMissingFileIsCreated)
{
    writeScript();
    ASSERT_EQ(startAndClose(false), 0) << output;
    EXPECT_TRUE(playedWith(120));
    EXPECT_EQ(readAll(app / "Game.ini").rfind("[MENU]\r\nTitleColor=16777215\r\n", 0), 0u);
}

TEST_F(SettingsFilesTest, ASavedFileKeepsItsPermissionBits)
{
    writeScript();
    writeAll(ini, Settings);
    fs::permissions(ini, fs::perms(0600));
    ASSERT_EQ(startAndClose(false), 0) << output;
    EXPECT_EQ(snapshot(ini).mode, 0600u);
    EXPECT_NE(readAll(ini).find("Health=100"), std::string::npos);
}

TEST_F(SettingsFilesTest, ThroughALinkTheTargetIsSavedAndTheLinkStays)
{
    writeScript();
    fs::create_directories(root / "real");
    writeAll(root / "real" / "settings.ini", Settings);
    fs::permissions(root / "real" / "settings.ini", fs::perms(0640));
    fs::create_symlink("../real/settings.ini", ini);
    ASSERT_EQ(startAndClose(false), 0) << output;
    EXPECT_TRUE(playedWith(77)) << output;
    EXPECT_EQ(snapshot(ini).type, fs::file_type::symlink);
    EXPECT_EQ(fs::read_symlink(ini), "../real/settings.ini");
    const Snapshot target = snapshot(root / "real" / "settings.ini");
    EXPECT_EQ(target.mode, 0640u);
    EXPECT_NE(target.bytes.find("Health=100"), std::string::npos);
    EXPECT_NE(target.bytes.find("Time=77"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "real"), fs::directory_iterator()), 1) << "no temporary file";
}

TEST_F(SettingsFilesTest, AGameIniFifoBesideAProfileNeitherBlocksNorIsTouched)
{
    writeScript();
    ASSERT_EQ(::mkfifo((app / "Game.ini").c_str(), 0644), 0);
    fs::create_directories(app / "Profile");
    writeAll(app / "Profile" / "game.ini", Settings);
    ASSERT_EQ(startAndClose(false, {"--arg", "Profile"}), 0) << output;
    EXPECT_TRUE(playedWith(77)) << output;
    EXPECT_EQ(snapshot(app / "Game.ini").type, fs::file_type::fifo);
    EXPECT_NE(readAll(app / "Profile" / "game.ini").find("Health=100"), std::string::npos);
}

TEST_F(SettingsFilesTest, TemporaryFilesOfAnInterruptedSaveAreRemoved)
{
    writeScript();
    writeAll(ini, Settings);
    writeAll(app / "GAME.INI.saving-Ab12Cd", "half a file");
    writeAll(app / "GAME.INI.backup", "the player's own copy");
    ASSERT_EQ(startAndClose(false), 0) << output;
    EXPECT_FALSE(fs::exists(app / "GAME.INI.saving-Ab12Cd"));
    EXPECT_EQ(readAll(app / "GAME.INI.backup"), "the player's own copy");
    EXPECT_NE(readAll(ini).find("Health=100"), std::string::npos);
}

} // namespace
