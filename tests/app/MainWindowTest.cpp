// The main window: its one menu with three commands, Open doing nothing, Exit closing the window.

#include "app/MainWindow.h"
#include "app/BiomeView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Null unless the menu bar has exactly one entry, so a test that needs the menu also fails when a
// second one is added.
QMenu* WorldMenu(MainWindow& a_Window)
{
    const auto menus = a_Window.menuBar()->actions();
    return menus.size() == 1 ? menus.front()->menu() : nullptr;
}

QAction* CommandWithShortcut(MainWindow& a_Window, const char* a_Shortcut)
{
    QMenu* menu = WorldMenu(a_Window);
    // Without a menu the loop runs over an empty list and the result is null, which callers can
    // assert on.
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    {
        if (action->shortcut() == QKeySequence(QLatin1String(a_Shortcut)))
        {
            return action;
        }
    }
    return nullptr;
}

TEST(MainWindowTest, WorldMenuHoldsThreeCommandsAndASeparator)
{
    MainWindow window;
    QMenu* menu = WorldMenu(window);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&World"));
    EXPECT_EQ(menu->parent(), window.menuBar());

    struct Entry
    {
        const char* m_Text;
        const char* m_Shortcut;
        QString m_StatusTip;
    };
    // A null text marks the place of the separator; the order is that of the menu.
    const Entry entries[] = {
        {"&Generate...", "Ctrl+N",
         QStringLiteral("Open a generator INI file and display the generated biomes")},
        {"&Open world...", "Ctrl+O", QStringLiteral("Open an existing world and display its biomes")},
        {nullptr, nullptr, QString()},
        {"E&xit", "Alt+X", QStringLiteral("Exit ") + QCoreApplication::applicationName()},
    };
    const auto actions = menu->actions();
    // Stops the test on another count, because the loop below indexes both lists up to 3.
    ASSERT_EQ(actions.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        QAction* action = actions[i];
        if (entries[i].m_Text == nullptr)
        {
            EXPECT_TRUE(action->isSeparator());
            EXPECT_EQ(action->parent(), menu);
            continue;
        }
        EXPECT_FALSE(action->isSeparator());
        EXPECT_EQ(action->text(), QLatin1String(entries[i].m_Text));
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(entries[i].m_Shortcut)));
        EXPECT_EQ(action->statusTip(), entries[i].m_StatusTip);
        // Commands are children of the window, whereas the separator above is a child of the menu.
        EXPECT_EQ(action->parent(), &window);
    }
    // With an empty name the status tip of Exit would still match its entry, so the name is
    // checked on its own.
    EXPECT_FALSE(QCoreApplication::applicationName().isEmpty());
}

TEST(MainWindowTest, ShowsOnlyTheMenuAndTheEmptyView)
{
    MainWindow window;
    auto* view = qobject_cast<BiomeView*>(window.centralWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), &window);
    EXPECT_FALSE(view->cache().hasSource());
    // Asked through findChild() because QMainWindow::statusBar() would create a status bar if
    // there was none.
    EXPECT_EQ(window.findChild<QStatusBar*>(), nullptr);
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_EQ(window.parent(), nullptr);
}

TEST(MainWindowTest, OpenWorldDoesNothing)
{
    MainWindow window;
    window.show();
    // Key shortcuts work only in an active window; without this wait the key press below could do
    // nothing for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAction* open = CommandWithShortcut(window, "Ctrl+O");
    ASSERT_NE(open, nullptr);
    // Counted before the command runs, so that even a window that is not modal would show as a
    // difference.
    const int windows = QApplication::topLevelWidgets().size();

    open->trigger();
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.findChild<BiomeView*>()->cache().hasSource());
}

TEST(MainWindowTest, ExitClosesTheWindowFromTheMenuAndWithAltX)
{
    // Each way of exiting gets a new window, since the first round leaves its own closed.
    for (const bool useShortcut : {false, true})
    {
        SCOPED_TRACE(useShortcut ? "Alt+X" : "menu command");
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (useShortcut)
        {
            QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
        }
        else
        {
            CommandWithShortcut(window, "Alt+X")->trigger();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    }
}

} // namespace
