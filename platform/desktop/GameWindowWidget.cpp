#include "GameWindowWidget.h"

#include "Desktop.h"
#include "KeyMap.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cstdint>

namespace platform {

QRect fitFrame(QSize frame, QSize area)
{
    if (frame.isEmpty() || area.isEmpty())
        return {};
    const int64_t frameWidth = frame.width(), frameHeight = frame.height();
    const int64_t areaWidth = area.width(), areaHeight = area.height();
    int64_t width = areaWidth, height = areaHeight;
    if (areaWidth * frameHeight <= areaHeight * frameWidth) // the area is narrower: bars above and below
        height = (areaWidth * frameHeight + frameWidth / 2) / frameWidth;
    else // bars left and right
        width = (areaHeight * frameWidth + frameHeight / 2) / frameHeight;
    return QRect(static_cast<int>((areaWidth - width) / 2), static_cast<int>((areaHeight - height) / 2),
                 static_cast<int>(width), static_cast<int>(height));
}

namespace {
// Widens the 5- and 6-bit channels so that full intensity stays full (31 -> 255, 63 -> 255).
inline uint32_t rgb32FromRgb565(uint16_t pixel)
{
    const uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
} // namespace

void convertFrame(const PixelBuffer& frame, QImage& picture)
{
    if (picture.width() != frame.width() || picture.height() != frame.height()
        || picture.format() != QImage::Format_RGB32)
        picture = QImage(frame.width(), frame.height(), QImage::Format_RGB32);
    if (picture.isNull())
        return;
    uchar* bits = picture.bits();
    const qsizetype bytesPerLine = picture.bytesPerLine();
    const int width = frame.width();
    for (int y = 0; y < frame.height(); ++y) {
        const uint16_t* source = frame.row(y);
        auto* target = reinterpret_cast<uint32_t*>(bits + y * bytesPerLine);
        // Blocks of a fixed 16 pixels, which the compiler turns into vector code (four times
        // faster than the plain loop).
        int x = 0;
        for (; x + 16 <= width; x += 16)
            for (int i = 0; i < 16; ++i)
                target[x + i] = rgb32FromRgb565(source[x + i]);
        for (; x < width; ++x)
            target[x] = rgb32FromRgb565(source[x]);
    }
}

GameWindowWidget::GameWindowWidget(Window::Handlers& handlers, DesktopLockKeys& lockKeys)
    : handlers_(handlers), lockKeys_(lockKeys)
{
    setWindowTitle(QStringLiteral("Ferrowind"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
}

void GameWindowWidget::present(const PixelBuffer& frame)
{
    const QSize previousSize = picture_.size();
    convertFrame(frame, picture_);
    // When paintEvent asked the game for its picture, the paint under way shows it.
    if (askingForPicture_ || !isVisible())
        return;
    presenting_ = true;
    if (picture_.size() == previousSize)
        repaint(fitFrame(picture_.size(), size()));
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
    QPainter painter(this);
    const QRect target = fitFrame(picture_.size(), size());
    if (!target.contains(event->rect()))
        paintBorders(painter, target);
    if (!target.isEmpty()) {
        // Bilinear scaling unless every game pixel becomes a whole block of screen pixels:
        // nearest-neighbour at a fractional scale makes moving sprites wobble by a pixel, and
        // smoothing a 32-bit picture costs only about a millisecond more per frame.
        const bool wholeBlocks = target.width() % picture_.width() == 0 && target.height() % picture_.height() == 0;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeBlocks);
        painter.drawImage(target, picture_);
    }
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

void GameWindowWidget::keyPressEvent(QKeyEvent* event)
{
    const uint16_t key = virtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                          event->nativeScanCode());
    if (!event->isAutoRepeat())
        lockKeys_.pressed(key);
    if (key != 0 && handlers_.keyDown)
        handlers_.keyDown(key, shiftStateFromQt(event->modifiers(), key, true));
}

void GameWindowWidget::keyReleaseEvent(QKeyEvent* event)
{
    // X11 repeats a held key as release-press pairs; the key is still down.
    if (event->isAutoRepeat())
        return;
    const uint16_t key = virtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                          event->nativeScanCode());
    if (key != 0 && handlers_.keyUp)
        handlers_.keyUp(key, shiftStateFromQt(event->modifiers(), key, false));
}

void GameWindowWidget::closeEvent(QCloseEvent* event)
{
    // Every close comes here: the game's own, the window manager's, Alt+F4.
    event->setAccepted(!handlers_.closeQuery || handlers_.closeQuery());
}

bool GameWindowWidget::focusNextPrevChild(bool) { return false; }

DesktopWindow::DesktopWindow(DesktopLockKeys& lockKeys)
    : widget_(std::make_unique<GameWindowWidget>(handlers, lockKeys))
{
}

DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::show()
{
    if (widget_->isVisible())
        return;
    // Without a window manager nothing would resize the window to the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        widget_->setGeometry(screen->geometry());
    widget_->showFullScreen();
    widget_->raise();
    widget_->activateWindow();
    if (handlers.shown)
        handlers.shown();
}

void DesktopWindow::hide() { widget_->hide(); }

bool DesktopWindow::visible() const { return widget_->isVisible(); }

void DesktopWindow::close() { widget_->close(); }

// A disabled widget gets no key events.
void DesktopWindow::setEnabled(bool enabled) { widget_->setEnabled(enabled); }

bool DesktopWindow::enabled() const { return widget_->isEnabled(); }

void DesktopWindow::present(const PixelBuffer& frame) { widget_->present(frame); }

} // namespace platform
