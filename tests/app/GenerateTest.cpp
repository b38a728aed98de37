// The Generate command end to end: the real file dialog, the real INI reader and generators, the
// pipeline, and the view's picture compared with the generator's own output.

#include "app/BiomeView.h"
#include "app/MainWindow.h"
#include "app/testing/FileDialogAnswer.h"
#include "app/testing/ImageChecks.h"
#include "chunks/testing/PoolDrain.h"
#include "generating/BiomeGenFactory.h"
#include "render/BiomeColours.h"
#include "support/IniFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An upper limit in milliseconds, not a delay: a wait ends as soon as its condition holds.
constexpr int WaitMs = 120000;

/** The picture the generator configured by a_IniPath gives for an image of a_Size, block (0, 0) at its
 * centre. */
QImage ExpectedPicture(const QString& a_IniPath, QSize a_Size)
{
    cIniFile iniFile;
    if (!iniFile.ReadFile(a_IniPath.toStdString()))
    {
        // The null image tells mismatchWith() that the file could not be read.
        return QImage();
    }
    bool seedIndependent = false;
    const auto generator = BiomeGenFromIni(iniFile, ReadWorldSeed(iniFile), seedIndependent);
    // Each chunk is generated when its first pixel is met and kept, because the scan runs along
    // image rows and comes back to the same chunk on up to 16 of them.
    std::map<std::pair<int, int>, BiomeMap> maps;
    QImage picture(a_Size, QImage::Format_RGB32);
    for (int y = 0; y < a_Size.height(); ++y)
    {
        // Format_RGB32 keeps one 32-bit word per pixel, so a row can be written as words.
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < a_Size.width(); ++x)
        {
            // The division must round down, or the chunks left of and above the centre would be
            // off. With a width of 800, x = 399 gives blockX = -1, which is column 15 of chunk -1;
            // plain / and % would give column -1 of chunk 0.
            const int blockX = x - a_Size.width() / 2;
            const int blockZ = y - a_Size.height() / 2;
            const std::pair<int, int> chunk(FloorDiv(blockX, 16), FloorDiv(blockZ, 16));
            auto found = maps.find(chunk);
            if (found == maps.end())
            {
                found = maps.emplace(chunk, BiomeMap()).first;
                generator->GenerateBiomes(chunk.first, chunk.second, found->second);
            }
            // A chunk's biomes lie row by row along x: local block (3, 2) is entry 3 + 16 * 2 =
            // 35.
            line[x] = BiomeColour(found->second[FloorMod(blockX, 16) + 16 * FloorMod(blockZ, 16)]);
        }
    }
    return picture;
}

/** Writes a_Contents as a file named world.ini in a new folder below a_Parent. */
QString WriteWorldIni(const QTemporaryDir& a_Parent, const QString& a_Folder, const QByteArray& a_Contents)
{
    QDir(a_Parent.path()).mkpath(a_Folder);
    const QString path = a_Parent.filePath(a_Folder + QStringLiteral("/world.ini"));
    QFile file(path);
    // A short write counts as a failure too, and an empty path reports either.
    if (!file.open(QIODevice::WriteOnly) || (file.write(a_Contents) != a_Contents.size()))
    {
        return QString();
    }
    return path;
}

