/*
 * Builds a workspace with no setup and checks two starting values.
 */
#include <gtest/gtest.h>

#include "model/workspace.h"

TEST(Workspace, StartsWithItsDefaults) {
  tovik::Workspace ws;
  EXPECT_EQ(ws.BmFileName, "SEC_CMP.bm");
  EXPECT_EQ(ws.PreviewLightLevel, 31);
}
