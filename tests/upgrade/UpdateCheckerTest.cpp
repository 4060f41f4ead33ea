// The update checker against a local test server: the decision, every failure with its
// message, the password window, the redirect, and a whole download handed over to the helper.
#include "platform/headless/Headless.h"
#include "tests/platform/RunEvents.h"
#include "tests/upgrade/TestHttpServer.h"
#include "upgrade/UpdateChecker.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A missing file makes the stream fail, so the result is an empty string.
std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Wires the checker to the local server and replaces every UI callback with a recorder, so no
// window opens, no browser starts and no helper process runs.
class UpdateCheckerTest : public testing::Test {
protected:
    UpdateCheckerTest()
    {
        checker.Language = TUpdateCheckerLanguage::wlEnglish;
        checker.VersionDate = "12/12/2002";
        checker.ShowMessages = 127; // every message
        // Downloaded files are written beside this path with .uTMP added, as the download test
        // shows.
        checker.ProgramPath = folder.filePath("ferrowind").toStdString();
        checker.TemporaryFolder = temporary.path().toStdString();
        checker.InfoFileURL = server.url("/info");
        checker.ui.message = [this](const std::string& title, const std::string& text, bool error) {
            messages.push_back(title + "|" + text + (error ? "|error" : ""));
        };
        // Returns answerYes, so a test sets the player's answer before calling check.
        checker.ui.question = [this](const std::string& title, const std::string& text, const std::string&, const std::string&) {
            questions.push_back(title + "|" + text);
            return answerYes;
        };
        // Always supplies the credentials the server demands, and counts how often the window was
        // asked for.
        checker.ui.password = [this](std::string& user, std::string& password) {
            ++passwordWindows;
            user = "user";
            password = "pass";
            return true;
        };
        checker.ui.openBrowser = [this](const std::string& url) { browsed.push_back(url); };
        // Records the call instead of launching and reports success, so the checker goes on to end
        // the program.
        checker.ui.startHelper = [this](const std::string& program, const std::vector<std::string>& arguments) {
            helper = program;
            helperArguments = arguments;
            return true;
        };
        checker.ui.endProgram = [this] { ended = true; };
    }
    // Checks and waits until the checker has said something or handed over.
    void check()
    {
        // The first wait also ends on a question, which comes before any download starts.
        checker.CheckNow();
        ASSERT_TRUE(runEventsUntil([this] { return !checker.Busy() && (settled() || !messages.empty() || !questions.empty()); },
                                   20000));
        // A download goes on after the question: wait for it too.
        runEventsUntil([this] { return !checker.Busy() && settled(); }, 20000);
    }
    // Any sign that a run is over: a message, the program ended, a browser opened, or later set
    // (by OnLaterUpgrade, or by OnAborted in one test).
    bool settled() const { return !messages.empty() || ended || !browsed.empty() || later; }

    TestHttpServer server;
    QTemporaryDir folder, temporary;
    TUpdateChecker checker;
    std::vector<std::string> messages, questions, browsed;
    std::string helper;
    std::vector<std::string> helperArguments;
    int passwordWindows = 0;
    bool answerYes = true, ended = false, later = false;
};

TEST(SafeFileNameTest, OnlyPlainNames)
{
    struct Case {
        const char* url;
        const char* name;
    };
    // A name is kept only when it is the last path segment of an address with a scheme, with the
    // query dropped; an empty segment, . or .., a backslash, a control character or a missing path
    // gives an empty name.
    for (const Case& c : {Case{"http://h/dir/game.zip", "game.zip"}, {"http://h/game.zip?x=1", "game.zip"},
                          {"http://h/", ""}, {"http://h/..", ""}, {"http://h/.", ""}, {"http://h/a\\b", ""},
                          {"http://h/a\x01", ""}, {"http://h", ""}, {"game.zip", ""}})
        EXPECT_EQ(SafeFileName(c.url), c.name) << c.url;
}

TEST_F(UpdateCheckerTest, NewerOrNotByDate)
{
    // An equal date is not newer: one error message with text 24, and no question.
    server.answers["/info"] = {200, "#DATE=12/12/2002\r\n#url=http://127.0.0.1/x.zip\r\n"};
    check();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Application update wizard|" + checker.Text(24) + "|error");

    messages.clear();
    // A newer date with no address at all still gives text 24, the same as no newer version.
    server.answers["/info"] = {200, "#date=01/01/2003\r\n"}; // newer, but no address
    check();
    EXPECT_EQ(messages, std::vector<std::string>{"Application update wizard|" + checker.Text(24) + "|error"});

    messages.clear();
    // Method 2 asks to redirect, and the address has no scheme; answering no calls OnLaterUpgrade
    // and opens no browser.
    server.answers["/info"] = {200, "#date=12/13/2002\r\n#url=127.0.0.1/game.zip\r\n#method=2\r\n#message={Better planes}"};
    answerYes = false;
    checker.OnLaterUpgrade = [this] { later = true; };
    check();
    ASSERT_EQ(questions.size(), 1u);
    // The message from the information file sits inside the question text, between its own lines.
    EXPECT_NE(questions[0].find("A newer version of Ferrowind was released.\r\nBetter planes\r\n"), std::string::npos) << questions[0];
    EXPECT_TRUE(later);
    EXPECT_TRUE(browsed.empty());

    answerYes = true;
    check();
    EXPECT_EQ(browsed, std::vector<std::string>{"http://127.0.0.1/game.zip"}) << "the redirect, with http:// added";
}

