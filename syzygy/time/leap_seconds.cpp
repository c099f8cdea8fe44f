/*
 * Holds a table of leap-second steps and converts instants between UTC and TAI, TT and UT1, all as
 * two-part Julian Days. A table comes either from the rows compiled into the library or from
 * parsing a leap-seconds.list text, whose dates, optional hash and expiry are checked before
 * LeapSecondsBuilder turns the rows into (MJD, TAI - UTC) steps. latest takes a given file, or
 * else the system list if it expires later than the built-in table. Each conversion uses split_day
 * to find the UTC or TAI midnight and the day fraction, on_day for TAI - UTC and day_length_s to
 * scale the fraction, so a day ending in a leap second has 86401 SI seconds. Results keep the
 * caller's larger part unchanged and carry the change in the other.
 */
#include "syzygy/time/leap_seconds.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "syzygy/core/constants.hpp"
#include "syzygy/core/internal/text_lines.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/time/internal/leap_seconds_table.hpp"
#include "syzygy/time/iso_time.hpp"
#include "syzygy/time/julian.hpp"

namespace syzygy {

namespace {

// Returned by on_day before the table's first step, and so by everything built on it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double mjd_zero = 2400000.5;  // JD of MJD 0
// A count of s NTP seconds falls on MJD s / 86400 + 15020: 2272060800 is 26297 whole days, MJD
// 41317.
constexpr long long ntp_mjd = 15020;    // MJD of 1900-01-01, where NTP seconds count from
// Days this far from MJD 0 (some 2.7 million years) are refused rather than
// converted to int.
constexpr double largest_mjd = 1e9;

// line is used only for messages: where prints just the name when it is 0.
struct Row {
  long long ntp;
  long long tai_minus_utc;
  long line;  // 0 for the built-in table
};

// Calendar date of the UTC day mjd.
void date_of_mjd(int mjd, int& year, int& month, int& day) {
  // mjd + mjd_zero is the day's midnight JD; adding 0.25 puts the instant at 6h, well away from a
  // day boundary where rounding could give the day before.
  DateTime dt{};
  calendar_from_jd(mjd + mjd_zero + 0.25, dt);
  year = dt.year;
  month = dt.month;
  // floor drops the quarter day added above.
  day = static_cast<int>(std::floor(dt.day));
}

// Splits a two-part Julian Day into the JD of a midnight (x.5) and the
// fraction of the day after it, in [0, 1); keeps the caller's larger part in
// big. False for a non-finite or far-off value.
bool split_day(double jd1, double jd2, double& big, double& day0, double& fraction) {
  if (!std::isfinite(jd1) || !std::isfinite(jd2)) return false;
  // On equal sizes jd1 is taken as the big part, the same choice keep_order makes.
  big = std::fabs(jd1) >= std::fabs(jd2) ? jd1 : jd2;
  const double small = std::fabs(jd1) >= std::fabs(jd2) ? jd2 : jd1;
  // The midnight at or before big: big 2451545.0 gives floor(2451544.5) + 0.5 = 2451544.5 and a
  // fraction of 0.5 before small is added.
  day0 = std::floor(big - 0.5) + 0.5;
  // Adding small can take the fraction out of [0, 1): 0.5 + 0.7 gives whole 1, so day0 moves on a
  // day and 0.2 is left; a negative small moves day0 back.
  fraction = (big - day0) + small;
  const double whole = std::floor(fraction);
  day0 += whole;
  fraction -= whole;
  if (fraction >= 1) {  // a tiny negative fraction rounded up to 1
    day0 += 1;
    fraction = 0;
  }
  // Bounds day0 so that later casts of day0 - mjd_zero to int cannot overflow.
  return std::fabs(day0 - mjd_zero) < largest_mjd;
}

// The result (big part as given, the rest in the other) in the caller's order.
JulianDate keep_order(double jd1, double jd2, double big, double rest) {
  // The same size test as split_day, so big goes back in the slot it came from.
  return std::fabs(jd1) >= std::fabs(jd2) ? JulianDate{big, rest} : JulianDate{rest, big};
}

std::string where(const std::string& name, long line) {
  return line > 0 ? name + ":" + std::to_string(line) + ": " : name + ": ";
}

// Digits only, so a sign, space or empty text is refused; at most 15 digits keeps the value well
// inside long long.
bool parse_integer(std::string_view s, long long& value) {
  if (s.empty() || s.size() > 15) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Splits on runs of spaces and tabs; leading, trailing and repeated separators give no empty
// fields.
std::vector<std::string_view> fields_of(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// SHA-1 (FIPS 180-4) of text, as 40 lowercase hexadecimal digits.
std::string sha1_hex(std::string_view text) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string m(text);
  const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
  // Padding: a 0x80 byte, zeros up to 56 bytes modulo 64, then the length in bits as eight
  // big-endian bytes, making whole 64-byte blocks; 10 bytes of text become one block (10 + 1 + 45
  // + 8).
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int k = 7; k >= 0; --k) m.push_back(static_cast<char>((bits >> (8 * k)) & 0xff));
  const auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
  for (std::size_t block = 0; block < m.size(); block += 64) {
    std::uint32_t w[80];
    // The block's first 16 words, each four bytes read big-endian.
    for (int t = 0; t < 16; ++t) {
      w[t] = 0;
      for (int b = 0; b < 4; ++b) w[t] = (w[t] << 8) | static_cast<unsigned char>(m[block + 4 * t + b]);
    }
    // The remaining 64 words of the schedule come from earlier ones, each rotated left by one bit.
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    // Eighty steps in four groups of twenty, each group with its own mixing function and constant.
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f = 0, k = 0;
      if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const std::uint32_t next = rotl(a, 5) + f + e + k + w[t];
      e = d;
      d = c;
      c = rotl(b, 30);
      b = a;
      a = next;
    }
    // The block's result is added into the running state, which carries over to the next block.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  char out[41];
  // Each word is written as eight hex digits; the size 9 leaves room for the NUL, which the next
  // word overwrites and the returned 40 characters leave out.
  for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", static_cast<unsigned>(h[i]));
  return std::string(out, 40);
}

}  // namespace

// The checks every table passes, read from a file or built in.
struct LeapSecondsBuilder {
  // Turns rows into steps_ only after every rule holds: whole-day dates on the first of a month,
  // strictly rising dates, steps of exactly one second either way, and an expiry after the last
  // row.
  static LeapSeconds build(const std::vector<Row>& rows, long long updated_ntp, long long expiry_ntp,
                           long expiry_line, const std::string& name, std::string source) {
    if (rows.empty()) throw LeapSecondsError(name + ": no leap-second lines");
    // parse starts expiry at -1 and sets it only from an "#@" line, so a list without one stops
    // here.
    if (expiry_ntp < 0) throw LeapSecondsError(name + ": no expiry date (a line \"#@ NTP seconds\")");
    LeapSeconds t;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      const std::string at = where(name, r.line);
      if (r.ntp % whole_seconds_per_day != 0) throw LeapSecondsError(at + "not a UTC midnight (NTP seconds not a whole day)");
      const long long mjd = r.ntp / whole_seconds_per_day + ntp_mjd;
      // Keeps the MJD inside the range that date_of_mjd's int and calendar_from_jd handle.
      if (mjd > 10000000) throw LeapSecondsError(at + "date out of range");
      int year = 0, month = 0, day = 0;
      date_of_mjd(static_cast<int>(mjd), year, month, day);
      if (day != 1) throw LeapSecondsError(at + "not the first day of a month");
      if (r.tai_minus_utc > 1000) throw LeapSecondsError(at + "TAI - UTC out of range");
      if (i > 0) {
        if (r.ntp <= rows[i - 1].ntp) throw LeapSecondsError(at + "date not after the line before");
        const long long step = r.tai_minus_utc - rows[i - 1].tai_minus_utc;
        // day_length_s relies on this: with steps of one second a day has 86399, 86400 or 86401
        // seconds.
        if (step != 1 && step != -1)
          throw LeapSecondsError(at + "TAI - UTC changes by " + std::to_string(step) + " s, not by one second");
      }
      t.steps_.push_back({static_cast<int>(mjd), static_cast<int>(r.tai_minus_utc)});
    }
    if (expiry_ntp <= rows.back().ntp)
      throw LeapSecondsError(where(name, expiry_line) + "expiry date not after the last leap second");
    // Unlike the rows, the expiry need not be a whole day, so it is kept as a fractional MJD.
    t.expiry_mjd_ = static_cast<double>(expiry_ntp) / seconds_per_day + static_cast<double>(ntp_mjd);
    // An updated count of 0 means the list gave none and becomes NaN.
    t.updated_mjd_ = updated_ntp > 0 ? static_cast<double>(updated_ntp) / seconds_per_day + static_cast<double>(ntp_mjd) : nan;
    t.source_ = std::move(source);
    return t;
  }
};

