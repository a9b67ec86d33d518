/*
 * Gives each test a fresh temporary directory holding a directory, a file, a link to each and a
 * link to nothing, then checks what both functions answer there and how their errors read.
 */
#include "provider/core/files/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tivrak::provider::files {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "files_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in this very buffer, so `tmpl` is a
    // real path only after the call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::create_directory(dir / "d");
    std::ofstream(dir / "f") << "x";
    fs::create_directory_symlink(dir / "d", dir / "link_d");
    fs::create_symlink(dir / "f", dir / "link_f");
    fs::create_symlink(dir / "missing", dir / "dangling");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string P(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(FilesTest, LinksAndTheirTargets) {
  struct Case {
    const char* name;
    bool link;
    bool link_to_dir;
  };
  for (const Case& c : {Case{"d", false, false}, Case{"f", false, false}, Case{"link_d", true, true},
                        Case{"link_f", true, false}}) {
    auto l = IsSymlink(P(c.name));
    auto ld = IsSymlinkToDir(P(c.name));
    ASSERT_TRUE(l.ok() && ld.ok()) << c.name;
    EXPECT_EQ(*l, c.link) << c.name;
    EXPECT_EQ(*ld, c.link_to_dir) << c.name;
  }
}

TEST_F(FilesTest, FailuresNameTheCallAndPath) {
  auto dangling = IsSymlinkToDir(P("dangling"));
  ASSERT_FALSE(dangling.ok());
  EXPECT_EQ(dangling.error().Message(), "stat " + P("dangling") + ": no such file or directory");
  // The link itself exists, so lstat succeeds on the same path where following it failed.
  auto l = IsSymlink(P("dangling"));
  ASSERT_TRUE(l.ok());
  EXPECT_TRUE(*l);
  auto missing = IsSymlink(P("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "lstat " + P("missing") + ": no such file or directory");
  // With nothing at the path the inner lstat fails, and that error comes back instead of false.
  EXPECT_FALSE(IsSymlinkToDir(P("missing")).ok());
}

}  // namespace
}  // namespace tivrak::provider::files
