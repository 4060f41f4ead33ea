// The program's start: the windows in their order of creation, then the event loop until the
// launcher (the main window) closes.
#include "Program.h"

#include "frontend/Form3.h"

#include "platform/desktop/CloseSignals.h"
#include "platform/desktop/Desktop.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    // The close signals go to this thread only (see below), never to Qt's or the sound's threads.
    platform::CloseSignals::keepForOneThread();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Ferrowind");
    // The launcher ends the program itself; hiding it to start the game must not.
    QApplication::setQuitOnLastWindowClosed(false);
    // The standard dialogs and buttons speak the language of the game's texts.
    const std::unique_ptr<QTranslator> qtTexts = platform::installQtTranslations("ru");
    platform::install(std::make_unique<platform::DesktopPlatform>());

    int exitCode = 1;
    try {
        // A start by the upgrade helper names no profile folder.
        const std::string first = argc > 1 ? argv[1] : "";
        const bool afterUpgrade = first == AfterUpgradeArgument;
        Program program(QCoreApplication::applicationFilePath().toStdString(), afterUpgrade ? "" : first);
        if (afterUpgrade && program.launcher.UpdateChecker1.OnAfterRestart)
            program.launcher.UpdateChecker1.OnAfterRestart();
        // A logout, `kill` or Ctrl+C closes the window on screen as its close command would: the
        // game window writes the settings on the way out, the launcher just ends the program.
        platform::CloseSignals closeSignals([&program] {
            if (program.game.Window().visible())
                program.game.Close();
            else
                program.launcher.close();
        });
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
