/*
 * Drives an update check and any upgrade that follows, with the Qt dialogs and progress window it
 * shows. CheckNow fetches the information file through client_, and each answer comes back through
 * done. In InfoFile mode done passes the body to decide; in Files mode it advances fileIndex_
 * through fetchNext, which saves each URL's file beside the program as NAME.uTMP. After the last
 * file, handOver writes the helper into TemporaryFolder, starts it and ends the program. mode_ is
 * the shared state: Stop and the end of the file list return it to InfoFile. Each event can be
 * reported through a callback, a dialog from the replaceable ui functions, or both.
 */
#include "UpdateChecker.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }

// Qt's accelerators are marked like the messages': "&Yes".
bool askQuestion(const std::string& title, const std::string& text, const std::string& yes, const std::string& no)
{
    QMessageBox box(QMessageBox::Question, q(title), q(text));
    QPushButton* yesButton = box.addButton(q(yes), QMessageBox::YesRole);
    box.addButton(q(no), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yesButton;
}

void showMessage(const std::string& title, const std::string& text, bool error)
{
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, q(title), q(text), QMessageBox::Ok);
    box.exec();
}

bool startHelper(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << q(argument);
    QProcess process;
    process.setProgram(q(program));
    process.setArguments(list);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper learns the upgrading program's process id from this variable. startDetached lets
    // the helper outlive this program.
    environment.insert("FERROWIND_UPGRADE_PID", QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}
} // namespace

