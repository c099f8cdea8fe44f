/*
 * Reads satellite element sets into ElementSet values from three text forms: two-line elements,
 * and OMM as CSV or as XML. Each field's syntax and range is checked. The field readers throw a
 * local FieldError naming the field. parse_tle turns that error into std::invalid_argument, while
 * the three file readers catch it per record, add an ElementSetProblem with file and line, and go
 * on with the next record. Both OMM readers first gather a keyword-to-text map per record and
 * share from_omm for the conversion, and read_element_sets picks the reader from the file
 * extension.
 */
#include "syzygy/orbits/element_sets.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/internal/text_lines.hpp"

namespace syzygy {

namespace {

// A field that could not be read: which TLE line (1 or 2; 0 elsewhere) and field.
struct FieldError {
  // 1 or 2 for a TLE line, 0 for OMM keywords; read_tle uses it to choose which file line to
  // report.
  int line;
  std::string field;
  std::string why;
};

// Every field check exits through here; parse_tle and the three readers catch the exception, so it
// does not leave this file.
[[noreturn]] void fail(int line, const char* field, std::string why) {
  throw FieldError{line, field, std::move(why)};
}

// Leading blanks are spaces and tabs only, while CR and LF are also dropped at the end, so lines
// with CRLF endings read by getline lose their CR.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Empty text does not count as all digits, so callers that allow a blank field test for emptiness
// first.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}


// A decimal number: optional sign, digits with an optional point (at least one
// digit), optional exponent. No spaces inside; the whole text must be used.
std::optional<double> to_double(std::string_view s) {
  // The sign is taken here because from_chars rejects a leading '+', and a second sign is refused.
  // The digit scan stops at the exponent, so ".", "e5", "inf" and "nan" fail for lack of a digit.
  // Example: " -1.5e3 " trims to "-1.5e3", sets negative, parses 1500 and returns -1500.
  s = trim(s);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    if (c == 'e' || c == 'E') break;
  }
  if (!digit) return std::nullopt;
  double v = 0;
  // The whole remaining text must be consumed, so "1.5x" fails, and so do results that are out of
  // range or not finite.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

std::optional<long> to_long(std::string_view s) {
  // A '+' is dropped by hand because from_chars accepts only '-'. Text with inner spaces or a
  // point fails, because it is not fully consumed.
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Catalogue number of five columns: digits (leading spaces allowed), or a
// letter (A-Z without I and O, A = 10) and four digits.
long catalog_number(std::string_view s, int line) {
  const std::string_view t = trim(s);
  if (all_digits(t)) return *to_long(t);
  if (s.size() == 5 && s[0] >= 'A' && s[0] <= 'Z' && s[0] != 'I' && s[0] != 'O' &&
      all_digits(s.substr(1))) {
    int letter = s[0] - 'A' + 10;
    if (s[0] > 'I') --letter;
    if (s[0] > 'O') --letter;
    return letter * 10000L + *to_long(s.substr(1));
  }
  fail(line, "catalog number", "not a number: " + internal::quoted(s));
}

// "s.dddddd" style field with explicit point, range-checked.
double decimal_field(std::string_view s, int line, const char* field, double lo, double hi) {
  // The bounds are inclusive. A value outside them is reported with the trimmed text; text that is
  // not a number is reported with the raw field.
  const auto v = to_double(s);
  if (!v) fail(line, field, "not a number: " + internal::quoted(s));
  if (!(*v >= lo && *v <= hi)) fail(line, field, "out of range: " + internal::quoted(trim(s)));
  return *v;
}

// Implied-point field with exponent in 8 columns, " 12345-3" = 0.12345e-3:
// sign (space, + or -), five mantissa digits (leading spaces read as zeros),
// exponent sign and digit.
double exponent_field(std::string_view s, int line, const char* field) {
  // Layout: the sign is in column 0, the mantissa in 1 to 5, the exponent sign in 6 and its digit
  // in 7; an all-blank mantissa reads as 0. " 12345-3" gives 12345 × 1e-5 × 1e-3 = 1.2345e-4, and
  // "-12345+1" gives -1.2345.
  if (s.size() != 8 || (s[0] != ' ' && s[0] != '+' && s[0] != '-') || (s[6] != '-' && s[6] != '+') ||
      s[7] < '0' || s[7] > '9')
    fail(line, field, "malformed: " + internal::quoted(s));
  std::string_view mantissa = s.substr(1, 5);
  while (!mantissa.empty() && mantissa.front() == ' ') mantissa.remove_prefix(1);
  if (!mantissa.empty() && !all_digits(mantissa)) fail(line, field, "malformed: " + internal::quoted(s));
  double m = 0;
  for (char c : mantissa) m = m * 10 + (c - '0');
  const int e = (s[6] == '-' ? -1 : 1) * (s[7] - '0');
  const double v = m * 1e-5 * std::pow(10.0, e);
  return s[0] == '-' ? -v : v;
}

// Julian Day of 0h UTC on 1 January of year (Gregorian, 1901-2099 by this form).
double jd_january_1(int year) {
  // Only the four-year leap cycle enters, through floor(7y/4). Year 2000 gives 734000 - 3500 + 31
  // + 1721013.5 = 2451544.5.
  return 367.0 * year - std::floor(7.0 * year / 4.0) + 31.0 + 1721013.5;
}

// Julian Day of 0h on a Gregorian date (any year after -4800).
double jd_of_date(int y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year (a = 1), so a leap day
  // falls at the end of the counted year. For 1 January 2000: a = 1, yy = 6799, mm = 10, jdn = 1 +
  // 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545. That returns 2451544.5, matching
  // jd_january_1.
  const int a = (14 - m) / 12;
  const long yy = y + 4800 - a;
  const int mm = m + 12 * a - 3;
  const long jdn = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return static_cast<double>(jdn) - 0.5;
}

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

void set_epoch_from_day(ElementSet& e) {
  // epoch_day is 1.0 at 0h on 1 January, hence the - 1.0. The whole days and the fraction are kept
  // apart, since a single double near 2.4 million holds fewer fractional digits. Day 32.25 gives
  // the JD of 1 January + 31 and a fraction of 0.25.
  const double whole = std::floor(e.epoch_day);
  e.epoch_jd = jd_january_1(e.epoch_year) + whole - 1.0;
  e.epoch_jd_fraction = e.epoch_day - whole;
}

void check_elements(ElementSet& e, int line2) {
  // The negated test makes NaN fail as well as zero and negative values; the range checks before
  // it let zero through.
  if (!(e.mean_motion > 0.0)) fail(line2, "mean motion", "must be positive");
}

ElementSet parse_tle_lines(std::string_view l1, std::string_view l2, std::string_view name,
                           TleChecksum checksum) {
  // When verifying, the checksum digit in column 69 is needed, so a line must have 69 columns;
  // without verification 68 suffice, the last column any field reads.
  const std::size_t min_len = checksum == TleChecksum::verify ? 69 : 68;
  for (int n = 1; n <= 2; ++n) {
    std::string_view l = trim(n == 1 ? l1 : l2);
    // Lengths are counted after trimming, so trailing spaces or a CR cannot make a short line
    // pass, and an indented line is read as if it began at its first non-blank.
    if (l.size() < min_len)
      fail(n, "line", "too short (" + std::to_string(l.size()) + " columns, " +
                          std::to_string(min_len) + " needed)");
    if (l[0] != char('0' + n) || l[1] != ' ') fail(n, "line number", "must start with \"" + std::to_string(n) + " \"");
    if (checksum == TleChecksum::verify) {
      // Text past column 69 is refused only when verifying; otherwise longer lines are accepted
      // and the extra columns ignored.
      if (l.size() > 69) fail(n, "line", "text after column 69");
      const char c = l[68];
      if (c < '0' || c > '9') fail(n, "checksum", "column 69 is not a digit");
      // tle_checksum reads at most 68 columns, so the checksum digit is not summed into itself.
      if (c - '0' != tle_checksum(l))
        fail(n, "checksum", std::string("is ") + c + ", computed " + std::to_string(tle_checksum(l)));
    }
  }
  // The loop trimmed only local views; trimming the parameters again makes col read the same
  // columns that were checked.
  l1 = trim(l1);
  l2 = trim(l2);
  // Columns are 1-based and inclusive, as in the TLE layout. No call reaches past column 68, which
  // the length check guarantees.
  auto col = [](std::string_view l, int first, int last) {  // 1-based, inclusive
    return l.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  };

  ElementSet e;
  e.name = std::string(trim(name));
  // A name line in the three-line form may start with "0 ", which is removed so that the name
  // holds only the text.
  if (e.name.size() >= 2 && e.name[0] == '0' && e.name[1] == ' ') e.name = std::string(trim(e.name.substr(2)));
  e.catalog_number = catalog_number(col(l1, 3, 7), 1);
  // Both lines must carry the same catalogue number, compared as decoded values, so "  123" on one
  // line equals "00123" on the other.
  if (catalog_number(col(l2, 3, 7), 2) != e.catalog_number)
    fail(2, "catalog number", "differs from line 1's");
  // A blank classification column is read as U.
  e.classification = l1[7] == ' ' ? 'U' : l1[7];
  if (e.classification != 'U' && e.classification != 'C' && e.classification != 'S')
    fail(1, "classification", std::string("must be U, C or S, not ") + internal::quoted(col(l1, 8, 8)));
  e.international_designator = std::string(trim(col(l1, 10, 17)));

  const std::string_view yy = col(l1, 19, 20);
  if (!all_digits(trim(yy))) fail(1, "epoch year", "not a number: " + internal::quoted(yy));
  const int y2 = static_cast<int>(*to_long(yy));
  // Two-digit years pivot at 57: "56" becomes 2056 and "57" becomes 1957.
  e.epoch_year = y2 < 57 ? 2000 + y2 : 1900 + y2;
  const std::string_view day = col(l1, 21, 32);
  // The range 1 to 367 is narrowed to the year's length next: day 366.5 passes only in a leap
  // year, and 366.0 fails in a common year.
  e.epoch_day = decimal_field(day, 1, "epoch day", 1.0, 367.0);
  if (e.epoch_day >= (leap_year(e.epoch_year) ? 367.0 : 366.0))
    fail(1, "epoch day", "past the end of the year: " + internal::quoted(trim(day)));
  set_epoch_from_day(e);

  // The first derivative is written with an explicit point and is range-checked; the second
  // derivative and bstar use the implied-point exponent form.
  e.mean_motion_dot = decimal_field(col(l1, 34, 43), 1, "mean motion derivative", -1e3, 1e3);
  e.mean_motion_ddot = exponent_field(col(l1, 45, 52), 1, "mean motion second derivative");
  e.bstar = exponent_field(col(l1, 54, 61), 1, "bstar");
  const std::string_view eph = trim(col(l1, 63, 63));
  if (!eph.empty() && !all_digits(eph)) fail(1, "ephemeris type", "not a digit: " + internal::quoted(eph));
  // A blank ephemeris type, like a blank element set number below, becomes 0.
  e.ephemeris_type = eph.empty() ? 0 : eph[0] - '0';
  const std::string_view esn = trim(col(l1, 65, 68));
  if (!esn.empty() && !all_digits(esn)) fail(1, "element set number", "not a number: " + internal::quoted(esn));
  e.element_set_number = esn.empty() ? 0 : static_cast<int>(*to_long(esn));

  e.inclination = decimal_field(col(l2, 9, 16), 2, "inclination", 0.0, 180.0);
  e.raan = decimal_field(col(l2, 18, 25), 2, "right ascension of node", 0.0, 360.0);
  // Seven digits after an implied point; leading spaces are zeros.
  std::string_view ecc = col(l2, 27, 33);
  while (!ecc.empty() && ecc.front() == ' ') ecc.remove_prefix(1);
  // Leading blanks in the eccentricity stand for zeros and are dropped. An all-blank field fails,
  // because all_digits rejects empty text. "0001234" and "   1234" both give 1234 / 1e7 =
  // 0.0001234.
  if (!all_digits(ecc)) fail(2, "eccentricity", "not 7 digits: " + internal::quoted(col(l2, 27, 33)));
  e.eccentricity = static_cast<double>(*to_long(ecc)) / 1e7;
  e.argument_of_perigee = decimal_field(col(l2, 35, 42), 2, "argument of perigee", 0.0, 360.0);
  e.mean_anomaly = decimal_field(col(l2, 44, 51), 2, "mean anomaly", 0.0, 360.0);
  // The range admits 0, which check_elements then rejects, so a mean motion must be above 0 and at
  // most 100.
  e.mean_motion = decimal_field(col(l2, 53, 63), 2, "mean motion", 0.0, 100.0);
  const std::string_view rev = trim(col(l2, 64, 68));
  if (!rev.empty() && !all_digits(rev)) fail(2, "revolution number", "not a number: " + internal::quoted(rev));
  e.revolution_number = rev.empty() ? 0 : *to_long(rev);
  check_elements(e, 2);
  return e;
}

// The message reads "source:line: field: why"; field and line are also kept apart for callers.
ElementSetProblem problem(const std::string& source, long line, std::string field, const std::string& why) {
  ElementSetProblem p;
  p.file = source;
  p.line = line;
  p.message = source + ":" + std::to_string(line) + ": " + field + ": " + why;
  p.field = std::move(field);
  return p;
}

// ISO 8601 epoch "YYYY-MM-DDThh:mm:ss[.ffffff][Z]" (UTC) into the element set.
void set_epoch_iso(ElementSet& e, std::string_view s) {
  // A trailing Z is optional, and the separator may be T or a space. Seconds start at index 17 and
  // may carry a fraction.
  s = trim(s);
  if (!s.empty() && s.back() == 'Z') s.remove_suffix(1);
  auto num = [&](std::size_t pos, std::size_t len) -> int {
    if (pos + len > s.size() || !all_digits(s.substr(pos, len))) fail(0, "EPOCH", "not an ISO 8601 time: " + internal::quoted(s));
    return static_cast<int>(*to_long(s.substr(pos, len)));
  };
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' ||
      s[16] != ':')
    fail(0, "EPOCH", "not an ISO 8601 time: " + internal::quoted(s));
  const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2);
  const auto sec = to_double(s.substr(17));
  // The digit test at index 17 refuses a signed seconds field, which to_double alone would accept.
  if (!sec || s[17] < '0' || s[17] > '9') fail(0, "EPOCH", "not an ISO 8601 time: " + internal::quoted(s));
  static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Days are checked against the month, allowing 29 for February in a leap year. Seconds must stay
  // below 60, so a leap second written as 60 is refused.
  if (mo < 1 || mo > 12 || d < 1 || d > month_days[mo - 1] + (mo == 2 && leap_year(y) ? 1 : 0) ||
      h > 23 || mi > 59 || *sec >= 60.0)
    fail(0, "EPOCH", "no such time: " + internal::quoted(s));
  e.epoch_year = y;
  e.epoch_jd = jd_of_date(y, mo, d);
  // epoch_day follows the TLE convention of a 1-based day of the year plus a fraction: 1 February
  // at 12:00 gives 31 + 1 + 0.5 = 32.5.
  e.epoch_jd_fraction = (h * 3600.0 + mi * 60.0 + *sec) / seconds_per_day;
  e.epoch_day = e.epoch_jd - jd_of_date(y, 1, 1) + 1.0 + e.epoch_jd_fraction;
}

// Element set from OMM keyword values (CSV columns or XML elements).
ElementSet from_omm(const std::map<std::string, std::string, std::less<>>& kv) {
  // A key that is absent or holds only blanks counts as missing; a missing required key throws,
  // with the key as the field name.
  auto get = [&](const char* key, bool required) -> std::optional<std::string_view> {
    const auto it = kv.find(key);
    if (it == kv.end() || trim(it->second).empty()) {
      if (required) fail(0, key, "missing");
      return std::nullopt;
    }
    return std::string_view(it->second);
  };
  auto number = [&](const char* key, bool required, double lo, double hi) -> double {
    const auto v = get(key, required);
    if (!v) return 0.0;
    return decimal_field(*v, 0, key, lo, hi);
  };
  ElementSet e;
  // get throws for a missing required key, so the dereference always has a value.
  e.name = std::string(trim(*get("OBJECT_NAME", true)));
  if (auto id = get("OBJECT_ID", false)) e.international_designator = std::string(trim(*id));
  set_epoch_iso(e, *get("EPOCH", true));
  e.mean_motion = number("MEAN_MOTION", true, 0.0, 100.0);
  if (!(e.mean_motion > 0.0)) fail(0, "MEAN_MOTION", "must be positive");
  // 0.9999999 is the largest value the seven-digit TLE eccentricity can hold.
  e.eccentricity = number("ECCENTRICITY", true, 0.0, 0.9999999);
  e.inclination = number("INCLINATION", true, 0.0, 180.0);
  e.raan = number("RA_OF_ASC_NODE", true, 0.0, 360.0);
  e.argument_of_perigee = number("ARG_OF_PERICENTER", true, 0.0, 360.0);
  e.mean_anomaly = number("MEAN_ANOMALY", true, 0.0, 360.0);
  e.bstar = number("BSTAR", true, -1e3, 1e3);
  e.mean_motion_dot = number("MEAN_MOTION_DOT", false, -1e3, 1e3);
  e.mean_motion_ddot = number("MEAN_MOTION_DDOT", false, -1e3, 1e3);
  {
    const std::string_view s = trim(*get("NORAD_CAT_ID", true));
    // At most nine digits keeps the value below 2^31, so to_long cannot overflow even where long
    // is 32 bits.
    if (!all_digits(s) || s.size() > 9) fail(0, "NORAD_CAT_ID", "not a number: " + internal::quoted(s));
    e.catalog_number = *to_long(s);
  }
  // An absent optional integer reads as 0; a present one must be a whole number in [lo, hi].
  auto integer = [&](const char* key, long lo, long hi) -> long {
    const auto v = get(key, false);
    if (!v) return 0;
    const auto n = to_long(*v);
    if (!n || *n < lo || *n > hi) fail(0, key, "not a whole number in range: " + internal::quoted(trim(*v)));
    return *n;
  };
  e.ephemeris_type = static_cast<int>(integer("EPHEMERIS_TYPE", 0, 9));
  e.element_set_number = static_cast<int>(integer("ELEMENT_SET_NO", 0, 99999));
  e.revolution_number = integer("REV_AT_EPOCH", 0, 999999999);
  // Without CLASSIFICATION_TYPE the set keeps whatever classification ElementSet starts with.
  if (const auto c = get("CLASSIFICATION_TYPE", false)) {
    const std::string_view t = trim(*c);
    if (t.size() != 1 || (t[0] != 'U' && t[0] != 'C' && t[0] != 'S'))
      fail(0, "CLASSIFICATION_TYPE", "must be U, C or S, not " + internal::quoted(t));
    e.classification = t[0];
  }
  return e;
}

// Splits one CSV line into fields; double quotes enclose fields with commas
// ("" inside them is a quote). False on an unclosed quote.
bool split_csv(std::string_view line, std::vector<std::string>& out) {
  // A quote may open anywhere in a field, and its text is taken verbatim until the closing quote.
  // The last field is always pushed, so an empty line gives one empty field and a trailing comma
  // gives an empty last field. Example: a,"b,c","""" yields a, then b,c, then a lone quote.
  out.clear();
  std::string cur;
  bool in_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quotes) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          cur += '"';
          ++i;
        } else {
          in_quotes = false;
        }
      } else {
        cur += c;
      }
    } else if (c == '"') {
      in_quotes = true;
    } else if (c == ',') {
      out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(std::move(cur));
  return !in_quotes;
}

}  // namespace

