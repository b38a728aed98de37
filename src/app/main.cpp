#include "app/DisplayCheck.h"
#include "app/MainWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a display the framework would abort with a message about platform plugins; say
    // plainly what is missing instead.
    if (!DisplayAvailable(argc, argv))
    {
        std::fprintf(stderr, "biomeviewer: no display available; set DISPLAY, or run it under xvfb-run\n");
        return 1;
    }
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return application.exec();
}