JulianDate tai_to_tt(double tai1, double tai2) {
  // TT - TAI, in days, goes into the smaller part so the larger stays exact; tt_to_tai below
  // undoes it the same way.
  return std::fabs(tai1) >= std::fabs(tai2) ? JulianDate{tai1, tai2 + tt_minus_tai_s / seconds_per_day}
                                            : JulianDate{tai1 + tt_minus_tai_s / seconds_per_day, tai2};
}

JulianDate tt_to_tai(double tt1, double tt2) {
  return std::fabs(tt1) >= std::fabs(tt2) ? JulianDate{tt1, tt2 - tt_minus_tai_s / seconds_per_day}
                                          : JulianDate{tt1 - tt_minus_tai_s / seconds_per_day, tt2};
}

const LeapSeconds& LeapSeconds::built_in() {
  // Built once, on the first call; if build throws, the exception reaches that caller and the next
  // call tries again.
  static const LeapSeconds table = [] {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < internal::built_in_leap_second_count; ++i)
      rows.push_back({internal::built_in_leap_second_rows[i].ntp, internal::built_in_leap_second_rows[i].tai_minus_utc, 0});
    const std::string from = internal::built_in_leap_seconds_source;
    return LeapSecondsBuilder::build(rows, internal::built_in_leap_seconds_updated_ntp,
                                     internal::built_in_leap_seconds_expiry_ntp, 0,
                                     "built-in leap-second table (from " + from + ")", "built in from " + from);
  }();
  return table;
}

