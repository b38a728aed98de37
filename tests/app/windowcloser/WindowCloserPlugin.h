#pragma once

#include <QGenericPlugin>

/** Makes WindowCloser loadable with QT_QPA_GENERIC_PLUGINS=windowcloser:MODE. */
class WindowCloserPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "windowcloser.json")

public:
    /** The closer for the mode given after the colon. */
    QObject* create(const QString& a_Key, const QString& a_Mode) override;
};
