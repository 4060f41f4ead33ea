// The program's start: the windows in their order of creation, then the event loop until the
// launcher (the main window) closes.
#include "Program.h"

#include "platform/desktop/Desktop.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ferrowind");
    // The launcher ends the program itself; hiding it to start the game must not.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::install(std::make_unique<platform::DesktopPlatform>());

    int exitCode = 1;
    try {
        Program program(QCoreApplication::applicationFilePath().toStdString(), argc > 1 ? argv[1] : "");
        program.launcher.show();
        exitCode = QApplication::exec();
    } catch (const std::exception& error) {
        // Only a failure while the windows are made gets here; handlers report their own.
        platform::current().showError(error);
    }
    // The platform's Qt objects go before the application does.
    platform::install(nullptr);
    return exitCode;
}
