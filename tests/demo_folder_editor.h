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

// A windowed editor named to the three demo files in `dir`, as a start
// given all three names leaves it.
inline void NameDemoFiles(HeadlessEditor& e, const std::string& dir) {
  InitialiseWorkspace(e.ws, 7);
  e.ws.PalFileName = dir + "/secbase.PAL";
  e.ws.CmpFileName = dir + "/secbase.CMP";
  e.ws.BmFileName = dir + "/SEC_CMP.bm";
  e.s.mode = RunMode::Window;
}

// What a start given the three names takes.
inline TakenNames AllThreeNames() {
  TakenNames all;
  all.palette = all.colour_map = all.bitmap = true;
  return all;
}

class DemoFolderEditor : public ::testing::Test, public HeadlessEditor {
 protected:
  DemoFolderEditor() : HeadlessEditor(MakePosixFileSystem()) {}
  void SetUp() override {
    dir = testing::MakeTempDir();
    state = dir + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    testing::CopyDemoFiles(dir);
    NameDemoFiles(*this, dir);
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }

  // The names of the recovery folders made so far.
  std::vector<std::string> Folders() {
    std::vector<std::string> names;
    fs->ListDir(state + "/tovik/recovery", &names);
    return names;
  }
  // Runs the editor on the three named files until the input runs out.
  int Run() { return RunEditor(s, AllThreeNames()); }

  std::string dir;
  std::string state;
};

}  // namespace tovik::test
