// The build's own switches as a packager meets them: configuring the source
// tree afresh, with a package made to look missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process.h"

namespace tovik {
namespace {

using testing::FindOnPath;
using testing::MakeTempDir;
using testing::RunProgram;

// Configures the source tree in a new folder (`*folder` when given).
testing::ProcessResult Configure(const std::vector<std::string>& options,
                                 std::string* folder = nullptr) {
  const std::string cmake = FindOnPath("cmake");
  // A new build folder for each call means no CMake cache, so options and package results from an
  // earlier configure cannot leak into this one.
  const std::string build = MakeTempDir();
  if (folder != nullptr) *folder = build;
  std::vector<std::string> args = {"-S", TOVIK_SOURCE_DIR, "-B", build, "-G", "Ninja"};
  args.insert(args.end(), options.begin(), options.end());
  return RunProgram(cmake, args, MakeTempDir());
}

TEST(BuildOptions, AMissingSdl2IsAnErrorUnlessTheWindowIsOffOnPurpose) {
  // CMake's disable switch makes find_package(SDL2) report nothing found even where SDL2 is
  // installed, so the result does not depend on the machine.
  const testing::ProcessResult missing = Configure({"-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("SDL2 was not found"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("-DTOVIK_WINDOW=OFF"), std::string::npos) << missing.err;

  // The package is still hidden here; only the window option differs, so it alone must turn the
  // failure into success.
  const testing::ProcessResult off =
      Configure({"-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON", "-DTOVIK_WINDOW=OFF"});
  EXPECT_EQ(off.status, 0) << off.err;
}

TEST(BuildOptions, WithoutTestsGoogleTestIsNotNeeded) {
  std::string folder;
  const testing::ProcessResult r =
      Configure({"-DBUILD_TESTING=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"},
                &folder);
  EXPECT_EQ(r.status, 0) << r.err;
  // The Ninja generator writes its targets to build.ninja while configuring, so they can be
  // checked without compiling anything.
  const std::string rules = testing::ReadFile(folder + "/build.ninja");
  EXPECT_NE(rules.find("build tovik:"), std::string::npos);
  EXPECT_EQ(rules.find("tovik_tests"), std::string::npos);
  // The counter-check: with GoogleTest hidden but BUILD_TESTING left at its default, configuring
  // has to fail.
  const testing::ProcessResult with_tests = Configure({"-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
  EXPECT_NE(with_tests.status, 0) << "the tests need GoogleTest";
}

}  // namespace
}  // namespace tovik
