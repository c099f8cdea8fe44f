#pragma once
// Reading a data file of dated records (see data_record.hpp for its format):
// lines read in blocks with a bound on their length, the site header and the
// titles line, then each line as a record or the reason it is not one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "syzygy/pull/data_record.hpp"

namespace syzygy {

/// Longest record line kept, in bytes (line feed and a closing carriage return
/// not counted); a longer line is reported and skipped.
inline constexpr std::size_t record_line_limit = std::size_t{1} << 20;
/// Longest site header or titles line, in bytes; a longer one is refused.
inline constexpr std::size_t header_line_limit = 512;
/// Bytes of one over-long line read and dropped before the line is taken to
/// have no end (/dev/zero, a stream of bytes with no line feed): the reading
/// then stops, with error() EFBIG, so that no input keeps a reader busy forever.
inline constexpr std::size_t endless_line_bytes = std::size_t{64} << 20;

/// A data file that cannot be opened or read; what() names the path.
struct DataFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Lines of a byte stream read in blocks (one read call per block, so that a
/// pipe's lines arrive as they are written). Each line is given without its
/// line feed and without a carriage return just before it. A line longer than
/// the limit asked for is given cut to the limit and marked too long; the rest
/// of it is read and dropped, or, when the caller stops there, left unread (a
/// stream that never ends its line, such as /dev/zero, is then not read on).
/// Not copyable.
class LineReader {
 public:
  /// Reads the open file descriptor fd (not closed by the reader).
  explicit LineReader(int fd);
  /// Reads the bytes held in memory (kept by the caller while the reader lives).
  explicit LineReader(std::string_view bytes);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  struct Line {
    std::string text;
    long number = 0;        ///< 1 for the first line of the stream
    bool too_long = false;  ///< text was cut to the limit
  };
  /// The next line (limit: bytes kept), or nothing at the end of the stream
  /// or after a read error. With stop_when_too_long, a line longer than the
  /// limit is given as soon as that is known, the rest of it unread: the
  /// caller is to read no further.
  std::optional<Line> next(std::size_t limit, bool stop_when_too_long = false);
  /// The same into line, whose text keeps its storage from one call to the
  /// next (no allocation once it has held the longest line); false at the end
  /// of the stream or after a read error, line then unspecified.
  bool next(Line& line, std::size_t limit, bool stop_when_too_long = false);
  /// Gives a line back: the next call to next returns it again.
  void push_back(Line line);
  /// The errno of a failed read, 0 when none failed; EFBIG after a line of
  /// more than endless_line_bytes (given as too long, the last line read).
  int error() const { return error_; }

 private:
  bool fill();  // reads the next block; false at the end or on error

  int fd_ = -1;
  std::string_view memory_;
  std::vector<char> block_;
  std::size_t pos_ = 0, end_ = 0;
  long number_ = 0;
  int error_ = 0;
  bool at_end_ = false;
  std::optional<Line> pending_;
};

/// The first two lines of a data file.
struct DataHeader {
  /// The first line as read ("" for an empty file or an empty first line).
  std::string first_line;
  /// The site, or the reason it could not be read from the first line ("the
  /// file is empty", "the first line is empty", ...). The site's ranges are
  /// not checked here (site_fault does).
  SiteScan site;
  /// The titles line: the line after the site header, leading blanks and
  /// blank lines before it skipped; when the site could not be read, the first
  /// line itself; when nothing follows a site header, the header line again.
  std::string titles;
  /// A header line longer than header_line_limit: "line N longer than ..."
  /// (the reading should stop), else empty.
  std::string fault;
  long fault_line = 0;  ///< the line number of fault
};

/// One line of a data file after its header: a record, or a reason.
struct DataLine {
  long number = 0;                  ///< line number in the file
  std::optional<DataRecord> record; ///< the record, when the line is one
  std::string fault;                ///< otherwise why not: "not a record (REASON)" or "line longer than N bytes"
  std::string text;                 ///< the line as read, record or not (empty for a line too long);
                                    ///< escape it (escape_for_terminal) before showing it
};

/// A data file read as the gravity program reads it: the header, then every
/// non-blank line as a record or a reason. Blank lines (blanks only) are
/// skipped; a line longer than record_line_limit gives the reason
/// "line longer than 1048576 bytes".
class DataFileReader {
 public:
  /// Opens and reads path. Throws DataFileError naming the path when it
  /// cannot be opened or is a folder.
  explicit DataFileReader(const std::filesystem::path& path);
  /// Reads the open file descriptor fd (not closed).
  explicit DataFileReader(int fd);
  /// Reads bytes held in memory (kept by the caller while the reader lives).
  static DataFileReader from_bytes(std::string_view bytes) { return DataFileReader(bytes, InMemory{}); }
  ~DataFileReader();
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  /// Reads the site header and the titles line; call once, first.
  DataHeader read_header();
  /// The next non-blank line after the header; nothing at the end of the file.
  std::optional<DataLine> next();
  /// The same into line, whose strings keep their storage from one call to
  /// the next: a file of records is read with no allocation per line once the
  /// longest line has been held. False at the end of the file.
  bool next(DataLine& line);
  /// The errno of a failed read, 0 when none failed; EFBIG after a line of
  /// more than endless_line_bytes (given as too long, the last line read).
  int error() const { return lines_.error(); }

 private:
  struct InMemory {};
  DataFileReader(std::string_view bytes, InMemory);
  // The header rule: after a header line, blank lines and the leading blanks of
  // the next line are skipped.
  void skip_white_after_header();

  int owned_fd_ = -1;
  LineReader lines_;
  LineReader::Line scratch_;  // the line being read, its storage kept
};

/// text with every byte that a terminal would act on written as an escape, for
/// quoting a file's text in a diagnostic: carriage return, line feed and
/// escape as the two characters `\r`, `\n` and `\e`, the other control
/// bytes (tab aside), DEL, the C1 controls and bytes that are not valid UTF-8
/// as `\xHH`. Tabs, printable ASCII and valid UTF-8 stay.
std::string escape_for_terminal(std::string_view text);

}  // namespace syzygy
