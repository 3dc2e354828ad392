// Where the window finds its content when no --content is given: the working folder's, the source
// tree's for a binary in its build tree, else the installed copy beside the binary.
#include "platform/desktop/content_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Tree {
    fs::path root = fs::temp_directory_path() /
                    ("zf-content-dir-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    desktop::ContentPlaces places{"../share/zedfront/content", (root / "build").string(),
                                  (root / "source/content").string()};
    Tree() {
        fs::remove_all(root);
        for (const char* d : {"usr/bin", "usr/share/zedfront/content", "build/apps/game",
                              "source/content", "work/content"})
            fs::create_directories(root / d);
        for (const char* d : {"usr/share/zedfront/content", "source/content", "work/content"})
            std::ofstream(root / d / "project.json") << "{}";
    }
    ~Tree() { fs::remove_all(root); }
};

TEST(ContentDir, InstalledBinaryReadsTheInstalledContentBuiltOneReadsTheSourceTree) {
    Tree t;
    EXPECT_EQ(desktop::default_content_dir(t.root / "usr/bin", t.places),
              (t.root / "usr/share/zedfront/content").string());
    EXPECT_EQ(desktop::default_content_dir(t.root / "build/apps/game", t.places),
              t.places.build_content);
    EXPECT_EQ(desktop::default_content_dir({}, t.places), t.places.build_content)
        << "a binary that cannot tell where it is";
    // A copy that shares the build folder's name as a prefix is not inside it.
    EXPECT_EQ(desktop::default_content_dir(t.root / "build2/bin", t.places),
              (t.root / "build2/share/zedfront/content").string());
}

TEST(ContentDir, AProjectInTheWorkingFolderComesFirst) {
    Tree t;
    const fs::path before = fs::current_path();
    fs::current_path(t.root / "work");
    const std::string found = desktop::default_content_dir(t.root / "usr/bin", t.places);
    fs::current_path(before);
    EXPECT_EQ(found, "content");
}

TEST(ContentDir, ExecutableDirIsWhereThisTestRuns) {
    const fs::path dir = desktop::executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(fs::exists(dir / "test_desktop"));
}

}  // namespace
