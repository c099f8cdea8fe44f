#pragma once
// Reading the gravity data file: its header line, its titles line and its
// record lines, each with its line number.

#include <cstdio>
#include <optional>
#include <string>

#include "app/gravity/record.hpp"

namespace gravity {

// The data file, with the number of the line at the reading position.
struct DataReader {
  std::FILE* file;
  long line = 1;

  int get() {
    const int ch = std::fgetc(file);
    if (ch == '\n') ++line;
    return ch;
  }
  void unget(int ch) {
    if (ch == EOF) return;
    if (ch == '\n') --line;
    std::ungetc(ch, file);
  }
};

/// Reads one line by the header's line rule: every character up to the next
/// line feed into text (the line feed not stored, a carriage return kept), then
/// the line feed and all white space after it are consumed. An empty line (or
/// the end of the file) converts nothing: text is left as it was and the
/// reading position stays where it is. Returns whether a line was read.
bool read_header_line(DataReader& in, std::string& text);

/// Reads the next line as it stands, without its line feed; number is the
/// line's number in the file. False at the end of the file.
bool read_record_line(DataReader& in, std::string& line, long& number);

/// The site from the header line: word, latitude, word, longitude, word, time
/// zone (dd.mmss, dd.mmss, hours), then an optional note to the end of the
/// line. Returns the number of values converted (3 when the site is readable).
int scan_header(const std::string& line, double& lat, double& lon, double& zone, std::string& note);

/// The reason a record line is not a sound record (date text, two finite
/// numbers after it, the values' ranges: see validate.hpp), or nothing with
/// the record in r.
std::optional<std::string> record_fault(const std::string& line, Record& r);

}  // namespace gravity
