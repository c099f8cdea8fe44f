// Reading a data file: bounded lines, the header rule, records or reasons,
// and the escaping of a line quoted in a diagnostic.

#include "syzygy/pull/data_reader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using syzygy::DataFileReader;
using syzygy::LineReader;

// Each line is copied out until the end of the stream or a read error.
std::vector<LineReader::Line> all_lines(LineReader& in, std::size_t limit) {
  std::vector<LineReader::Line> lines;
  while (auto line = in.next(limit)) lines.push_back(*line);
  return lines;
}

TEST(LineReader, LinesWithoutTheirEndsAndBounded) {
  // The bytes cover a CRLF end, an empty line, a lone \r inside a line (kept), a 20-byte line over
  // limit 8, a line of exactly 8 bytes before CRLF, and a last line with no line feed.
  const std::string bytes = "one\r\ntwo\n\nthree\rx\n" + std::string(20, 'L') + "\r\n12345678\r\nlast";
  LineReader in(bytes);
  const auto lines = all_lines(in, 8);
  ASSERT_EQ(lines.size(), 7u);
  const std::vector<std::string> texts = {"one", "two", "", "three\rx", "LLLLLLLL", "12345678", "last"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].text, texts[i]);
    EXPECT_EQ(lines[i].number, long(i) + 1);
    EXPECT_EQ(lines[i].too_long, i == 4);  // a closing CR does not count
  }
  EXPECT_EQ(in.error(), 0);
}

// Lines longer than the reading block, from a file descriptor, and a pipe's
// line given as soon as it is written.
TEST(LineReader, FileDescriptorBlocksAndPipes) {
  // 200000 bytes span several 64 KiB reading blocks.
  const std::string long_line(200000, 'a');
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const std::string first = "first\r\n";
  ASSERT_EQ(write(p[1], first.data(), first.size()), ssize_t(first.size()));
  LineReader in(p[0]);
  // One read returns what the pipe holds, so the line comes back without waiting for the writer to
  // close.
  const auto one = in.next(100);
  ASSERT_TRUE(one.has_value());  // the writer is still open: no wait for more
  EXPECT_EQ(one->text, "first");
  close(p[1]);
  // Once the writer is closed the read gives 0, which ends the stream.
  EXPECT_FALSE(in.next(100).has_value());
  close(p[0]);

  const std::string path = std::string(SYZYGY_TEST_TMPDIR) + "/long-lines.txt";
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The second line is one byte over the limit. "end" still comes after it, which shows the rest
    // of the long line was read and dropped.
    const std::string bytes = long_line + "\n" + long_line + "b\nend\n";
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
  }
  const int fd = open(path.c_str(), O_RDONLY);
  LineReader file(fd);
  // The limit equals the first line's length, so that line fits exactly.
  const auto lines = all_lines(file, long_line.size());
  close(fd);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, long_line);
  EXPECT_FALSE(lines[0].too_long);
  EXPECT_TRUE(lines[1].too_long);
  EXPECT_EQ(lines[1].text, long_line);
  EXPECT_EQ(lines[2].text, "end");
}

TEST(DataFileReader, HeaderRule) {
  struct Case {
    std::string what, bytes;
    bool site;
    std::string reason, titles;
    long first_record_line;  // 0: none
  };
  const Case cases[] = {
      {"usual", "Lat 1 Lon 2 TZ 0 note\nTitles\n20240102 16 0\n", true, "", "Titles", 3},
      {"CRLF", "Lat 1 Lon 2 TZ 0 note\r\nTitles\r\n20240102 16 0\r\n", true, "", "Titles", 3},
      {"blank lines and blanks before the titles", "Lat 1 Lon 2 TZ 0\n\n  \n  Titles\n\n20240102 16 0\n", true,
       "", "Titles", 6},
      {"header alone", "Lat 1 Lon 2 TZ 0\n", true, "", "Lat 1 Lon 2 TZ 0", 0},
      {"no site: the first line stands as titles", "Lat 1 Lon 2\n20240102 16 0\n", false, "no time zone after the longitude",
       "Lat 1 Lon 2", 2},
      {"empty file", "", false, "the file is empty", "", 0},
      {"empty first line", "\n20240102 16 0\n", false, "the first line is empty", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFileReader in = DataFileReader::from_bytes(c.bytes);
    const syzygy::DataHeader h = in.read_header();
    EXPECT_EQ(h.site.site.has_value(), c.site);
    EXPECT_EQ(h.site.fault, c.reason);
    EXPECT_EQ(h.titles, c.titles);
    // No case has a header line over header_line_limit.
    EXPECT_EQ(h.fault, "");
    const auto line = in.next();
    // 0 stands for "no record line".
    EXPECT_EQ(line ? line->number : 0, c.first_record_line);
    if (line) {
      EXPECT_TRUE(line->record.has_value()) << line->fault;
    }
  }
}

TEST(DataFileReader, RecordsReasonsAndLongLines) {
  const std::string bytes = "Lat 1 Lon 2 TZ 0\nT\n20240102 16.00 0\n   \nbad\x1b[2J line\n20240102 16.00 " +
                            std::string(syzygy::record_line_limit, '0') + "\n981216 10.30 0";
  DataFileReader in = DataFileReader::from_bytes(bytes);
  in.read_header();
  std::vector<syzygy::DataLine> lines;
  while (auto line = in.next()) lines.push_back(*line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].number, 3);
  ASSERT_TRUE(lines[0].record.has_value());
  EXPECT_EQ(lines[0].record->date, 20240102);
  EXPECT_EQ(lines[0].text, "20240102 16.00 0");  // a record keeps its text too
  EXPECT_EQ(lines[1].number, 5);  // the blank line skipped
  EXPECT_EQ(lines[1].fault, "not a record (no date)");
  EXPECT_EQ(lines[1].text, "bad\x1b[2J line");
  EXPECT_EQ(lines[2].fault, "line longer than 1048576 bytes");
  // A too-long line gives its reason but no text.
  EXPECT_EQ(lines[2].text, "");
  EXPECT_EQ(lines[3].number, 7);
  EXPECT_TRUE(lines[3].record.has_value());

  // One byte over header_line_limit.
  const std::string long_first = std::string(syzygy::header_line_limit + 1, 'x') + "\n";
  DataFileReader long_header = DataFileReader::from_bytes(long_first);
  const syzygy::DataHeader h = long_header.read_header();
  EXPECT_EQ(h.fault, "line longer than 512 bytes");
  EXPECT_EQ(h.fault_line, 1);
}

