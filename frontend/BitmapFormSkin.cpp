/*
 * Shapes a top-level widget from a picture. The mask is the picture's non-transparent pixels plus,
 * optionally, the rectangles of child controls, and the picture becomes the window's background.
 * Each setter stores its value and calls Apply, which rebuilds the mask from scratch and throws
 * when the owner is not a window. While active, an event filter turns a left press on the window
 * into a move.
 */
#include "BitmapFormSkin.h"

#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <QWindow>

QRegion PictureRegion(const QImage& picture, QRgb transparent)
{
    QRegion region;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Alpha is forced on in both values, so only red, green and blue are compared.
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Runs are found from changes: a change to opaque records the start, and a change back
        // adds the run. Example: key, A, A, key adds a rectangle at x 1, width 2.
        bool seeThrough = (row[0] | 0xFF000000u) == key;
        int start = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool pixelSeeThrough = (row[x] | 0xFF000000u) == key;
            if (pixelSeeThrough == seeThrough)
                continue;
            if (seeThrough)
                start = x;
            else
                region += QRect(start, y, x - start, 1);
            seeThrough = pixelSeeThrough;
        }
        // A run that reaches the row's end is added here.
        if (!seeThrough)
            region += QRect(start, y, image.width() - start, 1);
    }
    return region;
}

TBitmapFormSkin::TBitmapFormSkin(QWidget* owner) : QObject(owner), owner_(owner) {}

void TBitmapFormSkin::SetActive(bool active)
{
    // Setting the same state again never installs the filter twice.
    if (active_ == active)
        return;
    active_ = active;
    if (active_)
        owner_->installEventFilter(this);
    else
        owner_->removeEventFilter(this);
    Apply();
}

void TBitmapFormSkin::SetOptions(unsigned options)
{
    options_ = options;
    Apply();
}

void TBitmapFormSkin::SetTransparentColor(QRgb color)
{
    transparent_ = color;
    Apply();
}

void TBitmapFormSkin::SetSkin(const QImage& picture)
{
    skin_ = picture;
    Apply();
}

QRegion TBitmapFormSkin::controlsRegion() const
{
    QRegion region;
    for (const QObject* child : owner_->children())
        if (const auto* control = qobject_cast<const QWidget*>(child); control && !control->isWindow())
            region += control->geometry();
    return region;
}

void TBitmapFormSkin::Apply()
{
    if (!owner_->isWindow())
        throw EFormSkinException("Owner of TCustomFormSkin must be derived from TForm.");
    if (!active_) {
        owner_->clearMask();
        region_ = QRegion();
        return;
    }
    const bool skin = (options_ & soSkin) && !skin_.isNull();
    // soAutoSize takes effect only when a picture is shown.
    if (skin && (options_ & soAutoSize))
        owner_->setFixedSize(skin_.size()); // a fixed size: the edges cannot be dragged
    // The face has neither caption nor border: a borderless window's are empty.
    region_ = QRegion();
    if (skin)
        region_ += PictureRegion(skin_, transparent_);
    // The controls' rectangles keep child widgets visible even over transparent pixels.
    if (options_ & soControls)
        region_ += controlsRegion();
    owner_->setMask(region_);
    if (skin) {
        QPalette palette = owner_->palette();
        palette.setBrush(QPalette::Window, QBrush(skin_));
        owner_->setPalette(palette);
        owner_->setAutoFillBackground(true);
    }
    owner_->update();
}

bool TBitmapFormSkin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != owner_ || !(options_ & soClientDrag))
        return false;
    // A press anywhere on the face moves the window: through the window manager where there is
    // one, else by following the pointer.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (QWindow* window = owner_->windowHandle(); window && window->startSystemMove())
            return true;
        dragging_ = true;
        // The offset from the frame corner keeps the window under the same point of the pointer.
        dragOffset_ = mouse->globalPosition().toPoint() - owner_->frameGeometry().topLeft();
        return true;
    case QEvent::MouseMove:
        if (!dragging_)
            return false;
        owner_->move(mouse->globalPosition().toPoint() - dragOffset_);
        return true;
    case QEvent::MouseButtonRelease:
        // Returning false lets the release reach the widget as well.
        dragging_ = false;
        return false;
    default:
        return false;
    }
}
