#include "GameWindowWidget.h"

#include "Desktop.h"
#include "GlFrameView.h"
#include "KeyMap.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

QRect fitFrame(QSize frame, QSize area)
{
    const Rect fitted = fitPicture({frame.width(), frame.height()}, {area.width(), area.height()});
    return {fitted.x, fitted.y, fitted.width, fitted.height};
}

PresentPath choosePresentPath()
{
    const char* forced = std::getenv("FERROWIND_PRESENT");
    const std::string choice = forced ? forced : "";
    if (choice == "gl")
        return PresentPath::Gpu;
    if (choice == "raster")
        return PresentPath::Raster;
    std::string why;
    if (GlFrameView::available(why))
        return PresentPath::Gpu;
    std::fprintf(stderr, "ferrowind: frames are scaled by the processor, not the GPU: %s\n", why.c_str());
    return PresentPath::Raster;
}

GameWindowWidget::GameWindowWidget(Window::Handlers& handlers, DesktopLockKeys& lockKeys, PresentPath path)
    : handlers_(handlers), lockKeys_(lockKeys)
{
    sinceStart_.start();
    repeatTimer_.setSingleShot(true);
    repeatTimer_.setTimerType(Qt::PreciseTimer);
    connect(&repeatTimer_, &QTimer::timeout, this, [this] { repeatHeldKey(); });
    if (path == PresentPath::Gpu)
        gl_ = new GlFrameView(this); // a child: the widget deletes it
    setWindowTitle(QStringLiteral("Ferrowind"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
}

QRegion GameWindowWidget::takeChanges(const PixelBuffer& frame)
{
    // Another picture, or another size: all of it is new.
    if (frame.data() != lastSource_ || frame.width() != frame_.width() || frame.height() != frame_.height()) {
        lastSource_ = frame.data();
        frame_ = frame;
        return QRegion(0, 0, frame.width(), frame.height());
    }
    // Only the tiles drawn on since the last frame can differ from it.
    constexpr int TileWidth = TouchedTiles::Width, TileHeight = TouchedTiles::Height;
    const TouchedTiles& touched = frame.touched();
    QRegion changed;
    for (int tileRow = 0; tileRow < touched.rows(); ++tileRow) {
        const int top = tileRow * TileHeight, bottom = std::min(top + TileHeight, frame.height());
        int runStart = -1;
        for (int column = 0; column <= touched.columns(); ++column) {
            const int left = column * TileWidth;
            bool differs = false;
            if (column < touched.columns() && touched.touched(column, tileRow)) {
                const int width = std::min(TileWidth, frame.width() - left);
                for (int y = top; y < bottom && !differs; ++y)
                    differs = std::memcmp(frame.row(y) + left, frame_.row(y) + left, sizeof(uint16_t) * width) != 0;
                if (differs)
                    for (int y = top; y < bottom; ++y)
                        std::memcpy(frame_.row(y) + left, frame.row(y) + left, sizeof(uint16_t) * width);
            }
            if (differs && runStart < 0) {
                runStart = left;
            } else if (!differs && runStart >= 0) {
                changed += QRect(runStart, top, std::min(left, frame.width()) - runStart, bottom - top);
                runStart = -1;
            }
        }
    }
    return changed;
}

QRegion GameWindowWidget::onScreen(const QRegion& framePart, const QRect& target) const
{
    const int64_t frameWidth = frame_.width(), frameHeight = frame_.height();
    QRegion screen;
    for (const QRect& part : framePart) {
        const int64_t left = part.x() * target.width() / frameWidth - 1;
        const int64_t top = part.y() * target.height() / frameHeight - 1;
        const int64_t right = ((part.x() + part.width()) * target.width() + frameWidth - 1) / frameWidth + 1;
        const int64_t bottom = ((part.y() + part.height()) * target.height() + frameHeight - 1) / frameHeight + 1;
        screen += QRect(target.x() + static_cast<int>(left), target.y() + static_cast<int>(top), static_cast<int>(right - left),
                        static_cast<int>(bottom - top)) & target;
    }
    return screen;
}

GameWindowWidget::~GameWindowWidget() = default;

void GameWindowWidget::resizeEvent(QResizeEvent* event)
{
    if (gl_)
        gl_->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

void GameWindowWidget::present(const PixelBuffer& frame)
{
    const QSize previousSize(frame_.width(), frame_.height());
    const QRegion changed = takeChanges(frame);
    if (gl_) {
        if (!changed.isEmpty())
            gl_->present(frame_);
        return;
    }
    // When paintEvent asked the game for its picture, the paint under way shows it.
    if (askingForPicture_ || !isVisible() || changed.isEmpty())
        return;
    presenting_ = true;
    if (QSize(frame_.width(), frame_.height()) == previousSize)
        repaint(onScreen(changed, fitFrame(previousSize, size())));
    else
        repaint(); // the black borders move too
    presenting_ = false;
}

void GameWindowWidget::paintEvent(QPaintEvent* event)
{
    // The window system wants the picture again (the window was uncovered, say): the game
    // presents its last frame once more.
    if (!presenting_ && handlers_.paint) {
        askingForPicture_ = true;
        handlers_.paint();
        askingForPicture_ = false;
    }
    if (gl_)
        return; // the GPU view covers the whole window
    QPainter painter(this);
    const QRect target = fitFrame(QSize(frame_.width(), frame_.height()), size());
    if (!target.contains(event->rect()))
        paintBorders(painter, target);
    for (const QRect& rect : event->region())
        scaleInto(painter, target, rect & target);
}

void GameWindowWidget::scaleInto(QPainter& painter, const QRect& target, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    // Straight into the window's own picture when that is what the painter paints on.
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    if (device && device->devType() == QInternal::Image && transform.type() <= QTransform::TxTranslate) {
        auto* image = static_cast<QImage*>(device);
        const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
        const QRect onImage = clip.translated(offset);
        const bool rgb32 = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
                           image->format() == QImage::Format_ARGB32_Premultiplied;
        if (rgb32 && image->rect().contains(onImage)) {
            const QRect shifted = target.translated(offset);
            scaler_.scale(frame_, image->bits(), image->bytesPerLine(),
                          {shifted.x(), shifted.y(), shifted.width(), shifted.height()},
                          {onImage.x(), onImage.y(), onImage.width(), onImage.height()});
            return;
        }
    }
    if (scratch_.size() != target.size())
        scratch_ = QImage(target.size(), QImage::Format_RGB32);
    const QRect local = clip.translated(-target.topLeft());
    scaler_.scale(frame_, scratch_.bits(), scratch_.bytesPerLine(), {0, 0, target.width(), target.height()},
                  {local.x(), local.y(), local.width(), local.height()});
    painter.drawImage(clip.topLeft(), scratch_, local);
}

void GameWindowWidget::paintBorders(QPainter& painter, const QRect& target)
{
    if (target.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const int right = target.x() + target.width(), bottom = target.y() + target.height();
    painter.fillRect(0, 0, width(), target.y(), Qt::black);
    painter.fillRect(0, bottom, width(), height() - bottom, Qt::black);
    painter.fillRect(0, target.y(), target.x(), target.height(), Qt::black);
    painter.fillRect(right, target.y(), width() - right, target.height(), Qt::black);
}

namespace {
constexpr uint16_t F11 = vk::F1 + 10;
} // namespace

bool GameWindowWidget::takePlacementSwitch(uint16_t key, const QKeyEvent& event)
{
    // A held switch key repeats as presses of its own, which switch nothing.
    if (key < switchKeysDown_.size() && switchKeysDown_.test(key))
        return true;
    const bool switchKey = key == F11 || (key == vk::Return && event.modifiers().testFlag(Qt::AltModifier));
    // Enter held for the game before Alt went down stays the game's.
    if (!switchKey || event.isAutoRepeat() || keyRepeat_.held(key))
        return false;
    switchKeysDown_.set(key);
    if (switchPlacement)
        switchPlacement();
    return true;
}

void GameWindowWidget::keyPressEvent(QKeyEvent* event)
{
    const uint16_t key = virtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                          event->nativeScanCode());
    if (key == 0 || takePlacementSwitch(key, *event))
        return;
    // The server's own repeats of a held key are left out: it repeats some keys and not others,
    // and the game repeats every key itself.
    keyRepeat_.setTiming(desktopRepeatTiming()); // the player may have changed it meanwhile
    if (!keyRepeat_.pressed(key, sinceStart_.elapsed()))
        return;
    lockKeys_.pressed(key);
    const ShiftState shift = shiftStateFromQt(event->modifiers(), key, true);
    repeatShift_ = shift;
    armRepeat();
    if (handlers_.keyDown)
        handlers_.keyDown(key, shift);
}

void GameWindowWidget::keyReleaseEvent(QKeyEvent* event)
{
    // X11 repeats a held key as release-press pairs; the key is still down.
    if (event->isAutoRepeat())
        return;
    const uint16_t key = virtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                          event->nativeScanCode());
    // The game never saw the switch key go down, so it does not see it go up either.
    if (key < switchKeysDown_.size() && switchKeysDown_.test(key)) {
        switchKeysDown_.reset(key);
        return;
    }
    keyRepeat_.released(key);
    armRepeat();
    if (key != 0 && handlers_.keyUp)
        handlers_.keyUp(key, shiftStateFromQt(event->modifiers(), key, false));
}

void GameWindowWidget::repeatHeldKey()
{
    if (const uint16_t key = keyRepeat_.take(sinceStart_.elapsed()); key != 0 && handlers_.keyDown)
        handlers_.keyDown(key, repeatShift_);
    armRepeat();
}

void GameWindowWidget::armRepeat()
{
    const std::optional<int64_t> next = keyRepeat_.nextAt();
    if (!next) {
        repeatTimer_.stop();
        return;
    }
    repeatTimer_.start(static_cast<int>(std::max<int64_t>(0, *next - sinceStart_.elapsed())));
}

void GameWindowWidget::stopRepeat()
{
    keyRepeat_.stop();
    repeatTimer_.stop();
    switchKeysDown_.reset();
}

// Whatever takes the keyboard away (a dialog over the game, another window) also takes the key
// releases: a key held then must not repeat for ever.
void GameWindowWidget::focusOutEvent(QFocusEvent* event)
{
    stopRepeat();
    QWidget::focusOutEvent(event);
}

void GameWindowWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange)
        if (!isEnabled() || !isActiveWindow())
            stopRepeat();
    QWidget::changeEvent(event);
}

