#include "Desktop.h"

#include "GameWindowWidget.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QUrl>
#include <QScreen>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <climits>
#include <tuple>

namespace platform {

namespace {
Size primaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    return {pixels.width(), pixels.height()};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Application

DesktopApplication::DesktopApplication() : active_(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    idleTimer_.setSingleShot(true);
    idleTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&idleTimer_, &QTimer::timeout, [this] { runIdle(); });
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &idleTimer_,
                     [this](Qt::ApplicationState state) { stateChanged(state); });
}

bool DesktopApplication::active() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void DesktopApplication::stateChanged(Qt::ApplicationState state)
{
    // Inactive, hidden and suspended are all "not active"; only a real change is told.
    const bool active = state == Qt::ApplicationActive;
    if (active == active_)
        return;
    active_ = active;
    notifyActivation(active);
}

void DesktopApplication::idleHooksChanged()
{
    // During a pass the pass itself re-arms with what the hooks answered.
    if (!runningIdle_)
        arm(0);
}

void DesktopApplication::runIdle()
{
    // A hook that shows a message box runs a nested event loop; idle passes do not nest.
    if (runningIdle_ || modalDepth_ > 0)
        return;
    runningIdle_ = true;
    const uint32_t wait = runIdleHooks();
    runningIdle_ = false;
    arm(wait);
}

void DesktopApplication::arm(uint32_t wait)
{
    if (wait == UINT32_MAX) {
        idleTimer_.stop(); // no hooks: nothing to wake up for
        return;
    }
    // 0 fires once pending events are handled, so keys and paints still come first.
    idleTimer_.start(static_cast<int>(std::min<uint32_t>(wait, INT_MAX)));
}

DesktopApplication::ModalScope::ModalScope(DesktopApplication& application) : application_(application)
{
    ++application_.modalDepth_;
}

DesktopApplication::ModalScope::~ModalScope()
{
    if (--application_.modalDepth_ == 0 && !application_.runningIdle_)
        application_.arm(0);
}

// ---------------------------------------------------------------------------------------------
// Clock

uint32_t DesktopClock::milliseconds()
{
    // The monotonic clock that Qt's timers also run on, so an idle timer armed for the wait a
    // hook asked for never fires before this clock has moved that far.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

void DesktopClock::sleep(uint32_t ms) { QThread::msleep(ms); }

// ---------------------------------------------------------------------------------------------
// Display device

std::vector<DisplayMode> desktopModes(Size screen)
{
    std::vector<DisplayMode> modes;
    for (const Size size : {Size{640, 480}, Size{800, 600}, Size{1024, 768}, screen})
        if (size.width > 0 && size.height > 0)
            for (int bitCount : {16, 32})
                modes.push_back({size.width, size.height, bitCount});
    auto key = [](const DisplayMode& mode) { return std::tie(mode.width, mode.height, mode.bitCount); };
    std::sort(modes.begin(), modes.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

std::vector<DisplayMode> DesktopDisplay::modes() { return desktopModes(primaryScreenSize()); }

bool DesktopDisplay::setMode(const DisplayMode& mode)
{
    const std::vector<DisplayMode> offered = modes();
    if (std::find(offered.begin(), offered.end(), mode) == offered.end())
        return false;
    mode_ = mode;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Qt's own texts

std::unique_ptr<QTranslator> installQtTranslations(const QString& language)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

// ---------------------------------------------------------------------------------------------
// Platform

DesktopPlatform::DesktopPlatform()
{
    useDetectableAutoRepeat();
    legacyTitles_ = keepLegacyTitlesReadable();
}

DesktopPlatform::~DesktopPlatform()
{
    // The installed platform outlives the QApplication, which takes its cursors with it.
    if (cursorBlanked_ && qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

std::unique_ptr<Window> DesktopPlatform::createGameWindow()
{
    if (!presentPath_)
        presentPath_ = choosePresentPath();
    auto window = std::make_unique<DesktopWindow>(lockKeys_, *presentPath_);
    gameWidget_ = &window->widget();
    return window;
}

void DesktopPlatform::showMessage(const std::string& caption, const std::string& text)
{
    // Over the window it is about: the active one, else the game's, in the middle of its picture.
    QWidget* over = QApplication::activeWindow();
    if (!over && gameWidget_ && gameWidget_->isVisible())
        over = gameWidget_;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, over);
    DesktopApplication::ModalScope modal(application_);
    box.exec();
}

int DesktopPlatform::showCursor(bool show)
{
    cursorCount_ += show ? 1 : -1;
    const bool hidden = cursorCount_ < 0;
    if (hidden != cursorBlanked_) {
        if (hidden)
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        else
            QGuiApplication::restoreOverrideCursor();
        cursorBlanked_ = hidden;
    }
    return cursorCount_;
}

Size DesktopPlatform::screenSize() { return primaryScreenSize(); }

bool DesktopPlatform::openUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

uint32_t DesktopPlatform::randomizeSeed()
{
    // Milliseconds since midnight, local time.
    return static_cast<uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace platform
