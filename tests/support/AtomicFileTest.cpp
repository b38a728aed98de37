// The atomic file: a complete file or none under the target's name.

#include "support/AtomicFile.h"
#include "support/TempDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readFile(const std::string& a_Path)
{
    std::ostringstream contents;
    contents << std::ifstream(a_Path, std::ios::binary).rdbuf();
    return contents.str();
}

// Counts whatever the folder holds directly, so a temporary file left behind shows up too.
std::size_t entryCount(const std::filesystem::path& a_Folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(a_Folder), {}));
}

TEST(AtomicFileTest, CommitReplacesOrKeepsAsAsked)
{
    cTempDirectory folder;
    const std::string path = folder.FilePath("out.txt");
    std::ofstream(path) << "old";
    // Sets the mode explicitly so that the check after the commit can tell that the new file took
    // over the old one's mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.write("kept?", 5));
        EXPECT_FALSE(file.commit(AtomicFile::Placement::KeepExisting));
        // errno is read straight after the refused commit, before another call can change it.
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(readFile(path), "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.write("new", 3));
        EXPECT_EQ(readFile(path), "old") << "replaced before the commit";
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile(path), "new");
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // One entry after a refused and a successful commit: neither attempt left a temporary file
    // beside the target.
    EXPECT_EQ(entryCount(folder.Path()), 1u);
}

TEST(AtomicFileTest, UncommittedFileLeavesNothing)
{
    cTempDirectory folder;
    {
        AtomicFile file(folder.FilePath("never.txt"));
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.write("partial", 7));
    }
    // Leaving the block destroyed the file without a commit, which has to remove the seven bytes
    // already written.
    EXPECT_EQ(entryCount(folder.Path()), 0u);
    AtomicFile missingFolder(folder.FilePath("no/such/folder/file.txt"));
    EXPECT_FALSE(missingFolder.create());
    EXPECT_EQ(systemErrorText(errno), "No such file or directory");
}

} // namespace
