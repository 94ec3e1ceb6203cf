// Thousands of statements built at random from the pieces of the grammar
// (table names, brackets, ranges, signs, exponents, keywords and junk) on a
// workspace of random tables. None may end the run, reach the fatal screen or
// touch anything outside the table an assignment names; the sanitizer build
// (with checked array indexing) catches any access outside a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "lang/statements.h"
#include "model/workspace.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::SessionFixture;

class Grammar {
 public:
  explicit Grammar(uint32_t seed) : rng_(seed) {}

  std::string Statement() {
    std::string line;
    switch (Below(10)) {
      case 0:
        line = Junk(Below(20));
        break;
      case 1:
      case 2:
        line = Keyword() + " " + Arguments();
        break;
      case 3:
        line = Operand() + Junk(Below(3)) + Operand();
        break;  // = usually missing
      case 4:
        line = Operand() + "=" + Range();
        break;  // a constant source
      default:
        line = Operand() + "=" + Operand();
        break;
    }
    if (Below(4) == 0) line = std::string(Below(3), ' ') + line;
    line += " ";  // typing leaves a blank after the last character
    if (line.size() > kCommandLineMax) line.resize(kCommandLineMax);
    return line;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  template <size_t N>
  const char* Pick(const char* const (&list)[N]) {
    return list[Below(static_cast<int>(N))];
  }

  std::string Keyword() {
    return KeywordWord(static_cast<tovik::Keyword>(1 + Below(kKeywordCount)));
  }

  // Mostly numbers that make sense, so that most statements get as far as
  // the walk; the rest are the awkward ones.
  std::string Number() {
    static const char* const plain[] = {"0",   "1",   "2",   "5",   "9",   "31",  "32",
                                        "63",  "100", "127", "128", "181", "200", "255",
                                        "256", "300", "319", "320", "1.5", "2.5", ""};
    static const char* const awkward[] = {
        "9999",  "1E9",    "3E4", "1D2", "&HFF", "&H7FFF", "&O17", "&",     ".5",   "99999",
        "32767", "-32768", "-3",  "-",   "ABC",  "1E-3",   "+7",   "1E999", "-3E4", "40000"};
    return Below(10) == 0 ? Pick(awkward) : Pick(plain);
  }

  std::string Range() {
    switch (Below(6)) {
      case 0:
        return Number();
      case 1:
        return Number() + "--" + Number();
      default:
        return Number() + "-" + Number();
    }
  }

  std::string Operand() {
    static const char* const names[] = {"PAL", "CMP", "HL", "L0", "L1", "L2", "L3", "BM"};
    static const char* const odd_names[] = {"XYZ", "", "RGB(1,2,3)", "L4", "P AL", "pal"};
    std::string op = Below(8) == 0 ? Pick(odd_names) : Pick(names);
    // Two shapes in three are well formed; the others leave brackets open,
    // put a dash between the pairs or add junk.
    const int shape = Below(3) != 0 ? 6 : Below(6);
    if (shape == 0) return op + Range();  // a constant, or junk after a name
    op += "[" + Range();
    if (shape != 1) op += "]";
    if (shape != 2) {
      if (shape == 3) op += "-";
      op += "[" + Range();
      if (shape != 4) op += "]";
    }
    if (shape == 5) op += Junk(3);
    return op;
  }

  std::string FileName() {
    static const char* const files[] = {"A.PAL",  "B.CMP", "C.BM", "X", "", "ABCDEFGHIJKLM.PAL",
                                        "D.PAL ", " E.CMP"};
    return Pick(files);
  }

  std::string Arguments() {
    static const char* const tables[] = {"PAL", "CMP", "BM", "HL", "L0", "XYZ", ""};
    switch (Below(8)) {
      case 0:
        return std::string(Pick(tables)) + "," + FileName();
      case 1:
        return Operand();
      case 2:
        return Operand() + "," + Operand();
      case 3:
      case 4:
        return Operand() + "," + Number();
      case 5:
        return Operand() + "," + Number() + "," + Number();
      case 6:
        return Below(2) == 0 ? "AUTO" : Number();
      default:
        return Range() + "," + Range() + "," + Range() + Junk(Below(4));
    }
  }

  std::string Junk(int n) {
    static const char pieces[] = "[]-=,;.&EDH0123456789PALCMB ";
    std::string s;
    for (int i = 0; i < n; ++i) {
      s += Below(3) == 0 ? static_cast<char>(32 + Below(91)) : pieces[Below(sizeof(pieces) - 1)];
    }
    return s;
  }

  std::mt19937 rng_;
};

// Tables as files hold them: bytes in their own ranges, and a bitmap of a
// random size.
void RandomTables(Workspace& ws, Grammar& g) {
  for (auto& e : ws.PAL) {
    for (auto& c : e) c = static_cast<int16_t>(g.Below(64));
  }
  for (int i = 0; i < kHlBase; ++i) ws.CMP[i] = static_cast<int16_t>(g.Below(256));
  for (int i = 0; i < kHlEntries; ++i) ws.CMP[kHlBase + i] = static_cast<int16_t>(g.Below(32));
  for (auto& row : ws.LRows) {
    for (auto& v : row) v = static_cast<int16_t>(g.Below(256));
  }
  ws.BmSizeX = g.Below(kBmMaxSizeX + 1);
  ws.BmSizeY = g.Below(kBmMaxSizeY + 1);
  for (int r = 0; r < ws.BmSizeY; ++r) {
    for (int c = 0; c < ws.BmSizeX; ++c) ws.BM[r][c] = static_cast<int16_t>(g.Below(256));
  }
}

// Checks that every cell of a table that differs from before is one the
// assignment may write (its table is the target) and holds a value in that
// table's range.
template <typename Cells>
void ExpectChangesInRange(const Cells& before, const Cells& after, bool is_target, int highest,
                          const char* table) {
  if (std::equal(std::begin(after), std::end(after), std::begin(before))) return;
  EXPECT_TRUE(is_target) << table << " changed";
  for (size_t i = 0; i < std::size(after); ++i) {
    if (after[i] != before[i]) {
      EXPECT_TRUE(after[i] >= 0 && after[i] <= highest) << table << " " << i << ": " << after[i];
    }
  }
}

// What an assignment may change: only the cells of its target table, with
// values in that table's range; nothing at all when it was refused.
void ExpectOnlyTargetChanged(const Workspace& before, const Workspace& after, bool refused) {
  const auto target = refused ? TableId::None : static_cast<TableId>(after.Descriptors[0].table);
  for (int e = 0; e < kPalEntries; ++e) {
    ExpectChangesInRange(before.PAL[e], after.PAL[e], target == TableId::Pal, 63, "PAL");
  }
  const std::span<const int16_t> levels_before(before.CMP.data(), kHlBase);
  const std::span<const int16_t> levels_after(after.CMP.data(), kHlBase);
  ExpectChangesInRange(levels_before, levels_after, target == TableId::Cmp, 255, "CMP");
  const std::span<const int16_t> hl_before(before.CMP.data() + kHlBase, kHlEntries);
  const std::span<const int16_t> hl_after(after.CMP.data() + kHlBase, kHlEntries);
  ExpectChangesInRange(hl_before, hl_after, target == TableId::Hl, 31, "HL");
  EXPECT_EQ(after.CMP[kCmpFileEntries], before.CMP[kCmpFileEntries]) << "the spare entry";
  for (int k = 0; k < kLRowCount; ++k) {
    const bool is_target = k + static_cast<int>(TableId::L0) == static_cast<int>(target);
    ExpectChangesInRange(before.LRows[k], after.LRows[k], is_target, 255, "L row");
  }
  for (int r = 0; r < kBmRows; ++r) {
    const bool row_inside = target == TableId::Bm && r < before.BmSizeY;
    const int columns = row_inside ? before.BmSizeX : 0;
    const std::span<const int16_t> inside_before(before.BM[r].data(), columns);
    const std::span<const int16_t> inside_after(after.BM[r].data(), columns);
    ExpectChangesInRange(inside_before, inside_after, true, 255, "BM");
    const std::span<const int16_t> outside_before(before.BM[r].data() + columns,
                                                  kBmColumns - columns);
    const std::span<const int16_t> outside_after(after.BM[r].data() + columns,
                                                 kBmColumns - columns);
    ExpectChangesInRange(outside_before, outside_after, false, 255, "BM outside its size");
  }
  EXPECT_EQ(after.BmSizeX, before.BmSizeX);
  EXPECT_EQ(after.BmSizeY, before.BmSizeY);
}

// SAVE and LOAD write and read files; they do so in a folder of their own.
class InTemporaryFolder {
 public:
  InTemporaryFolder() : previous_(std::filesystem::current_path()) {
    folder_ = std::filesystem::temp_directory_path() /
              ("tovik-random-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~InTemporaryFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

TEST(StatementRandom, NoTypedStatementEndsTheRunOrLeavesItsTable) {
  InTemporaryFolder folder;
  Grammar g(20240607);
  SessionFixture f;
  RandomTables(f.ws, g);
  constexpr int kStatements = 4000;
  for (int n = 0; n < kStatements; ++n) {
    if (n % 500 == 0) RandomTables(f.ws, g);
    const std::string line = g.Statement();
    SCOPED_TRACE("statement " + std::to_string(n) + ": \"" + line + "\"");
    const bool assignment = RecogniseKeyword(line) == Keyword::None;
    const auto before = std::make_unique<Workspace>(f.ws);
    try {
      const Next end = f.Enter(line);
      EXPECT_EQ(end, Next::Idle);
    } catch (const RunEnd& e) {
      ADD_FAILURE() << "the run ended with status " << e.status;
      return;
    }
    ASSERT_EQ(f.backend.display().Mode(), DisplayMode::Graphics) << "the fatal screen";
    if (assignment) ExpectOnlyTargetChanged(*before, f.ws, !f.shown.empty());
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tovik
