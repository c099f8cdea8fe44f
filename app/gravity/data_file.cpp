/*
 * Reads the gravity data file through DataReader, which counts line feeds so each record carries
 * its line number. The header line is read, then scanned for the site and an optional note;
 * record_fault checks date text, then parsing, then ranges, stopping at the first fault.
 */
#include "app/gravity/data_file.hpp"

#include <cctype>
#include <cstdio>

#include "app/gravity/validate.hpp"

namespace gravity {

bool read_header_line(DataReader& in, std::string& text) {
  int ch = in.get();
  if (ch == EOF || ch == '\n') {
    // Putting back the line feed also undoes its line count.
    in.unget(ch);
    return false;
  }
  text.clear();
  while (ch != EOF && ch != '\n') {
    text.push_back(static_cast<char>(ch));
    ch = in.get();
  }
  if (ch == '\n') {
    // Blank lines after the header are consumed too, so in.line moves past them.
    while ((ch = in.get()) != EOF && std::isspace(ch)) {
    }
    in.unget(ch);
  }
  return true;
}

bool read_record_line(DataReader& in, std::string& line, long& number) {
  number = in.line;
  int ch = in.get();
  if (ch == EOF) return false;
  line.clear();
  while (ch != EOF && ch != '\n') {
    line.push_back(static_cast<char>(ch));
    ch = in.get();
  }
  return true;
}

int scan_header(const std::string& line, double& lat, double& lon, double& zone,
                std::string& note) {
  int used = 0;
  const int n = std::sscanf(line.c_str(), "%*s%lf%*s%lf%*s%lf%n", &lat, &lon, &zone, &used);
  if (n == 3) {
    const char* rest = line.c_str() + used;
    while (*rest != '\0' && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest != '\0') note = rest;
  }
  // sscanf gives EOF for a line of only white space; callers get 0 instead.
  return n == EOF ? 0 : n;
}

std::optional<std::string> record_fault(const std::string& line, Record& r) {
  if (auto e = check_date_text(line)) return e;
  if (!parse_record(line, r)) return std::string("no hour and extra hours as two finite numbers");
  return check_record(r);
}

}  // namespace gravity
