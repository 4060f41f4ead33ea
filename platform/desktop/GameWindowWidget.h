#pragma once
// The game window on the desktop: a borderless full-screen widget that shows the game's frames
// scaled to the screen and hands its keys to the game.
#include "FrameScaler.h"
#include "KeyRepeat.h"

#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace platform {

class DesktopLockKeys;
class GlFrameView;

// How frames reach the screen: through the GPU, or scaled by the processor into the window.
enum class PresentPath { Gpu, Raster };

// The way chosen at start: FERROWIND_PRESENT=gl or raster decides; otherwise the GPU where it
// works in hardware, else the raster way, and one line on the error output says why.
PresentPath choosePresentPath();

// Where a frame goes in an area: as large as fits with the frame's proportions, centred.
QRect fitFrame(QSize frame, QSize area);

class GameWindowWidget : public QWidget {
public:
    GameWindowWidget(Window::Handlers& handlers, DesktopLockKeys& lockKeys, PresentPath path);
    ~GameWindowWidget() override;
    PresentPath path() const { return gl_ ? PresentPath::Gpu : PresentPath::Raster; }

    // Shows a frame: only the parts that changed since the last one are scaled and sent to the
    // screen, straight into the window's own picture.
    void present(const PixelBuffer& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override; // Tab is a game key, not focus movement

private:
    // Sends the held key again when its repeat is due, and waits for the next one.
    void repeatHeldKey();
    void armRepeat();
    void stopRepeat();
    void paintBorders(QPainter& painter, const QRect& target);
    // Copies what changed of `frame` into frame_; returns the changed parts, in frame pixels.
    QRegion takeChanges(const PixelBuffer& frame);
    // The window pixels that show a part of the frame (a pixel more around it, for the blending).
    QRegion onScreen(const QRegion& framePart, const QRect& target) const;
    // Scales the frame into `clip` of the window, through `painter`'s device where that is the
    // window's own picture, else through a picture of our own.
    void scaleInto(QPainter& painter, const QRect& target, const QRect& clip);

    Window::Handlers& handlers_;
    DesktopLockKeys& lockKeys_;
    PixelBuffer frame_; // the last frame presented
    const uint16_t* lastSource_ = nullptr; // the picture it came from
    FrameScaler scaler_;
    QImage scratch_; // for painting into something other than the window's own picture
    GlFrameView* gl_ = nullptr; // the GPU way, a child covering the window; null for the raster way
    bool presenting_ = false;
    bool askingForPicture_ = false;
    KeyRepeat keyRepeat_;
    ShiftState repeatShift_{};
    QTimer repeatTimer_; // single-shot, precise: wakes only when a repeat is due
    QElapsedTimer sinceStart_;
};

class DesktopWindow : public Window {
public:
    DesktopWindow(DesktopLockKeys& lockKeys, PresentPath path);
    ~DesktopWindow() override;

    void show() override;
    void hide() override;
    bool visible() const override;
    void close() override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setSize(int width, int height) override { size_ = {width, height}; }
    Size size() const override { return size_; }
    void present(const PixelBuffer& frame) override;

    GameWindowWidget& widget() { return *widget_; }

private:
    std::unique_ptr<GameWindowWidget> widget_;
    Size size_; // as the game asked: the window itself always covers the screen
};

} // namespace platform
