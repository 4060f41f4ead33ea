// Where the player's files go: beside a program the player may write to, else in the player's
// data folder.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class GameFolderTest : public testing::Test {
protected:
    std::string path(const char* name) const { return temporary.filePath(name).toStdString() + "/"; }
    QTemporaryDir temporary;
};

TEST_F(GameFolderTest, AWritableCopyKeepsItsFilesBesideItself)
{
    const std::string program = path("unpacked");
    fs::create_directory(program);
    EXPECT_EQ(platform::gameFolder(program, path("installed")), program);
    EXPECT_FALSE(platform::isInstalledProgramFolder(program, path("installed")));
    // A missing folder is reported by reading and saving, not moved away from.
    EXPECT_EQ(platform::gameFolder(path("missing"), path("installed")), path("missing"));
}

TEST_F(GameFolderTest, AnInstalledGameUsesTheDataFolderAndMakesIt)
{
    const std::string installed = path("bin");
    fs::create_directory(installed);
    struct Case {
        std::optional<std::string> dataHome, home;
        std::string expected;
    };
    const std::string home = path("home");
    for (const Case& c : {Case{path("data"), home, path("data") + "ferrowind/"},
                          Case{std::nullopt, home, home + ".local/share/ferrowind/"},
                          Case{"relative/data", home, home + ".local/share/ferrowind/"}}) {
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable homeVariable("HOME", c.home);
        EXPECT_TRUE(platform::isInstalledProgramFolder(installed, installed));
        EXPECT_EQ(platform::gameFolder(installed, installed), c.expected) << c.dataHome.value_or("unset");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The same folder named another way is still the installed one.
    EXPECT_TRUE(platform::isInstalledProgramFolder(temporary.path().toStdString() + "/./bin", installed));
}

TEST_F(GameFolderTest, AFolderThePlayerCannotWriteToCountsAsInstalled)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "an administrator may write anywhere";
    const std::string program = path("readonly");
    fs::create_directory(program);
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    ScopedVariable dataHome("XDG_DATA_HOME", path("data"));
    EXPECT_EQ(platform::gameFolder(program, ""), path("data") + "ferrowind/");
    fs::permissions(program, fs::perms::owner_all);
}

} // namespace
