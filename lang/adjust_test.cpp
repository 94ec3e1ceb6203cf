// ADJUST and TINT against a slow obvious Oklab implementation written out
// here from the published definitions, over a table of cases, and the
// statements they refuse.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "lang/colour_commands.h"
#include "lang/commands_test_support.h"
#include "lang/statements.h"

namespace tovik {
namespace {

using test::SessionFixture;
using Rgb = std::array<int16_t, 3>;

// ---- The slow obvious version -------------------------------------------

double Decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// The inverse of Decode. A negative value takes the linear branch, so pow never gets a negative
// base.
double Encode(double v) {
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

struct Lab {
  double L, a, b;
};
struct Lin {
  double r, g, b;
};

// A 6-bit level becomes 8 bits by repeating its top two bits below, so the ends meet exactly: 63
// gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
Lin LinearOf(const Rgb& c) {
  const auto channel = [](int v) { return Decode(((v << 2) | (v >> 4)) / 255.0); };
  return {channel(c[0] & 63), channel(c[1] & 63), channel(c[2] & 63)};
}

// Linear RGB is mixed into three cone-like responses, each is cube-rooted, and a second matrix
// turns them into lightness and the two colour axes.
Lab LabOf(const Lin& c) {
  const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
  const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
  const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Undoes LabOf step by step, with cubes for cube roots. The channels can come out below 0 or above
// 1, which is how Showable recognises a colour outside the screen's range.
Lin LinOf(const Lab& c) {
  const double l = std::pow(c.L + 0.3963377774 * c.a + 0.2158037573 * c.b, 3);
  const double m = std::pow(c.L - 0.1055613458 * c.a - 0.0638541728 * c.b, 3);
  const double s = std::pow(c.L - 0.0894841775 * c.a - 1.2914855480 * c.b, 3);
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// The matrices are rounded decimals, so white taken to Lab and back may miss 1 by a tiny amount.
// The tolerance keeps such colours from being treated as unshowable and losing chroma.
bool Showable(const Lin& c) {
  for (double v : {c.r, c.g, c.b}) {
    if (v < -1e-6 || v > 1 + 1e-6) return false;
  }
  return true;
}

Rgb Levels(const Lin& c) {
  Rgb out{};
  const double v[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) {
    // The clamp removes the small overshoot that Showable lets through; adding 0.5 before floor
    // then rounds to the nearest level, so 46.33 becomes 46 and 46.5 becomes 47.
    const double e = Encode(std::min(std::max(v[k], 0.0), 1.0)) * 63;
    out[k] = static_cast<int16_t>(std::min(63.0, std::max(0.0, std::floor(e + 0.5))));
  }
  return out;
}

// Lightness held to 0..1; then, if the colour cannot be shown, the largest
// share of its chroma that can, found by halving 60 times.
Rgb Show(Lab c) {
  c.L = std::min(std::max(c.L, 0.0), 1.0);
  if (Showable(LinOf(c))) return Levels(LinOf(c));
  // Throughout the search `in` is a share that can be shown and `out` one that cannot. Share 0 is
  // a plain grey of lightness 0..1, so the start holds, and finishing with `in` means the result
  // is showable.
  double in = 0, out = 1;
  for (int i = 0; i < 60; ++i) {
    const double k = (in + out) / 2;
    (Showable(LinOf({c.L, c.a * k, c.b * k})) ? in : out) = k;
  }
  return Levels(LinOf({c.L, c.a * in, c.b * in}));
}

// The kind is given as the statement's word rather than as an AdjustKind, so a mix-up between the
// word table and the enumerators would show up as a mismatch.
Rgb SlowAdjust(const Rgb& rgb, const std::string& kind, int v) {
  Lab c = LabOf(LinearOf(rgb));
  if (kind == "BRIGHTNESS") c.L += v / 100.0;
  if (kind == "CONTRAST") c.L = 0.5 + (c.L - 0.5) * (1 + v / 100.0);
  if (kind == "GAMMA") c.L = std::pow(std::max(c.L, 0.0), 100.0 / v);
  if (kind == "SATURATION") c = {c.L, c.a * (1 + v / 100.0), c.b * (1 + v / 100.0)};
  if (kind == "HUE") {
    // The hue turned as a rotation of the a, b plane.
    const double t = v * std::numbers::pi / 180;
    // Both new axes are worked out from the old a and b before c is assigned; setting them one
    // after the other would feed the turned a into b.
    c = {c.L, c.a * std::cos(t) - c.b * std::sin(t), c.a * std::sin(t) + c.b * std::cos(t)};
  }
  return Show(c);
}

// Needs no Show: a mix of two showable colours is itself showable.
Rgb SlowTint(const Rgb& rgb, const Rgb& toward, int percent) {
  const Lin a = LinearOf(rgb);
  const Lin b = LinearOf(toward);
  const double t = percent / 100.0;
  return Levels({a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t});
}

// ---- The cases ----------------------------------------------------------

// Primaries, secondaries, black, white and greys in the first entries, the
// rest random.
Palette TestPalette() {
  Palette pal{};
  // Positions matter to the tests: 0 and 1 are black and white, 2 to 7 the full primaries and
  // secondaries whose chroma cannot grow, 9 the darkest grey above black, and 11 and 13 the
  // targets of single-entry statements. Add new colours at the end.
  const Rgb fixed[] = {{0, 0, 0},    {63, 63, 63}, {63, 0, 0},  {0, 63, 0},   {0, 0, 63},
                       {63, 63, 0},  {0, 63, 63},  {63, 0, 63}, {32, 32, 32}, {1, 1, 1},
                       {62, 62, 62}, {40, 10, 5},  {5, 20, 50}, {63, 40, 38}};
  // A fixed seed with a plain remainder gives the same palette on every run and with every
  // standard library, which a distribution object would not promise.
  std::mt19937 g(19);
  for (int e = 0; e < kPalEntries; ++e) {
    if (e < static_cast<int>(std::size(fixed))) {
      pal[e] = fixed[e];
    } else {
      for (auto& c : pal[e]) c = static_cast<int16_t>(g() % 64);
    }
  }
  return pal;
}

struct Case {
  std::string statement;  // without the blank that typing leaves
  int first, last;        // the entries it changes
  // Gets the entry as it was before the statement, and is asked only for entries first..last.
  std::function<Rgb(const Rgb&)> want;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Each kind is tried at both ends of its range, at the value that changes nothing (0, or 100 for
  // GAMMA) and at one value on either side of it.
  const struct {
    const char* kind;
    std::vector<int> values;
  } kinds[] = {
      {"BRIGHTNESS", {-100, -37, 0, 25, 100}}, {"CONTRAST", {-100, -40, 0, 60, 100}},
      {"GAMMA", {10, 55, 100, 250, 400}},      {"SATURATION", {-100, -50, 0, 50, 100}},
      {"HUE", {-180, -45, 0, 90, 180}},
  };
  for (const auto& k : kinds) {
    for (const int v : k.values) {
      const std::string kind = k.kind;
      // The lambda is called after this loop has ended, so it captures the word and the value by
      // copy.
      cases.push_back({"ADJUST PAL[0-255]," + kind + "," + std::to_string(v), 0, 255,
                       [kind, v](const Rgb& c) { return SlowAdjust(c, kind, v); }});
    }
  }
  // A range of one entry, a reversed range, blanks inside.
  cases.push_back(
      {"ADJUST PAL[11],HUE,120", 11, 11, [](const Rgb& c) { return SlowAdjust(c, "HUE", 120); }});
  // The target is typed as 40 to 20 but the entries expected are 20 to 40, so the parser has to
  // put the ends in order. The blanks around the word check that it is stripped before it is
  // looked up.
  cases.push_back({"ADJUST PAL [ 40 - 20 ] , SATURATION , 30", 20, 40,
                   [](const Rgb& c) { return SlowAdjust(c, "SATURATION", 30); }});
  for (const int percent : {0, 1, 50, 99, 100}) {
    cases.push_back(
        {"TINT PAL[0-255],63,20,0," + std::to_string(percent), 0, 255, [percent](const Rgb& c) {
           return SlowTint(c, {63, 20, 0}, percent);
         }});
  }
  cases.push_back({"TINT PAL[13],0,0,63,40", 13, 13, [](const Rgb& c) {
                     return SlowTint(c, {0, 0, 63}, 40);
                   }});
  return cases;
}

TEST(AdjustAndTint, ChangeEachEntryAsTheSlowVersionDoesAndNoOther) {
  const Palette pal = TestPalette();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.statement);
    SessionFixture f;
    f.ws.PAL = pal;
    // Every case starts from a fresh session with the same palette, so no statement builds on the
    // result of another.
    f.Enter(c.statement + " ");
    // The message reads shown[0] only when the assertion fails, and then there is at least one.
    ASSERT_TRUE(f.shown.empty()) << f.shown[0].text;
    for (int e = 0; e < kPalEntries; ++e) {
      // Entries outside the range must equal the starting palette, which catches a range that
      // reaches too far.
      const Rgb want = e >= c.first && e <= c.last ? c.want(pal[e]) : pal[e];
      ASSERT_EQ(f.ws.PAL[e], want)
          << "entry " << e << " was " << pal[e][0] << "," << pal[e][1] << "," << pal[e][2];
    }
    // The display shows the new palette at once.
    EXPECT_EQ(f.backend.display().Palette()[c.first].r, f.ws.PAL[c.first][0]);
  }
}

TEST(AdjustAndTint, TheValuesThatChangeNothingChangeNoEntryOfAnyColour) {
  Workspace ws;
  // Every 6-bit level on every channel, across the palette.
  for (int e = 0; e < kPalEntries; ++e) {
    // Red counts up and blue counts down through all 64 levels; green steps by 7, which shares no
    // factor with 64, so it meets every level too. The neutral values still go through the whole
    // conversion, so this also shows that each of these colours rounds back to its own levels.
    ws.PAL[e] = {static_cast<int16_t>(e % 64), static_cast<int16_t>((e * 7) % 64),
                 static_cast<int16_t>(63 - e % 64)};
  }
  const Palette before = ws.PAL;
  for (const char* line : {"ADJUST PAL[0-255],BRIGHTNESS,0 ", "ADJUST PAL[0-255],CONTRAST,0 ",
                           "ADJUST PAL[0-255],GAMMA,100 ", "ADJUST PAL[0-255],SATURATION,0 ",
                           "ADJUST PAL[0-255],HUE,0 ", "TINT PAL[0-255],63,63,63,0 "}) {
    ws.CommandLine = line;
    auto fs = MakeMemoryFileSystem();
    const Outcome out = ExecuteStatement(ws, *fs);
    EXPECT_EQ(ws.PAL, before) << line;
    EXPECT_TRUE(out.changed.Empty()) << line;
    // The upload does not depend on a change: the statement asks for it even when no entry moved
    // and the palette stays marked as saved.
    EXPECT_TRUE(out.upload_palette) << line << ": a palette command shows the palette";
    EXPECT_FALSE(ws.PaletteUnsaved) << line;
  }
}

TEST(AdjustAndTint, TheEndsOfEachValueDoWhatTheySay) {
  const Palette pal = TestPalette();
  const auto run = [&](const std::string& line) {
    auto ws = std::make_unique<Workspace>();
    ws->PAL = pal;
    ws->CommandLine = line + " ";
    auto fs = MakeMemoryFileSystem();
    const Outcome out = ExecuteStatement(*ws, *fs);
    EXPECT_TRUE(out.reports.empty()) << line;
    // A line given to run must alter at least one entry of the test palette, or this fails.
    EXPECT_TRUE(out.changed.Has(TableId::Pal)) << line;
    return ws->PAL;
  };
  const Palette white = run("ADJUST PAL[0-255],BRIGHTNESS,100");
  const Palette black = run("ADJUST PAL[0-255],BRIGHTNESS,-100");
  const Palette grey = run("ADJUST PAL[0-255],SATURATION,-100");
  const Palette wide = run("ADJUST PAL[0-255],SATURATION,100");
  for (int e = 0; e < kPalEntries; ++e) {
    // Adding 1 brings any lightness to at least 1, where it is held, and at that lightness no
    // chroma can be shown, so even pure blue ends as white.
    EXPECT_EQ(white[e], (Rgb{63, 63, 63})) << e;
    EXPECT_EQ(black[e], (Rgb{0, 0, 0})) << e;
    EXPECT_TRUE(grey[e][0] == grey[e][1] && grey[e][1] == grey[e][2]) << e;
    for (const int16_t c : wide[e]) EXPECT_TRUE(c >= 0 && c <= 63) << e;
  }
  // Colours that already hold all the chroma their hue can keep stay.
  for (int e = 2; e <= 7; ++e) EXPECT_EQ(wide[e], pal[e]) << e;
  // CONTRAST -100 puts every entry at the middle lightness.
  const Palette flat = run("ADJUST PAL[0-255],CONTRAST,-100");
  // With a factor of 0 the old lightness drops out, and neither black nor white has chroma to tell
  // them apart.
  EXPECT_EQ(flat[0], flat[1]) << "black and white both become the middle grey";
  // Half a turn is the same turn either way.
  EXPECT_EQ(run("ADJUST PAL[0-255],HUE,180"), run("ADJUST PAL[0-255],HUE,-180"));
  // GAMMA above 100 lifts the shadows, below it deepens them.
  EXPECT_GT(run("ADJUST PAL[9],GAMMA,400")[9][0], 1);
  // Entry 9 is level 1 on each channel, a lightness of about 0.107. GAMMA 10 raises that to the
  // tenth power, which is practically 0 and rounds to black.
  EXPECT_EQ(run("ADJUST PAL[9],GAMMA,10")[9][0], 0);
  // TINT 100 is the tint colour itself.
  for (const Rgb& e : run("TINT PAL[0-255],10,20,30,100")) EXPECT_EQ(e, (Rgb{10, 20, 30}));
}

// Several numbers sit one step past a limit, such as GAMMA 9 and 401 or HUE 181 and -181. A range
// made too wide fails here, while one made too narrow fails in Cases, which uses the limits
// themselves.
TEST(AdjustAndTint, RefuseABadStatementAndChangeNothing) {
  test::ExpectRefused({
      {"ADJUST PAL[0-255],SHINE,5 ", "Syntax Error!"},
      {"ADJUST PAL[0-255],HUE ", "Syntax Error!"},
      {"ADJUST PAL[0-255],HUE,5,6 ", "Syntax Error!"},
      {"ADJUST PAL[0-255][0],HUE,5 ", "Syntax Error!"},  // components
      {"ADJUST CMP[0][0],HUE,5 ", "Syntax Error!"},
      {"ADJUST L0[0-9],HUE,5 ", "Syntax Error!"},
      {"ADJUST XYZ[1],HUE,5 ", "Unknown Array!..."},
      {"ADJUST PAL[0-256],HUE,5 ", "Overflow!"},
      {"ADJUST PAL[0-255],HUE,181 ", "Overflow!"},
      {"ADJUST PAL[0-255],HUE,-181 ", "Overflow!"},
      {"ADJUST PAL[0-255],BRIGHTNESS,101 ", "Overflow!"},
      {"ADJUST PAL[0-255],CONTRAST,-101 ", "Overflow!"},
      {"ADJUST PAL[0-255],SATURATION,-101 ", "Overflow!"},
      {"ADJUST PAL[0-255],GAMMA,9 ", "Overflow!"},
      {"ADJUST PAL[0-255],GAMMA,401 ", "Overflow!"},
      {"ADJUST PAL[0-255],GAMMA,10000 ", "Overflow!"},
      {"TINT PAL[0-255],1,2,3 ", "Syntax Error!"},
      {"TINT PAL[0-255],1,2,3,4,5 ", "Syntax Error!"},
      {"TINT PAL[0-255],64,2,3,50 ", "Overflow!"},
      {"TINT PAL[0-255],1,2,-1,50 ", "Overflow!"},
      {"TINT PAL[0-255],1,2,3,101 ", "Overflow!"},
      {"TINT HL[0-9],1,2,3,50 ", "Syntax Error!"},
  });
}

}  // namespace
}  // namespace tovik
