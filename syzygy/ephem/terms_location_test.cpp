/*
 * Tests the folder search. Each test runs in a fresh folder under SYZYGY_TEST_TMPDIR, named after
 * the test, which SetUp makes the working folder with SYZYGY_TERMS_DIR unset; TearDown restores
 * both. make_pair writes a one-byte PLANETS.NDX and PLANETS.DAT, which is enough for holds_terms,
 * since it checks only that the files are regular and readable.
 */
#include "syzygy/ephem/terms_location.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, made the working folder for the test's length.
class TermsLocation : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SYZYGY_TEST_TMPDIR) / (std::string(t->test_suite_name()) + "." + t->name());
    // Removing the folder first clears what an earlier run left, so "." starts empty.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    // If the variable were left set, it would replace the default order in every test.
    unsetenv("SYZYGY_TERMS_DIR");
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    unsetenv("SYZYGY_TERMS_DIR");
  }
  static void make_pair(const fs::path& d) {
    fs::create_directories(d);
    std::ofstream(d / "PLANETS.NDX") << "x";
    std::ofstream(d / "PLANETS.DAT") << "x";
  }
  fs::path dir_, old_cwd_;
};

TEST_F(TermsLocation, GivenFolderOrEnvironmentIsTheOnlyOneTried) {
  make_pair("given");
  make_pair("env");
  setenv("SYZYGY_TERMS_DIR", "env", 1);
  // The given folder wins even though the environment's folder also holds a pair.
  auto r = syzygy::locate_terms("given");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(*r.found, "given");
  r = syzygy::locate_terms("");
  EXPECT_EQ(r.found, fs::path("env"));
  setenv("SYZYGY_TERMS_DIR", "nowhere", 1);
  r = syzygy::locate_terms("");
  EXPECT_FALSE(r.found);
  // A variable naming a folder without the pair still ends the search, with no fallback to the
  // default folders.
  EXPECT_EQ(r.tried, std::vector<fs::path>{"nowhere"});
  r = syzygy::locate_terms("missing");
  EXPECT_EQ(syzygy::list_folders(r.tried), "missing");
}

TEST_F(TermsLocation, DefaultOrderWorkingFolderInstallThenBuildTree) {
  // Nothing here: the install folder beside the test program is tried, then
  // the build tree, which holds the generated pair.
  auto r = syzygy::locate_terms("");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(*r.found, fs::path(SYZYGY_TERMS_DIR));
  // "." and the install folder fail, so all three defaults are listed, the build tree last.
  ASSERT_EQ(r.tried.size(), 3u);
  EXPECT_EQ(r.tried[0], ".");
  EXPECT_EQ(r.tried[1].filename(), "syzygy");
  EXPECT_EQ(r.tried[1].parent_path().filename(), "share");
  EXPECT_EQ(syzygy::find_terms_directory(nullptr), std::string(SYZYGY_TERMS_DIR) + "/");

  make_pair(".");
  r = syzygy::locate_terms("");
  EXPECT_EQ(r.found, fs::path("."));
  // With the pair in the working folder the prefix is empty; a given directory comes back
  // unchecked, with '/' added.
  EXPECT_EQ(syzygy::find_terms_directory(nullptr), "");
  EXPECT_EQ(syzygy::find_terms_directory("a/b"), "a/b/");
}

TEST_F(TermsLocation, FolderNamedLikeAFileDoesNotCount) {
  // A directory named PLANETS.NDX is not a regular file, so the folder fails although both names
  // exist.
  fs::create_directories("d/PLANETS.NDX");
  std::ofstream("d/PLANETS.DAT") << "x";
  EXPECT_FALSE(syzygy::holds_terms("d"));
  make_pair("e");
  EXPECT_TRUE(syzygy::holds_terms("e"));
}

}  // namespace
