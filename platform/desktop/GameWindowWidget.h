#pragma once
// The game window on the desktop: a borderless full-screen widget, or a window of its own, that
// shows the game's frames scaled to fit and hands its keys to the game. F11 and Alt+Enter switch
// between the two and are not the game's keys.
#include "FrameScaler.h"
#include "KeyRepeat.h"

#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <bitset>
#include <functional>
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

    // F11 or Alt+Enter went down: full screen or a window, the other way.
    std::function<void()> switchPlacement;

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
    // Takes a press of F11 or Alt+Enter, and the server's repeats of it; true when it was one.
    bool takePlacementSwitch(uint16_t key, const QKeyEvent& event);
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
    std::bitset<256> switchKeysDown_; // F11 or Enter taken for a switch, until let go; by virtual key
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
    void setPlacement(const WindowPlacement& placement) override;
    WindowPlacement placement() const override;
    Rect pictureArea() const override;
    void present(const PixelBuffer& frame) override;

    GameWindowWidget& widget() { return *widget_; }

private:
    // Puts the widget where placement_ says.
    void applyPlacement();
    void switchPlacement();
    void setFrameless(bool frameless);

    std::unique_ptr<GameWindowWidget> widget_;
    Size size_; // as the game asked: the window itself is as large as the player makes it
    WindowPlacement placement_; // the window's size in it as last asked for or left by the player
    QMargins frame_; // the window manager's frame around the window, once it has been seen
};

} // namespace platform