LeapSeconds LeapSeconds::load(const std::filesystem::path& file) {
  // The whole file is read into one string before parsing, so a read error stops loading before
  // any row is checked.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LeapSecondsError(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw LeapSecondsError(file.string() + ": read error");
  return parse(text.str(), file.string());
}

LeapSeconds LeapSeconds::parse(std::string_view text, const std::string& name) {
  std::vector<Row> rows;
  // updated 0 and expiry -1 mean "not seen"; build turns the first into NaN and refuses the
  // second.
  long long updated = 0, expiry = -1;
  long expiry_line = 0;
  long line_no = 0;
  // The list's own check: SHA-1 of the update and expiry dates and the two
  // numbers of every data line, their digits as written, run together.
  std::string update_digits, expiry_digits, data_digits, hash;
  long hash_line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line = internal::next_line(text, pos);
    ++line_no;
    const std::string at = where(name, line_no);
    // A NUL byte makes the line, and the list, refused as not text.
    if (line.find('\0') != std::string_view::npos) throw LeapSecondsError(at + "not text (a NUL byte)");
    if (!line.empty() && line[0] == '#') {
      // "#@" carries the expiry and "#$" the update, each exactly one field of digits; a second
      // "#$" replaces the first, a second "#@" is refused below.
      if (line.size() >= 2 && (line[1] == '@' || line[1] == '$')) {
        const std::vector<std::string_view> f = fields_of(line.substr(2));
        long long v = 0;
        if (f.size() != 1 || !parse_integer(f[0], v))
          throw LeapSecondsError(at + (line[1] == '@' ? "expiry" : "update") + " date not a count of NTP seconds");
        if (line[1] == '@') {
          if (expiry >= 0) throw LeapSecondsError(at + "a second expiry date");
          expiry = v;
          expiry_line = line_no;
          expiry_digits = f[0];
        } else {
          updated = v;
          update_digits = f[0];
        }
      } else if (line.size() >= 2 && line[1] == 'h') {
        // The groups are joined without spaces and must make exactly 40 hexadecimal digits; they
        // are lowercased below to compare with sha1_hex.
        for (const std::string_view group : fields_of(line.substr(2))) hash += group;
        if (hash.size() != 40 || hash.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          throw LeapSecondsError(at + "hash not five groups of eight hexadecimal digits");
        for (char& c : hash) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
        hash_line = line_no;
      }
      continue;  // comments
    }
    // Text after a '#' inside a line is dropped before the fields are split.
    const std::string_view data = line.substr(0, line.find('#'));
    const std::vector<std::string_view> f = fields_of(data);
    if (f.empty()) {
      // A line of spaces only is skipped, but one holding only a comment after some spaces is
      // refused.
      if (data.size() == line.size()) continue;  // a blank line
      throw LeapSecondsError(at + "a comment not at the start of the line");
    }
    Row r{0, 0, line_no};
    if (f.size() != 2) throw LeapSecondsError(at + "not two fields (NTP seconds, TAI - UTC)");
    if (!parse_integer(f[0], r.ntp)) throw LeapSecondsError(at + "NTP seconds not a whole number: " + std::string(f[0]));
    if (!parse_integer(f[1], r.tai_minus_utc))
      throw LeapSecondsError(at + "TAI - UTC not a whole number of seconds: " + std::string(f[1]));
    rows.push_back(r);
    // The digits are kept as written, leading zeros included, since the hash is over the text and
    // not over the values.
    data_digits.append(f[0]).append(f[1]);
  }
  // A list without a hash line (one made by hand) is taken on its structure.
  if (hash_line > 0 && sha1_hex(update_digits + expiry_digits + data_digits) != hash)
    throw LeapSecondsError(where(name, hash_line) +
                           "hash does not match the dates and lines above it (a damaged or edited list)");
  return LeapSecondsBuilder::build(rows, updated, expiry, expiry_line, name, name);
}

