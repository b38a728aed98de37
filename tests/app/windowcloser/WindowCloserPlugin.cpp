#include "WindowCloserPlugin.h"

#include "WindowCloser.h"

QObject* WindowCloserPlugin::create(const QString& a_Key, const QString& a_Mode)
{
    // The application owns and deletes the created object.
    return a_Key.compare(QLatin1String("windowcloser"), Qt::CaseInsensitive) == 0 ? new WindowCloser(a_Mode)
                                                                                  : nullptr;
}
