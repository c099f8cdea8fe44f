// End-to-end tests: the built gravity program on small data files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

#include "app/gravity/ephemeris_state.hpp"
#include "app/gravity/report_line.hpp"
#include "syzygy/syzygy.hpp"

namespace {

// Each test works in a folder of its own, so that tests can run in parallel.
std::string test_dir() {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const std::string d = std::string(GRAVITY_TEST_DIR) + "/" + t->test_suite_name() + "." + t->name();
  // Called by every helper below, so a test that has just removed its folder with remove_all gets
  // it back on its next write_file or run; create_directories does nothing when the folder is
  // already there.
  std::filesystem::create_directories(d);
  return d;
}

// What one run of the program left: status is the exit code, or -1 when the shell did not exit
// normally; out and err are the captured standard output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

void write_file(const std::string& name, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before the next run reads it; binary mode keeps any CR bytes as written.
  std::ofstream(test_dir() + "/" + name, std::ios::binary) << bytes;
}

std::string read_file(const std::string& name) {
  // A file that does not exist reads back as an empty string, because inserting an unopened buffer
  // copies nothing; the asserts rely on this to compare an unwritten console or report with "".
  std::ifstream in(test_dir() + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// True only if the file opens for reading; used to prove that a failed run created no report.
bool exists(const std::string& name) { return std::ifstream(test_dir() + "/" + name).good(); }

// Runs gravity in the test folder with the given arguments and standard input,
// its standard output to the file console (read back as out).
Outcome run(const std::string& args, const std::string& input = "",
            const std::string& console = "stdout.txt") {
  // Standard input is rewritten on every run, so answers from an earlier run never reach this one.
  write_file("stdin.txt", input);
  // Emptied first so that, when console names another target such as /dev/full, out reads back as
  // "" rather than as an earlier run's output.
  write_file("stdout.txt", "");
  // Only the folder and the executable are quoted; args go to the shell as given, so a test writes
  // its own quotes, as in "'' report.txt" for an empty path.
  const std::string cmd = "cd '" + test_dir() + "' && '" + GRAVITY_EXE + "' " + args +
                          " < stdin.txt > " + console + " 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  // A run killed by a signal shows as -1 here; the interrupt test waits on the child itself to see
  // the signal.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file("stdout.txt"), read_file("stderr.txt")};
}

// The program's column titles; the tests expect them right after the data file's titles line, with
// no line break between the two.
const std::string header_line = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";

std::string banner(const std::string& path, const std::string& lat, const std::string& lon,
                   const std::string& zone, const std::string& note) {
  // The values arrive as the program formats them, e.g. " 1.0000" for zone +1, with a blank in
  // place of the plus sign, and the note is whatever followed the site numbers.
  return "File : " + path + "\nLatitude (DD.MMSS,Sud=minus) : \t" + lat +
         "\tLongitude (DD.MMSS,East=minus) : \t" + lon + "\tTimeZone (Paris=+1) : \t" + zone + "\t" +
         note + "\n";
}

// The questions follow one another with no line break, since the answers come from a file and
// their line feeds are never echoed.
const std::string prompts =
    "error in reading first line of file (perhaps an old file ?)... I ask you the parameters :"
    "Enter latitude (Sud is minus) (dd.mmss): Enter longitude (East is minus) (dd.mmss): "
    "Enter time zone in hours (France = +1) (New York = -5) : ";

TEST(GravityStartUp, SiteFromHeaderLine) {
  struct Case { std::string header, lat, lon, zone, note; };
  // Each case gives the header line, then the banner fields expected from it; the third keeps the
  // doubled blank inside the note.
  const Case cases[] = {
      {"Lat 48.5 Lon -2.2 TZ 1", "48.5000", "-2.2000", " 1.0000", ""},
      {"Lat 40.4 Lon 73.5 TZ -5 New York Stock Exchange", "40.4000", "73.5000", "-5.0000",
       "New York Stock Exchange"},
      {"Lat 40.4 Lon 73.5 TZ -5   note with  blanks\r", "40.4000", "73.5000", "-5.0000",
       "note with  blanks"},  // the CR of a CRLF line dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    write_file("site.txt", c.header + "\n  Titles of the columns\n20240102 16.00 0\n");
    // --quiet keeps the console down to the banner and the titles, so out can be compared whole.
    const Outcome r = run("--quiet site.txt site-report.txt");
    EXPECT_EQ(r.status, 0);
    const std::string b = banner("site.txt", c.lat, c.lon, c.zone, c.note);
    // The titles line loses its leading blanks (white space after a line feed is skipped).
    EXPECT_EQ(read_file("site-report.txt").rfind(b + "Titles of the columns" + header_line + "\n20240102\t", 0), 0u);
    EXPECT_EQ(r.out, b + "Titles of the columns\n");
  }
}

TEST(GravityStartUp, UnreadableHeaderAsksForTheSite) {
  struct Case { std::string file, answers, titles; };
  // In each case the first line is no site, so the program asks for one and keeps that first line
  // as the titles line; this is why titles equals the header text, or "" for an empty line.
  const Case cases[] = {
      {"Lat 40.4 Lon 73.5\n", "40.4\n73.5\n-5\n", "Lat 40.4 Lon 73.5"},  // no zone
      {"Lat:40.4 Lon 73.5 TZ -5\n", "40.4 73.5 -5", "Lat:40.4 Lon 73.5 TZ -5"},    // glued label
      {"\n", "40.4\n73.5\n-5\n", ""},                                              // empty first line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("old.txt", c.file + "20240102 16.00 0\n");
    // The answers may be split by line feeds or blanks; the second case gives all three on one
    // line.
    const Outcome r = run("--quiet old.txt old-report.txt", c.answers);
    EXPECT_EQ(r.status, 0);
    const std::string b = banner("old.txt", "40.4000", "73.5000", "-5.0000", "");
    // The questions come before the banner on the console, and the line that was not a site
    // follows it as the titles.
    EXPECT_EQ(r.out, prompts + b + c.titles + "\n");
    EXPECT_EQ(read_file("old-report.txt").rfind(b + c.titles + header_line + "\n20240102\t", 0), 0u);
    // The reason goes to standard error, before the questions.
    EXPECT_EQ(r.err.rfind("gravity: old.txt:1: the header does not hold a site as \"Lat dd.mmss Lon dd.mmss "
                          "TZ hours\" (", 0), 0u) << r.err;
  }
}

TEST(GravityStartUp, AnswersThatAreNotNumbersAreAskedAgain) {
  // "north" is refused and asked again; the next line then supplies all three numbers.
  write_file("old.txt", "no site here\n20240102 16.00 0\n");
  const Outcome r = run("old.txt old-report.txt", "north\n40.4 73.5 -5\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("\nnot a number: north\n"), std::string::npos) << r.err;
  // Input ends after one answer: the run stops with status 1 and no report is created.
  const Outcome ended = run("old.txt ended-report.txt", "40.4\n");
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find("standard input ended"), std::string::npos);
  EXPECT_FALSE(exists("ended-report.txt"));
}

TEST(GravityStartUp, PathsAskedWithoutArguments) {
  // Whole lines: blanks around a path dropped, blanks inside kept, blank lines skipped.
  write_file("asked data.txt", "Lat 48.5 Lon -2.2 TZ 1\nT\n20240102 16.00 0\n");
  // No paths on the command line, so both are read from standard input: the blank line between
  // them is skipped, and the outer blanks of each path are dropped.
  const Outcome r = run("--quiet", "  asked data.txt\n\n asked report.txt \n");
  EXPECT_EQ(r.status, 0);
  // The first 31 characters are the two questions, then "Fi", the start of the banner's "File : ".
  EXPECT_EQ(r.out.substr(0, 31), "\nInput file : \nOutput file : Fi");
  EXPECT_EQ(read_file("asked report.txt").rfind(banner("asked data.txt", "48.5000", "-2.2000", " 1.0000", "") +
                                                    "T" + header_line, 0),
            0u);
  // Only the path that was typed is written; a report under the name report.txt would show that a
  // default was used.
  EXPECT_FALSE(exists("report.txt"));
}

TEST(GravityStartUp, InputEndingAtAQuestionWritesNothing) {
  write_file("asked.txt", "Lat 48.5 Lon -2.2 TZ 1\nT\n");
  struct Case { std::string input, message; };
  const Case cases[] = {
      {"", "gravity: standard input ended before the data file was named\n"},
      {"asked.txt\n", "gravity: standard input ended before the report file was named\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome r = run("", c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
  }
  // No report under a default name of the prompts.
  for (const auto& e : std::filesystem::directory_iterator(test_dir()))
    EXPECT_EQ(e.path().filename().string().find("grav"), std::string::npos) << e.path();
}

TEST(GravityStartUp, MissingDataFileAndUncreatableReport) {
  // The test folder outlives a run of the test binary, so an old report is removed first; the
  // exists check below then speaks for this run alone.
  std::remove((test_dir() + "/never-report.txt").c_str());
  const Outcome missing = run("no-such-file.txt never-report.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "gravity: no-such-file.txt does not exist.\n");
  EXPECT_FALSE(exists("never-report.txt"));

  write_file("site.txt", "Lat 48.5 Lon -2.2 TZ 1\nT\n");
  // The message names the creation of a temporary file in the report's folder, so the report is
  // first written beside its final path and fails here before anything is written.
  const Outcome uncreatable = run("site.txt no-such-dir/report.txt");
  EXPECT_EQ(uncreatable.status, 1);
  EXPECT_EQ(uncreatable.out, "");
  EXPECT_EQ(uncreatable.err,
            "gravity: cannot create a temporary file in no-such-dir: No such file or directory\n");
}

TEST(GravityStartUp, InvalidSiteHeaderStopsBeforeWriting) {
  struct Case { std::string header, message; };
  const Case cases[] = {
      {"Lat 35.6894 Lon -139.4125 TZ 9", "h.txt:1: latitude 35.6894 is not dd.mmss (68 minutes)"},
      {"Lat 95 Lon 0 TZ 0", "h.txt:1: latitude 95 is outside -90..+90 degrees"},
      {"Lat 1e10 Lon 0 TZ 0", "h.txt:1: latitude 1e+10 is outside -90..+90 degrees"},
      {"Lat 40 Lon 200 TZ 0", "h.txt:1: longitude 200 is outside -180..+180 degrees"},
      {"Lat 40 Lon 0 TZ 1e20", "h.txt:1: time zone 1e+20 is outside -14..+14 hours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    write_file("h.txt", c.header + "\nT\n20240102 16.00 0\n");
    // A report that looks like an earlier one of the same data; it must come through each refused
    // header byte for byte.
    write_file("h-report.txt", "File : h.txt\nold report");
    const Outcome r = run("h.txt h-report.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gravity: " + c.message + "\n");
    EXPECT_EQ(read_file("h-report.txt"), "File : h.txt\nold report");
  }
  // Answers to the questions are held to the same ranges.
  write_file("old.txt", "no site\n");
  // The three answers on one line are read together; latitude 95 is refused as on a header line,
  // and since no report existed none may appear.
  const Outcome asked = run("old.txt old-report.txt", "95 0 0\n");
  EXPECT_EQ(asked.status, 1);
  EXPECT_NE(asked.err.find("latitude 95"), std::string::npos);
  EXPECT_FALSE(exists("old-report.txt"));
}

TEST(GravityCommandLine, HelpVersionAndBadUse) {
  // Help, long and short, goes to standard output with status 0, as does the version.
  for (const char* help_option : {"--help", "-h"}) {
    const Outcome help = run(help_option);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: gravity", 0), 0u);
  }
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("gravity ", 0), 0u);
  struct Case { std::string args, message; };
  // Each bad use gives status 2 and the usage text on standard error; only the start of the
  // message is compared, so the twenty-digit case needs just its prefix.
  const Case cases[] = {
      {"--frobnicate a b", "gravity: bad option: --frobnicate\n"},
      {"a.txt", "gravity: expected DATA_FILE and REPORT_FILE (or neither), got 1 path\n"},
      {"a.txt b.txt c.txt", "gravity: expected DATA_FILE and REPORT_FILE (or neither), got 3 paths\n"},
      {"a.txt b.txt --terms", "gravity: --terms needs a folder\n"},
      {"--jobs 0 a.txt b.txt", "gravity: --jobs 0: expected a number of threads from 1 to 1024\n"},
      {"--jobs two a.txt b.txt", "gravity: --jobs two: expected a number of threads from 1 to 1024\n"},
      {"--jobs -3 a.txt b.txt", "gravity: --jobs -3: expected a number of threads from 1 to 1024\n"},
      {"--jobs 4x a.txt b.txt", "gravity: --jobs 4x: expected a number of threads from 1 to 1024\n"},
      {"--jobs 99999999999999999999 a.txt b.txt", "gravity: --jobs 99999999999999999999: expected"},
      {"a.txt b.txt --jobs", "gravity: --jobs needs a number of threads\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.args);
    // Status 2 marks a wrong command line; failures of a well-formed run give 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    EXPECT_NE(r.err.find("usage: gravity"), std::string::npos);
  }
}

// The report and console lines the program must write for the records, from
// the same computation run here on a site read from the same header values.
struct Expected {
  std::string report, console;
};

// Rebuilds in-process the lines the program should write: each line opens with a line feed and
// ends with a blank, so a report ends without a final line feed; the report uses %g and the
// console %11.7g, and the date is zero-padded to the record's digit count.
Expected record_lines(double lat, double lon, double zone, const std::vector<syzygy::DataRecord>& records) {
  const syzygy::PlanetTerms terms = syzygy::PlanetTerms::load(SYZYGY_TERMS_DIR);
  syzygy::EphemerisState s;
  // The site is set as the program sets it from a header: dd.mmss scaled and converted to radians,
  // zone hours over 24 to give days, the record height; one state serves every record, as
  // record_force rewrites what it reads except the site.
  s.height = syzygy::record_height_m;
  s.latitude = syzygy::dms_to_radians(lat * syzygy::packed_scale);
  s.longitude = syzygy::dms_to_radians(lon * syzygy::packed_scale);
  s.time_zone = zone / 24;
  Expected e;
  char buf[512];
  for (const syzygy::DataRecord& r : records) {
    const syzygy::RecordForce f = syzygy::record_force(s, r, terms);
    // %8.4f pads the hour to eight characters, so 10.30 prints as " 10.3000".
    std::snprintf(buf, sizeof buf, "\n%0*ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g ", r.date_digits, r.date, r.hour,
                  f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
    e.report += buf;
    std::snprintf(buf, sizeof buf, "\n%0*ld\t%8.4f\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g ",
                  r.date_digits, r.date, r.hour, f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
    e.console += buf;
  }
  return e;
}

// The text after the three site numbers, "NYSE", becomes the note that ends the banner line.
const std::string nyse_header = "Lat 40.4251 Lon 74.0021 TZ -5 NYSE";
const std::string nyse_banner = banner("records.txt", "40.4251", "74.0021", "-5.0000", "NYSE");

TEST(GravityRecords, ReportAndConsoleLines) {
  // Blank lines skipped, trailing text ignored, a last line without a line feed.
  write_file("records.txt", nyse_header + "\nDate Hour Extra Index\n981216 10.30 0 1234.5\n\n   \n"
                            "19981216\t16.00\t2.0 more text\n20240102 16.00 0");
  const Expected e = record_lines(40.4251, 74.0021, -5,
                                  {{981216, 10.30, 0}, {19981216, 16.0, 2.0}, {20240102, 16.0, 0}});
  const Outcome r = run("records.txt records-report.txt");
  EXPECT_EQ(r.status, 0);
  // A two-digit year among 8-digit dates is named, and the run goes on.
  EXPECT_EQ(r.err, "gravity: records.txt:3: warning: two-digit year read as 1998 in a file that also holds "
                   "8-digit dates (line 6); write the year with four digits if another century is meant\n"
                   "gravity: 3 records, 0 skipped; report records-report.txt\n");
  // The skipped blank lines and each record's trailing text leave no trace in the report.
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Date Hour Extra Index" + header_line + e.report);
  // The console, unlike the report, ends with a line feed after the last record.
  EXPECT_EQ(r.out, nyse_banner + "Date Hour Extra Index" + e.console + "\n");
  EXPECT_EQ(e.report.substr(0, 17), "\n981216\t 10.3000\t");
}

TEST(GravityRecords, HeaderAnglesSplitAsTyped) {
  // 48.3 on the header line means 48 deg 30', as when typed at the prompt.
  write_file("header.txt", "Lat 48.3 Lon -2.2 TZ 1\nT\n20240615 12.00 0\n");
  write_file("prompted.txt", "no site\n20240615 12.00 0\n");
  const Outcome a = run("--quiet header.txt header-report.txt");
  const Outcome b = run("--quiet prompted.txt prompted-report.txt", "48.3 -2.2 1\n");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(b.status, 0);
  const std::string ra = read_file("header-report.txt"), rb = read_file("prompted-report.txt");
  // Each substring runs from the last line feed, i.e. the one record line; the banners differ in
  // file name.
  EXPECT_EQ(ra.substr(ra.rfind('\n')), rb.substr(rb.rfind('\n')));
}

TEST(GravityRecords, DataFileThatCannotBeRead) {
  // "." names the current folder, which opens but cannot be read as a data file; the run must stop
  // with status 1 and a read error.
  const Outcome r = run(". dir-report.txt", "48.3 -2.2 1\n");  // a folder opens but does not read
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gravity: error reading ."), std::string::npos);
}

TEST(GravityRecords, CrlfFileGivesTheSameRecords) {
  // Every line ends in CR LF; the expected report matches the LF-only form, so the CR of each line
  // is dropped before parsing.
  write_file("records.txt", nyse_header + "\r\nTitles\r\n981216 10.30 0 1234.5\r\n20240102 16.00 0\r\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}, {20240102, 16.0, 0}});
  const Outcome r = run("records.txt records-report.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("records-report.txt"),
            banner("records.txt", "40.4251", "74.0021", "-5.0000", "NYSE") + "Titles" + header_line +
                e.report);
}

TEST(GravityRecords, LinesThatAreNotRecordsAreReportedAndSkipped) {
  // 300 characters: the message shows the field cut to 40 characters plus "...", and echoes the
  // line cut to 200, which after the 15 characters of "20240102 16.00 " leaves 185 x's.
  const std::string long_tail(300, 'x');
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\n"
                            "not a date 1 2\n"
                            "981216 10.30\n"
                            "2024-06-02 16.00 0\n"
                            "-20240607 16.00 0\n"
                            "2024010240402 16.00 0\n"
                            "30000000000101 16.00 0\n"
                            "20240230 16.00 0\n"
                            "20241301 16.00 0\n"
                            "20240102 25 0\n"
                            "20240102 99.99 0\n"
                            "20240102 1e10 0\n"
                            "20240102 10.60 0\n"
                            "20240102 16.00 1e20\n"
                            "20240102 16.00 1e300\n"
                            "20240102 16.00 nan\n"
                            "20240102 16.00 " + long_tail + "\n"
                            "20240102 16.00 0\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}, {20240102, 16.0, 0}});
  const Outcome r = run("records.txt records-report.txt");
  // Status 2: records were computed and written, but at least one line was skipped.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "gravity: records.txt:4: not a record (no date): not a date 1 2\n"
            "gravity: records.txt:5: not a record (no extra hours after the hour): 981216 10.30\n"
            "gravity: records.txt:6: not a record (date not followed by white space): 2024-06-02 16.00 0\n"
            "gravity: records.txt:7: not a record (no date): -20240607 16.00 0\n"
            "gravity: records.txt:8: not a record (date of 13 digits, not YYMMDD or YYYYMMDD): "
            "2024010240402 16.00 0\n"
            "gravity: records.txt:9: not a record (date of 14 digits, not YYMMDD or YYYYMMDD): "
            "30000000000101 16.00 0\n"
            "gravity: records.txt:10: not a record (day 30 of month 2 of 2024): 20240230 16.00 0\n"
            "gravity: records.txt:11: not a record (month 13): 20241301 16.00 0\n"
            "gravity: records.txt:12: not a record (hour 25 is not hh.mmss (25 hours)): 20240102 25 0\n"
            "gravity: records.txt:13: not a record (hour 99.99 is not hh.mmss (99 hours)): 20240102 99.99 0\n"
            "gravity: records.txt:14: not a record (hour 1e+10 is not hh.mmss (10000000000 hours)): "
            "20240102 1e10 0\n"
            "gravity: records.txt:15: not a record (hour 10.6 is not hh.mmss (60 minutes)): 20240102 10.60 0\n"
            "gravity: records.txt:16: not a record (extra hours 1e+20 are beyond +-1000000): "
            "20240102 16.00 1e20\n"
            "gravity: records.txt:17: not a record (extra hours 1e+300 are beyond +-1000000): "
            "20240102 16.00 1e300\n"
            "gravity: records.txt:18: not a record (extra hours nan is not a decimal number): "
            "20240102 16.00 nan\n"
            "gravity: records.txt:19: not a record (extra hours " + long_tail.substr(0, 40) +
                "... is not a decimal number): 20240102 16.00 " + long_tail.substr(0, 200 - 15) + "\n"
            "gravity: records.txt:3: warning: two-digit year read as 1998 in a file that also holds 8-digit "
            "dates (line 20); write the year with four digits if another century is meant\n"
            "gravity: 2 records, 16 skipped; report records-report.txt\n");
  // Only the two accepted records reach the report.
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Titles" + header_line + e.report);
}

TEST(GravityRecords, QuietWritesTheReportAlone) {
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}});
  const Outcome r = run("--quiet records.txt records-report.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, nyse_banner + "Titles\n");
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Titles" + header_line + e.report);
}

TEST(GravityRecords, TermsFolderOptionAndMissingTerms) {
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\n");
  // The folder is quoted for the shell, in case its path holds blanks.
  const Outcome named = run(std::string("--terms '") + SYZYGY_TERMS_DIR + "' records.txt named-report.txt");
  EXPECT_EQ(named.status, 0);
  EXPECT_TRUE(exists("named-report.txt"));

  std::remove((test_dir() + "/missing-report.txt").c_str());
  const Outcome missing = run("--terms /nonexistent-folder records.txt missing-report.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  // With --terms given, that folder alone is looked in and the message names it; the run stops
  // with status 1 before any report exists.
  EXPECT_EQ(missing.err, "gravity: PLANETS.NDX and PLANETS.DAT not found in: /nonexistent-folder "
                         "(give their folder with --terms DIR)\n");
  EXPECT_FALSE(exists("missing-report.txt"));

  // The environment names the folder when --terms does not.
  setenv("SYZYGY_TERMS_DIR", SYZYGY_TERMS_DIR, 1);
  const Outcome env = run("records.txt env-report.txt");
  unsetenv("SYZYGY_TERMS_DIR");
  EXPECT_EQ(env.status, 0);
  EXPECT_TRUE(exists("env-report.txt"));
}

// The generated pair without its digest file: said once on standard error,
// and the report and console lines the same as with the digest.
TEST(GravityRecords, TermsWithoutDigestAreSaidOnceAndGiveTheSameReport) {
  std::string records = nyse_header + "\nTitles\n";
  // 300 records, days 10 to 29 of January 2024 and hours 0 to 23, more than the records between
  // two looks at the terms files.
  for (int k = 0; k < 300; ++k)  // past the records between two looks at the terms files
    records += "202401" + std::to_string(10 + k % 20) + " " + std::to_string(k % 24) + ".00 0\n";
  write_file("records.txt", records);
  std::filesystem::create_directories(test_dir() + "/nosum");
  // Only the two terms files are copied; the digest file stays behind, so "nosum" has the pair
  // without it.
  for (const char* name : {"/PLANETS.NDX", "/PLANETS.DAT"})
    std::filesystem::copy_file(std::string(SYZYGY_TERMS_DIR) + name, test_dir() + "/nosum" + name,
                               std::filesystem::copy_options::overwrite_existing);
  const Outcome with = run(std::string("--tide --terms '") + SYZYGY_TERMS_DIR + "' records.txt with.txt");
  const Outcome without = run("--tide --terms nosum records.txt without.txt");
  EXPECT_EQ(with.status, 0);
  EXPECT_EQ(without.status, 0);
  EXPECT_EQ(with.err, "gravity: 300 records, 0 skipped; report with.txt\n");
  // The missing digest is said once, however many records follow, and the run still succeeds.
  EXPECT_EQ(without.err,
            "gravity: nosum/PLANETS.SUM: no digest of the terms files; the pair is read without its SHA-256 check\n"
            "gravity: 300 records, 0 skipped; report without.txt\n");
  // Console and report must be identical with and without the digest.
  EXPECT_EQ(without.out, with.out);
  EXPECT_EQ(read_file("without.txt"), read_file("with.txt"));
}

// Names of the files in the test folder, the run's own capture files aside.
std::vector<std::string> folder_listing() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(test_dir())) {
    const std::string n = e.path().filename().string();
    // run rewrites these three files each time, so they are left out of before-and-after
    // comparisons.
    if (n != "stdin.txt" && n != "stdout.txt" && n != "stderr.txt") names.push_back(n);
  }
  // Sorted so that two listings compare equal whatever order the directory iteration gives.
  std::sort(names.begin(), names.end());
  return names;
}

// Every way a run can fail leaves the data file and an existing report as
// they were, and no temporary file behind.
TEST(GravityReport, DataAndExistingReportSurviveEveryFailure) {
  const std::string data = nyse_header + "\nTitles\n20240102 16.00 0\n";
  const std::string old_report = "File : data.txt\nan old report\n";
  struct Case {
    std::string what, args, input;
    int status;
    std::string console;
    std::string message;  // the start of standard error
  };
  // Each case names the slip, the arguments, the answers, the expected status, where the console
  // goes and the start of standard error; every one must stop with status 1.
  const Case cases[] = {
      {"same path", "data.txt data.txt", "", 1, "stdout.txt", "gravity: data.txt is the data file\n"},
      {"symbolic link to the data", "data.txt link.txt", "", 1, "stdout.txt", "gravity: link.txt is the data file\n"},
      {"hard link to the data", "data.txt hard.txt", "", 1, "stdout.txt", "gravity: hard.txt is the data file\n"},
      {"swapped arguments", "report.txt data.txt", "", 1, "stdout.txt",
       "gravity: report.txt looks like a gravity report: are the two paths swapped?\n"},
      {"bad header", "bad-header.txt report.txt", "", 1, "stdout.txt", "gravity: bad-header.txt:1: latitude"},
      {"no terms", "--terms /nonexistent data.txt report.txt", "", 1, "stdout.txt", "gravity: PLANETS.NDX and"},
      {"terms from another build", "--terms bad-terms data.txt report.txt", "", 1, "stdout.txt",
       "gravity: bad-terms/PLANETS.DAT: the Earth (body 3): "},
      {"console full", "data.txt report.txt", "", 1, "/dev/full", "gravity: cannot write to standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder; write_file below creates it again through test_dir.
    std::filesystem::remove_all(test_dir());
    write_file("data.txt", data);
    write_file("report.txt", old_report);
    write_file("bad-header.txt", "Lat 35.6894 Lon 0 TZ 0\nT\n20240102 16.00 0\n");
    // A relative link target, resolved within the test folder, so link.txt leads to data.txt.
    std::filesystem::create_symlink("data.txt", test_dir() + "/link.txt");
    // A second name for the same file; the case for it expects the program to refuse it as the
    // data file though the names differ.
    std::filesystem::create_hard_link(test_dir() + "/data.txt", test_dir() + "/hard.txt");
    // The generated index with terms laid out 500 records further on.
    std::filesystem::create_directory(test_dir() + "/bad-terms");
    std::filesystem::copy_file(std::string(SYZYGY_TERMS_DIR) + "/PLANETS.NDX",
                               test_dir() + "/bad-terms/PLANETS.NDX");
    {
      std::ifstream dat(std::string(SYZYGY_TERMS_DIR) + "/PLANETS.DAT", std::ios::binary);
      std::ofstream shifted(test_dir() + "/bad-terms/PLANETS.DAT", std::ios::binary);
      // 24 * 500 zero bytes are put before the real contents, so the unchanged index points every
      // body at the wrong place; the run must refuse the Earth's terms and stop.
      shifted << std::string(24 * 500, '\0') << dat.rdbuf();
    }
    // Taken after all files are made, so any file left by the run, a temporary one included, shows
    // as a difference.
    const std::vector<std::string> before = folder_listing();
    const Outcome r = run(c.args, c.input, c.console);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    EXPECT_EQ(read_file("data.txt"), data);
    EXPECT_EQ(read_file("report.txt"), old_report);
    EXPECT_EQ(folder_listing(), before);
  }
}

// The slips a person at the keyboard makes, each run in a fresh folder that
// holds its data files and an earlier report: the messages name the slip, and
// every data file and the earlier report survive unless a report was meant to
// be written.
TEST(GravitySlips, NamedAndNothingLost) {
  // The Tokyo site with its longitude negative, east of Greenwich in this file's west-positive
  // convention, and so consistent with zone +9.
  const std::string tokyo = "Lat 35.4122 Lon -139.4130 TZ 9 Tokyo\nDate Hour Extra\n20240102 16.00 0\n";
  const std::string old_report = "File : tokyo.txt\nan earlier report\n";
  const std::string answers = "35.4122\n-139.4130\n9\n";
  const std::string no_site = "gravity: d.txt:1: the header does not hold a site as \"Lat dd.mmss Lon dd.mmss TZ hours\" (";
  enum Report { kept, written };
  struct Case {
    std::string what, data, args, input;
    int status;
    std::vector<std::string> messages;  // each found on standard error
    Report report;
    std::string in_report;  // found in the new report
  };
  // Each case gives the slip, the data written to d.txt, the arguments, the answers, the status,
  // the messages looked for, whether report.txt (or notes.txt) is kept or written, and text the
  // new report must hold.
  const Case cases[] = {
      {"swapped paths, the questions answered", tokyo, "report.txt tokyo.txt", answers, 1,
       {"gravity: report.txt looks like a gravity report: are the two paths swapped?\n"}, kept, ""},
      {"report path holding another file", tokyo, "tokyo.txt notes.txt", "", 1,
       {"gravity: notes.txt exists and is not a gravity report; not replaced\n"}, kept, ""},
      {"--force replaces it", tokyo, "--force tokyo.txt notes.txt", "", 0, {"report notes.txt\n"}, written, "Tokyo"},
      {"empty data path", tokyo, "'' report.txt", "", 2, {"gravity: the data file path is empty\n", "usage:"}, kept, ""},
      {"empty report path", tokyo, "tokyo.txt ''", "", 2, {"gravity: the report file path is empty\n"}, kept, ""},
      {"east-positive longitude",
       "Lat 35.4122 Lon 139.4130 TZ 9\nT\n20240102 16.00 0\n", "d.txt report.txt", "", 0,
       {"gravity: d.txt:1: warning: time zone +9 h and longitude 139.413 disagree by 5.7 h: this file's "
        "longitudes are west-positive (east of Greenwich negative), so 139.413 is 139.7 degrees west, where "
        "the zone is near -9.3 h; a longitude written east-positive, as most tools write it, must be negated "
        "here (-139.413)\n"},
       written, "\n20240102\t"},
      {"east-positive longitude, --strict", "Lat 35.4122 Lon 139.4130 TZ 9\nT\n20240102 16.00 0\n",
       "--strict d.txt report.txt", "", 1, {"gravity: d.txt:1: error: time zone +9 h and longitude"}, kept, ""},
      {"zone of the wrong sign", "Lat 40.4251 Lon 74.0021 TZ 5\nT\n20240102 16.00 0\n", "d.txt report.txt", "",
       0, {"gravity: d.txt:1: warning: time zone +5 h and longitude 74.0021 disagree by 9.9 h"}, written, ""},
      {"number glued to its word", "Lat35.4122 Lon -139.4130 TZ 9\n20240102 16.00 0\n", "d.txt report.txt",
       answers, 0, {no_site + "latitude Lon is not a decimal number; is Lat35.4122 a word and a number "
                    "with no blank between them?)\n"}, written, ""},
      {"decimal comma", "Lat 35,4122 Lon -139.4130 TZ 9\n20240102 16.00 0\n", "d.txt report.txt", answers, 0,
       {no_site + "latitude 35,4122 is not a decimal number (a decimal point, not a comma))\n"}, written, ""},
      {"hexadecimal latitude", "Lat 0x10 Lon -139.4130 TZ 9\n20240102 16.00 0\n", "d.txt report.txt", answers,
       0, {no_site + "latitude 0x10 is not a decimal number)\n"}, written, ""},
      {"empty file", "", "d.txt report.txt", answers, 1,
       {no_site + "the file is empty)\n",
        "gravity: 0 records, 0 skipped; no record computed, report.txt left as it was\n"}, kept, ""},
      {"header only", "Lat 35.4122 Lon -139.4130 TZ 9\n", "d.txt report.txt", "", 1,
       {"gravity: 0 records, 0 skipped; no record computed, report.txt left as it was\n"}, kept, ""},
      {"header and titles only", "Lat 35.4122 Lon -139.4130 TZ 9\r\nDate Hour Extra\r\n\r\n", "d.txt report.txt",
       "", 1, {"gravity: 0 records, 0 skipped; no record computed"}, kept, ""},
      {"no line a record; a CR does not forge a line",
       "Lat 35.4122 Lon -139.4130 TZ 9\nT\nbad\rgravity: forged\x1b[2J\n", "d.txt report.txt", "", 2,
       {"gravity: d.txt:3: not a record (no date): bad\\rgravity: forged\\e[2J\n",
        "gravity: 0 records, 1 skipped; no record computed, report.txt left as it was\n"}, kept, ""},
      {"two-digit year among 8-digit dates", "Lat 35.4122 Lon -139.4130 TZ 9\nT\n20230301 12.00 0\n230303 12.00 0\n",
       "d.txt report.txt", "", 0,
       {"gravity: d.txt:4: warning: two-digit year read as 1923 in a file that also holds 8-digit dates (line 3)"},
       written, "\n230303\t"},
      {"two-digit year among 8-digit dates, --strict",
       "Lat 35.4122 Lon -139.4130 TZ 9\nT\n20230301 12.00 0\n230303 12.00 0\n", "--strict d.txt report.txt", "", 1,
       {"gravity: d.txt:4: error: two-digit year read as 1923"}, kept, ""},
      {"two-digit years far apart", "Lat 35.4122 Lon -139.4130 TZ 9\nT\n990101 12.00 0\n100101 12.00 0\n",
       "d.txt report.txt", "", 0, {"gravity: d.txt:4: warning: two-digit year read as 1910, 89 years from line 3 (1999)"},
       written, ""},
      {"numbers read by prefix",
       "Lat 35.4122 Lon -139.4130 TZ 9\nT\n20240102 16.00 2,5\n20240102 16.00 1e\n20240102 16.00 0abc\n"
       "20240102 16.00 0x1p4\n20240102 0x10 0\n20240102 16.00 2.5\n",
       "d.txt report.txt", "", 2,
       {"d.txt:3: not a record (extra hours 2,5 is not a decimal number (a decimal point, not a comma)): ",
        "d.txt:4: not a record (extra hours 1e is not a decimal number): ",
        "d.txt:5: not a record (extra hours 0abc is not a decimal number): ",
        "d.txt:6: not a record (extra hours 0x1p4 is not a decimal number): ",
        "d.txt:7: not a record (hour 0x10 is not a decimal number): ", "gravity: 1 records, 5 skipped; report report.txt\n"},
       written, "\n20240102\t 16.0000\t"},
      {"leading-zero dates kept as written", "Lat 35.4122 Lon -139.4130 TZ 9\nT\n000101 12.00 0\n050615 12.00 0\n",
       "d.txt report.txt", "", 0, {"gravity: 2 records, 0 skipped"}, written, "\n000101\t 12.0000\t"},
      {"paths with spaces", tokyo, "'my data.txt' 'my report.txt'", "", 0, {"report my report.txt\n"}, kept, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(test_dir());
    // Every case gets the same files, whichever it uses, so that each can be checked for survival
    // afterwards.
    write_file("tokyo.txt", tokyo);
    write_file("d.txt", c.data);
    write_file("my data.txt", tokyo);
    write_file("notes.txt", "my notes\n");
    write_file("report.txt", old_report);
    const std::vector<std::string> data_files = {"tokyo.txt", "d.txt", "my data.txt"};
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Messages are looked for as substrings, so the order and any other diagnostics do not matter
    // here.
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\nin:\n" << r.err;
    // No raw CR reaches standard error: the forged-line case expects a CR in the data shown as
    // "\\r" and an escape byte as "\\e".
    EXPECT_EQ(r.err.find("\r"), std::string::npos);
    EXPECT_EQ(read_file("tokyo.txt"), tokyo);
    EXPECT_EQ(read_file("d.txt"), c.data);
    EXPECT_EQ(read_file("my data.txt"), tokyo);
    // When the report path is notes.txt, report.txt is never the target and must be untouched even
    // in a written case.
    const bool to_notes = c.args.find("notes.txt") != std::string::npos;
    if (c.report == kept || to_notes) {
      EXPECT_EQ(read_file("report.txt"), old_report);
    }
    if (c.report == kept) {
      EXPECT_EQ(read_file("notes.txt"), "my notes\n");
    }
    if (c.report == written) {
      // A written report begins with the banner, whose first words are "File : ".
      const std::string report = read_file(to_notes ? "notes.txt" : "report.txt");
      EXPECT_EQ(report.rfind("File : ", 0), 0u);
      EXPECT_NE(report.find(c.in_report), std::string::npos) << report;
    }
    // This case is marked kept because report.txt is untouched; its report goes to "my report.txt"
    // and must name the data file with its blank.
    if (c.what == "paths with spaces") {
      EXPECT_EQ(read_file("my report.txt").rfind("File : my data.txt\n", 0), 0u);
    }
    if (c.status == 0) {
      // On success the console output ends with a line feed.
      ASSERT_FALSE(r.out.empty());
      EXPECT_EQ(r.out.back(), '\n');  // the console's last line ended
    }
    // No temporary file with ".partial" in its name may remain after any case.
    for (const std::string& n : folder_listing()) EXPECT_EQ(n.find(".partial"), std::string::npos) << n;
  }
}

TEST(GravityReport, FullDeviceIsAWriteError) {
  write_file("data.txt", nyse_header + "\nTitles\n20240102 16.00 0\n");
  // Writing the report to /dev/full fails for want of space; the message carries the system's
  // error text.
  const Outcome r = run("--quiet data.txt /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gravity: cannot write /dev/full: No space left on device\n");
}

TEST(GravityReport, SkippedLinesStillGiveTheWholeReport) {
  std::filesystem::remove_all(test_dir());
  write_file("data.txt", nyse_header + "\nTitles\nnot a record\n20240102 16.00 0\n");
  write_file("report.txt", "File : data.txt\nan old report");
  const Outcome r = run("--quiet data.txt report.txt");
  EXPECT_EQ(r.status, 2);
  const Expected e = record_lines(40.4251, 74.0021, -5, {{20240102, 16.0, 0}});
  // nyse_banner names records.txt: its first 7 characters are "File : " and from the 18th on (7 +
  // the 11 characters of "records.txt") it goes on after the file name, so the splice yields the
  // banner for data.txt.
  EXPECT_EQ(read_file("report.txt"), nyse_banner.substr(0, 7) + "data.txt" + nyse_banner.substr(18) +
                                         "Titles" + header_line + e.report);
  // The report replaces the file a symbolic link points to, and the link stays.
  write_file("target.txt", "File : old");
  // The report path is a symbolic link: the run must replace the file it points to and leave the
  // link itself in place.
  std::filesystem::create_symlink("target.txt", test_dir() + "/via-link.txt");
  EXPECT_EQ(run("--quiet data.txt via-link.txt").status, 2);
  EXPECT_TRUE(std::filesystem::is_symlink(test_dir() + "/via-link.txt"));
  // The target now holds the same report as report.txt, since both runs read the same data.
  EXPECT_EQ(read_file("target.txt"), read_file("report.txt"));
}

// A run stopped by a signal while it waits for its data removes its temporary
// file and leaves the report path as it was.
TEST(GravityReport, InterruptedRunRemovesItsTemporaryFile) {
  std::filesystem::remove_all(test_dir());
  const std::string dir = test_dir();
  const std::string fifo = dir + "/data.fifo";
  // A named pipe as the data file: the program blocks reading it, so it can be stopped while its
  // temporary report exists.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file("report.txt", "File : data.fifo\nan old report");
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child silences its output and runs gravity directly; _exit(127) ends it if chdir or exec
    // fails, without running the test's own code.
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      execl(GRAVITY_EXE, "gravity", "data.fifo", "report.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Open the pipe once gravity reads it; never block on a run that ended early.
    int fd = -1;
    // Opening a FIFO for writing with O_NONBLOCK fails while no process has it open for reading,
    // so this polls until gravity opens it, for up to 500 times 10 ms, 5 s.
    for (int k = 0; k < 500 && fd < 0; ++k) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) usleep(10000);
    }
    if (fd < 0) {
      // On time-out the child is killed and reaped before the test fails, so no process is left
      // behind.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      FAIL() << "gravity never opened its data file";
    }
    // Clears O_NONBLOCK so the writes below block like those on an ordinary file.
    fcntl(fd, F_SETFL, 0);
    std::FILE* feed = fdopen(fd, "w");
    ASSERT_NE(feed, nullptr);
    // A header, titles and one record, with the pipe kept open, so gravity waits for more data
    // with its temporary report already made.
    std::fputs((nyse_header + "\nTitles\n20240102 16.00 0\n").c_str(), feed);
    std::fflush(feed);
    // Wait for the temporary file, then interrupt the run that waits for more.
    bool seen = false;
    for (int k = 0; k < 500 && !seen; ++k) {
      for (const std::string& n : folder_listing())
        if (n.rfind(".report.txt.partial-", 0) == 0) seen = true;
      if (!seen) usleep(10000);
    }
    EXPECT_TRUE(seen);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(feed);
    // The run must end by the signal itself, not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_file("report.txt"), "File : data.fifo\nan old report");
    // Afterwards only the pipe and the untouched report remain in the folder.
    EXPECT_EQ(folder_listing(), (std::vector<std::string>{"data.fifo", "report.txt"}));
  }
}

// Reports kept from fixed data files: New York (extra hours 0 throughout, the
// common case) and a southern, eastern site with dates of two centuries, both
// date forms and extra hours of either sign. The reports must stay byte for
// byte, whatever the options given.
void expect_kept_reports(const std::string& options) {
  const std::string data = GRAVITY_TESTDATA_DIR;
  for (const auto& [input, kept] : {std::pair{std::string(GRAVITY_SOURCE_DIR) + "/examples/nyse.txt",
                                              data + "/nyse-report.txt"},
                                    std::pair{data + "/mixed.txt", data + "/mixed-report.txt"}}) {
    SCOPED_TRACE(options + " " + input);
    const std::string name = std::filesystem::path(input).filename().string();
    // Copied into the test folder so the run names the file without a folder, as the kept report's
    // banner expects.
    std::filesystem::copy_file(input, test_dir() + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    const Outcome r = run(options + " --quiet " + name + " report.txt");
    EXPECT_EQ(r.status, 0);
    std::ifstream in(kept, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    // EXPECT_TRUE on == keeps a differing report from being printed whole; the message names the
    // kept file instead.
    EXPECT_TRUE(read_file("report.txt") == expected.str()) << "report differs from " << kept;
  }
}

TEST(GravityRecords, ReportsUnchangedOnFixedDataFiles) { expect_kept_reports(""); }

// One worker or several: the same report, in the file's order.
TEST(GravityRecords, ReportsUnchangedWithOneOrFourJobs) {
  // The test is skipped when the help text does not mention --jobs.
  if (run("--help").out.find("--jobs") == std::string::npos) GTEST_SKIP() << "no --jobs option";
  expect_kept_reports("--jobs 1");
  expect_kept_reports("--jobs 4");
}

// Many records with lines that are not records among them, over many batches:
// the console, the diagnostics and the report are the same, in the file's
// order, on one thread or four.
TEST(GravityRecords, SkippedLinesInOrderWhateverTheJobs) {
  std::string data = nyse_header + "\nTitles\n";
  for (int i = 0; i < 700; ++i) {
    // i % 97 == 5 holds for 8 values of i below 700 (5, 102, ... 684), and i % 131 == 7 for 6 (7,
    // 138, ... 662); with the closing line this gives the 15 lines counted below.
    if (i % 97 == 5) data += "not a record " + std::to_string(i) + "\n";
    // 2023 is not a leap year, so 29 February is refused as a day that does not exist.
    if (i % 131 == 7) data += "20230229 12.00 0\n";
    // Months 1 to 12 and days 1 to 28 of 1998, hours 0 to 23 at half past, extra hours 0 to 4.
    data += std::to_string(19980101 + (i % 12) * 100 + i % 28) + " " + std::to_string(i % 24) + ".30 " +
            std::to_string(i % 5) + "\n";
  }
  write_file("records.txt", data);
  const Outcome one = run("--jobs 1 records.txt report-1.txt");
  const Outcome four = run("--jobs 4 records.txt report-4.txt");
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(four.status, 2);
  EXPECT_EQ(one.out, four.out);
  // The same diagnostics but for the report's name in the closing line.
  EXPECT_EQ(one.err.substr(0, one.err.rfind("report-")), four.err.substr(0, four.err.rfind("report-")));
  EXPECT_EQ(std::count(one.err.begin(), one.err.end(), '\n'), 8 + 6 + 1);  // and the closing line
  // The first line refused is the eighth of the file: header, titles, five records (i = 0 to 4),
  // then the line for i = 5.
  EXPECT_EQ(one.err.find("gravity: records.txt:8: not a record"), 0u);
  EXPECT_TRUE(read_file("report-1.txt") == read_file("report-4.txt"));
}

// The allocations of a run do not grow with its records: a run on 5,000
// records makes as many as one on 1,000 (one thread), or at most a few more
// (several threads, whose window of batches may fill a little further), with
// record lines long enough that a string per line would show, both date forms
// and extra hours, console lines and the tide's columns.
TEST(GravityMemory, NothingAllocatedPerRecord) {
#ifndef GRAVITY_ALLOC_COUNT_LIB
  GTEST_SKIP() << "no allocation count under the sanitizers";
#else
  auto data = [](int records) {
    // Every third record has a six-digit date; extra hours run from -2 to 2, and each line ends
    // with text long enough for a per-line string to show in the count.
    std::string text = nyse_header + "\nTitles\n";
    for (int i = 0; i < records; ++i)
      text += (i % 3 == 0 ? std::to_string(980101 + i % 28) : std::to_string(20240101 + i % 28)) + "\t" +
              std::to_string(i % 24) + ".15\t" + std::to_string(i % 5 - 2) + "\t12345.67 a note of some length\n";
    return text;
  };
  write_file("small.txt", data(1000));
  write_file("large.txt", data(5000));
  auto allocations = [](const std::string& args) {
    // The preloaded library writes the run's count of allocations to count.txt.
    const std::string cmd = "cd '" + test_dir() + "' && env GRAVITY_ALLOC_COUNT_FILE=count.txt LD_PRELOAD='" +
                            GRAVITY_ALLOC_COUNT_LIB + "' '" + GRAVITY_EXE + "' --terms '" + SYZYGY_TERMS_DIR +
                            "' " + args + " > stdout.txt 2> stderr.txt";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << args << ": " << read_file("stderr.txt");
    const std::string count = read_file("count.txt");
    // A missing count file reads as "" and strtol gives 0, which the EXPECT_GT below turns into a
    // failure.
    return std::strtol(count.c_str(), nullptr, 10);
  };
  for (const std::string options : {"--jobs 1", "--jobs 1 --tide", "--jobs 3"}) {
    SCOPED_TRACE(options);
    const long small = allocations(options + " --force small.txt report.txt");
    const long large = allocations(options + " --force large.txt report.txt");
    EXPECT_GT(small, 0);
    // Options starting with "--jobs 1" must give exactly the same count for 5,000 records as for
    // 1,000.
    if (options.find("--jobs 1") == 0)
      EXPECT_EQ(large, small);
    else
      EXPECT_LE(large, small + 24);  // up to one batch more per place in the window
  }
#endif
}

// --ephemeris: the report holds the library's kernel pull for each record the
// kernel covers (2023-12-26 to 2024-02-28 TDB), whatever the jobs; records
// outside are skipped and named in one line.
TEST(GravityEphemeris, KernelPullAndRecordsOutsideItsSpan) {
  const std::string kernel = std::string(GRAVITY_SOURCE_DIR) + "/syzygy/ephem/testdata/de405-2024-01.bsp";
  write_file("records.txt", nyse_header + "\nDate Hour Extra\n20240110 16.00 0\n20240301 16.00 0\n"
                            "20240111 9.30 2\n20231224 12.00 72\n20240226 23.00 -5\n");
  // The kernel pull is computed here with the library, for the three records the kernel covers, to
  // build the report lines expected.
  const syzygy::Sky e(syzygy::Ephemeris::load(kernel));
  const syzygy::PullSite site = syzygy::pull_site_from_header({40.4251, 74.0021, -5, ""});
  std::string lines;
  for (const syzygy::DataRecord& r : {syzygy::DataRecord{20240110, 16.0, 0, 8}, syzygy::DataRecord{20240111, 9.30, 2, 8},
                                      syzygy::DataRecord{20240226, 23.0, -5, 8}})
    lines += gravity::LineText::report(r, syzygy::record_pull(site, r, e).total).view();
  for (const std::string jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    const Outcome r = run("--jobs " + jobs + " --ephemeris '" + kernel + "' records.txt report.txt");
    // Status 2, because two records fall outside the kernel and are skipped.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file("report.txt"), nyse_banner + "Date Hour Extra" + header_line + lines);
    // One line for the records the kernel does not cover: the first with the
    // library's message, the last with its body and instant.
    EXPECT_EQ(r.err.find("gravity: records.txt: 2 records skipped, outside the kernel, from line 4 (the Moon at "
                         "2024-03-01T21:00:00.0Z: " + kernel + ": the Earth (399) is not covered at "
                         "2024-03-01T21:01:09.2 TDB; the kernel covers it from 2023-12-26T00:00:00.0 TDB to "
                         "2024-02-28T00:00:00.0 TDB) to line 6 (the Sun at 2023-12-24T17:00:00.0Z)\n"),
              0u) << r.err;
    EXPECT_NE(r.err.find("gravity: 3 records, 2 skipped; report report.txt\n"), std::string::npos);
  }
  // The series' report differs from the kernel's, in the last digits only.
  const Outcome series = run("records.txt series.txt");
  EXPECT_EQ(series.status, 0);
  // The same records without --ephemeris must give a report that differs.
  EXPECT_NE(read_file("series.txt"), read_file("report.txt"));

  // --tide takes the kernel too: the tide at the record's instant, at sea level.
  std::string tide_lines;
  // The observer is at height 0, sea level, for the tide columns.
  const syzygy::Observer observer{site.latitude, site.longitude, 0.0};
  for (const syzygy::DataRecord& r : {syzygy::DataRecord{20240110, 16.0, 0, 8}, syzygy::DataRecord{20240111, 9.30, 2, 8},
                                      syzygy::DataRecord{20240226, 23.0, -5, 8}}) {
    const syzygy::RecordPull p = syzygy::record_pull(site, r, e);
    const gravity::LineText line = gravity::LineText::report(r, p.total);
    const std::string_view text = line.view();
    const syzygy::LocalAcceleration a =
        syzygy::tidal_acceleration(e, observer, syzygy::Instant::from_ut1(p.jd_ut)).total;
    char columns[128];
    std::snprintf(columns, sizeof columns, "\t%.3f\t%.3f\t%.3f ", a.up * 1e9, a.north * 1e9, a.east * 1e9);
    // Each report line ends in a blank; that blank is dropped and the three tide columns follow,
    // in 1e-9 of the acceleration's units, with a new closing blank.
    tide_lines += std::string(text.substr(0, text.size() - 1)) + columns;
  }
  const Outcome tide = run("--tide --ephemeris '" + kernel + "' records.txt tide.txt");
  EXPECT_EQ(tide.status, 2);
  const std::string report = read_file("tide.txt");
  // Compared from the line feed that ends the header line, i.e. the record lines only.
  EXPECT_EQ(report.substr(report.find('\n', report.find(header_line))), tide_lines);
}

// A kernel that cannot be read stops the run before the report is made.
TEST(GravityEphemeris, UnreadableKernelStopsBeforeWriting) {
  write_file("records.txt", nyse_header + "\nDate Hour Extra\n20240110 16.00 0\n");
  // 2048 bytes of 'x', which must be refused as a kernel.
  write_file("bad.bsp", std::string(2048, 'x'));
  struct Case { std::string args, message; };
  const Case cases[] = {{"--ephemeris missing.bsp", "gravity: missing.bsp: cannot open"},
                        {"--ephemeris bad.bsp", "gravity: bad.bsp: "},
                        {"--ephemeris records.txt", "gravity: records.txt: not an SPK kernel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.args + " records.txt report.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find(c.message), 0u) << r.err;
    EXPECT_FALSE(exists("report.txt"));
  }
  // --ephemeris as the last argument has no file after it: a usage error, status 2.
  const Outcome r = run("records.txt --ephemeris");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("gravity: --ephemeris needs a kernel file\n"), 0u) << r.err;
}

}  // namespace
