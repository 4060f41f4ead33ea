#include "Form3.h"

#include "game/Form1.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>


namespace {
QPushButton* addEntry(QWidget* parent, QVBoxLayout* layout, const char* caption)
{
    auto* entry = new QPushButton(QString::fromUtf8(caption), parent);
    entry->setFlat(true);
    layout->addWidget(entry);
    return entry;
}
} // namespace

TForm3::TForm3()
{
    setWindowTitle(QString::fromUtf8("Ферровинд"));
    setFixedSize(223, 191);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    connect(addEntry(this, layout, "Начать игру"), &QPushButton::clicked, this, [this] { platform::guarded([this] { Label1Click(); }); });
    connect(addEntry(this, layout, "Выход"), &QPushButton::clicked, this, [this] { platform::guarded([this] { Label5Click(); }); });
    layout->addStretch();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

std::pair<std::string, std::string> TForm3::screenWarning(int width, int height)
{
    if (width == 1024)
        return {};
    return {"Рекомендуемое расширение: 1024x768",
            "При запуске игры c расширением экрана " + std::to_string(width) + "x" + std::to_string(height) +
                " могут возникнуть проблемы с прорисовкой спрайтов!"};
}

void TForm3::FormShow() { platform::current().showCursor(true); }

void TForm3::Label1Click()
{
    platform::Platform& system = platform::current();
    const platform::Size screen = system.screenSize();
    if (const auto [caption, text] = screenWarning(screen.width, screen.height); !caption.empty())
        system.showMessage(caption, text);
    // The skins folders and the skins list come with the skins manager.
    hide();
    game_->Show();
    system.showCursor(false);
}

void TForm3::Label5Click() { close(); }

void TForm3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // The main window: its closing ends the event loop, and with it the program.
    event->accept();
    QCoreApplication::quit();
}