// Keeps only a plain last path segment: "a/b/c.bin?x=1#y" loses its query and fragment and gives
// "c.bin". An empty result comes from a URL with no slash after the scheme, from an empty, "." or
// ".." segment, or from a control character, backslash or DEL. Callers treat an empty name as a
// file not to write.
std::string SafeFileName(const std::string& url)
{
    std::string path = url;
    if (const size_t scheme = path.find("://"); scheme != std::string::npos)
        path = path.substr(scheme + 3);
    path = path.substr(0, path.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    for (const unsigned char c : name)
        if (c < 32 || c == '\\' || c == '/' || c == 127)
            return {};
    return name;
}

// The download window: where the file comes from, its size, the rate, the time left, and a bar
// for the file and one for all files.
class TUpdateProgressWindow : public QWidget {
public:
    explicit TUpdateProgressWindow(const TUpdateChecker& checker) : checker_(checker)
    {
        setWindowTitle(q(checker.Text(0)));
        auto* layout = new QVBoxLayout(this);
        for (QLabel** label : {&heading_, &from_, &size_, &rate_, &left_})
            layout->addWidget(*label = new QLabel(this));
        layout->addWidget(new QLabel(q(checker.Text(3)), this));
        layout->addWidget(file_ = new QProgressBar(this));
        layout->addWidget(new QLabel(q(checker.Text(4)), this));
        layout->addWidget(all_ = new QProgressBar(this));
        heading_->setText(q(checker.Text(1)));
        resize(420, 260);
        layout->activate(); // its final size, so that it can be placed before it shows
    }
    void startFile(const std::string& url, size_t index, size_t count)
    {
        from_->setText(q(checker_.Text(5)) + " " + q(url));
        heading_->setText(QString::asprintf(checker_.Text(9).c_str(), int(index + 1), int(count)));
        clock_.start();
        file_->setValue(0);
        index_ = index;
        count_ = count;
    }
    void progress(int64_t received, int64_t total)
    {
        // Elapsed time is floored at one millisecond so the rate never divides by zero. With
        // 1024000 of 2048000 bytes after 10 s, the rate is 100 KB/s and the time left is
        // (1024000/1024)/100 = 10 s.
        const double seconds = std::max(0.001, clock_.elapsed() / 1000.0);
        const double rate = received / 1024.0 / seconds;
        size_->setText(QString::asprintf(checker_.Text(6).c_str(), (total >= 0 ? total : received) / 1024.0));
        rate_->setText(QString::asprintf(checker_.Text(7).c_str(), rate));
        const int left = total > received && rate > 0 ? static_cast<int>((total - received) / 1024.0 / rate) : 0;
        left_->setText(QString::asprintf(checker_.Text(8).c_str(), left / 3600, left / 60 % 60, left % 60));
        const int percent = total > 0 ? static_cast<int>(received * 100 / total) : 0;
        file_->setValue(percent);
        // Finished files count 100 each, so file 2 of 4 at 50% gives (1*100+50)/4 = 37.
        all_->setValue(count_ ? static_cast<int>((index_ * 100 + percent) / count_) : 0);
    }
    void finish()
    {
        heading_->setText(q(checker_.Text(2)));
        file_->setValue(100);
        all_->setValue(100);
    }

private:
    const TUpdateChecker& checker_;
    QLabel *heading_ = nullptr, *from_ = nullptr, *size_ = nullptr, *rate_ = nullptr, *left_ = nullptr;
    QProgressBar *file_ = nullptr, *all_ = nullptr;
    QElapsedTimer clock_;
    size_t index_ = 0, count_ = 0;
};

TUpdateChecker::TUpdateChecker()
{
    TemporaryFolder = QDir::tempPath().toStdString();
    // A helper left by an earlier upgrade has done its work.
    std::error_code error;
    std::filesystem::remove(TemporaryFolder + "/" + UpgraderName, error);
    // The ui functions default to Qt dialogs and can be replaced. The logic below reaches the user
    // only through them.
    ui.message = showMessage;
    ui.question = askQuestion;
    // Shows the current credentials as the starting text. Returns true, with the new contents
    // written back, only when OK is pressed.
    ui.password = [this](std::string& user, std::string& password) {
        QDialog dialog;
        dialog.setWindowTitle(q(Text(11)));
        auto* form = new QFormLayout(&dialog);
        auto* userBox = new QLineEdit(q(user), &dialog);
        auto* passwordBox = new QLineEdit(q(password), &dialog);
        passwordBox->setEchoMode(QLineEdit::Password);
        form->addRow(q(Text(12)), userBox);
        form->addRow(q(Text(13)), passwordBox);
        auto* buttons = new QDialogButtonBox(&dialog);
        QObject::connect(buttons->addButton(q(Text(16)), QDialogButtonBox::AcceptRole), &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(buttons->addButton(q(Text(17)), QDialogButtonBox::RejectRole), &QPushButton::clicked, &dialog, &QDialog::reject);
        form->addRow(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        user = userBox->text().toStdString();
        password = passwordBox->text().toStdString();
        return true;
    };
    ui.openBrowser = [](const std::string& url) { platform::current().openLink(url); };
    ui.startHelper = startHelper;
    client_.OnDone = [this](const HttpResult& result) { done(result); };
    // Progress is shown only while files download. The information file's transfer updates no
    // window.
    client_.OnProgress = [this](int64_t received, int64_t total) {
        if (progress_ && mode_ == Mode::Files)
            progress_->progress(received, total);
    };
}

TUpdateChecker::~TUpdateChecker() = default;

std::string TUpdateChecker::Text(int n, std::initializer_list<std::string> values) const
{
    const TUpdateCheckerLanguage language =
        Language == TUpdateCheckerLanguage::wlAuto ? LanguageOfLocale(QLocale::system().name().toStdString()) : Language;
    std::string text = UpdateMessage(language, n);
    size_t from = 0;
    // Each value replaces the next %s in order, and the search resumes after the inserted text, so
    // a %s inside a value is left alone. Extra values are dropped, and any %s left over stays in
    // the text.
    for (const std::string& value : values) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

void TUpdateChecker::CheckNow()
{
    // Ignored while a request runs or files are being fetched. The mode is then set to InfoFile so
    // done reads the answer as the information file.
    if (Busy() || mode_ == Mode::Files)
        return;
    mode_ = Mode::InfoFile;
    request(InfoFileURL, "", MaxInfoBytes);
}

const QWidget* TUpdateChecker::ProgressWindow() const { return progress_.get(); }

void TUpdateChecker::showBusy(bool busy)
{
    if (!Owner)
        return;
    if (busy)
        Owner->setCursor(Qt::BusyCursor);
    else
        Owner->unsetCursor();
}

void TUpdateChecker::request(const std::string& url, const std::string& outputFile, int64_t limit)
{
    HttpRequest request;
    request.url = url;
    request.outputFile = outputFile;
    request.username = HTTPUsername;
    request.password = HTTPPassword;
    request.maxBytes = limit;
    request.timeoutMs = TimeoutMs;
    currentUrl_ = url;
    client_.Start(request);
    // The busy cursor is shown only for the information file; file downloads show the progress
    // window instead.
    showBusy(mode_ == Mode::InfoFile);
}

void TUpdateChecker::Stop()
{
    client_.Abort();
    showBusy(false);
    progress_.reset();
    mode_ = Mode::InfoFile;
}

void TUpdateChecker::Abort()
{
    Stop();
    if (OnAborted)
        OnAborted();
}

void TUpdateChecker::done(const HttpResult& result)
{
    showBusy(false); // the answer, or its failure, is in
    if (result.success) {
        if (mode_ == Mode::InfoFile) {
            decide(std::string(result.body.begin(), result.body.end()));
            return;
        }
        if (OnFileDone)
            OnFileDone(currentUrl_);
        ++fileIndex_;
        fetchNext();
        return;
    }
    // A 401 means the credentials were refused or missing. OnPasswordRequest may ask for a retry,
    // or else the dialog may. The same URL is then requested again with whatever HTTPUsername and
    // HTTPPassword now hold, and in Files mode into the same file.
    if (result.status == 401) {
        bool tryAgain = false;
        if (OnPasswordRequest)
            OnPasswordRequest(tryAgain);
        if (!tryAgain && (ShowMessages & mPasswordRequest))
            tryAgain = ui.password(HTTPUsername, HTTPPassword);
        if (!tryAgain) {
            Abort();
            return;
        }
        request(currentUrl_, mode_ == Mode::Files ? fileName(fileIndex_) : "", mode_ == Mode::Files ? MaxFileBytes : MaxInfoBytes);
        return;
    }
    // Status -1 without a timeout means no HTTP answer came at all, which is treated as an
    // unreachable host. A stalled transfer falls through to the connection-lost case instead.
    if (result.status == -1 && !result.timedOut) {
        if (OnHostUnreachable)
            OnHostUnreachable(currentUrl_, result.host);
        if (ShowMessages & mHostUnreachable)
            ui.message(Text(0), Text(26, {"'http://" + result.host + "'"}), true);
        Stop();
        return;
    }
    // Any other status that is not 200 or 206 costs only the current file in Files mode. In
    // InfoFile mode it means the information file is missing, and the check ends.
    if (result.status != 200 && result.status != 206 && !result.timedOut) {
        if (mode_ == Mode::Files) {
            fileFailed(result);
            return;
        }
        if (OnNoInfoFile)
            OnNoInfoFile();
        if (ShowMessages & mNoInfoFile)
            ui.message(Text(0), Text(25), true);
        Stop();
        return;
    }
    // An answer that ended early, stalled or ran past its limit.
    if (OnConnLost)
        OnConnLost();
    if (ShowMessages & mConnLost)
        ui.message(Text(0), Text(31), true);
    Stop();
}

void TUpdateChecker::decide(const std::string& text)
{
    info_ = ParseUpdateInfo(text);
    // An update is offered only when IsNewer agrees and at least one URL was published.
    if (!IsNewer(info_, VersionControl, VersionDate, VersionNumber) || info_.urls.empty()) {
        if (OnNoUpdateAvailable)
            OnNoUpdateAvailable();
        if (ShowMessages & mNoUpdateAvailable)
            ui.message(Text(0), Text(24), true);
        return;
    }
    bool canUpgrade = true;
    if (OnBeginUpgrade)
        OnBeginUpgrade(info_.message, info_.method, info_.urls, canUpgrade);
    // OnBeginUpgrade may veto. When asking is enabled, the Later button (19) also declines, and
    // both ways end in OnLaterUpgrade.
    if (!canUpgrade ||
        ((ShowMessages & mAskUpgrade) && !ui.question(Text(0), Text(23, {ApplicationTitle, info_.message}), Text(14), Text(19)))) {
        if (OnLaterUpgrade)
            OnLaterUpgrade();
        return;
    }
    if (info_.method == TUpgradeMethod::umRedirectToURL || !ReplacesFiles) {
        const bool ownPage = info_.method != TUpgradeMethod::umRedirectToURL && !DownloadPage.empty();
        const std::string& url = ownPage ? DownloadPage : info_.urls.front();
        ui.openBrowser(url.find("://") == std::string::npos ? "http://" + url : url);
        return;
    }
    mode_ = Mode::Files;
    fileIndex_ = 0;
    if (WizardEnabled) {
        progress_ = std::make_unique<TUpdateProgressWindow>(*this);
        // Moves the window so its centre lies on Owner's centre.
        if (Owner)
            progress_->move(Owner->geometry().center() - progress_->rect().center());
        progress_->show();
    }
    fetchNext();
}

std::string TUpdateChecker::fileName(size_t index) const
{
    const std::string name = SafeFileName(info_.urls[index]);
    if (name.empty())
        return {};
    // With ProgramPath /opt/app/bin/app and a URL ending in data.pak, the file is
    // /opt/app/bin/data.pak.uTMP. A ProgramPath with no folder part puts it under ".".
    const std::string folder = std::filesystem::path(ProgramPath).parent_path().string();
    return (folder.empty() ? std::string(".") : folder) + "/" + name + ".uTMP";
}

void TUpdateChecker::fetchNext()
{
    if (fileIndex_ >= info_.urls.size()) {
        if (progress_)
            progress_->finish();
        // The message blocks until closed, so the window stays at 100% until the user closes it.
        ui.message(Text(0), Text(10, {ApplicationTitle}), false); // until the user closes it
        progress_.reset();
        mode_ = Mode::InfoFile;
        if (OnEndUpgrade)
            OnEndUpgrade();
        handOver();
        return;
    }
    const std::string& url = info_.urls[fileIndex_];
    const std::string output = fileName(fileIndex_);
    if (progress_)
        progress_->startFile(url, fileIndex_, info_.urls.size());
    if (output.empty()) { // not a plain file name: never written anywhere
        HttpResult refused;
        // Status 0 marks a refusal with no HTTP answer; it shows as "#0" in the lost-file
        // question.
        refused.status = 0;
        currentUrl_ = url;
        fileFailed(refused);
        return;
    }
    request(url, output, MaxFileBytes);
}

void TUpdateChecker::fileFailed(const HttpResult& result)
{
    // A part of a lost file is not left to be taken for a whole one.
    if (const std::string output = fileName(fileIndex_); !output.empty()) {
        std::error_code error;
        // The error code absorbs the case where no file was written.
        std::filesystem::remove(output, error);
    }
    bool continueUpgrade = true;
    if (OnLostFile)
        OnLostFile(currentUrl_, result.status, continueUpgrade);
    // A handler can cancel by clearing continueUpgrade, and then the question is not shown. Yes
    // skips the file and goes on; No aborts the whole upgrade.
    if (continueUpgrade && (ShowMessages & mLostFile))
        continueUpgrade = ui.question(Text(21) + " #" + std::to_string(result.status), Text(28, {currentUrl_}), Text(14), Text(15));
    if (!continueUpgrade) {
        Abort();
        return;
    }
    ++fileIndex_;
    fetchNext();
}

void TUpdateChecker::handOver()
{
    const std::string helper = TemporaryFolder + "/" + UpgraderName;
    const std::span<const uint8_t> program = UpgraderProgram();
    // The helper must be written whole and made executable before it can run. If either step
    // fails, the user is told and the program keeps running.
    if (!platform::writeFileAtomically(helper, program) || ::chmod(helper.c_str(), 0755) != 0) {
        ui.message(Text(0), Text(30), true);
        return;
    }
    // The upgrade method goes to the helper as one digit appended to RestartParams, taken from the
    // enum value: self upgrade is 0, external setup is 1.
    const char digit = static_cast<char>('0' + static_cast<int>(info_.method));
    // If the helper cannot start, the program is not ended, and the downloaded .uTMP files stay
    // where they were written.
    if (!ui.startHelper(helper, {ProgramPath, "+" + RestartParams + digit}))
        return;
    if (ui.endProgram)
        ui.endProgram();
}
