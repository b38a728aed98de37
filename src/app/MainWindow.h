#pragma once

#include <QMainWindow>

class BiomeView;
class QAction;

/** The application's only window: the "&World" menu and the biome view. */
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    /** A top-level window with its menu and an empty biome view. */
    MainWindow();

private slots:
    /** Asks for a world.ini and shows the biomes that its generator produces. */
    void generate();

    /** Reserved for opening an existing world; does nothing. */
    void open();

private:
    /** Tells that Generate failed and why, without waiting for the answer. */
    void showGenerateFailure(const QString& a_Failure);

    void createActions();
    void createMenus();

    /** A command owned by the window, with its shortcut and status tip. */
    QAction* createAction(const QString& a_Text, const char* a_Shortcut, const QString& a_StatusTip);

    BiomeView* m_BiomeView = nullptr;
    QAction* m_GenerateAction = nullptr;
    QAction* m_OpenAction = nullptr;
    QAction* m_ExitAction = nullptr;
};
