/*
 * Tests ReadWholeFile and WriteWholeFile on real files: replacing by rename, failed writes,
 * leftover temporary files, permissions, links and streams. Many tests end by listing the folder,
 * because a forgotten temporary file would otherwise go unnoticed. The code relies on POSIX limits
 * and signals and on Linux's /proc.
 */
#include "core/base/file_io.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "support/test_files.h"

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;

tByteList Bytes(std::string_view text) { return tByteList(text.begin(), text.end()); }

// Sorted because a directory iterator gives its entries in no particular order.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFiles, WriteCreatesAndReplacesAndReadGivesTheBytesBack) {
    TempFolder folder;
    const auto path = folder / "a.gti";
    WriteWholeFile(path, Bytes("first"));
    EXPECT_EQ(ReadWholeFile(path), Bytes("first"));
    WriteWholeFile(path, Bytes("the second, longer"));
    EXPECT_EQ(ReadWholeFile(path), Bytes("the second, longer"));
    // Empty content is valid and must leave an empty file, not the old text.
    WriteWholeFile(path, {});
    EXPECT_EQ(ReadWholeFile(path), tByteList{});
    EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"a.gti"}) << "no temporary file stays";
}

TEST(WholeFiles, ReplacesByRenamingSoTheOldFileIsNeverWrittenInPlace) {
    TempFolder folder;
    const auto path = folder / "a.gti";
    WriteWholeFile(path, Bytes("old"));
    // A second name for the old file sees what an in-place write would do to it.
    fs::create_hard_link(path, folder / "old-link");
    // The rename gives the name a.gti to a new file, while the hard link goes on naming the old
    // one. Writing in place would change both.
    WriteWholeFile(path, Bytes("new"));
    EXPECT_EQ(ReadWholeFile(path), Bytes("new"));
    EXPECT_EQ(ReadWholeFile(folder / "old-link"), Bytes("old"));
}

// A file size limit makes writes fail as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit, so the destructor can raise it again without special rights.
    // SIGXFSZ must be ignored first: by default it ends the process, while with it ignored the
    // write call returns an error that can be tested. The limit holds for the whole process, so an
    // object of this class should live only around the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(WholeFiles, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const auto path = folder / "a.gti";
    const tByteList old(3000, 'o');
    WriteWholeFile(path, old);
    {
        // The old 3000 bytes were written before the limit applied. The new 100000 pass 4096 part
        // way, so the failure comes after some data has already been written. The block ends
        // before the checks, which then run without the limit.
        const FileSizeLimit full(4096);
        EXPECT_THROW(WriteWholeFile(path, tByteList(100000, 'n')), FileError);
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"a.gti"});
}

TEST(WholeFiles, RemovesTheStaleTemporaryFilesOfTheSameFileOnly) {
    TempFolder folder;
    // Only names with a number of up to six digits between "a.gti." and ".tmp" count as leftovers,
    // so the first two go. The letter, the seven digits, the missing number and the other file's
    // name each keep an entry.
    for (const char* name : {"a.gti.123456.tmp", "a.gti.7.tmp", "a.gti.x.tmp", "b.gti.123456.tmp", "a.gti.1234567.tmp",
                             "a.gti.tmp"}) {
        WriteFileCreatingFolders(folder / name, Bytes("left behind"));
    }
    WriteWholeFile(folder / "a.gti", Bytes("terrain"));
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"a.gti", "a.gti.1234567.tmp", "a.gti.tmp", "a.gti.x.tmp",
                                                                "b.gti.123456.tmp"}));
}

TEST(WholeFiles, RefusesToReplaceAReadOnlyFileWithTheSystemsMessage) {
    TempFolder folder;
    const auto path = folder / "a.gck";
    WriteWholeFile(path, Bytes("protected"));
    // A rename needs write permission on the folder, not on the file, so it would replace a
    // read-only file without complaint. The refusal therefore has to come from a check of the file
    // itself.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        WriteWholeFile(path, Bytes("replaced"));
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot replace file \"" + path.string() + "\": Permission denied");
    }
    EXPECT_EQ(ReadWholeFile(path), Bytes("protected"));
    EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"a.gck"});
    fs::permissions(path, fs::perms::owner_all);
}

TEST(WholeFiles, KeepsTheReplacedFilesPermissions) {
    TempFolder folder;
    const auto path = folder / "a.cfg";
    WriteWholeFile(path, Bytes("one"));
    // A file that takes the old one's place by rename brings its own permissions, so the old ones
    // have to be copied to it. Otherwise a private file could become readable to others.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    WriteWholeFile(path, Bytes("two"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WholeFiles, FollowsALinkAndKeepsIt) {
    TempFolder folder;
    WriteWholeFile(folder / "real.gti", Bytes("old"));
    fs::create_symlink("real.gti", folder / "link.gti");
    // Renaming onto the link's own path would turn the link into a regular file and leave real.gti
    // with the old text, so the link has to be resolved first.
    WriteWholeFile(folder / "link.gti", Bytes("new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.gti"));
    EXPECT_EQ(ReadWholeFile(folder / "real.gti"), Bytes("new"));
}

TEST(WholeFiles, WritesToTheSystemsStreamsWhereTheyStandAndAppends) {
    TempFolder folder;
    const auto log = folder / "all.txt";
    WriteWholeFile(log, Bytes("earlier\n"));
    // As "quarnel-cli ... /dev/stdout >> all.txt" gives it: the stream leads to a regular file.
    std::FILE* shell = std::fopen(log.string().c_str(), "ab");
    ASSERT_NE(shell, nullptr);
    // The path leads to the regular file all.txt, where replacing by rename would lose the earlier
    // line. The bytes must go into the open stream instead, after what is already there.
    WriteWholeFile("/proc/self/fd/" + std::to_string(fileno(shell)), Bytes("more\n"));
    std::fclose(shell);
    EXPECT_EQ(ReadWholeFile(log), Bytes("earlier\nmore\n"));
    EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"all.txt"});
    EXPECT_NO_THROW(WriteWholeFile("/dev/null", Bytes("gone")));
}

TEST(WholeFiles, ReportsFilesThatCannotBeReadOrWritten) {
    TempFolder folder;
    EXPECT_THROW(ReadWholeFile(folder / "missing"), FileError);
    EXPECT_THROW(ReadWholeFile(folder.Path()), FileError);
    EXPECT_THROW(WriteWholeFile(folder.Path(), Bytes("x")), FileError);
    // Missing parent folders are an error; they are not created.
    EXPECT_THROW(WriteWholeFile(folder / "no" / "such" / "folder.gti", Bytes("x")), FileError);
}

}  // namespace
}  // namespace quarnel::testing
