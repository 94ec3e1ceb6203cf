#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "editor/startup.h"
#include "formats/bm.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik::fuzz {

namespace {

// Fills the three file tables with a pattern that a file's bytes are unlikely
// to repeat, so that a refused file that changed anything shows.
void FillPattern(Workspace& ws) {
  int v = 3;
  const auto next = [&v] { return static_cast<int16_t>(v = (v * 7 + 5) % 256); };
  for (auto& entry : ws.PAL) {
    for (int16_t& c : entry) c = next();
  }
  for (int16_t& e : ws.CMP) e = next();
  for (auto& row : ws.BM) {
    for (int16_t& cell : row) cell = next();
  }
  ws.BmSizeX = 17;
  ws.BmSizeY = 9;
}

std::string BmFile(Random& r, int width, int height) {
  std::string file = EncodeBmHeader(width, height);
  for (int i = 0; i < width * height; ++i) file += r.Byte();
  return file;
}

// A palette SORT makes one pass over its entries for every component number
// of its second pair, so SORT PAL[0-255][0-32767] makes 32768 passes of the
// same code, which take a minute under the sanitizers: too slow for an input
// of a fuzz target, and no different from a short one but in time. The SORT
// tests run the longest ones; the targets run palette sorts of up to this
// many passes and pass over longer ones without running them.
constexpr int kMaxPaletteSortPasses = 512;

}  // namespace

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "tovik fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The record is large (the bitmap table alone is 117 KB), and a new heap
// block of that size for every input would cost the fast targets most of
// their time in page faults.
Editor& FreshEditor() {
  static std::optional<Editor> editor;
  editor.emplace();
  return *editor;
}

Editor& NewEditor(unsigned seed) {
  Editor& e = FreshEditor();
  InitialiseWorkspace(e.ws, seed);
  return e;
}

Editor& NewPatternedEditor() {
  static const std::unique_ptr<const Workspace> patterned = [] {
    auto ws = std::make_unique<Workspace>();
    InitialiseWorkspace(*ws, 1);
    FillPattern(*ws);
    return ws;
  }();
  Editor& e = FreshEditor();
  e.ws = *patterned;
  return e;
}

std::string Bytes(Input data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

uint32_t TakeSeed(Input* data) {
  uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) {
    seed = seed << 8;
    if (!data->empty()) {
      seed |= data->front();
      *data = data->subspan(1);
    }
  }
  return seed;
}

void PutFile(FileSystem& fs, const std::string& name, const std::string& data) {
  if (WriteWholeFile(fs, name, data) != 0) Finding("the in-memory file system refused " + name);
}

std::string FileText(FileSystem& fs, const std::string& name) {
  std::string data;
  if (ReadWholeFile(fs, name, &data) != 0) Finding("cannot read back " + name);
  return data;
}

void PutSampleFiles(FileSystem& fs, uint32_t seed) {
  Random r(seed ^ 0x5a5a5a5au);
  std::string pal, cmp;
  for (int i = 0; i < 768; ++i) pal += static_cast<char>(r.Component());
  for (int i = 0; i < kCmpFileEntries; ++i) cmp += r.Byte();
  PutFile(fs, "secbase.PAL", pal);
  PutFile(fs, "secbase.CMP", cmp);
  PutFile(fs, "SEC_CMP.bm", BmFile(r, 1 + r.Below(64), 1 + r.Below(48)));
  std::reverse(pal.begin(), pal.end());
  PutFile(fs, "X.PAL", pal);
  PutFile(fs, "X.CMP", cmp.substr(0, 100));
  PutFile(fs, "X.BM", BmFile(r, 330, 3));
  PutFile(fs, "RO.PAL", pal);
  if (fs.SetMode("RO.PAL", 0444) != 0) Finding("cannot make RO.PAL read-only");
  PutFile(fs, "tovik.ref", "The reference\n\nF1 shows this text.\r\nEsc returns.\n");
}

void CheckBounded(const Workspace& ws) {
  if (ws.BmSizeX < 0 || ws.BmSizeX > kBmMaxSizeX || ws.BmSizeY < 0 || ws.BmSizeY > kBmMaxSizeY) {
    Finding("bitmap size " + std::to_string(ws.BmSizeX) + " x " + std::to_string(ws.BmSizeY));
  }
  if (ws.HistoryCount < 0 || ws.HistoryCount > kHistoryMax || ws.HistoryPosition < 0 ||
      ws.HistoryPosition > ws.HistoryCount) {
    Finding("history count " + std::to_string(ws.HistoryCount) + ", position " +
            std::to_string(ws.HistoryPosition));
  }
  if (ws.PreviewLightLevel < 0 || ws.PreviewLightLevel > 32) {
    Finding("preview light level " + std::to_string(ws.PreviewLightLevel));
  }
}

bool IsLongPaletteSort(Workspace& ws, const std::string& line) {
  const size_t comma = line.find(',');
  if (RecogniseKeyword(line) != Keyword::Sort || comma == std::string::npos) return false;
  const auto descriptors = ws.Descriptors;
  const size_t start = std::string(KeywordWord(Keyword::Sort)).size() + 1;
  bool long_sort = false;
  if (ParseOperand(ws, line.substr(start, comma - start), 0) == ParseStatus::Ok &&
      ws.Descriptors[0].table == static_cast<int16_t>(TableId::Pal)) {
    NormaliseTarget(ws);
    long_sort = ws.Descriptors[0].last2 - ws.Descriptors[0].first2 + 1 > kMaxPaletteSortPasses;
  }
  ws.Descriptors = descriptors;
  return long_sort;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace tovik::fuzz
