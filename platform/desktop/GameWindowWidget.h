#pragma once
// The game window on the desktop: a borderless full-screen widget that shows the game's frames
// scaled to the screen and hands its keys to the game.
#include "platform/Platform.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

namespace platform {

class DesktopLockKeys;

// Where a frame goes in an area: as large as fits with the frame's proportions, centred.
QRect fitFrame(QSize frame, QSize area);

// Copies an RGB565 frame into a 32-bit picture of the same size (reallocated only when the size
// changes). The window scales 32-bit pictures far faster than 16-bit ones.
void convertFrame(const PixelBuffer& frame, QImage& picture);

class GameWindowWidget : public QWidget {
public:
    GameWindowWidget(Window::Handlers& handlers, DesktopLockKeys& lockKeys);

    void present(const PixelBuffer& frame);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override; // Tab is a game key, not focus movement

private:
    void paintBorders(QPainter& painter, const QRect& target);

    Window::Handlers& handlers_;
    DesktopLockKeys& lockKeys_;
    QImage picture_; // the last frame presented
    bool presenting_ = false;
    bool askingForPicture_ = false;
};

class DesktopWindow : public Window {
public:
    explicit DesktopWindow(DesktopLockKeys& lockKeys);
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
