// The data-file reader on arbitrary bytes. The gravity program and the Python
// package read data files through this one reader, so the check here is
// against an independent reading of the same lines: the bytes split at line
// feeds, each field converted with strtod and strtol over the whole token.
// Every line the reader gives as a record must read the same there (date
// digits as written, hour and extra hours bit for bit), and every line it
// refuses must be refused there too; the site it reads from the header must
// match the same way. The first sound record is computed, and its force must
// be finite.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/syzygy.hpp"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// A whole decimal token by strtod: only decimal characters, all consumed, finite.
std::optional<double> strtod_whole(std::string_view token) {
  if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  const std::string text(token);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The record of a line by the independent reading, its values checked by the
// library's record_fault.
std::optional<syzygy::DataRecord> oracle_record(std::string_view line) {
  const std::vector<std::string_view> f = split_fields(line);
  if (f.size() < 3) return std::nullopt;
  // The date field must start the line (after blanks) and be 6 or 8 digits.
  const std::string_view date = f[0];
  if (date.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  if (date.size() != 6 && date.size() != 8) return std::nullopt;
  if (date.size() == 8 && date[0] == '0' && date[1] == '0') return std::nullopt;
  const auto hour = strtod_whole(f[1]), extra = strtod_whole(f[2]);
  if (!hour || !extra) return std::nullopt;
  syzygy::DataRecord r{std::strtol(std::string(date).c_str(), nullptr, 10), *hour, *extra,
                       static_cast<int>(date.size())};
  if (syzygy::record_fault(r)) return std::nullopt;
  return r;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The lines by the independent reading: split at line feeds, a closing CR dropped.
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }

  syzygy::DataFileReader in = syzygy::DataFileReader::from_bytes(bytes);
  const syzygy::DataHeader header = in.read_header();
  syzygy::PullSite pull_site;
  if (const auto& site = header.site.site) {
    const std::vector<std::string_view> f = split_fields(lines.at(0));
    if (f.size() < 6) __builtin_trap();
    const double values[] = {site->latitude, site->longitude, site->zone_hours};
    for (int k = 0; k < 3; ++k) {
      const auto v = strtod_whole(f[2 * k + 1]);
      if (!v || !same_bits(*v, values[k])) __builtin_trap();  // the site read alike
    }
    if (!syzygy::site_fault(site->latitude, site->longitude, site->zone_hours))
      pull_site = syzygy::pull_site_from_header(*site);
  }
  if (!header.fault.empty()) return 0;

  bool computed = false;
  while (const std::optional<syzygy::DataLine> line = in.next()) {
    const std::string_view text = lines.at(static_cast<std::size_t>(line->number - 1));
    if (text.size() > syzygy::record_line_limit) {
      if (line->record) __builtin_trap();  // an overlong line is never a record
      continue;
    }
    const std::optional<syzygy::DataRecord> expected = oracle_record(text);
    if (expected.has_value() != line->record.has_value()) __builtin_trap();  // accepted by one alone
    if (!expected) continue;
    const syzygy::DataRecord& r = *line->record;
    if (r.date != expected->date || r.date_digits != expected->date_digits ||
        !same_bits(r.hour, expected->hour) || !same_bits(r.extra_hours, expected->extra_hours))
      __builtin_trap();  // read with another value
    if (computed) continue;
    // The terms, read once for the whole run.
    static const syzygy::Sky sky(syzygy::PlanetTerms::load(FUZZ_TERMS_DIR));
    const syzygy::RecordForce force = syzygy::record_pull(pull_site, r, sky).total;
    if (!std::isfinite(force.magnitude) || !std::isfinite(force.azimuth) || !std::isfinite(force.altitude))
      __builtin_trap();  // a sound record must give a finite force
    computed = true;
  }
  return 0;
}