// Runs each test on a shown window and a temporary folder of its own. The helpers build on each
// other: generateWith() answers the dialog, generateAndWait() also waits for the chunks, and
// mismatchWith() then compares the view with a picture generated separately from the same file.
class GenerateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.isValid());
        m_Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
        m_View = m_Window.findChild<BiomeView*>();
        ASSERT_NE(m_View, nullptr);
        // generateAndWait() works out the number of chunks from the size of the view's image, so a
        // test must not begin before there is one.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_View->image().isNull(); }, WaitMs));
    }

    // Runs before the members are destroyed, so pool work started by a test is drained while the
    // window and the folder still exist.
    void TearDown() override { DrainThreadPool(); }

    QAction* generateAction()
    {
        for (QAction* action : m_Window.menuBar()->actions().front()->menu()->actions())
        {
            if (action->text() == QStringLiteral("&Generate..."))
            {
                return action;
            }
        }
        return nullptr;
    }

    /** Runs Generate, choosing a_Path in the dialog; true once the dialog was answered. */
    bool generateWith(const QString& a_Path)
    {
        // The answer has to be in place before the command is triggered, and answered() is read as
        // soon as trigger() returns.
        FileDialogAnswer answer(
            [&](QFileDialog& a_Dialog)
            {
                EXPECT_EQ(a_Dialog.windowTitle(), QStringLiteral("Open world.ini"));
                EXPECT_EQ(a_Dialog.nameFilters(), QStringList{QStringLiteral("world.ini (world.ini)")});
                FileDialogAnswer::chooseFile(a_Dialog, a_Path);
            });
        generateAction()->trigger();
        return answer.answered();
    }

    /** Runs Generate with a_Path and waits until every chunk of the first redraw has been reported. */
    bool generateAndWait(const QString& a_Path)
    {
        // The spy is connected before the command runs, so that reports of early chunks are
        // counted as well.
        QSignalSpy arrived(&m_View->cache(), &ChunkCache::chunkAvailable);
        if (!generateWith(a_Path))
        {
            return false;
        }
        const QSize size = m_View->image().size();
        const ChunkPlacement placement(size.width(), size.height(), 0.0, 0.0, 1);
        // The range reaches past the edges of the image: 800 by 600 pixels give 53 * 40 = 2120
        // chunks, although only about 50 * 38 are needed to cover them.
        const int chunks = placement.chunkCountX() * placement.chunkCountZ();
        return QTest::qWaitFor([&] { return arrived.count() >= chunks; }, WaitMs);
    }

    /** Closes the message box of a failed Generate; true once it has gone. */
    bool closeFailureBox()
    {
        // The QPointer turns null when the box is destroyed. A box that deletes itself on closing
        // only posts that deletion, so the DeferredDelete events are sent by hand to have it
        // happen before the check.
        QPointer<QMessageBox> box = m_Window.findChild<QMessageBox*>();
        if (box == nullptr)
        {
            return false;
        }
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return box == nullptr;
    }

    // Empty when the view shows exactly the map of a_IniPath. The expected picture takes the size
    // of the view's current image, so both have block (0, 0) at the same pixel.
    QString mismatchWith(const QString& a_IniPath)
    {
        const QImage expected = ExpectedPicture(a_IniPath, m_View->image().size());
        if (expected.isNull())
        {
            return QStringLiteral("cannot read ") + a_IniPath;
        }
        return FirstMismatch(m_View->image(),
                             [&](int a_X, int a_Y) { return PixelWord(expected, a_X, a_Y); });
    }

    // Declared before the window and thus destroyed after it, so the files outlive whatever in the
    // window may use them.
    QTemporaryDir m_Folder;
    MainWindow m_Window;
    BiomeView* m_View = nullptr;
};

// The parameter is the name of a folder below examples.
class GenerateExampleTest : public GenerateTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GenerateExampleTest, ShowsTheMapOfTheChosenConfiguration)
{
    // An example is copied and the copy is opened. Where there is no file for the name, a small
    // Voronoi configuration takes its place, whatever the name, so a real map is still compared.
    const QString example = QStringLiteral(BIOMEVIEWER_SOURCE_DIR "/examples/%1/world.ini").arg(GetParam());
    QString path;
    if (QFile::exists(example))
    {
        path = m_Folder.filePath(QStringLiteral("world.ini"));
        ASSERT_TRUE(QFile::copy(example, path));
    }
    else
    {
        path = WriteWorldIni(m_Folder, QStringLiteral("own"),
                             "[Seed]\nSeed=12345\n[Generator]\nBiomeGen=Voronoi\nVoronoiCellSize=64\n"
                             "VoronoiBiomes=Ocean, Plains, Desert:2, Jungle\n");
    }
    ASSERT_TRUE(generateAndWait(path));
    EXPECT_TRUE(m_View->cache().hasSource());
    EXPECT_EQ(mismatchWith(path), QString());
}

// The parameter doubles as the suffix of the test's name, so each one must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Examples, GenerateExampleTest,
                         ::testing::Values("constant", "checkerboard", "voronoi", "distortedvoronoi",
                                           "multistepmap", "twolevel"),
                         [](const auto& a_Info) { return std::string(a_Info.param); });

TEST_F(GenerateTest, CancellingReadsNothingEvenWithAnExampleFileAtHand)
{
    // A usable ".example.ini" in the current folder: the INI reader's fallback for an empty name.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_Folder.path()));
    QFile example(m_Folder.filePath(QStringLiteral(".example.ini")));
    ASSERT_TRUE(example.open(QIODevice::WriteOnly));
    // Were this file read after all, the view would get a source and the hasSource() check below
    // would fail.
    example.write("[Generator]\nBiomeGen=Constant\nConstantBiome=Desert\n");
    example.close();

    FileDialogAnswer answer([](QFileDialog& a_Dialog) { a_Dialog.reject(); });
    generateAction()->trigger();
    // The current folder belongs to the whole process, so it is put back before the checks.
    QDir::setCurrent(previous);

    EXPECT_TRUE(answer.answered());
    EXPECT_FALSE(m_View->cache().hasSource());
    // Hidden files are listed because the name starts with a dot; the run must not have added any
    // file.
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".example.ini"});
}

