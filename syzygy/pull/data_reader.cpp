/*
 * Reads a data file's lines from an open file descriptor or from bytes in memory, with a bound on
 * each line, and turns them into a header and a series of records or reasons. LineReader::fill
 * brings in the next block of bytes. LineReader::next cuts the block at line feeds, storing at
 * most limit + 1 bytes of a line and counting the rest. LineReader::push_back holds one line to be
 * returned again. DataFileReader builds on one LineReader: read_header takes the site line and the
 * titles line, using push_back to leave the first line after them unread, and next sorts each
 * later non-blank line with parse_record_line. escape_for_terminal stands apart and quotes text
 * for diagnostics.
 */
#include "syzygy/pull/data_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace syzygy {

namespace {

constexpr std::size_t block_size = 64 * 1024;

// White space as the header rule skips it: blanks and line ends.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An empty text also counts as blank, so an empty line is skipped like a line of blanks.
bool is_blank_line(std::string_view text) { return text.find_first_not_of(field_blanks) == std::string_view::npos; }

// The same message serves header and record lines, for example "line longer than 512 bytes".
std::string longer_than(std::size_t limit) {
  return "line longer than " + std::to_string(limit) + " bytes";
}

// Opens path for reading; throws DataFileError for a failure or a folder.
int open_data_file(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor from passing to programs started by exec.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw DataFileError("cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat st {};
  // A folder can be opened read-only, so it is caught here by fstat rather than later by a failed
  // read. A failing fstat is ignored, and any later read error shows through error().
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw DataFileError("cannot read " + path.string() + ": it is a folder");
  }
  return fd;
}

}  // namespace

LineReader::LineReader(int fd) : fd_(fd) {}

LineReader::LineReader(std::string_view bytes) : memory_(bytes) {}

// In memory the whole view is one block, and at_end_ is set at once, so a second call gives false.
// An empty view gives false straight away. Once at_end_ or error_ is set, no further read is made.
bool LineReader::fill() {
  if (at_end_ || error_ != 0) return false;
  if (fd_ < 0) {  // memory: one block, the whole of it
    at_end_ = true;
    pos_ = 0;
    end_ = memory_.size();
    return end_ > 0;
  }
  // The block is allocated only for a descriptor, on the first fill.
  if (block_.empty()) block_.resize(block_size);
  for (;;) {
    const ssize_t n = ::read(fd_, block_.data(), block_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      at_end_ = true;
      return false;
    }
    // A read cut short by a signal is retried. Any other failure is kept in error_, which stops
    // every later fill.
    if (errno != EINTR) {
      error_ = errno;
      return false;
    }
  }
}

std::optional<LineReader::Line> LineReader::next(std::size_t limit, bool stop_when_too_long) {
  Line line;
  if (!next(line, limit, stop_when_too_long)) return std::nullopt;
  return line;
}

// A line given back by push_back is returned as it was stored, whatever limit is now asked for.
bool LineReader::next(Line& line, std::size_t limit, bool stop_when_too_long) {
  if (pending_) {
    line = std::move(*pending_);
    pending_.reset();
    return true;
  }
  line.text.clear();
  line.too_long = false;
  // length counts every byte of the line, while text stores at most limit + 1 of them.
  std::size_t length = 0;  // bytes of the line, stored or not
  bool any = false;
  for (;;) {
    // A refill that fails ends the line, so a last line with no line feed is still given.
    if (pos_ == end_ && !fill()) break;
    // If no block had bytes, no line is given. So a stream that ends just after a line feed gives
    // no extra empty line.
    any = true;
    const char* start = (fd_ < 0 ? memory_.data() : block_.data()) + pos_;
    // Only the unread part of the block is searched.
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    const std::size_t n = feed != nullptr ? static_cast<std::size_t>(feed - start) : end_ - pos_;
    // Up to limit + 1 bytes are kept: a closing carriage return is dropped below.
    if (line.text.size() < limit + 1) line.text.append(start, std::min(n, limit + 1 - line.text.size()));
    length += n;
    pos_ += n;
    if (feed != nullptr) {
      ++pos_;
      break;
    }
    // Past limit + 1 the line is too long whatever its end holds.
    if (stop_when_too_long && length > limit + 1) break;
    // error_ makes every later fill fail. The line read so far is still returned, marked too long,
    // and then the stream ends.
    if (length > limit + endless_line_bytes) {
      error_ = EFBIG;
      break;
    }
  }
  if (!any) return false;
  line.number = ++number_;
  // A carriage return is dropped only when the whole line is stored. With limit 8, "12345678\r"
  // stores 9 bytes and length is 9, so the \r goes and the line fits. A 20-byte line ending in \r
  // stores 9 bytes, but length is 21, so it is marked too long and cut to 8.
  if (length == line.text.size() && !line.text.empty() && line.text.back() == '\r') {
    line.text.pop_back();
    --length;
  }
  if (length > limit) {
    line.too_long = true;
    line.text.resize(limit);
  }
  return true;
}