// The wording itself, written out: expected texts taken from the checker's own tables would
// pass a wrong word.
TEST_F(UpdateCheckerTest, EveryFailureSaysSoInEnglishAndRussian)
{
    // Each case fails a different way: an equal date, a 404, a body shorter than its length, a
    // stalled body, and a refused connection.
    server.answers["/same"] = {200, "#date=12/12/2002\r\n"};
    server.answers["/short"] = {200, "0123", 100};
    server.answers["/stall"] = {200, "0123", 100, true};
    // Keeps the stalled case short; a stall and a short body both end in the same lost-connection
    // text.
    checker.TimeoutMs = 300;
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort()) + "/info";
    struct Case {
        std::string url, english, russian;
    };
    const Case cases[] = {
        {server.url("/same"), "Newer version not found. You actually are\r\nusing most recent version of this program.",
         "Более новая версия не найдена. Вы используете\r\nпоследнюю версию этой программы."},
        {server.url("/missing"), "File which contains upgrade information was not found on developer's site.",
         "Файл с информацией об обновлении не найден на сайте разработчика."},
        {server.url("/short"), "Connection with remote server lost.\r\n\r\nPlease restore the connection and try again later.",
         "Соединение с сервером потеряно.\r\n\r\nВосстановите соединение и попробуйте позже."},
        {server.url("/stall"), "Connection with remote server lost.\r\n\r\nPlease restore the connection and try again later.",
         "Соединение с сервером потеряно.\r\n\r\nВосстановите соединение и попробуйте позже."},
        {unreachable, "Host 'http://127.0.0.1' unreachable.\r\n\r\nPlease check your internet connection and try again later.",
         "Сервер 'http://127.0.0.1' недоступен.\r\n\r\nПроверьте подключение к интернету и попробуйте позже."},
    };
    for (const Case& c : cases) {
        for (const auto language : {TUpdateCheckerLanguage::wlEnglish, TUpdateCheckerLanguage::wlRussian}) {
            const bool english = language == TUpdateCheckerLanguage::wlEnglish;
            // Messages are cleared for each run, so each run has to produce exactly one error
            // message.
            checker.Language = language;
            messages.clear();
            checker.InfoFileURL = c.url;
            check();
            const std::string expected = english ? "Application update wizard|" + c.english + "|error"
                                                 : "Мастер обновления приложений|" + c.russian + "|error";
            EXPECT_EQ(messages, std::vector<std::string>{expected}) << c.url;
        }
    }
}

TEST_F(UpdateCheckerTest, APasswordWindowAndOneCheckAtATime)
{
    // The information file needs credentials: the first request gets a 401, the password window
    // opens once, and the retry gets the file.
    server.answers["/info"] = {200, "#date=12/12/2002\r\n", -1, false, "user:pass"};
    checker.CheckNow();
    // A CheckNow while a check runs does nothing, so only one password window opens and one
    // message appears.
    checker.CheckNow(); // ignored while the first runs
    ASSERT_TRUE(runEventsUntil([this] { return !messages.empty(); }, 20000));
    EXPECT_EQ(passwordWindows, 1);
    EXPECT_EQ(messages.size(), 1u) << "no newer version, once";
    // The first request, and the one with the password (which the network layer may send
    // without the credentials first); a second check would have added more.
    EXPECT_LE(server.requests.size(), 3u);
}

