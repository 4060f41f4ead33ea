#pragma once
// The update checker on the launcher: it fetches the information file about the latest version
// on a worker thread, compares the version with its own, and then says the program is up to
// date, or asks whether to upgrade and either sends the browser to the download address or
// fetches the files and hands over to the helper program that puts them in place.
#include "HttpClient.h"
#include "InfoFile.h"
#include "Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QWidget;
class TUpdateProgressWindow;

enum TUpdateCheckerShowMessage : unsigned {
    mAskUpgrade = 1,
    mConnLost = 2,
    mHostUnreachable = 4,
    mLostFile = 8,
    mNoInfoFile = 16,
    mNoUpdateAvailable = 32,
    mPasswordRequest = 64,
};

// The helper program's file name in the temporary folder.
inline constexpr const char* UpgraderName = "ferrowind-upgrader";

// The last part of an address as a file name, or nothing when it is not a plain name (empty,
// "." or "..", or holding a path separator or a control character).
std::string SafeFileName(const std::string& url);

class TUpdateChecker {
public:
    TUpdateChecker();
    ~TUpdateChecker();

    std::string InfoFileURL = "http://";
    std::string HTTPUsername, HTTPPassword;
    std::string RestartParams = "/afterupgrade";
    TUpdateCheckerVersionControl VersionControl = TUpdateCheckerVersionControl::byDate;
    std::string VersionDate;
    std::string VersionNumber;
    unsigned ShowMessages = mAskUpgrade | mConnLost | mLostFile | mPasswordRequest;
    TUpdateCheckerLanguage Language = TUpdateCheckerLanguage::wlAuto;
    bool WizardEnabled = true;
    std::string ApplicationTitle = "Ferrowind";
    std::string ProgramPath;    // the running program, which the helper replaces and restarts
    // An installed game cannot replace its own files: a newer version then sends the player to
    // the download page instead, whatever way of upgrading the information file names.
    bool ReplacesFiles = true;
    std::string DownloadPage;
    std::string TemporaryFolder; // where the helper is written
    int64_t MaxInfoBytes = 64 * 1024;
    int64_t MaxFileBytes = 256ll * 1024 * 1024;
    int TimeoutMs = 15000;
    // The window the checker sits on: its windows open over it, and it shows a busy cursor while
    // the information file is fetched.
    QWidget* Owner = nullptr;

    std::function<void(const std::string& message, TUpgradeMethod method, const std::vector<std::string>& files,
                       bool& canUpgrade)>
        OnBeginUpgrade;
    std::function<void()> OnEndUpgrade, OnLaterUpgrade, OnNoUpdateAvailable, OnNoInfoFile, OnConnLost, OnAborted;
    // Fires when the program was started again by the helper (see IsRestart).
    std::function<void()> OnAfterRestart;
    std::function<void(const std::string& url, const std::string& host)> OnHostUnreachable;
    std::function<void(const std::string& url, int code, bool& continueUpgrade)> OnLostFile;
    std::function<void(bool& tryAgain)> OnPasswordRequest;
    std::function<void(const std::string& url)> OnFileDone;

    // The checker's windows and its hand-over; the program uses Qt's windows and really starts
    // the helper, tests answer themselves.
    struct Ui {
        std::function<void(const std::string& title, const std::string& text, bool error)> message;
        std::function<bool(const std::string& title, const std::string& text, const std::string& yes, const std::string& no)> question;
        std::function<bool(std::string& user, std::string& password)> password;
        std::function<void(const std::string& url)> openBrowser;
        std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startHelper;
        std::function<void()> endProgram;
    } ui;

    // Checks now, unless a check or a download is running.
    void CheckNow();
    // Stops the running request and closes the windows; Abort also fires OnAborted.
    void Stop();
    void Abort();
    bool Busy() const { return client_.Busy(); }
    // Whether the program was started again by the helper (its first argument is RestartParams).
    bool IsRestart(const std::string& firstArgument) const { return firstArgument == RestartParams; }

    // The download window while files are fetched, else nothing.
    const QWidget* ProgressWindow() const;

    // Message n in the checker's language, with each "%s" filled in turn.
    std::string Text(int n, std::initializer_list<std::string> values = {}) const;

private:
    enum class Mode { InfoFile, Files };
    void request(const std::string& url, const std::string& outputFile, int64_t limit);
    void done(const HttpResult& result);
    void decide(const std::string& text);
    void fetchNext();
    void fileFailed(const HttpResult& result);
    void handOver();
    void showBusy(bool busy);
    std::string fileName(size_t index) const;

    THttpClient client_;
    Mode mode_ = Mode::InfoFile;
    UpdateInfo info_;
    size_t fileIndex_ = 0;
    std::string currentUrl_;
    std::unique_ptr<TUpdateProgressWindow> progress_;
};

// The helper program, carried inside the game.
std::span<const uint8_t> UpgraderProgram();
