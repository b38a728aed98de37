#include "app/MainWindow.h"

#include "app/BiomeSourceFromIni.h"
#include "app/BiomeView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <string>
#include <utility>

MainWindow::MainWindow()
{
    createActions();
    createMenus();
    m_BiomeView = new BiomeView(this);
    setCentralWidget(m_BiomeView);
}

void MainWindow::generate()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open world.ini"), QString(), tr("world.ini (world.ini)"));
    // A cancelled dialog ends the command; the empty name must not reach the INI reader, whose
    // example-file fallback would otherwise pick up ".example.ini" from the current folder.
    if (fileName.isEmpty())
    {
        return;
    }
    std::string failure;
    ChunkSourcePtr source = BiomeSourceFromIni(fileName.toUtf8().toStdString(), failure);
    if (!source)
    {
        // The view keeps its map; without a word the old map would pass for the new one.
        showGenerateFailure(QString::fromStdString(failure));
        return;
    }
    m_BiomeView->setSource(std::move(source));
    // Chunks that finished meanwhile are drawn in their colours at once.
    m_BiomeView->redraw();
}

void MainWindow::open() {}

void MainWindow::showGenerateFailure(const QString& a_Failure)
{
    // Window-modal and not waited for: the event loop, and with it the view, runs on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Generate"), a_Failure, QMessageBox::Ok, this);
    box->setInformativeText(tr("The map shown has not changed."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::createActions()
{
    m_GenerateAction = createAction(tr("&Generate..."), "Ctrl+N",
                                    tr("Open a generator INI file and display the generated biomes"));
    connect(m_GenerateAction, &QAction::triggered, this, &MainWindow::generate);

    m_OpenAction =
        createAction(tr("&Open world..."), "Ctrl+O", tr("Open an existing world and display its biomes"));
    connect(m_OpenAction, &QAction::triggered, this, &MainWindow::open);

    m_ExitAction = createAction(tr("E&xit"), "Alt+X",
                                tr("Exit %1").arg(QCoreApplication::applicationName(), 0, QLatin1Char(' ')));
    connect(m_ExitAction, &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::createMenus()
{
    auto* worldMenu = new QMenu(tr("&World"), menuBar());
    menuBar()->addMenu(worldMenu);
    worldMenu->addAction(m_GenerateAction);
    worldMenu->addAction(m_OpenAction);
    worldMenu->addSeparator();
    worldMenu->addAction(m_ExitAction);
}

QAction* MainWindow::createAction(const QString& a_Text, const char* a_Shortcut, const QString& a_StatusTip)
{
    auto* action = new QAction(a_Text, this);
    action->setShortcut(QKeySequence(QLatin1String(a_Shortcut)));
    action->setStatusTip(a_StatusTip);
    return action;
}
