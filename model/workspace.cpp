#include "model/workspace.h"

namespace tovik {

void MarkUnsaved(Workspace& ws, TableId table) {
  // The L rows belong to no file.
  for (const FileTable& t : kFileTables) {
    if (t.changes.Has(table)) ws.*t.unsaved = true;
  }
}

std::optional<FileKind> FileKindOfWord(std::string_view word) {
  for (const FileTable& t : kFileTables) {
    if (word == t.word) return t.kind;
  }
  return std::nullopt;
}

int BrightestEntry(const Palette& pal) {
  int best = 0;
  int best_sum = 0;
  for (int i = 0; i < kPalEntries; ++i) {
    const int sum = pal[i][0] + pal[i][1] + pal[i][2];
    // Only a strictly greater sum wins, so the lowest index wins a tie.
    if (sum > best_sum) {
      best = i;
      best_sum = sum;
    }
  }
  return best;
}

}  // namespace tovik
