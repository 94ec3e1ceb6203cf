#include "lang/parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace tovik {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of `base`, or -1.
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  }
  return v < base ? v : -1;
}

// &H hexadecimal, &O or a bare & octal. The digits are accumulated in a
// double, which holds every integer a 77-character line can spell exactly
// enough for the 16-bit check that follows; it never wraps.
double ReadBasedInteger(const std::string& t) {
  size_t i = 1;
  int base = 8;
  if (i < t.size() && (t[i] == 'H' || t[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < t.size() && (t[i] == 'O' || t[i] == 'o')) {
    ++i;
  }
  double value = 0;
  for (; i < t.size(); ++i) {
    int d = DigitValue(t[i], base);
    if (d < 0) break;
    value = value * base + d;
  }
  return value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  const std::string t = RemoveBlanks(text);
  if (!t.empty() && t[0] == '&') return ReadBasedInteger(t);

  // Collect the longest prefix that is a number, in a form that from_chars
  // reads with correct rounding: sign, mantissa digits, exponent.
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool any_digit = false;
  while (i < t.size() && IsDigit(t[i])) {
    mantissa += t[i++];
    any_digit = true;
  }
  if (i < t.size() && t[i] == '.') {
    mantissa += t[i++];
    while (i < t.size() && IsDigit(t[i])) {
      mantissa += t[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return 0;

  // The exponent is kept as a wide integer and capped: a line of 77
  // characters cannot bring a capped exponent back into range.
  long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    bool exponent_negative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
      exponent_negative = t[j] == '-';
      ++j;
    }
    while (j < t.size() && IsDigit(t[j])) {
      if (exponent < 100000) exponent = exponent * 10 + (t[j] - '0');
      ++j;
    }
    if (exponent_negative) exponent = -exponent;
  }

  const std::string normal = mantissa + "e" + std::to_string(exponent);
  double value = 0;
#if defined(_LIBCPP_VERSION)
  // libc++ (the web build's) reads no floating-point numbers with from_chars.
  // Its C library's strtod rounds as correctly, in the C locale the web build
  // always runs in, and gives the same values out of range: infinity above
  // it, 0 below it, and subnormals as they are.
  value = std::strtod(normal.c_str(), nullptr);
#else
  auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                      std::chars_format::scientific);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    value = 0;
  }
#endif
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::optional<int16_t> ReadInt16(std::string_view text) {
  const double rounded = RoundHalfEven(ReadNumber(text));
  if (!(rounded >= std::numeric_limits<int16_t>::min() &&
        rounded <= std::numeric_limits<int16_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int16_t>(rounded);
}

namespace {

// A number argument is at most this long once its blanks are gone, which
// keeps typed values between -999 and 9999 unless an exponent is written.
constexpr size_t kNumberArgumentMax = 4;

}  // namespace

ParseStatus ReadNumberArgument(std::string_view text, int16_t& out) {
  const std::string t = RemoveBlanks(text);
  if (t.size() > kNumberArgumentMax) return ParseStatus::Overflow;
  // An exponent can make four characters mean 1E9; a value that does not
  // fit the 16 bits of a workspace number is refused the same way.
  const std::optional<int16_t> v = ReadInt16(t);
  if (!v) return ParseStatus::Overflow;
  out = *v;
  return ParseStatus::Ok;
}

ParseStatus ReadNumberInRange(std::string_view text, int lowest, int highest, int& out) {
  int16_t v = 0;
  const ParseStatus status = ReadNumberArgument(text, v);
  if (status != ParseStatus::Ok) return status;
  if (v < lowest || v > highest) return ParseStatus::Overflow;
  out = v;
  return ParseStatus::Ok;
}

namespace {

constexpr size_t kNone = std::string::npos;

// One side of the first bracket pair: at most 4 characters, and a value that
// fits in 16 bits (an exponent can make 4 characters mean 1E9).
ParseStatus ReadFirstPairBound(const std::string& part, int16_t& out) {
  if (part.size() > 4) return ParseStatus::Overflow;
  std::optional<int16_t> v = ReadInt16(part);
  if (!v) return ParseStatus::Overflow;
  out = *v;
  return ParseStatus::Ok;
}

// The second pair has no length rule, so 99999 gets this far; it is refused
// as Overflow rather than wrapped.
ParseStatus ReadSecondPairBound(const std::string& part, int16_t& out) {
  std::optional<int16_t> v = ReadInt16(part);
  if (!v) return ParseStatus::Overflow;
  out = *v;
  return ParseStatus::Ok;
}

bool HasSecondPair(int16_t table) {
  return table == static_cast<int16_t>(TableId::Pal) ||
         table == static_cast<int16_t>(TableId::Cmp) || table == static_cast<int16_t>(TableId::Bm);
}

}  // namespace

ParseStatus ParseOperand(Workspace& ws, std::string_view text, int row) {
  std::string t = RemoveBlanks(text);
  OperandDescriptor& d = ws.Descriptors[row == 0 ? 0 : 1];
  d = OperandDescriptor{-1, -1, -1, -1, -1};

  for (int id = 1; id <= 8; ++id) {
    const std::string prefix = std::string(TableNames[id]) + "[";
    if (t.compare(0, prefix.size(), prefix) == 0) {
      d.table = static_cast<int16_t>(id);
      break;
    }
  }
  if (d.table == -1) {
    if (row == 0) return ParseStatus::UnknownTable;
    d.table = static_cast<int16_t>(TableId::Constant);
    t = "[" + t + "]";
  }

  // A missing "]", or one that stands before the "[" it should close, is a
  // syntax error; there is no sensible operand to make of it.
  const size_t open1 = t.find('[');
  const size_t close1 = t.find(']');
  if (open1 == kNone || close1 == kNone || close1 < open1) return ParseStatus::SyntaxError;

  const std::string pair1 = t.substr(open1 + 1, close1 - open1 - 1);
  const size_t dash1 = pair1.find('-');
  if (dash1 == kNone) {
    ParseStatus st = ReadFirstPairBound(pair1, d.first1);
    if (st != ParseStatus::Ok) return st;
    d.last1 = d.first1;
  } else {
    ParseStatus st = ReadFirstPairBound(pair1.substr(0, dash1), d.first1);
    if (st != ParseStatus::Ok) return st;
    st = ReadFirstPairBound(pair1.substr(dash1 + 1), d.last1);
    if (st != ParseStatus::Ok) return st;
  }

  if (!HasSecondPair(d.table)) return ParseStatus::Ok;

  // The second "[" is the next one after the first "[", and the second "]"
  // the next one after the first "]", wherever they stand: PAL[1[2]] reads as
  // PAL[1][2] (the first pair's text "1[2" reads 1, the second's "2]" reads
  // 2). Scripts may rely on that reading. What is refused is only text from
  // which no field can be cut: a second "]" missing or standing before the
  // second "[" (PAL[1][2, PAL[1]][2).
  const size_t open2 = t.find('[', open1 + 1);
  if (open2 == kNone) return ParseStatus::SyntaxError;
  const size_t close2 = t.find(']', close1 + 1);
  if (close2 == kNone || close2 < open2) return ParseStatus::SyntaxError;

  const std::string pair2 = t.substr(open2 + 1, close2 - open2 - 1);
  if (pair2.find('-') == kNone) {
    ParseStatus st = ReadSecondPairBound(pair2, d.first2);
    if (st != ParseStatus::Ok) return st;
    d.last2 = d.first2;
    return ParseStatus::Ok;
  }
  // The "-" of the second pair is looked for after the first "]". It must
  // stand between the second "[" and the second "]": one between the two
  // pairs (PAL[1]-[2-3]), none after the first "]" while the second pair
  // holds one before it (PAL[1[2-3]]), or one past the second "]" leaves a
  // field of no length.
  const size_t dash2 = t.find('-', close1 + 1);
  if (dash2 == kNone || dash2 < open2 || dash2 > close2) return ParseStatus::SyntaxError;
  ParseStatus st = ReadSecondPairBound(t.substr(open2 + 1, dash2 - open2 - 1), d.first2);
  if (st != ParseStatus::Ok) return st;
  return ReadSecondPairBound(t.substr(dash2 + 1, close2 - dash2 - 1), d.last2);
}

namespace {

// -32768 has no positive 16-bit counterpart; it becomes 32767, which lies
// outside every table just as 32768 would.
int16_t Magnitude(int16_t v) {
  if (v == std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(v < 0 ? -v : v);
}

}  // namespace

void NormaliseTarget(Workspace& ws) {
  OperandDescriptor& d = ws.Descriptors[0];
  if (d.first2 > d.last2) std::swap(d.first2, d.last2);
  if (d.first1 > d.last1) std::swap(d.first1, d.last1);
  d.first1 = Magnitude(d.first1);
  d.last1 = Magnitude(d.last1);
  d.first2 = Magnitude(d.first2);
  d.last2 = Magnitude(d.last2);
}

ParseStatus ParsePaletteEntries(Workspace& ws, std::string_view text, int row, int16_t& first,
                                int16_t& last) {
  const std::string t = RemoveBlanks(text);
  // A source row would read any other text as a constant, which is no range
  // of entries either.
  const std::string prefix = std::string(TableNames[static_cast<int>(TableId::Pal)]) + "[";
  if (row != 0 && t.compare(0, prefix.size(), prefix) != 0) return ParseStatus::SyntaxError;
  // The components are the operand's second pair, all three of them: the
  // descriptor then says "these entries, every component" as a palette
  // target of the other commands would.
  const ParseStatus status = ParseOperand(ws, t + "[0-2]", row);
  if (status != ParseStatus::Ok) return status;
  const OperandDescriptor& d = ws.Descriptors[row == 0 ? 0 : 1];
  // One pair of brackets and nothing after it: PAL[0-15][2] names
  // components, which these statements do not take.
  if (d.table != static_cast<int16_t>(TableId::Pal) || t.find(']') + 1 != t.size()) {
    return ParseStatus::SyntaxError;
  }
  first = std::min(d.first1, d.last1);
  last = std::max(d.first1, d.last1);
  if (first < 0 || last >= kPalEntries) return ParseStatus::Overflow;
  return ParseStatus::Ok;
}

std::vector<std::string> CommaFields(std::string_view text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  for (std::string& f : fields) f = TrimBlanks(f);
  return fields;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

int CountChar(std::string_view text, char c) {
  int n = 0;
  for (char x : text) {
    if (x == c) ++n;
  }
  return n;
}

std::string CommaField(std::string_view text, int n) {
  std::string field;
  int commas = 0;
  for (char c : text) {
    if (c != ',') {
      field += c;
      continue;
    }
    ++commas;
    if (commas == n) break;
    field.clear();
  }
  return TrimBlanks(field);
}

std::string BareNumber(int16_t value) { return std::to_string(value); }

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace tovik