void GameWindowWidget::hideEvent(QHideEvent* event)
{
    stopRepeat();
    QWidget::hideEvent(event);
}

void GameWindowWidget::closeEvent(QCloseEvent* event)
{
    // Every close comes here: the game's own, the window manager's, Alt+F4.
    event->setAccepted(!handlers_.closeQuery || handlers_.closeQuery());
}

bool GameWindowWidget::focusNextPrevChild(bool) { return false; }

namespace {
// Where a window of `wanted` size stands in the screen's work area: fitted to it with its frame,
// centred.
QRect windowGeometry(Size wanted, const QRect& workArea, const QMargins& frame)
{
    const QRect area = workArea.marginsRemoved(frame);
    const Size size = windowSizeFor(wanted, {area.width(), area.height()});
    return {area.x() + (area.width() - size.width) / 2, area.y() + (area.height() - size.height) / 2, size.width,
            size.height};
}
} // namespace

DesktopWindow::DesktopWindow(DesktopLockKeys& lockKeys, PresentPath path)
    : widget_(std::make_unique<GameWindowWidget>(handlers, lockKeys, path))
{
    widget_->setMinimumSize(WindowPlacement::Smallest.width, WindowPlacement::Smallest.height);
    widget_->switchPlacement = [this] { switchPlacement(); };
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::show()
{
    if (widget_->isVisible())
        return;
    applyPlacement();
    widget_->raise();
    widget_->activateWindow();
    if (handlers.shown)
        handlers.shown();
}

void DesktopWindow::setPlacement(const WindowPlacement& placement)
{
    placement_ = placement;
    if (widget_->isVisible())
        applyPlacement();
}

WindowPlacement DesktopWindow::placement() const
{
    WindowPlacement now = placement_;
    // The size the player left the window at; a maximised window is kept at its size before.
    if (!now.fullScreen && widget_->isVisible() && !widget_->isFullScreen()) {
        const QSize size = widget_->normalGeometry().size();
        if (!size.isEmpty())
            now.windowSize = {size.width(), size.height()};
    }
    return now;
}

void DesktopWindow::switchPlacement()
{
    placement_ = placement();
    if (!placement_.fullScreen && widget_->windowHandle())
        frame_ = widget_->windowHandle()->frameMargins();
    placement_.fullScreen = !placement_.fullScreen;
    applyPlacement();
    widget_->activateWindow();
}

void DesktopWindow::applyPlacement()
{
    GameWindowWidget& widget = *widget_;
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    setFrameless(placement_.fullScreen);
    if (placement_.fullScreen) {
        // Without a window manager nothing would resize the window to the screen.
        if (screen)
            widget.setGeometry(screen->geometry());
        widget.showFullScreen();
        return;
    }
    widget.showNormal();
    if (screen)
        widget.setGeometry(windowGeometry(placement_.windowSize, screen->availableGeometry(), frame_));
}

void DesktopWindow::setFrameless(bool frameless)
{
    GameWindowWidget& widget = *widget_;
    const Qt::WindowFlags flags = widget.windowFlags().setFlag(Qt::FramelessWindowHint, frameless);
    if (flags == widget.windowFlags())
        return;
    // Told to the window system straight: the widget's own way would hide the window meanwhile,
    // and with it the keyboard and the key releases.
    if (QWindow* window = widget.windowHandle()) {
        widget.overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        widget.setWindowFlags(flags);
    }
}

Rect DesktopWindow::pictureArea() const
{
    const QRect picture = fitFrame({1024, 768}, widget_->size()).translated(widget_->mapToGlobal(QPoint(0, 0)));
    return {picture.x(), picture.y(), picture.width(), picture.height()};
}

void DesktopWindow::hide() { widget_->hide(); }

bool DesktopWindow::visible() const { return widget_->isVisible(); }

void DesktopWindow::close() { widget_->close(); }

// A disabled widget gets no key events.
void DesktopWindow::setEnabled(bool enabled) { widget_->setEnabled(enabled); }

bool DesktopWindow::enabled() const { return widget_->isEnabled(); }

void DesktopWindow::present(const PixelBuffer& frame) { widget_->present(frame); }

} // namespace platform
