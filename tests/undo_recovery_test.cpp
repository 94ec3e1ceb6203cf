// Recovery after undo and redo: what is kept is the tables as they stand at
// the end, never the history behind them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor/startup.h"
#include "files/file_system.h"
#include "platform/headless.h"
#include "tests/demo_folder_editor.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik {
namespace {

using testing::Exists;
using testing::MakeTempDir;
using testing::ReadFile;

class UndoRecoveryTest : public test::DemoFolderEditor {
 protected:
  // Paints `colour` into the colour map at level 31, colour `col`.
  void Paint(int colour, int col) {
    backend.PushPixelPointer(30 + colour, 5, 2);  // picked from the strip
    backend.PushPixelPointer(30 + col, 23, 1);
    backend.PushPixelPointer(30 + col, 23, 0);
  }
  void EndWithEsc() {
    backend.PushKey(keys::Char(keys::kEsc));
    backend.PushKey(keys::Char(keys::kEsc));
  }
};

TEST_F(UndoRecoveryTest, WorkUndoneBackToTheFileLeavesNothingToRecover) {
  Paint(200, 5);
  backend.PushKey(keys::Char(keys::kCtrlZ));
  EndWithEsc();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Folders().empty());
}

TEST_F(UndoRecoveryTest, TheTablesAsTheyStandAreRecoveredNotTheStepsUndone) {
  Paint(200, 5);
  Paint(100, 6);
  backend.PushKey(keys::Char(keys::kCtrlZ));  // the second paint
  EndWithEsc();
  EXPECT_EQ(Run(), 0);
  const std::vector<std::string> folders = Folders();
  ASSERT_EQ(folders.size(), 1u);
  const std::string folder = state + "/tovik/recovery/" + folders[0];
  std::string expected = testing::DemoFile("secbase.CMP");
  expected[31 * 256 + 5] = static_cast<char>(200);
  EXPECT_EQ(ReadFile(folder + "/secbase.CMP"), expected);
  std::vector<std::string> files;
  fs->ListDir(folder, &files);
  EXPECT_EQ(files.size(), 2u) << "the colour map and the note, nothing of the history";
  EXPECT_FALSE(Exists(folder + "/secbase.PAL"));
}

}  // namespace
}  // namespace tovik