std::filesystem::path LeapSeconds::system_list_path() { return "/usr/share/zoneinfo/leap-seconds.list"; }

// A given path is loaded and its errors reach the caller; without one, the system list is used
// only if it loads and expires later than the built-in table, so on equal expiry the built-in
// table stays.
LeapSeconds LeapSeconds::latest(const std::filesystem::path& given) {
  if (!given.empty()) return load(given);
  const LeapSeconds& built = built_in();
  std::error_code ec;
  if (std::filesystem::is_regular_file(system_list_path(), ec)) {
    try {
      LeapSeconds system = load(system_list_path());
      if (system.expiry_mjd_ > built.expiry_mjd_) return system;
    } catch (const LeapSecondsError&) {
      // A damaged system list is passed over: the built-in table stands.
    }
  }
  return built;
}

// The step in force on mjd is the last one at or before it: upper_bound finds the first step after
// mjd, and the one before is taken. A NaN mjd fails the first test and gives NaN.
double LeapSeconds::on_day(double mjd) const {
  if (!(mjd >= steps_.front().mjd)) return nan;
  const auto it = std::upper_bound(steps_.begin(), steps_.end(), mjd,
                                   [](double m, const Step& s) { return m < s.mjd; });
  return std::prev(it)->tai_minus_utc_s;
}

int LeapSeconds::day_length_s(int mjd) const {
  // A day is one second longer or shorter when TAI - UTC rises or falls by midnight; outside the
  // table it is 86400.
  const double today = on_day(mjd), tomorrow = on_day(static_cast<double>(mjd) + 1);
  if (std::isnan(today) || std::isnan(tomorrow)) return static_cast<int>(whole_seconds_per_day);
  return static_cast<int>(whole_seconds_per_day) + static_cast<int>(tomorrow - today);
}

// The instant is not split by split_day, so a NaN input compares false and is not reported as
// expired.
bool LeapSeconds::expired(double utc1, double utc2) const {
  return (utc1 - mjd_zero) + utc2 >= expiry_mjd_;
}

