#include "app/DisplayCheck.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    // Without a display the framework would abort with a message about platform plugins; say
    // plainly what is missing instead.
    const std::string displayProblem = DisplayProblem(argc, argv);
    if (!displayProblem.empty())
    {
        std::fprintf(stderr,
                     "biomeviewer: no display available (%s); set DISPLAY, or run it under xvfb-run\n",
                     displayProblem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    // The installed desktop entry and icon carry the application's id; naming it lets the desktop
    // match the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral(BIOMEVIEWER_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(BIOMEVIEWER_APP_ID)));
    MainWindow window;
    window.show();
    return application.exec();
}