// Only one line is held: a second push_back before next replaces the first.
void LineReader::push_back(Line line) { pending_ = std::move(line); }

// owned_fd_ is declared before lines_, so the descriptor is opened before lines_ is built with it.
DataFileReader::DataFileReader(const std::filesystem::path& path)
    : owned_fd_(open_data_file(path)), lines_(owned_fd_) {}

// owned_fd_ stays -1, so the destructor leaves fd open.
DataFileReader::DataFileReader(int fd) : lines_(fd) {}

DataFileReader::DataFileReader(std::string_view bytes, InMemory) : lines_(bytes) {}

DataFileReader::~DataFileReader() {
  if (owned_fd_ >= 0) ::close(owned_fd_);
}

// Lines are read at the record limit. A too-long line is never counted as blank, so it is pushed
// back for next to report. At the end of the stream nothing is pushed back.
void DataFileReader::skip_white_after_header() {
  while (std::optional<LineReader::Line> line = lines_.next(record_line_limit)) {
    if (!line->too_long && is_blank_line(line->text)) continue;
    std::size_t i = 0;
    while (i < line->text.size() && is_space(line->text[i])) ++i;
    line->text.erase(0, i);
    lines_.push_back(std::move(*line));
    return;
  }
}

DataHeader DataFileReader::read_header() {
  DataHeader h;
  // A header past its limit stops the reading: not a byte more is read.
  std::optional<LineReader::Line> first = lines_.next(header_line_limit, true);
  if (!first) {
    h.site.fault = "the file is empty";
    return h;
  }
  if (first->too_long) {
    h.fault = longer_than(header_line_limit);
    h.fault_line = first->number;
    return h;
  }
  // is_blank_line treats the pushed-back empty line as blank, so next skips it.
  if (first->text.empty()) {
    // An empty first line holds no site; it stays to be read as a blank line.
    h.site.fault = "the first line is empty";
    lines_.push_back(std::move(*first));
    return h;
  }
  h.first_line = std::move(first->text);
  skip_white_after_header();
  h.site = scan_site_header(h.first_line);
  // The first line stands as the titles unless a titles line replaces it below.
  h.titles = h.first_line;
  if (!h.site.site) return h;  // the first line stands as the titles

  // The titles line is read at the record limit and then held to header_line_limit. Either a
  // too_long mark or a text over 512 bytes gives the same fault.
  std::optional<LineReader::Line> titles = lines_.next(record_line_limit);
  if (!titles) return h;
  if (titles->too_long || titles->text.size() > header_line_limit) {
    h.fault = longer_than(header_line_limit);
    h.fault_line = titles->number;
    return h;
  }
  h.titles = std::move(titles->text);
  // This strips the leading blanks of the first record line too.
  skip_white_after_header();
  return h;
}

std::optional<DataLine> DataFileReader::next() {
  DataLine out;
  if (!next(out)) return std::nullopt;
  return out;
}

bool DataFileReader::next(DataLine& out) {
  LineReader::Line& line = scratch_;
  while (lines_.next(line, record_line_limit)) {
    out.number = line.number;
    out.record.reset();
    out.fault.clear();
    out.text.clear();
    // A too-long line keeps out.text empty, since it was cleared above.
    if (line.too_long) {
      out.fault = longer_than(record_line_limit);
      return true;
    }
    if (is_blank_line(line.text)) continue;
    RecordParse parsed = parse_record_line(line.text);
    if (parsed.record) out.record = parsed.record;
    else out.fault.append("not a record (").append(parsed.fault).append(")");
    // scratch_ takes out's old buffer, so both buffers are reused.
    out.text.swap(line.text);  // each keeps a buffer: no allocation from one line to the next
    return true;
  }
  return false;
}

std::string escape_for_terminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto hex = [&out](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  // Tests for a continuation byte, 10xxxxxx, at k, with a bounds check.
  auto cont = [&text](std::size_t k) {
    return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      if (c == '\t') out += '\t';
      else if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else if (c == 0x1B) out += "\\e";
      else hex(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, its second byte's range
    // excluding overlong forms, surrogates, code points above U+10FFFF and the
    // C1 controls U+0080..U+009F.
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // For example C2 9B (U+009B): lo is A0, 9B is below it, so C2 is escaped. 9B then fails as a
    // lead byte (n = 0), giving "\xC2\x9B". ED A0 80 fails on hi = 9F, and each of its three bytes
    // is escaped.
    if (c >= 0xC2 && c <= 0xDF) n = 2, lo = c == 0xC2 ? 0xA0 : 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    bool valid = n > 0 && i + 1 < text.size();
    if (valid) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      valid = second >= lo && second <= hi;
      for (std::size_t k = 2; valid && k < n; ++k) valid = cont(i + k);
    }
    // Only the lead byte is escaped. The bytes after it are looked at again one by one.
    if (!valid) {
      hex(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace syzygy