TEST_F(GenerateTest, FailedRunKeepsThePictureAndTheNextRunReplacesIt)
{
    const QString desert = WriteWorldIni(m_Folder, QStringLiteral("desert"),
                                         "[Generator]\nBiomeGen=Constant\nConstantBiome=Desert\n");
    const QString broken = WriteWorldIni(m_Folder, QStringLiteral("broken"), "\tnot an INI line\n");
    // Differs from the desert file in form as well: CRLF line ends, the kind in lower case and the
    // biome as a number. The pixel check at the end confirms that 0 gives ocean.
    const QString ocean = WriteWorldIni(m_Folder, QStringLiteral("ocean"),
                                        "[Generator]\r\nBiomeGen=constant\r\nConstantBiome=0\r\n");
    ASSERT_TRUE(generateAndWait(desert));
    EXPECT_EQ(mismatchWith(desert), QString());

    // A deep copy, so that later drawing in the view cannot change the picture it is compared
    // with.
    const QImage before = m_View->image().copy();
    ASSERT_TRUE(generateWith(broken));
    // Work that the failed run might have queued gets its chance to spoil the picture before the
    // comparison.
    DrainThreadPool();
    EXPECT_EQ(m_View->image(), before);
    ASSERT_TRUE(closeFailureBox());

    ASSERT_TRUE(generateAndWait(ocean));
    EXPECT_EQ(mismatchWith(ocean), QString());
    EXPECT_EQ(PixelWord(m_View->image(), 0, 0), BiomeColour(biOcean));
    EXPECT_EQ(m_Window.findChild<QMessageBox*>(), nullptr);
}

TEST_F(GenerateTest, FailedRunSaysWhichFileAndWhyAndKeepsTheMap)
{
    const QString desert = WriteWorldIni(m_Folder, QStringLiteral("desert"),
                                         "[Generator]\nBiomeGen=Constant\nConstantBiome=Desert\n");
    ASSERT_TRUE(generateAndWait(desert));
    const QImage before = m_View->image().copy();

    QDir(m_Folder.path()).mkpath(QStringLiteral("pipe"));
    const QString pipe = m_Folder.filePath(QStringLiteral("pipe/world.ini"));
    // Opening a FIFO for reading blocks while nobody has it open for writing, so a reader that
    // simply opened the path would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case
    {
        QString m_Path;
        const char* m_Reason;
    };
    // The binary content has its length, 9, given explicitly because it contains zero bytes. Its
    // literal is split after \x7F since the E that follows is a hexadecimal digit and would be
    // taken into the escape.
    std::vector<Case> cases = {
        {WriteWorldIni(m_Folder, QStringLiteral("binary"),
                       QByteArray("\x7F"
                                  "ELF\x02\x01\x01\0\0",
                                  9)),
         "holds no INI content: line 1 starts with the unprintable byte 0x7F"},
        {WriteWorldIni(m_Folder, QStringLiteral("blank"), "\n   \n\n"), "holds no INI content"},
        {pipe, "is not a regular file"},
    };
    if (geteuid() != 0) // root reads files whatever their permissions
    {
        const QString locked = WriteWorldIni(m_Folder, QStringLiteral("locked"), "[Seed]\nSeed=1\n");
        // With write permission alone, opening the file for reading fails for any user but root.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        cases.push_back({locked, "cannot be opened: Permission denied"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Path.toStdString());
        ASSERT_FALSE(c.m_Path.isEmpty());
        ASSERT_TRUE(generateWith(c.m_Path));
        const QMessageBox* box = m_Window.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_TRUE(box->text().contains(QLatin1Char('\'') + c.m_Path + QLatin1Char('\'')))
            << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(QLatin1String(c.m_Reason))) << box->text().toStdString();
        DrainThreadPool();
        EXPECT_EQ(m_View->image(), before);
        // The box must be gone before the next round, or findChild() could return this one again
        // and its text would be checked against the wrong case.
        ASSERT_TRUE(closeFailureBox());
    }
    EXPECT_EQ(mismatchWith(desert), QString());
}

} // namespace