double LeapSeconds::tai_minus_utc(double utc1, double utc2) const {
  double big = 0, day0 = 0, f = 0;
  // TAI - UTC on the UTC day holding the instant, NaN before the table or for an input split_day
  // refuses.
  if (!split_day(utc1, utc2, big, day0, f)) return nan;
  return on_day(day0 - mjd_zero);
}

JulianDate LeapSeconds::utc_to_tai(double utc1, double utc2) const {
  double big = 0, day0 = 0, f = 0;
  if (!split_day(utc1, utc2, big, day0, f)) return {};
  const double mjd = day0 - mjd_zero;
  const double dat = on_day(mjd);
  if (std::isnan(dat)) return {};
  // The UTC fraction times the day's length gives SI seconds since midnight: 0.5 of an
  // 86401-second day is 43200.5 s, to which TAI - UTC is added.
  const double length = day_length_s(static_cast<int>(mjd));
  // SI seconds since 0h UTC plus TAI - UTC, after the midnight day0.
  return keep_order(utc1, utc2, big, (day0 - big) + (f * length + dat) / seconds_per_day);
}

JulianDate LeapSeconds::tai_to_utc(double tai1, double tai2) const {
  double big = 0, day0 = 0, f = 0;
  if (!split_day(tai1, tai2, big, day0, f)) return {};
  const double mjd = day0 - mjd_zero;
  // The UTC day is the TAI day or the one before it (TAI - UTC is under a day).
  double day = mjd;
  double dat = on_day(day);
  // A negative value means the TAI instant still lies in the previous UTC day, whose TAI - UTC is
  // then used and a whole day added back; a NaN value takes that path too and is refused after it.
  double since = f - dat / seconds_per_day;  // TAI days since 0h UTC of day
  if (!(since >= 0)) {
    day -= 1;
    dat = on_day(day);
    since = 1 + f - dat / seconds_per_day;
  }
  if (std::isnan(dat)) return {};
  // Dividing by that UTC day's length turns SI seconds back into the day's fraction, so the leap
  // second keeps a fraction below 1.
  const double fraction = since * seconds_per_day / day_length_s(static_cast<int>(day));
  // day - mjd is 0 or -1, the UTC day relative to the TAI midnight.
  return keep_order(tai1, tai2, big, (day0 - big) + ((day - mjd) + fraction));
}

JulianDate LeapSeconds::utc_to_tt(double utc1, double utc2) const {
  const JulianDate tai = utc_to_tai(utc1, utc2);
  return tai_to_tt(tai.whole, tai.part);
}

JulianDate LeapSeconds::tt_to_utc(double tt1, double tt2) const {
  const JulianDate tai = tt_to_tai(tt1, tt2);
  return tai_to_utc(tai.whole, tai.part);
}

JulianDate LeapSeconds::utc_to_ut1(double utc1, double utc2, double ut1_minus_utc_s) const {
  const JulianDate tai = utc_to_tai(utc1, utc2);
  // TAI - UTC is taken on the input's UTC day and comes out NaN before the table, which the result
  // then carries.
  const double dta = (ut1_minus_utc_s - tai_minus_utc(utc1, utc2)) / seconds_per_day;  // UT1 - TAI, days
  return std::fabs(tai.whole) >= std::fabs(tai.part) ? JulianDate{tai.whole, tai.part + dta} : JulianDate{tai.whole + dta, tai.part};
}

