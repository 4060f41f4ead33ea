// Window titles on X11. Qt writes the legacy title property (WM_NAME) through Xlib's conversion
// for the current locale, which fails under LANG=C or a locale that is not installed; Qt then
// writes the title as Latin-1 and "Ферровинд" reaches window lists and tools as question marks.
// Each top-level window's WM_NAME is written again here as UTF8_STRING, which needs no locale,
// after Qt wrote its own.
#include "Desktop.h"
#include "X11Display.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace platform {

namespace {

void writeLegacyTitle(Display* display, unsigned long window, const QString& title)
{
    const QByteArray utf8 = title.toUtf8();
    XChangeProperty(display, window, XA_WM_NAME, XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()));
    XFlush(display);
}

class LegacyTitles : public QObject {
public:
    explicit LegacyTitles(Display* display) : display_(display) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt writes the title when the native window is made (before it is shown) and on each
        // change of title; both come before these events.
        if (event->type() != QEvent::Show && event->type() != QEvent::WindowTitleChange)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->testAttribute(Qt::WA_WState_Created) && widget->windowHandle())
            writeLegacyTitle(display_, widget->winId(), widget->windowHandle()->title());
        return false;
    }

private:
    Display* display_;
};

} // namespace

std::unique_ptr<QObject> keepLegacyTitlesReadable()
{
    Display* display = x11Display();
    return display ? std::make_unique<LegacyTitles>(display) : nullptr;
}

} // namespace platform
