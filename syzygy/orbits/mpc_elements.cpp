/*
 * Reads orbital elements of asteroids and comets from fixed-column text lines, one body per line,
 * into SmallBodyElements. Each line parser reads numbered columns, checks that the separator
 * columns are blank, range-checks each field and throws FieldError at the first bad one. guarded
 * turns that into std::invalid_argument with a "field: reason" message, and read_line splits it
 * back into a SmallBodyProblem, so a bad line is recorded rather than ending the read.
 * read_small_bodies looks at the first significant line to pick the comet or the asteroid layout,
 * rewinds, and hands the stream to read_comet_elements or read_mpcorb, which gather bodies and
 * problems in one SmallBodyFile. The unpack_ functions decode the packed number, designation and
 * epoch forms, and find_small_body looks a body up by any of its names.
 */
#include "syzygy/orbits/mpc_elements.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <fstream>
#include <limits>
#include <system_error>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/internal/text_lines.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/time/julian.hpp"

namespace syzygy {

namespace {

// Marks values that are blank or that the format does not give: the perihelion time of an
// asteroid, and a and n of a comet.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A field that could not be read.
struct FieldError {
  // read_line recovers this as the text before the first colon of the message, so a field name
  // must hold no colon.
  std::string field;
  std::string why;
};

[[noreturn]] void fail(const char* field, std::string why) { throw FieldError{field, std::move(why)}; }

// The unsigned char cast keeps bytes above 127 valid arguments to std::isspace.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}


// Columns first..last (1-based, inclusive) of line; the part beyond its end is empty.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  // A line that ends inside the range gives only the part it has: columns(line, 15, 25) of a
  // 20-character line is columns 15 to 20.
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number in its columns: spaces around it, an optional minus sign,
// digits with at most one point; nothing else.
std::optional<double> number(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  // The sign is stripped here so the scan below sees only digits and points: " -12.50 " gives
  // -12.5, while "1e3", "+5", "1 2" or a lone "-" give nullopt.
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  int digits = 0, points = 0;
  for (char c : s) {
    if (is_digit(c))
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double v = 0;
  // The fixed format takes no exponent, and the pointer check rejects any text left unread.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return negative ? -v : v;
}

// Shortest text that reads back as the same double, used only in messages: 360 gives "360".
std::string shortest(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A required number within [lo, hi] (hi_open: [lo, hi)).
double field_value(std::string_view s, const char* field, double lo, double hi, bool hi_open) {
  // A blank field reports "missing" and other text "not a number". With hi_open the upper end is
  // excluded: an angle of 360 fails, 359.99 passes.
  const auto v = number(s);
  if (!v) fail(field, trim(s).empty() ? "missing" : "not a number: " + internal::quoted(trim(s)));
  if (*v < lo || *v > hi || (hi_open && *v == hi))
    fail(field, std::string(trim(s)) + " outside [" + shortest(lo) + ", " + shortest(hi) +
                    (hi_open ? ")" : "]"));
  return *v;
}

// A number that may be blank (then NaN).
double optional_value(std::string_view s, const char* field) {
  // Unlike field_value, a blank field is allowed here and gives NaN; text that is present must
  // still be a number.
  if (trim(s).empty()) return nan;
  const auto v = number(s);
  if (!v) fail(field, "not a number: " + internal::quoted(trim(s)));
  return *v;
}

// Columns that must be blank between fields; a character there means the line
// is shifted or is not of this format.
void require_blank(std::string_view line, std::initializer_list<std::size_t> cols) {
  // Columns past the end of the line are not checked.
  for (std::size_t c : cols)
    if (c <= line.size() && line[c - 1] != ' ')
      fail("layout", "column " + std::to_string(c) + " should be blank, holds '" + line[c - 1] +
                         "' (shifted line or another format?)");
}

// Base-62 digit: 0-9, A-Z (10-35), a-z (36-61); -1 otherwise.
int base62(char c) {
  // Example: 'K' gives 20, 'f' gives 41, 'z' gives 61.
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

int century_of(char c) {
  // 'A' gives 1000, 'J' gives 1900 and 'K' gives 2000; letters after 'L' are rejected.
  if (c >= 'A' && c <= 'L') return 1000 + 100 * (c - 'A');
  return -1;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

double angle(std::string_view line, std::size_t first, std::size_t last, const char* field) {
  // Angles lie in [0, 360) degrees.
  return field_value(columns(line, first, last), field, 0, 360, true);
}

bool is_dashes(std::string_view line) {
  line = trim(line);
  // At least ten dashes once trimmed, so a short run of dashes in text is not taken for a header
  // rule.
  return line.size() >= 10 && line.find_first_not_of('-') == std::string_view::npos;
}

bool is_skipped(std::string_view line) {
  const std::string_view t = trim(line);
  return t.empty() || t.front() == '#';
}

template <class Parse>
void read_line(std::string_view line, long number, const std::string& source, Parse parse,
               SmallBodyFile& out) {
  // Files are opened in binary mode, so a CRLF line keeps its '\r' until it is removed here.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (is_skipped(line)) return;
  try {
    out.bodies.push_back(parse(line));
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    const auto colon = what.find(':');
    SmallBodyProblem p;
    p.file = source;
    p.line = number;
    p.field = what.substr(0, colon);
    p.message = source + ":" + std::to_string(number) + ": " + what;
    out.problems.push_back(std::move(p));
  }
}

template <class Parse>
SmallBodyElements guarded(std::string_view line, Parse parse) {
  try {
    return parse(line);
  } catch (const FieldError& e) {
    // Makes the public parsers throw a standard exception whose text keeps the field name before
    // the first colon.
    throw std::invalid_argument(e.field + ": " + e.why);
  }
}

SmallBodyElements mpcorb(std::string_view line) {
  // Every element field ends by column 103; the readable designation further on is optional.
  if (line.size() < 103)
    fail("line", "too short: " + std::to_string(line.size()) +
                     " columns, the elements end at column 103");
  // The blank columns lie between fields, so a line shifted by one column fails here rather than
  // yielding wrong numbers.
  require_blank(line, {8, 14, 20, 26, 36, 37, 47, 48, 58, 59, 69, 70, 80, 92});
  SmallBodyElements b;
  b.kind = SmallBodyKind::asteroid;
  const std::string_view packed = trim(columns(line, 1, 7));
  b.packed = std::string(packed);
  long number = 0;
  // Five characters are a packed number and seven a provisional designation; any other length
  // fails.
  if (packed.size() == 5) {
    const auto n = unpack_number(packed);
    if (!n || *n == 0) fail("designation", "not a packed number: " + internal::quoted(packed));
    number = *n;
    b.designation = std::to_string(number);
  } else {
    const auto d = packed.size() == 7 ? unpack_provisional(packed) : std::nullopt;
    if (!d) fail("designation", "not a packed number or provisional designation: " + internal::quoted(packed));
    b.designation = *d;
  }
  b.absolute_magnitude = optional_value(columns(line, 9, 13), "H");
  b.slope = optional_value(columns(line, 15, 19), "G");
  // A blank slope G defaults to 0.15.
  if (std::isnan(b.slope)) b.slope = 0.15;
  const std::string_view epoch = columns(line, 21, 25);
  const auto jd = unpack_epoch(epoch);
  if (!jd) fail("epoch", "not a packed date: " + internal::quoted(epoch));
  b.epoch_jd = *jd;
  b.perihelion_jd = nan;
  b.mean_anomaly = angle(line, 27, 35, "mean anomaly");
  b.argument_of_perihelion = angle(line, 38, 46, "argument of perihelion");
  b.ascending_node = angle(line, 49, 57, "ascending node");
  b.inclination = field_value(columns(line, 60, 68), "inclination", 0, 180, false);
  b.eccentricity = field_value(columns(line, 71, 79), "eccentricity", 0, 1, true);
  b.mean_motion = field_value(columns(line, 81, 91), "mean motion", 0, 360, false);
  b.semi_major_axis = field_value(columns(line, 93, 103), "semi-major axis", 0, 1e6, false);
  // Zero is rejected before it is used as a divisor or to divide by in the ratio below.
  if (b.mean_motion == 0 || b.semi_major_axis == 0)
    fail(b.mean_motion == 0 ? "mean motion" : "semi-major axis", "zero");
  // n and a are published together: n = k / a^1.5 to the figures printed.
  const double n = std::sqrt(gm_sun_au3_day2 / (b.semi_major_axis * b.semi_major_axis *
                                                b.semi_major_axis)) * deg_per_rad;
  // n is computed in degrees per day from a; the printed n must match it within a relative 1e-4.
  if (std::fabs(b.mean_motion / n - 1) > 1e-4)
    fail("mean motion", std::string(trim(columns(line, 81, 91))) + " deg/day disagrees with a = " +
                            std::string(trim(columns(line, 93, 103))) + " AU (" +
                            shortest(n) + " expected)");
  // e is below 1 here, so q is positive.
  b.perihelion_distance = b.semi_major_axis * (1 - b.eccentricity);
  const std::string_view readable = trim(columns(line, 167, 194));
  // Numbered bodies get "(433)" when there is no readable designation; otherwise it must read
  // "(433) Eros", and "Eros" becomes the name. An unnumbered body's text must equal its
  // designation and sets no name.
  if (readable.empty()) {
    b.label = number ? "(" + b.designation + ")" : b.designation;
  } else {
    b.label = std::string(readable);
    if (number) {
      const std::string prefix = "(" + b.designation + ")";
      if (readable.substr(0, prefix.size()) != prefix)
        fail("readable designation", internal::quoted(readable) + " does not begin with " + prefix);
      b.name = std::string(trim(readable.substr(prefix.size())));
    } else if (readable != b.designation) {
      fail("readable designation", internal::quoted(readable) + " is not " + internal::quoted(b.designation));
    }
  }
  return b;
}

SmallBodyElements comet(std::string_view line) {
  // The element fields end at column 79, which also guarantees that line[4] below exists.
  if (line.size() < 79)
    fail("line", "too short: " + std::to_string(line.size()) +
                     " columns, the elements end at column 79");
  require_blank(line, {13, 14, 19, 22, 30, 40, 41, 50, 51, 60, 61, 70, 71, 80, 81, 90, 91, 96, 101, 102});
  SmallBodyElements b;
  b.kind = SmallBodyKind::comet;
  const std::string_view num = columns(line, 1, 4);
  const char type = line[4];
  const std::string_view prov = trim(columns(line, 6, 12));
  b.packed = std::string(trim(columns(line, 1, 12)));
  if (std::string_view("CPDXIA").find(type) == std::string_view::npos)
    fail("orbit type", "column 5 holds '" + std::string(1, type) + "', not one of C P D X I A");
  if (!trim(num).empty()) {
    for (char c : num)
      if (!is_digit(c)) fail("number", "not a number: " + internal::quoted(num));
    if (type != 'P' && type != 'D' && type != 'I')
      fail("orbit type", "a numbered comet is P, D or I, not " + std::string(1, type));
    // stol drops leading zeros: "0001" with type P gives "1P".
    b.designation = std::to_string(std::stol(std::string(num))) + type;
    if (prov.size() == 1 && prov[0] >= 'a' && prov[0] <= 'z')  // a fragment: 73P-B
      b.designation += std::string("-") + static_cast<char>(prov[0] - 'a' + 'A');
    else if (!prov.empty())
      fail("designation", "a numbered comet carries a fragment letter a-z at most, not " + internal::quoted(prov));
  } else {
    const auto d = prov.size() == 7 ? unpack_provisional(prov) : std::nullopt;
    if (!d) fail("designation", "not a packed provisional designation: " + internal::quoted(prov));
    // Example: type 'C' with "J95O010" gives "C/1995 O1".
    b.designation = std::string(1, type) + "/" + *d;
  }
  const double year = field_value(columns(line, 15, 18), "perihelion year", -9999, 9999, false);
  const double month = field_value(columns(line, 20, 21), "perihelion month", 1, 12, false);
  // The day may carry a fraction of a day, in [0, 32).
  const double day = field_value(columns(line, 23, 29), "perihelion day", 0, 32, true);
  if (year != std::floor(year) || month != std::floor(month))
    fail("perihelion date", "year and month must be whole");
  b.perihelion_jd = julian_day(CalendarDate{static_cast<int>(year), static_cast<int>(month), day});
  b.perihelion_distance = field_value(columns(line, 31, 39), "perihelion distance", 0, 1e6, false);
  if (b.perihelion_distance == 0) fail("perihelion distance", "zero");
  b.eccentricity = field_value(columns(line, 42, 49), "eccentricity", 0, 100, false);
  b.argument_of_perihelion = angle(line, 52, 59, "argument of perihelion");
  b.ascending_node = angle(line, 62, 69, "ascending node");
  b.inclination = field_value(columns(line, 72, 79), "inclination", 0, 180, false);
  // The orbit is fixed by the perihelion time and q instead, so the mean anomaly is 0 and a and n
  // are left NaN.
  b.mean_anomaly = 0;
  b.mean_motion = nan;
  b.semi_major_axis = nan;
  const std::string_view epoch = trim(columns(line, 82, 89));
  b.epoch_jd = nan;
  if (!epoch.empty()) {
    // Exactly eight digits are needed before stoi is called, so stoi only sees digit strings. The
    // day is checked only against 1 to 31.
    bool digits = epoch.size() == 8;
    for (char c : epoch) digits = digits && is_digit(c);
    const int y = digits ? std::stoi(std::string(epoch.substr(0, 4))) : 0;
    const int m = digits ? std::stoi(std::string(epoch.substr(4, 2))) : 0;
    const int d = digits ? std::stoi(std::string(epoch.substr(6, 2))) : 0;
    if (!digits || m < 1 || m > 12 || d < 1 || d > 31)
      fail("epoch", "not a date YYYYMMDD: " + internal::quoted(epoch));
    b.epoch_jd = julian_day(CalendarDate{y, m, static_cast<double>(d)});
  }
  // Columns 92 to 100 hold the comet magnitude parameters g and k; either may be blank.
  b.absolute_magnitude = optional_value(columns(line, 92, 95), "g");
  b.slope = optional_value(columns(line, 97, 100), "k");
  const std::string_view label = trim(columns(line, 103, 158));
  b.label = label.empty() ? b.designation : std::string(label);
  if (!label.empty()) {
    // The label must start with the designation. "1P/Halley" gives the name "Halley", and "C/1995
    // O1 (Hale-Bopp)" takes the text between the parentheses, "Hale-Bopp".
    if (label.substr(0, b.designation.size()) != b.designation)
      fail("designation and name", internal::quoted(label) + " does not begin with " + internal::quoted(b.designation));
    std::string_view rest = label.substr(b.designation.size());
    if (!rest.empty() && rest.front() == '/') {
      b.name = std::string(trim(rest.substr(1)));
    } else if (const auto open = rest.find('('); open != std::string_view::npos && rest.back() == ')') {
      b.name = std::string(trim(rest.substr(open + 1, rest.size() - open - 2)));
    }
  }
  return b;
}

}  // namespace

std::optional<long> unpack_number(std::string_view p) {
  // Examples: "00001" gives 1, "A0345" gives 10 * 10000 + 345 = 100345, and "~0000" gives 620000,
  // after which the four base-62 digits count upward.
  if (p.size() != 5) return std::nullopt;
  for (std::size_t i = 1; i < 5; ++i)
    if (base62(p[i]) < 0) return std::nullopt;
  if (p[0] == '~') {
    long v = 0;
    for (std::size_t i = 1; i < 5; ++i) v = 62 * v + base62(p[i]);
    return 620000 + v;
  }
  // Outside the tilde form only the lead character may be a letter; the last four must be decimal
  // digits.
  const int lead = base62(p[0]);
  if (lead < 0) return std::nullopt;
  for (std::size_t i = 1; i < 5; ++i)
    if (!is_digit(p[i])) return std::nullopt;
  return lead * 10000L + std::stol(std::string(p.substr(1)));
}

std::optional<std::string> unpack_provisional(std::string_view p) {
  if (p.size() != 7) return std::nullopt;
  // Palomar-Leiden and Trojan surveys: "PLS2040" is 2040 P-L, "T1S3138" 3138 T-1.
  if (p[2] == 'S' && (p.substr(0, 2) == "PL" || p.substr(0, 2) == "T1" || p.substr(0, 2) == "T2" ||
                      p.substr(0, 2) == "T3")) {
    for (std::size_t i = 3; i < 7; ++i)
      if (!is_digit(p[i])) return std::nullopt;
    // For the Trojan surveys the second character gives the survey number: "T2" gives "T-2".
    const std::string survey = p[0] == 'P' ? "P-L" : std::string("T-") + p[1];
    return std::string(p.substr(3)) + " " + survey;
  }
  // Characters 2 and 3 are the year within the century. The half-month letter is A to Y without I,
  // and character 5 is base-62 while character 6 is a decimal digit.
  const int century = century_of(p[0]);
  const int order = base62(p[4]);
  if (century < 0 || !is_digit(p[1]) || !is_digit(p[2]) || p[3] < 'A' || p[3] > 'Y' || p[3] == 'I' ||
      order < 0 || !is_digit(p[5]))
    return std::nullopt;
  // Example: 'f' (41) and '8' give a count of 418.
  const int count = order * 10 + (p[5] - '0');
  const std::string year = std::to_string(century + 10 * (p[1] - '0') + (p[2] - '0'));
  const char last = p[6];
  if (last >= 'A' && last <= 'Z') {  // asteroid style: half-month, second letter, cycle
    if (last == 'I') return std::nullopt;
    // "K07Tf8A" gives "2007 TA418". A count of 0 adds no number: "J95X00A" gives "1995 XA".
    std::string d = year + " " + p[3] + last;
    if (count) d += std::to_string(count);
    return d;
  }
  // Comet style: half-month and order in it, then '0' or a fragment letter.
  if (count == 0 || (last != '0' && (last < 'a' || last > 'z'))) return std::nullopt;
  // "J95O010" gives "1995 O1", and a final 'b' in place of '0' would append "-B".
  std::string d = year + " " + p[3] + std::to_string(count);
  if (last != '0') d += std::string("-") + static_cast<char>(last - 'a' + 'A');
  return d;
}

std::optional<double> unpack_epoch(std::string_view p) {
  // Example: "K107N" is year 2000 + 10 + 0 = 2010, month base62('7') = 7 and day base62('N') = 23,
  // so the result is the Julian day of 2010-07-23.
  if (p.size() != 5) return std::nullopt;
  const int century = century_of(p[0]);
  const int month = base62(p[3]);
  const int day = base62(p[4]);
  if (century < 0 || !is_digit(p[1]) || !is_digit(p[2]) || month < 1 || month > 12 || day < 1 ||
      day > 31)
    return std::nullopt;
  const int year = century + 10 * (p[1] - '0') + (p[2] - '0');
  return julian_day(CalendarDate{year, month, static_cast<double>(day)});
}

// These throw std::invalid_argument for a bad line; the file readers catch it per line.
SmallBodyElements parse_mpcorb_line(std::string_view line) { return guarded(line, mpcorb); }

SmallBodyElements parse_comet_line(std::string_view line) { return guarded(line, comet); }

SmallBodyFile read_mpcorb(std::istream& in, const std::string& source) {
  SmallBodyFile out;
  // The header, when there is one, ends at a line of dashes within the first
  // lines; lines are held back until it is found or ruled out.
  constexpr std::size_t header_lines = 200;
  // Lines are held here until a dashes line shows that they were header, or until 200 lines
  // without one show that there is no header.
  std::deque<std::string> held;
  bool in_header = true;
  long number = 0;
  std::string line;
  auto release = [&] {
    // held ends with the current line, so its first entry is line number - size + 1, which keeps
    // the problem line numbers true.
    const long first = number - static_cast<long>(held.size()) + 1;
    for (std::size_t i = 0; i < held.size(); ++i)
      read_line(held[i], first + static_cast<long>(i), source, parse_mpcorb_line, out);
    held.clear();
    in_header = false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (in_header) {
      if (is_dashes(line)) {
        // Everything before the dashes is header and is dropped unread; only the first such rule
        // ends the header.
        held.clear();
        in_header = false;
        continue;
      }
      held.push_back(line);
      // With no rule in the first 200 lines, the held lines are parsed as data and reading goes on
      // normally.
      if (held.size() >= header_lines) release();
      continue;
    }
    read_line(line, number, source, parse_mpcorb_line, out);
  }
  // A file shorter than 200 lines without a rule is all data.
  if (in_header) release();
  // getline stops on end of file as well as on error; only badbit is taken as a read failure.
  if (in.bad()) throw SmallBodyFileError(source + ": read error");
  return out;
}

SmallBodyFile read_comet_elements(std::istream& in, const std::string& source) {
  SmallBodyFile out;
  long number = 0;
  std::string line;
  while (std::getline(in, line)) read_line(line, ++number, source, parse_comet_line, out);
  // Comet files have no header handling: every line that is not blank or a comment is parsed, and
  // line numbers count all lines.
  if (in.bad()) throw SmallBodyFileError(source + ": read error");
  return out;
}

SmallBodyFile read_small_bodies(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SmallBodyFileError(path.string() + ": cannot open");
  // Comet lines carry an orbit type letter in column 5 and a blank in 13-14.
  bool comets = false;
  std::string line;
  while (std::getline(in, line)) {
    if (is_skipped(line) || is_dashes(line)) continue;
    // Column 5 must hold an orbit type letter, columns 13 and 14 must be blank, and column 1 must
    // be a digit or a space (the comet number field).
    comets = line.size() > 14 && std::string_view("CPDXIA").find(line[4]) != std::string_view::npos &&
             line[12] == ' ' && line[13] == ' ' && (is_digit(line[0]) || line[0] == ' ');
    // Short lines that are not comets, such as header text, are passed over until a line decides
    // the layout. If none does, the asteroid layout is used.
    if (comets || line.size() >= 103) break;
  }
  // Reading to the end sets failbit, which would make seekg fail, so the flags are cleared before
  // rewinding.
  in.clear();
  in.seekg(0);
  return comets ? read_comet_elements(in, path.string()) : read_mpcorb(in, path.string());
}

const SmallBodyElements* find_small_body(const std::vector<SmallBodyElements>& bodies,
                                         std::string_view query) {
  // The trimmed query is compared without regard to case against the designation, name, label and
  // packed form. The first body in vector order wins. The pointer refers into bodies and is valid
  // only while that vector is unchanged.
  query = trim(query);
  if (query.empty()) return nullptr;
  for (const SmallBodyElements& b : bodies)
    if (equal_nocase(query, b.designation) || equal_nocase(query, b.name) ||
        equal_nocase(query, b.label) || equal_nocase(query, b.packed))
      return &b;
  return nullptr;
}

}  // namespace syzygy