JulianDate LeapSeconds::ut1_to_utc(double ut11, double ut12, double ut1_minus_utc_s) const {
  // TAI = UT1 - (UT1 - UTC) + (TAI - UTC), the last taken on the answer's UTC
  // day: try the values of the days around UT1 - (UT1 - UTC) and keep the
  // answers whose own day has the value tried.
  const bool first_big = std::fabs(ut11) >= std::fabs(ut12);
  // UT1 less UT1 - UTC gives a first guess at UTC, whose day lies within one of the answer's.
  const double back = -ut1_minus_utc_s / seconds_per_day;
  double big = 0, day0 = 0, f = 0;
  if (!std::isfinite(ut1_minus_utc_s) ||
      !split_day(first_big ? ut11 : ut11 + back, first_big ? ut12 + back : ut12, big, day0, f))
    return {};
  JulianDate found[2];
  double found_dat[2] = {nan, nan};
  int n = 0;
  // The values of the days before, at and after that guess are tried in that order; NaN values and
  // a repeat of the previous value are skipped, and two answers at most are kept.
  for (int k = -1; k <= 1 && n < 2; ++k) {
    const double dat = on_day(day0 - mjd_zero + k);
    if (std::isnan(dat) || (n > 0 && dat == found_dat[n - 1])) continue;
    const double shift = (dat - ut1_minus_utc_s) / seconds_per_day;
    const JulianDate utc = tai_to_utc(first_big ? ut11 : ut11 + shift, first_big ? ut12 + shift : ut12);
    // A value fits only if the UTC it gives lies on a day with that same TAI - UTC.
    if (tai_minus_utc(utc.whole, utc.part) != dat) continue;
    found[n] = utc;
    found_dat[n++] = dat;
  }
  // With no fit this returns found[0] as built by default; with one fit, that answer.
  if (n < 2) return found[0];
  // Both sides of a leap second fit one UT1 - UTC: its sign says which side
  // it belongs to (before a positive leap second UT1 - UTC is negative, after
  // it positive; the other way round for a negative one).
  const double step = found_dat[1] - found_dat[0];
  // found_dat[0] belongs to the earlier day: with a step of +1 a negative UT1 - UTC picks the
  // answer before the leap second.
  return ut1_minus_utc_s * step < 0 ? found[0] : found[1];
}

JulianDate LeapSeconds::utc_from_calendar(const UtcDateTime& t) const {
  // Second may reach just under 61; whether 60 and more is allowed depends on the day, checked
  // below.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || !(t.second >= 0) || !(t.second < 61))
    return {};
  const double day0 = julian_day(CalendarDate{t.year, t.month, static_cast<double>(t.day)});
  if (!std::isfinite(day0) || std::fabs(day0 - mjd_zero) >= largest_mjd) return {};
  const int mjd = static_cast<int>(day0 - mjd_zero);
  int y = 0, m = 0, d = 0;
  date_of_mjd(mjd, y, m, d);
  // julian_day rolls a day that does not exist into another date, so a date that does not come
  // back unchanged is refused.
  if (y != t.year || m != t.month || d != t.day) return {};  // 2015-02-29, 1582-10-10
  const int length = day_length_s(mjd);
  const double since = t.hour * 3600.0 + t.minute * 60.0 + t.second;
  if (t.second >= 60 && (t.hour != 23 || t.minute != 59)) return {};
  // 23:59:60.5 passes only on an 86401-second day; on an 86399-second day 23:59:59 is already
  // refused.
  if (since >= length) return {};
  // The result is the midnight's JD and the fraction of that UTC day's own length.
  return {day0, since / length};
}

UtcDateTime LeapSeconds::utc_calendar(double utc1, double utc2) const {
  UtcDateTime out;
  double big = 0, day0 = 0, f = 0;
  if (!split_day(utc1, utc2, big, day0, f)) {
    out.second = nan;
    return out;
  }
  const int mjd = static_cast<int>(day0 - mjd_zero);
  date_of_mjd(mjd, out.year, out.month, out.day);
  const double since = f * day_length_s(mjd);
  // The clamps keep a leap second at 23:59:60.x: since 86400.5 gives hour 23, minute 59 and second
  // 60.5.
  out.hour = std::min(23, static_cast<int>(since / 3600));
  out.minute = std::min(59, static_cast<int>((since - out.hour * 3600.0) / 60));
  out.second = since - out.hour * 3600.0 - out.minute * 60.0;
  return out;
}

