/*
 * Turns a big-endian swatch file into a list of sRGB colours, and a palette into such a file.
 * Decoding checks the mark and the header, then walks the blocks: one reader takes a block's type
 * and length, the position of the next block is settled, and a second reader confined to the block
 * takes a colour entry apart. The channels then pass through AseColourOf, where each colour model
 * becomes red, green and blue. A refusal gives up the colours read so far and returns an error
 * with an offset. Encoding writes the same layout through PutBig, the counterpart of the reader.
 */
#include "formats/ase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "model/colour.h"

namespace tovik {

namespace {

constexpr std::string_view kAseMark = "ASEF";
static_assert(kAseMark.size() == kAseMarkSize);
constexpr size_t kHeaderSize = 12;
constexpr uint16_t kColourEntry = 0x0001;
constexpr uint16_t kNormalColour = 2;

// Reads big-endian numbers from a span, each checked against its end.
class BigEndianReader {
 public:
  // `at` must not lie past the end of `bytes`: the checks below subtract it from the size, and an
  // unsigned difference would wrap to a huge number.
  BigEndianReader(ByteSpan bytes, size_t at) : bytes_(bytes), at_(at) {}
  // Takes n bytes, at most 4, as one number, so 01 02 gives 258. When too few are left, neither
  // the position nor *value changes.
  bool Take(size_t n, uint32_t* value) {
    if (bytes_.size() - at_ < n) return false;
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | bytes_[at_ + i];
    at_ += n;
    *value = v;
    return true;
  }
  bool Skip(size_t n) {
    if (bytes_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  size_t at() const { return at_; }

 private:
  ByteSpan bytes_;
  size_t at_;
};

FormatResult<std::vector<EncodedRgb>> Refused(size_t offset, const std::string& what) {
  return {{}, FormatError{FormatFault::BadBlock, offset, what}};
}

std::string BlockLabel(size_t number) { return "ASE block " + std::to_string(number) + ": "; }

// NaN needs its own case because std::clamp would hand it back unchanged; infinities are clamped
// to 0 or 1.
double Unit(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// CIE Lab against the D50 white to the display's gamma-encoded sRGB.
EncodedRgb FromLabD50(double l_star, double a_star, double b_star) {
  // The two constants multiply to 8, the L* at which the curve changes from its straight part to
  // the cube. White shows the path: L* 100 with a* and b* 0 gives fy = fx = fz = 1, so xyz50 is
  // the white point itself.
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  const double fy = (l_star + 16) / 116;
  const double fx = fy + a_star / 500;
  const double fz = fy - b_star / 200;
  const auto inverse = [&](double f) {
    const double f3 = f * f * f;
    return f3 > kEpsilon ? f3 : (116 * f - 16) / kKappa;
  };
  const double yr = l_star > kKappa * kEpsilon ? fy * fy * fy : l_star / kKappa;
  const std::array<double, 3> xyz50{inverse(fx) * 0.96422, yr, inverse(fz) * 0.82521};
  // Bradford's adaptation from D50 to D65, then XYZ to linear sRGB.
  constexpr double kBradford[3][3] = {{0.9555766, -0.0230393, 0.0631636},
                                      {-0.0282895, 1.0099416, 0.0210077},
                                      {0.0122982, -0.0204830, 1.3299098}};
  constexpr double kToSrgb[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                                    {-0.9692660, 1.8760108, 0.0415560},
                                    {0.0556434, -0.2040259, 1.0572252}};
  const auto times = [](const double(&m)[3][3], const std::array<double, 3>& v) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
  };
  // The inner product adapts the white and has to come first, since kToSrgb expects values against
  // D65.
  const std::array<double, 3> linear = times(kToSrgb, times(kBradford, xyz50));
  // Clipped while still linear, so that a colour outside sRGB does not reach the transfer function
  // with a negative value.
  const auto encoded = [](double v) { return colour::LinearToSrgb(Unit(v)); };
  return {encoded(linear[0]), encoded(linear[1]), encoded(linear[2])};
}

// The names are compared exactly, trailing space and case included; 0 stands for a model that
// AseColourOf does not know either.
size_t ChannelsOf(std::string_view model) {
  if (model == "RGB " || model == "LAB ") return 3;
  if (model == "CMYK") return 4;
  if (model == "Gray") return 1;
  return 0;
}

// A float's IEEE 754 bits and back (std::bit_cast, which the web build's
// library lacks).
float FloatOfBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
uint32_t BitsOfFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Appends the low `bytes` bytes of v, highest first: 258 in two bytes becomes 01 02.
void PutBig(std::string& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

}  // namespace

bool HasAseMark(ByteSpan bytes) {
  return bytes.size() >= kAseMarkSize &&
         std::equal(kAseMark.begin(), kAseMark.end(), bytes.begin());
}

// `ch` must hold as many values as ChannelsOf gives for the model. For an unknown model *colour
// stays as it was.
bool AseColourOf(std::string_view model, const float* ch, EncodedRgb* colour) {
  if (model == "RGB ") {
    *colour = {Unit(ch[0]), Unit(ch[1]), Unit(ch[2])};
  } else if (model == "Gray") {
    *colour = {Unit(ch[0]), Unit(ch[0]), Unit(ch[0])};
  } else if (model == "CMYK") {
    // The share of light that black leaves. Cyan 1 with black 0.5 gives k = 0.5 and the colour (0,
    // 0.5, 0.5).
    const double k = 1 - Unit(ch[3]);
    *colour = {(1 - Unit(ch[0])) * k, (1 - Unit(ch[1])) * k, (1 - Unit(ch[2])) * k};
  } else if (model == "LAB ") {
    // a* and b* have no fixed range to clamp to, so just NaN and infinities are replaced, by the
    // neutral 0.
    const auto finite = [](float v) { return std::isfinite(v) ? double{v} : 0.0; };
    *colour = FromLabD50(Unit(ch[0]) * 100, finite(ch[1]), finite(ch[2]));
  } else {
    return false;
  }
  return true;
}

FormatResult<std::vector<EncodedRgb>> DecodeAse(ByteSpan bytes) {
  if (!HasAseMark(bytes)) {
    return {{}, FormatError{FormatFault::NotPalette, 0, "not an ASE file (no ASEF)"}};
  }
  BigEndianReader header(bytes, kAseMarkSize);
  uint32_t major = 0, minor = 0, count = 0;
  if (!header.Take(2, &major) || !header.Take(2, &minor) || !header.Take(4, &count)) {
    return Refused(bytes.size(), "ASE header cut short");
  }
  if (major != 1) {
    return Refused(
        4, "ASE version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");
  }
  std::vector<EncodedRgb> colours;
  size_t at = kHeaderSize;
  // The count comes from the file but nothing is reserved for it. A block takes at least 6 bytes,
  // so a count that is too high ends in the refusal below once the data runs out.
  for (uint32_t n = 1; n <= count; ++n) {
    BigEndianReader block(bytes, at);
    uint32_t type = 0, length = 0;
    if (!block.Take(2, &type) || !block.Take(4, &length)) {
      return Refused(at,
                     "ASE ends before block " + std::to_string(n) + " of " + std::to_string(count));
    }
    const size_t start = block.at();
    // Compared by subtraction, as start + length could overflow where size_t has 32 bits.
    if (bytes.size() - start < length) {
      return Refused(at, BlockLabel(n) + "longer than the rest of the file");
    }
    // Moved on before the type is looked at, so that `continue` goes to the next block and not to
    // this one again.
    at = start + length;
    if (type != kColourEntry) continue;  // a group's start or end, or another kind

    // The entry is read within its own length.
    BigEndianReader entry(bytes.first(at), start);
    uint32_t name_units = 0;
    std::array<char, 4> model{};
    // The name is stepped over, two bytes a unit. Once `whole` is false the && stops further
    // reads, and the model's remaining letters become 0.
    bool whole = entry.Take(2, &name_units) && entry.Skip(size_t{name_units} * 2);
    for (char& c : model) {
      uint32_t v = 0;
      whole = whole && entry.Take(1, &v);
      c = static_cast<char>(v);
    }
    if (!whole) return Refused(start, BlockLabel(n) + "colour entry cut short");
    const std::string_view model_name(model.data(), model.size());
    const size_t channels = ChannelsOf(model_name);
    if (channels == 0) {
      // The reader stands just after the model, so 4 back is its first letter.
      return Refused(entry.at() - 4, BlockLabel(n) + "colour model \"" + std::string(model_name) +
                                         "\", not RGB, Gray, CMYK or LAB");
    }
    float values[4] = {};
    for (size_t k = 0; k < channels; ++k) {
      uint32_t v = 0;
      if (!entry.Take(4, &v)) return Refused(start, BlockLabel(n) + "colour entry cut short");
      values[k] = FloatOfBits(v);
    }
    uint32_t colour_type = 0;
    // The value is not used; it is read so that an entry ending before it is refused.
    if (!entry.Take(2, &colour_type)) {
      return Refused(start, BlockLabel(n) + "colour entry cut short");
    }
    // Tested before the colour is added, so 256 colours pass. Blocks of other types do not count
    // towards the limit.
    if (colours.size() == 256) {
      return {{},
              FormatError{FormatFault::TooManyColours, start, BlockLabel(n) + "a 257th colour"}};
    }
    EncodedRgb c;
    // The result can be ignored: a channel count other than 0 has shown that the model is known.
    AseColourOf(model_name, values, &c);
    colours.push_back(c);
  }
  if (colours.empty()) return {{}, FormatError{FormatFault::NoColours, 0, "no colours in it"}};
  return {std::move(colours), {}};
}

std::string EncodeAse(const Rgb8Palette& colours) {
  std::string out(kAseMark);
  PutBig(out, 1, 2);
  PutBig(out, 0, 2);
  PutBig(out, static_cast<uint32_t>(colours.size()), 4);
  for (size_t i = 0; i < colours.size(); ++i) {
    const std::string name = "PAL(" + std::to_string(i) + ")";
    // One more than the letters, for the closing 0 written after them.
    const uint32_t units = static_cast<uint32_t>(name.size() + 1);
    PutBig(out, kColourEntry, 2);
    // The length of what follows it: name count, name, model, three floats and colour type.
    // "PAL(0)" has 7 units, so 2 + 14 + 4 + 12 + 2 = 34. It must change with the writes below, or
    // a reader would lose its place at the next block.
    PutBig(out, 2 + 2 * units + 4 + 3 * 4 + 2, 4);
    PutBig(out, units, 2);
    for (const char c : name) PutBig(out, static_cast<uint8_t>(c), 2);
    PutBig(out, 0, 2);
    out += "RGB ";
    for (const uint8_t v : {colours[i].r, colours[i].g, colours[i].b}) {
      PutBig(out, BitsOfFloat(static_cast<float>(v / 255.0)), 4);
    }
    PutBig(out, kNormalColour, 2);
  }
  return out;
}

}  // namespace tovik