int tle_checksum(std::string_view line) {
  int sum = 0;
  // Each digit adds its value and each '-' adds 1, over at most 68 columns; other characters add
  // nothing. "1 -5" sums 1 + 1 + 5 = 7.
  for (std::size_t i = 0; i < line.size() && i < 68; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

ElementSet parse_tle(std::string_view line1, std::string_view line2, std::string_view name,
                     TleChecksum checksum) {
  // Turns a field error into std::invalid_argument with the text "line N: field: why", where N is
  // 1 or 2 of the pair.
  try {
    return parse_tle_lines(line1, line2, name, checksum);
  } catch (const FieldError& f) {
    throw std::invalid_argument("line " + std::to_string(f.line) + ": " + f.field + ": " + f.why);
  }
}

ElementSetFile read_tle(std::istream& in, const std::string& source, TleChecksum checksum) {
  ElementSetFile out;
  std::string line, name, line1;
  long line_no = 0, name_line = 0, line1_no = 0;
  bool have_name = false, have_line1 = false;
  while (std::getline(in, line)) {
    ++line_no;
    if (line_no == 1 && line.rfind(utf8_bom, 0) == 0) line.erase(0, utf8_bom.size());
    const std::string_view t = trim(line);
    if (t.empty()) continue;
    const bool is1 = t.size() >= 2 && t[0] == '1' && t[1] == ' ';
    const bool is2 = t.size() >= 2 && t[0] == '2' && t[1] == ' ';
    if (have_line1) {
      have_line1 = false;
      if (is2) {
        try {
          out.sets.push_back(parse_tle_lines(line1, t, have_name ? std::string_view(name) : "", checksum));
        } catch (const FieldError& f) {
          out.problems.push_back(problem(source, f.line == 2 ? line_no : line1_no, f.field, f.why));
        }
        have_name = false;
        continue;
      }
      out.problems.push_back(problem(source, line1_no, "line 2", "missing after line 1"));
      have_name = false;
    }
    if (is1) {
      line1 = std::string(t);
      line1_no = line_no;
      have_line1 = true;
    } else if (is2) {
      out.problems.push_back(problem(source, line_no, "line 1", "missing before line 2"));
      have_name = false;
    } else {
      if (have_name) out.problems.push_back(problem(source, name_line, "line 1", "missing after name line"));
      name = std::string(t);
      name_line = line_no;
      have_name = true;
    }
  }
  if (have_line1) out.problems.push_back(problem(source, line1_no, "line 2", "missing at end of file"));
  else if (have_name) out.problems.push_back(problem(source, name_line, "line 1", "missing after name line"));
  return out;
}

ElementSetFile read_omm_csv(std::istream& in, const std::string& source) {
  // The first non-blank line is the header and must name an EPOCH column. Each later non-blank
  // line is one record; a record with an unclosed quote, or a field count unlike the header's, is
  // reported and skipped.
  ElementSetFile out;
  std::string line;
  std::vector<std::string> header, fields;
  long line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line_no == 1 && line.rfind(utf8_bom, 0) == 0) line.erase(0, utf8_bom.size());
    if (!trim(line).empty()) break;
  }
  // A stream with no non-blank line yields no sets and no problems.
  if (trim(line).empty()) return out;
  if (!split_csv(trim(line), header)) {
    out.problems.push_back(problem(source, line_no, "header", "unclosed quote"));
    return out;
  }
  for (auto& h : header) h = std::string(trim(h));
  if (std::find(header.begin(), header.end(), "EPOCH") == header.end()) {
    out.problems.push_back(problem(source, line_no, "header", "no EPOCH column: not an OMM CSV header"));
    return out;
  }
  while (std::getline(in, line)) {
    ++line_no;
    const std::string_view t = trim(line);
    if (t.empty()) continue;
    if (!split_csv(t, fields)) {
      out.problems.push_back(problem(source, line_no, "record", "unclosed quote"));
      continue;
    }
    if (fields.size() != header.size()) {
      out.problems.push_back(problem(source, line_no, "record",
                                     std::to_string(fields.size()) + " fields, header has " +
                                         std::to_string(header.size())));
      continue;
    }
    std::map<std::string, std::string, std::less<>> kv;
    // Header names become the map keys, so if a name appears twice the later column's value wins.
    for (std::size_t i = 0; i < header.size(); ++i) kv[header[i]] = fields[i];
    try {
      out.sets.push_back(from_omm(kv));
    } catch (const FieldError& f) {
      // Field errors are reported at the record's own line, since each record sits on one line.
      out.problems.push_back(problem(source, line_no, f.field, f.why));
    }
  }
  return out;
}

