#pragma once
// A window shaped and painted by a picture: the picture is the window's face, pixels of the
// transparent colour are cut out of its shape, the window takes the picture's size and cannot be
// resized, and it can be dragged by its face.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRegion>

#include <stdexcept>

class QWidget;

class EFormSkinException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TSkinOption : unsigned { soCaption = 1, soBorder = 2, soControls = 4, soSkin = 8, soAutoSize = 16, soClientDrag = 32 };

// The union of the runs of pixels in each row that are not `transparent`, row by row.
QRegion PictureRegion(const QImage& picture, QRgb transparent);

class TBitmapFormSkin : public QObject {
public:
    // `owner` must be a window (a top-level widget); the skin changes its shape and face.
    explicit TBitmapFormSkin(QWidget* owner);

    bool Active() const { return active_; }
    void SetActive(bool active);
    unsigned Options() const { return options_; }
    void SetOptions(unsigned options);
    QRgb TransparentColor() const { return transparent_; }
    void SetTransparentColor(QRgb color);
    const QImage& Skin() const { return skin_; }
    void SetSkin(const QImage& picture);

    // The window's shape as it stands: the picture region, with the controls' rectangles.
    QRegion Region() const { return region_; }
    // Shapes and paints the owner again from the properties.
    void Apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRegion controlsRegion() const;

    QWidget* owner_;
    bool active_ = false;
    unsigned options_ = soControls | soSkin | soAutoSize | soClientDrag;
    QRgb transparent_ = qRgb(255, 0, 0);
    QImage skin_;
    QRegion region_;
    QPoint dragOffset_;
    bool dragging_ = false;
};
