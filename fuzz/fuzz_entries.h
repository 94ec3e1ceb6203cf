// The bodies of the fuzz targets, one function per target, each in its own
// NAME_target.cpp over fuzz_support.h. The libFuzzer programs call them, and
// so does the test program, which replays the seeds, the kept corpus and
// every past finding through the very same code in each ctest run.
//
// Each body runs on a headless editor on files in memory that its target
// set up once and puts back as it was before every input (fuzz_support.h),
// so an input does the same whatever ran before it and no target touches
// the disk. A body that meets something that must never happen (the fatal
// screen, a table that a refused file changed, a name the rule should not
// have taken) aborts with a line on standard error: for libFuzzer that is a
// finding, for the test program a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tovik::fuzz {

using Input = std::span<const uint8_t>;

// The three readers fed a file of arbitrary bytes.
void PalReaderInput(Input data);
void CmpReaderInput(Input data);
void BmReaderInput(Input data);
// The first four bytes seed a random palette, colour map and bitmap; each
// further line goes to ParseOperand as it is and, as far as the command line
// can hold it, through the commit to ExecuteStatement.
void StatementInput(Input data);
// The bytes as the program's command-line tail: the name rule, then start-up.
void NameRuleInput(Input data);
// The first four bytes seed the workspace; the rest is a script of keys,
// pointer readings and clock steps for the whole editor (EditorEvent).
void EditorInput(Input data);
// The bytes as a script of the batch mode.
void ScriptInput(Input data);
// The readers of the other programs' files, through IMPORT (and REMAP's
// palette reading): GIMP, JASC and ACT palettes, PNG pictures, and the
// HEX, Paint.NET (.TXT) and ASE swatch lists.
void GplReaderInput(Input data);
void JascReaderInput(Input data);
void ActReaderInput(Input data);
void PngReaderInput(Input data);
void HexReaderInput(Input data);
void TxtReaderInput(Input data);
void AseReaderInput(Input data);

struct Target {
  const char* name;  // the folders under fuzz/seeds and fuzz/corpus, the program fuzz_NAME
  void (*run)(Input);
};
const std::vector<Target>& Targets();

// How the editor target reads its bytes: one event per byte, some with
// operand bytes after them.
enum EditorEvent : uint8_t {
  kFirstChar = 0,  // 0..90: the characters 32..122
  kLastChar = 90,
  kEnterKey = 91,
  kBackspaceKey = 92,
  kEscKey = 93,
  kTabKey = 94,
  kFirstScan = 95,  // 95..112: the extended keys of the platform, in order
  kLastScan = 112,
  kFirstPointer = 113,  // 113..176: a pointer reading; buttons from the low
  kLastPointer = 176,   // two bits, then one byte of x and one of y
  kFirstClock = 177,    // 177..199: the clock steps (b - 177) x 0.1 s
  kLastClock = 199,
  kLongWait = 200,    // the clock steps a whole hour
  kFirstToken = 201,  // 201..252: a piece of a statement, typed key by key
  kLastToken = 252,
  kAnyExtended = 253,  // NUL and the next byte as a scan code
  kAnyChar = 254,      // the next byte as a one-character key
  kPointerAt = 255,    // a pointer reading aimed at a part of the screen
};

}  // namespace tovik::fuzz