JulianDate LeapSeconds::parse_utc(std::string_view text) const {
  static const char* form = "not a UTC time of the form YYYY-MM-DD[THH:MM[:SS[.s]]][Z]";
  std::size_t i = 0;
  // Years here are exactly four digits with no sign, unlike parse_iso_instant.
  auto digits = [&](std::size_t n, int& value) {
    value = 0;
    for (std::size_t k = 0; k < n; ++k, ++i) {
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  auto expect = [&](char c) { return i < text.size() && text[i++] == c; };
  UtcDateTime t;
  int whole_second = 0;
  double fraction = 0;
  if (!digits(4, t.year) || !expect('-') || !digits(2, t.month) || !expect('-') || !digits(2, t.day))
    throw TimeTextError(form);
  if (i < text.size() && text[i] == 'T') {
    ++i;
    if (!digits(2, t.hour) || !expect(':') || !digits(2, t.minute)) throw TimeTextError(form);
    if (i < text.size() && text[i] == ':') {
      ++i;
      if (!digits(2, whole_second)) throw TimeTextError(form);
      if (i < text.size() && text[i] == '.') {
        ++i;
        long long units = 0;
        int n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
          if (++n > 12) throw TimeTextError("more than twelve decimals of the second");
          units = units * 10 + (text[i++] - '0');
        }
        if (n == 0) throw TimeTextError(form);
        // Decimals are gathered as an integer first: ".25" gives 25 units over 10^2, 0.25.
        fraction = static_cast<double>(units) / std::pow(10.0, n);
      }
    }
  }
  if (i < text.size() && text[i] == 'Z') ++i;
  if (i != text.size()) throw TimeTextError(form);
  t.second = whole_second + fraction;
  const JulianDate jd = utc_from_calendar(t);
  if (!std::isnan(jd.whole)) return jd;
  // Say which field is wrong.
  const JulianDate date = utc_from_calendar(UtcDateTime{t.year, t.month, t.day, 0, 0, 0});
  if (std::isnan(date.whole)) throw TimeTextError("not a calendar date");
  if (t.hour > 23 || t.minute > 59 || whole_second > 60) throw TimeTextError("not a time of day");
  char day_text[16];
  std::snprintf(day_text, sizeof day_text, "%04d-%02d-%02d", t.year, t.month, t.day);
  if (t.hour == 23 && t.minute == 59 && whole_second == 60)
    throw TimeTextError(std::string("second 60 on ") + day_text + ", a day without a leap second");
  throw TimeTextError("second 60 is only the last minute's, 23:59:60");
}

std::string LeapSeconds::format_utc(double utc1, double utc2, int decimals) const {
  double big = 0, day0 = 0, f = 0;
  if (!split_day(utc1, utc2, big, day0, f)) return "";
  // The second is split into units of 10^-decimals; with nine decimals an 86401-second day stays
  // within long long.
  decimals = std::clamp(decimals, 0, 9);
  long long scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  int mjd = static_cast<int>(day0 - mjd_zero);
  long long length = day_length_s(mjd);
  long long units = std::llround(f * static_cast<double>(length) * static_cast<double>(scale));
  // Rounding at the day's end carries into the next day: one decimal on an 86400-second day turns
  // f just below 1 into 864000 units, which become 0 on mjd + 1.
  if (units >= length * scale) {  // rounded into the next day
    units -= length * scale;
    ++mjd;
  }
  int year = 0, month = 0, day = 0;
  date_of_mjd(mjd, year, month, day);
  const long long whole = units / scale;
  const long long part = units % scale;
  // The same clamps as utc_calendar write a leap second as 23:59:60.
  const int hour = std::min(23, static_cast<int>(whole / 3600));
  const int minute = std::min(59, static_cast<int>((whole - hour * 3600LL) / 60));
  const int second = static_cast<int>(whole - hour * 3600LL - minute * 60LL);
  char year_text[16];
  // Years outside 0..9999 get a sign and at least four digits, as in format_iso_instant.
  if (year < 0 || year > 9999)
    std::snprintf(year_text, sizeof year_text, "%c%04d", year < 0 ? '-' : '+', std::abs(year));
  else
    std::snprintf(year_text, sizeof year_text, "%04d", year);
  char buf[128];
  // %0*lld pads the decimal part to exactly decimals digits, so 5 units with three decimals print
  // as 005.
  if (decimals > 0)
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%0*lldZ", year_text, month, day, hour, minute, second,
                  decimals, part);
  else
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02dZ", year_text, month, day, hour, minute, second);
  return buf;
}

}  // namespace syzygy
