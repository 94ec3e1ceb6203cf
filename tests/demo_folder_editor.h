// A windowed headless editor on a copy of the demo files in a folder of its
// own, with the recovery folder under it: what the recovery tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "editor/startup.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik::test {

class DemoFolderEditor : public ::testing::Test, public HeadlessEditor {
 protected:
  DemoFolderEditor() : HeadlessEditor(MakePosixFileSystem()) {}
  void SetUp() override {
    dir = testing::MakeTempDir();
    state = dir + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    testing::CopyDemoFiles(dir);
    InitialiseWorkspace(ws, 7);
    ws.PalFileName = dir + "/secbase.PAL";
    ws.CmpFileName = dir + "/secbase.CMP";
    ws.BmFileName = dir + "/SEC_CMP.bm";
    s.mode = RunMode::Window;
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }

  // The names of the recovery folders made so far.
  std::vector<std::string> Folders() {
    std::vector<std::string> names;
    fs->ListDir(state + "/tovik/recovery", &names);
    return names;
  }
  // Runs the editor on the three named files until the input runs out.
  int Run() {
    TakenNames all;
    all.palette = all.colour_map = all.bitmap = true;
    return RunEditor(s, all);
  }

  std::string dir;
  std::string state;
};

}  // namespace tovik::test
