/*
 * Checks a palette format in two ways: first its decoder and encoder on their own, then the
 * editor's IMPORT PAL and EXPORT PAL statements on the same bytes. The statements go through
 * RunTyped, which executes a line and shows its outcome under RunChecked. PAL is then compared
 * with what DecodeAnyPalette reads, or with a copy taken before the import if that refuses the
 * bytes.
 */
#include "fuzz/exchange_checks.h"

#include "editor/dispatch.h"
#include "editor/messages.h"
#include "formats/palette_exchange.h"
#include "lang/statements.h"

namespace tovik::fuzz {

Outcome RunTyped(Editor& e, const std::string& line) {
  // Declared outside the lambda so that the caller still gets an outcome, an empty one, when
  // ExecuteStatement ends the run with RunEnd.
  Outcome out;
  RunChecked(e, [&] {
    e.ws.CommandLine = line + " ";
    out = ExecuteStatement(e.ws, e.fs);
    RunSteps(e.s(), ShowOutcome(e.s(), out, HandBack));
  });
  return out;
}

void CheckPaletteImport(Input data, const PaletteCodec& codec) {
  Editor& e = PatternedEditor();
  const std::string file = Bytes(data);
  const std::string name = codec.name;
  PutFile(e.fs, name, file);
  const Palette before = e.ws.PAL;

  // The codec alone: a reading of 1..256 colours that its writer keeps.
  const FormatResult<Rgb8Palette> own = codec.decode(AsBytes(file));
  if (own.ok()) {
    if (own.value->empty() || own.value->size() > 256)
      Finding("a palette of no or too many colours");
    const std::string again = codec.encode(*own.value);
    const FormatResult<Rgb8Palette> back = codec.decode(AsBytes(again));
    // A longer second reading passes, as only the first own.value->size() colours are compared.
    // The size test must come first, or std::equal could read past the end of back.
    if (!back.ok() || back.value->size() < own.value->size() ||
        !std::equal(own.value->begin(), own.value->end(), back.value->begin())) {
      Finding("a palette read, written and read again is another");
    }
  }

  const Outcome out = RunTyped(e, "IMPORT PAL," + name);
  const FormatResult<ForeignPalette> read = DecodeAnyPalette(AsBytes(file), name);
  if (!read.ok()) {
    if (e.ws.PAL != before || !out.changed.Empty()) Finding("a refused palette file changed PAL");
    return;
  }
  const PaletteEntries& entries = read.value->entries;
  for (size_t i = 0; i < kPalEntries; ++i) {
    // A file of 3 colours must set PAL[0] to PAL[2] and leave PAL[3] onwards as in before; colours
    // past kPalEntries are not looked at.
    const auto want = i < entries.size() ? entries[i] : before[i];
    if (e.ws.PAL[i] != want) Finding("PAL entry " + std::to_string(i) + " is not the file's");
  }

  // Out under the same ending and back in: the palette as the display
  // shows it.
  Palette shown = e.ws.PAL;
  for (auto& entry : shown) {
    // Entries that a short file left alone still hold FillPattern's values of up to 255, so 187 is
    // expected back as 59.
    for (int16_t& c : entry) c = static_cast<int16_t>(c & 63);
  }
  const std::string ending = NameEnding(name);
  // IN.ACT goes out as OUT.ACT, but the ending JASC becomes OUT.PAL with the format named in the
  // EXPORT statement.
  const std::string out_name = ending == "JASC" ? "OUT.PAL" : "OUT." + ending;
  RunTyped(e, "EXPORT PAL," + out_name + (ending == "JASC" ? ",JASC" : ""));
  RunTyped(e, "IMPORT PAL," + out_name);
  if (e.ws.PAL != shown) Finding("the palette exported and imported again is another");
}

}  // namespace tovik::fuzz