TEST_F(UpdateCheckerTest, AWholeDownloadIsHandedOverToTheHelper)
{
    // The second address is url2, the key read after one address is kept; the first file's name
    // matches the program's, so it lands at ProgramPath.uTMP.
    server.answers["/info"] = {200, ("#date=12/13/2002\r\n#url=" + server.url("/files/ferrowind") + "\r\n#url2=" +
                                     server.url("/files/data.pak") + "\r\n")
                                        .c_str()};
    server.answers["/files/ferrowind"] = {200, "new program"};
    server.answers["/files/data.pak"] = {200, "new data"};
    // The old program is written first, so the test can see it is left untouched.
    std::ofstream(checker.ProgramPath) << "old program";
    std::vector<std::string> done;
    checker.OnFileDone = [&done](const std::string& url) { done.push_back(url); };
    check();
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(readAll(checker.ProgramPath + ".uTMP"), "new program");
    EXPECT_EQ(readAll(folder.filePath("data.pak.uTMP").toStdString()), "new data");
    EXPECT_EQ(readAll(checker.ProgramPath), "old program") << "nothing is replaced before the helper runs";
    // The helper is written into TemporaryFolder under a fixed name and started with the program
    // path and +/afterupgrade0.
    EXPECT_EQ(helper, checker.TemporaryFolder + "/ferrowind-upgrader");
    EXPECT_EQ(helperArguments, (std::vector<std::string>{checker.ProgramPath, "+/afterupgrade0"}));
    const std::string written = readAll(helper);
    const std::span<const uint8_t> carried = UpgraderProgram();
    // The helper file holds exactly the bytes of UpgraderProgram, the helper the checker carries.
    EXPECT_EQ(written, std::string(carried.begin(), carried.end()));
    // After handing over to the helper, the checker ends the program.
    EXPECT_TRUE(ended);
}

// An installed game cannot replace its files: it still tells of the new version, then sends the
// player to the download page, or to the information file's own page when that names one.
TEST_F(UpdateCheckerTest, AnInstalledGameOffersTheDownloadPageInstead)
{
    // With ReplacesFiles off, the question is still asked, and yes opens DownloadPage: nothing is
    // downloaded, no helper starts, and the program goes on.
    checker.ReplacesFiles = false;
    checker.DownloadPage = "https://ferrowind.example/";
    server.answers["/info"] = {200, ("#date=12/13/2002\r\n#url=" + server.url("/files/ferrowind") + "\r\n").c_str()};
    check();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(browsed, std::vector<std::string>{"https://ferrowind.example/"});
    EXPECT_TRUE(helper.empty());
    EXPECT_FALSE(fs::exists(checker.ProgramPath + ".uTMP"));
    EXPECT_FALSE(ended);

    browsed.clear();
    server.answers["/info"] = {200, "#date=12/13/2002\r\n#url=127.0.0.1/news.html\r\n#method=2\r\n"};
    check();
    EXPECT_EQ(browsed, std::vector<std::string>{"http://127.0.0.1/news.html"});
}

TEST_F(UpdateCheckerTest, AHostileFileNameIsALostFile)
{
    // The address ends in .., which SafeFileName turns into an empty name, so the file is reported
    // lost.
    server.answers["/info"] = {200, ("#date=12/13/2002\r\n#url=" + server.url("/files/..") + "\r\n").c_str()};
    answerYes = true;
    bool lost = false;
    checker.OnLostFile = [&lost](const std::string&, int, bool&) { lost = true; };
    checker.ui.question = [this](const std::string& title, const std::string& text, const std::string&, const std::string&) {
        questions.push_back(title + "|" + text);
        // The second question, Error #0, asks whether to go on without the file; no aborts, which
        // calls OnAborted.
        return questions.size() == 1; // yes to the upgrade, no to going on without the file
    };
    checker.OnAborted = [this] { later = true; };
    check();
    EXPECT_TRUE(lost);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].rfind("Error #0|", 0), 0u) << questions[1];
    EXPECT_TRUE(helper.empty());
    // Nothing is written into the program's folder when the run aborts.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path().toStdString()), fs::directory_iterator()), 0);
}

TEST(UpgraderTest, MovesTheDownloadsInPlaceAndRestartsTheGame)
{
    QTemporaryDir folder;
    const fs::path game = folder.filePath("game").toStdString();
    // A stand-in for the game: it notes how it was started.
    std::ofstream(game) << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\n";
    // Executable, so that the helper can start it.
    fs::permissions(game, fs::perms(0755));
    std::ofstream(folder.filePath("data.pak").toStdString()) << "old";
    std::ofstream(folder.filePath("data.pak.uTMP").toStdString()) << "new";
    QProcess helper;
    // Runs the real helper binary: it moves each .uTMP file onto its name and restarts the game,
    // which receives /afterupgrade without the + and the trailing 0.
    helper.start(FERROWIND_UPGRADER, {QString::fromStdString(game.string()), "+/afterupgrade0"});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(readAll(folder.filePath("data.pak").toStdString()), "new");
    EXPECT_FALSE(fs::exists(folder.filePath("data.pak.uTMP").toStdString()));
    EXPECT_EQ(readAll(folder.filePath("started").toStdString()), "/afterupgrade\n");
}