ElementSetFile read_omm_xml(std::istream& in, const std::string& source) {
  // Scans tags and text by hand rather than parsing full XML. Attributes and namespace prefixes
  // are ignored, and each element inside an <omm> keeps the text that follows its start tag. A
  // problem that makes the rest unreadable stops the scan but keeps the sets already found; a
  // problem inside one <omm> drops only that record. The three limits bound name length, stored
  // text and nesting depth.
  constexpr std::size_t max_name = 64;     // longest element name read
  constexpr std::size_t max_text = 1024;   // longest element text kept
  constexpr int max_depth = 32;
  ElementSetFile out;
  const std::string doc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t i = 0;
  long line = 1;
  // Moves the cursor forward, counting the newlines passed so that messages carry the line where
  // the scan stands; a j past the end is clamped.
  auto advance_to = [&](std::size_t j) {
    for (; i < j && i < doc.size(); ++i)
      if (doc[i] == '\n') ++line;
    i = std::min(j, doc.size());
  };

  bool in_omm = false, omm_bad = false;
  long omm_line = 0;
  std::map<std::string, std::string, std::less<>> kv;
  std::string text;  // text of the innermost open element
  bool text_too_long = false;
  int depth = 0;
  // Called as "return fatal(...), out": the comma operator records the problem, then returns the
  // result gathered so far.
  auto fatal = [&](const std::string& why) {
    out.problems.push_back(problem(source, line, "XML", why));
  };

  while (i < doc.size()) {
    if (doc[i] != '<') {
      const std::size_t j = doc.find('<', i);
      const std::size_t end = j == std::string::npos ? doc.size() : j;
      // Text is kept only inside an <omm>. Text beyond max_text is flagged rather than truncated,
      // and the element is reported when it ends.
      if (in_omm) {
        if (text.size() + (end - i) <= max_text)
          text.append(doc, i, end - i);
        else
          text_too_long = true;
      }
      advance_to(end);
      continue;
    }
    if (doc.compare(i, 4, "<!--") == 0) {
      const std::size_t j = doc.find("-->", i + 4);
      if (j == std::string::npos) return fatal("unterminated comment"), out;
      advance_to(j + 3);
      continue;
    }
    if (doc.compare(i, 2, "<?") == 0) {
      const std::size_t j = doc.find("?>", i + 2);
      if (j == std::string::npos) return fatal("unterminated processing instruction"), out;
      advance_to(j + 2);
      continue;
    }
    // Any other "<!" construct, such as DOCTYPE or CDATA, ends the scan.
    if (doc.compare(i, 2, "<!") == 0) return fatal("DOCTYPE and CDATA sections are not read"), out;
    const std::size_t close = doc.find('>', i);
    if (close == std::string::npos) return fatal("unterminated tag"), out;
    std::string_view tag(doc.data() + i + 1, close - i - 1);
    const bool end_tag = !tag.empty() && tag.front() == '/';
    const bool empty_tag = !tag.empty() && tag.back() == '/';
    if (end_tag) tag.remove_prefix(1);
    if (empty_tag) tag.remove_suffix(1);
    std::size_t n = 0;
    while (n < tag.size() && tag[n] != ' ' && tag[n] != '\t' && tag[n] != '\n' && tag[n] != '\r') ++n;
    std::string_view name = tag.substr(0, n);
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name.empty() || name.size() > max_name) return fatal("malformed tag"), out;

    if (!end_tag) {
      if (++depth > max_depth) return fatal("elements nested too deep"), out;
      if (name == "omm") {
        if (in_omm) return fatal("<omm> inside <omm>"), out;
        in_omm = true;
        omm_bad = false;
        omm_line = line;
        kv.clear();
      }
      // Each start tag clears the text, so the text at an end tag is what follows the innermost
      // start tag. Container elements therefore also get map entries, holding whatever text
      // follows their last child.
      text.clear();
      text_too_long = false;
      if (empty_tag) {
        --depth;
        // An empty element such as <BSTAR/> stores an empty value, which from_omm treats as
        // missing. An empty <omm/> closes at once and yields no set.
        if (in_omm) kv[std::string(name)] = "";
        if (name == "omm") in_omm = false;
      }
    } else {
      // More end tags than start tags ends the scan.
      if (--depth < 0) return fatal("end tag without start tag"), out;
      // Closing an <omm> converts its map unless one of its values was already reported;
      // conversion errors are placed at the line of the <omm> start tag.
      if (name == "omm" && in_omm) {
        in_omm = false;
        if (!omm_bad) {
          try {
            out.sets.push_back(from_omm(kv));
          } catch (const FieldError& f) {
            out.problems.push_back(problem(source, omm_line, f.field, f.why));
          }
        }
      } else if (in_omm && text_too_long) {
        out.problems.push_back(problem(source, line, std::string(name), "value too long"));
        omm_bad = true;
      } else if (in_omm) {
        // Text of a leaf element, with the predefined entities replaced.
        std::string value;
        for (std::size_t k = 0; k < text.size(); ++k) {
          if (text[k] != '&') {
            value += text[k];
            continue;
          }
          // Only the five predefined entities are decoded. Any other, numeric references included,
          // is reported and marks the record bad, so from_omm never sees a half-decoded value.
          static constexpr std::array<std::pair<std::string_view, char>, 5> entities{
              {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
          bool known = false;
          for (const auto& [ent, c] : entities)
            if (text.compare(k, ent.size(), ent) == 0) {
              value += c;
              // Skips the rest of the entity, and the loop's ++k steps past its last character;
              // "&amp;" adds 4, then 1.
              k += ent.size() - 1;
              known = true;
              break;
            }
          if (!known) {
            out.problems.push_back(problem(source, line, std::string(name), "unknown entity"));
            omm_bad = true;
            break;
          }
        }
        kv[std::string(name)] = value;
      }
      text.clear();
      text_too_long = false;
    }
    advance_to(close + 1);
  }
  // A document that ends inside an <omm> reports it at the line of its start tag, and its values
  // are not converted.
  if (in_omm) out.problems.push_back(problem(source, omm_line, "omm", "element not closed"));
  return out;
}

ElementSetFile read_element_sets(const std::filesystem::path& path) {
  // Opened in binary so that line endings reach the readers unchanged; trim removes a trailing CR.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ElementSetFileError("cannot open element set file " + path.string());
  std::string ext = path.extension().string();
  // The extension is compared in lower case, so ".XML" reads as XML. Any other extension, or none,
  // is read as TLE text with read_tle's default checksum setting.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ElementSetFile out = ext == ".xml"   ? read_omm_xml(in, path.string())
                       : ext == ".csv" ? read_omm_csv(in, path.string())
                                       : read_tle(in, path.string());
  // Only a hard stream error throws here; malformed content comes back as problems in the result.
  if (in.bad()) throw ElementSetFileError("cannot read element set file " + path.string());
  return out;
}

}  // namespace syzygy