TEST(DataFileReader, EndlessFirstLineStopsAtItsLimit) {
  // /dev/zero never ends its first line: the header is refused after the
  // first block, not read on until memory or patience runs out.
  DataFileReader zero{std::filesystem::path("/dev/zero")};
  // stop_when_too_long makes read_header return after the first block, since that block already
  // holds more than 513 bytes with no line feed.
  const syzygy::DataHeader h = zero.read_header();
  EXPECT_EQ(h.fault, "line longer than 512 bytes");
  EXPECT_EQ(h.fault_line, 1);
}

TEST(DataFileReader, EndlessRecordLineEndsTheReading) {
  // After a sound header, a line with no end is dropped for a while, then the
  // reading stops with EFBIG rather than reading on for ever.
  const std::string bytes = "Lat 40.4251 Lon 74.0021 TZ -5 Site\nDate\n20240102 16.00 0\n" +
                            std::string(syzygy::record_line_limit + syzygy::endless_line_bytes + (1 << 20), 'x') +
                            "\n20240103 16.00 0\n";
  // A file is used rather than bytes in memory. In memory the single block contains the line feed
  // after the x's, which memchr finds before the EFBIG check is reached.
  const std::filesystem::path file = std::filesystem::path(SYZYGY_TEST_TMPDIR) / "endless-record-line.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  DataFileReader in{file};
  ASSERT_TRUE(in.read_header().fault.empty());
  ASSERT_TRUE(in.next()->record);
  const std::optional<syzygy::DataLine> endless = in.next();
  ASSERT_TRUE(endless);
  EXPECT_EQ(endless->fault, "line longer than 1048576 bytes");
  // After EFBIG every fill fails, so the record after the long line is never given.
  EXPECT_FALSE(in.next());
  EXPECT_EQ(in.error(), EFBIG);
  std::filesystem::remove(file);
}

TEST(DataFileReader, PathThatCannotBeRead) {
  // open fails, and the constructor throws.
  EXPECT_THROW(DataFileReader(std::filesystem::path("/nonexistent-folder/data.txt")), syzygy::DataFileError);
  try {
    // A folder opens, and the fstat check refuses it.
    DataFileReader folder{std::filesystem::path(SYZYGY_TEST_TMPDIR)};
    FAIL() << "a folder was opened";
  } catch (const syzygy::DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find("it is a folder"), std::string::npos);
  }
}

TEST(EscapeForTerminal, ControlsAndBadBytesEscaped) {
  struct Case {
    std::string text, shown;
  };
  // The last cases show that a lone C2 lead byte, an overlong C0 AF and a surrogate ED A0 80 each
  // have every byte escaped.
  const Case cases[] = {
      {"plain text\twith tab", "plain text\twith tab"},
      {"fake\rgravity: line", "fake\\rgravity: line"},
      {"a\nb\x1b[2Jc\x7f", "a\\nb\\e[2Jc\\x7F"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // valid UTF-8 kept
      {"c1 \xc2\x9b", "c1 \\xC2\\x9B"},                            // the C1 CSI
      {"bad \xff \xc3", "bad \\xFF \\xC3"},
      {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xC0\\xAF surrogate \\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(syzygy::escape_for_terminal(c.text), c.shown);
}

}  // namespace