TEST(UpgraderTest, ANewGameProgramKeepsTheOldPermissionBitsAndIsStarted)
{
    QTemporaryDir folder;
    const fs::path game = folder.filePath("game").toStdString(), download = game.string() + ".uTMP";
    std::ofstream(game) << "#!/bin/sh\necho old > \"$(dirname \"$0\")/started\"\n";
    // The game's bits are 0750, while the download below is a plain 0600 file.
    fs::permissions(game, fs::perms(0750));
    // Downloads are written as plain files, not programs.
    std::ofstream(download) << "#!/bin/sh\necho new \"$@\" > \"$(dirname \"$0\")/started\"\n";
    fs::permissions(download, fs::perms(0600));
    QProcess helper;
    helper.start(FERROWIND_UPGRADER, {QString::fromStdString(game.string()), "+/afterupgrade0"});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_FALSE(fs::exists(download));
    // The replaced program takes the old file's permission bits, not the download's, so it can
    // still be started.
    EXPECT_EQ(fs::status(game).permissions(), fs::perms(0750));
    EXPECT_EQ(readAll(folder.filePath("started").toStdString()), "new /afterupgrade\n");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The checker on its window: the busy cursor, the download window's place, and a browser that
// cannot be started.

namespace {

// Puts the checker on a real window, so it can change that window's cursor and place the download
// window over it.
class CheckerOnAWindowTest : public UpdateCheckerTest {
protected:
    CheckerOnAWindowTest()
    {
        launcher.setGeometry(300, 200, 223, 191);
        checker.Owner = &launcher;
    }
    QWidget launcher;
};

TEST_F(CheckerOnAWindowTest, TheWindowShowsABusyCursorWhileTheInformationFileComes)
{
    server.answers["/info"] = {200, "#date=12/12/2002\r\n"};
    server.answers["/stall"] = {200, "0123", 100, true};
    checker.TimeoutMs = 300;
    // Success with nothing newer, a 404 and a timeout: every one of them must give back the normal
    // cursor.
    for (const char* path : {"/info", "/missing", "/stall"}) {
        SCOPED_TRACE(path);
        messages.clear();
        checker.InfoFileURL = server.url(path);
        checker.CheckNow();
        // The busy cursor is already set when CheckNow returns, before any event is processed.
        EXPECT_EQ(launcher.cursor().shape(), Qt::BusyCursor);
        ASSERT_TRUE(runEventsUntil([this] { return !checker.Busy() && !messages.empty(); }, 20000));
        EXPECT_EQ(launcher.cursor().shape(), Qt::ArrowCursor) << "the normal cursor again";
    }
    checker.InfoFileURL = server.url("/stall");
    checker.TimeoutMs = 20000;
    checker.CheckNow();
    // Aborts straight away while the stalled request runs; its 20 second timeout would never end
    // the test first.
    checker.Abort();
    EXPECT_EQ(launcher.cursor().shape(), Qt::ArrowCursor) << "after an abort too";
}

TEST_F(CheckerOnAWindowTest, TheDownloadWindowOpensOverTheLauncher)
{
    server.answers["/info"] = {200, ("#date=12/13/2002\r\n#url=" + server.url("/files/data.pak") + "\r\n").c_str()};
    server.answers["/files/data.pak"] = {200, "new data"};
    QPoint place;
    // Read during OnFileDone, while the download window still exists.
    checker.OnFileDone = [this, &place](const std::string&) { place = checker.ProgressWindow()->pos(); };
    check();
    // The expected point follows QRect centre arithmetic: the launcher's centre is (300+522)/2 =
    // 411 and (200+390)/2 = 295, and a 420 x 260 rect centred there starts at 411 - 419/2 = 202
    // and 295 - 259/2 = 166.
    EXPECT_EQ(place, QPoint(411 - 209, 295 - 129)) << "its 420 x 260 centred on the launcher's centre";
    EXPECT_EQ(launcher.cursor().shape(), Qt::ArrowCursor) << "no busy cursor while files come";
}

TEST_F(CheckerOnAWindowTest, ABrowserThatCannotStartIsShownWithTheAddress)
{
    // The headless platform records messages and opened addresses; with failOpeningUrls set,
    // opening an address fails, and the checker then shows it in a message.
    platform::HeadlessPlatform& system = platform::installHeadless();
    system.printMessages = false;
    system.failOpeningUrls = true;
    // A default checker's openBrowser is the program's own, taking the place of the fixture's
    // recorder.
    checker.ui.openBrowser = TUpdateChecker().ui.openBrowser; // the program's own
    server.answers["/info"] = {200, "#date=12/13/2002\r\n#url=127.0.0.1/game.zip\r\n#method=2\r\n"};
    checker.CheckNow();
    ASSERT_TRUE(runEventsUntil([&] { return !system.messages.empty(); }, 20000));
    EXPECT_EQ(system.messages, std::vector<std::string>{"Ferrowind: Не удалось открыть адрес http://127.0.0.1/game.zip: "
                                                        "не нашлось программы, которая открывает такие адреса."});
    // The address was still passed to the platform, which failed to open it.
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"http://127.0.0.1/game.zip"});
    platform::install(nullptr);
}

} // namespace
