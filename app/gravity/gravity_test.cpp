// End-to-end tests: the built gravity program on small data files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <utility>
#include <sys/wait.h>

#include "app/gravity/record.hpp"
#include "syzygy/syzygy.hpp"

namespace {

// Each test works in a folder of its own, so that tests can run in parallel.
std::string test_dir() {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  const std::string d = std::string(GRAVITY_TEST_DIR) + "/" + t->test_suite_name() + "." + t->name();
  std::filesystem::create_directories(d);
  return d;
}

struct Outcome {
  int status;
  std::string out, err;
};

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(test_dir() + "/" + name, std::ios::binary) << bytes;
}

std::string read_file(const std::string& name) {
  std::ifstream in(test_dir() + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& name) { return std::ifstream(test_dir() + "/" + name).good(); }

// Runs gravity in the test folder with the given arguments and standard input.
Outcome run(const std::string& args, const std::string& input = "") {
  write_file("stdin.txt", input);
  const std::string cmd = "cd '" + test_dir() + "' && '" + GRAVITY_EXE + "' " + args +
                          " < stdin.txt > stdout.txt 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_file("stdout.txt"), read_file("stderr.txt")};
}

const std::string header_line = "date\th locale\tF(N)\tAz(rad)\tAlt(rad)\tFz\tFx\tFy";

std::string banner(const std::string& path, const std::string& lat, const std::string& lon,
                   const std::string& zone, const std::string& note) {
  return "File : " + path + "\nLatitude (DD.MMSS,Sud=minus) : \t" + lat +
         "\tLongitude (DD.MMSS,East=minus) : \t" + lon + "\tTimeZone (Paris=+1) : \t" + zone + "\t" +
         note + "\n";
}

const std::string prompts =
    "error in reading first line of file (perhaps an old file ?)... I ask you the parameters :"
    "Enter latitude (Sud is minus) (dd.mmss): Enter longitude (East is minus) (dd.mmss): "
    "Enter time zone in hours (France = +1) (New York = -5) : ";

TEST(GravityStartUp, SiteFromHeaderLine) {
  struct Case { std::string header, lat, lon, zone, note; };
  const Case cases[] = {
      {"Lat 48.5 Lon -2.2 TZ 1", "48.5000", "-2.2000", " 1.0000", ""},
      {"Lat 40.4 Lon 73.5 TZ -5 New York Stock Exchange", "40.4000", "73.5000", "-5.0000",
       "New York Stock Exchange"},
      {"Lat 40.4 Lon 73.5 TZ -5   note with  blanks\r", "40.4000", "73.5000", "-5.0000",
       "note with  blanks\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    write_file("site.txt", c.header + "\n  Titles of the columns\n");
    const Outcome r = run("site.txt site-report.txt");
    EXPECT_EQ(r.status, 0);
    const std::string b = banner("site.txt", c.lat, c.lon, c.zone, c.note);
    // The titles line loses its leading blanks (white space after a line feed is skipped).
    EXPECT_EQ(read_file("site-report.txt"), b + "Titles of the columns" + header_line);
    EXPECT_EQ(r.out, b + "Titles of the columns");
  }
}

TEST(GravityStartUp, UnreadableHeaderAsksForTheSite) {
  struct Case { std::string file, answers, titles; };
  const Case cases[] = {
      {"Lat 40.4 Lon 73.5\n", "40.4\n73.5\n-5\n", "Lat 40.4 Lon 73.5"},  // no zone
      {"Lat:40.4 Lon 73.5 TZ -5\n", "40.4 73.5 -5", "Lat:40.4 Lon 73.5 TZ -5"},    // glued label
      {"", "40.4\n73.5\n-5\n", ""},                                                // empty file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file("old.txt", c.file);
    const Outcome r = run("old.txt old-report.txt", c.answers);
    EXPECT_EQ(r.status, 0);
    const std::string b = banner("old.txt", "40.4000", "73.5000", "-5.0000", "");
    EXPECT_EQ(r.out, prompts + b + c.titles);
    EXPECT_EQ(read_file("old-report.txt"), b + c.titles + header_line);
  }
}

TEST(GravityStartUp, AnswersThatAreNotNumbersAreAskedAgain) {
  write_file("old.txt", "no site here\n");
  const Outcome r = run("old.txt old-report.txt", "north\n40.4 73.5 -5\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "not a number: north\n");
  const Outcome ended = run("old.txt ended-report.txt", "40.4\n");
  EXPECT_EQ(ended.status, 1);
  EXPECT_NE(ended.err.find("standard input ended"), std::string::npos);
  EXPECT_FALSE(exists("ended-report.txt"));
}

TEST(GravityStartUp, PathsAskedWithFewerThanTwoArguments) {
  write_file("asked.txt", "Lat 48.5 Lon -2.2 TZ 1\nT\n");
  const Outcome r = run("ignored.txt", "  asked.txt\n\n asked-report.txt\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 31), "\nInput file : \nOutput file : Fi");
  EXPECT_EQ(read_file("asked-report.txt"), banner("asked.txt", "48.5000", "-2.2000", " 1.0000", "") +
                                               "T" + header_line);
}

TEST(GravityStartUp, MissingDataFileAndUncreatableReport) {
  std::remove((test_dir() + "/never-report.txt").c_str());
  const Outcome missing = run("no-such-file.txt never-report.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "\nno-such-file.txt does not exist.");
  EXPECT_FALSE(exists("never-report.txt"));

  write_file("site.txt", "Lat 48.5 Lon -2.2 TZ 1\nT\n");
  const Outcome uncreatable = run("site.txt no-such-dir/report.txt");
  EXPECT_EQ(uncreatable.status, 1);
  EXPECT_EQ(uncreatable.out, "");
  EXPECT_EQ(uncreatable.err, "gravity: cannot create no-such-dir/report.txt: No such file or directory\n");
}

TEST(GravityCommandLine, HelpVersionAndBadOption) {
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: gravity", 0), 0u);
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("gravity ", 0), 0u);
  const Outcome bad = run("--frobnicate a b");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad option: --frobnicate"), std::string::npos);
}

// The report and console lines the program must write for the records, from
// the same computation run here on a site read from the same header values.
struct Expected {
  std::string report, console;
};

Expected record_lines(double lat, double lon, double zone, const std::vector<gravity::Record>& records) {
  syzygy::EphemerisState s;
  s.latitude = syzygy::dms_to_radians(lat * gravity::prompt_scale);
  s.longitude = syzygy::dms_to_radians(lon * gravity::prompt_scale);
  s.time_zone = zone / 24;
  Expected e;
  char buf[512];
  for (const gravity::Record& r : records) {
    const gravity::Force f = gravity::record_force(s, r, std::string(SYZYGY_TERMS_DIR) + "/");
    std::snprintf(buf, sizeof buf, "\n%ld\t%8.4f\t%g\t%g\t%g\t%g\t%g\t%g ", r.date, r.hour,
                  f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
    e.report += buf;
    std::snprintf(buf, sizeof buf, "\n%ld\t%8.4f\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g\t%11.7g ",
                  r.date, r.hour, f.magnitude, f.azimuth, f.altitude, f.z, f.x, f.y);
    e.console += buf;
  }
  return e;
}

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
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Date Hour Extra Index" + header_line + e.report);
  EXPECT_EQ(r.out, nyse_banner + "Date Hour Extra Index" + e.console);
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
  EXPECT_EQ(ra.substr(ra.rfind('\n')), rb.substr(rb.rfind('\n')));
}

TEST(GravityRecords, DataFileThatCannotBeRead) {
  const Outcome r = run(". dir-report.txt", "48.3 -2.2 1\n");  // a folder opens but does not read
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gravity: error reading ."), std::string::npos);
}

TEST(GravityRecords, CrlfFileGivesTheSameRecords) {
  write_file("records.txt", nyse_header + "\r\nTitles\r\n981216 10.30 0 1234.5\r\n20240102 16.00 0\r\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}, {20240102, 16.0, 0}});
  const Outcome r = run("records.txt records-report.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("records-report.txt"),
            banner("records.txt", "40.4251", "74.0021", "-5.0000", "NYSE\r") + "Titles\r" + header_line +
                e.report);
}

TEST(GravityRecords, LinesThatAreNotRecordsAreReportedAndSkipped) {
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\nnot a date 1 2\n981216 10.30\n"
                            "20240102 16.00 0\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}, {20240102, 16.0, 0}});
  const Outcome r = run("records.txt records-report.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "records.txt:4: not a record: not a date 1 2\n"
            "records.txt:5: not a record: 981216 10.30\n");
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Titles" + header_line + e.report);
}

TEST(GravityRecords, QuietWritesTheReportAlone) {
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\n");
  const Expected e = record_lines(40.4251, 74.0021, -5, {{981216, 10.30, 0}});
  const Outcome r = run("--quiet records.txt records-report.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, nyse_banner + "Titles");
  EXPECT_EQ(read_file("records-report.txt"), nyse_banner + "Titles" + header_line + e.report);
}

TEST(GravityRecords, TermsFolderOptionAndMissingTerms) {
  write_file("records.txt", nyse_header + "\nTitles\n981216 10.30 0\n");
  const Outcome named = run(std::string("--terms '") + SYZYGY_TERMS_DIR + "' records.txt named-report.txt");
  EXPECT_EQ(named.status, 0);
  EXPECT_TRUE(exists("named-report.txt"));

  std::remove((test_dir() + "/missing-report.txt").c_str());
  const Outcome missing = run("--terms /nonexistent-folder records.txt missing-report.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "Index file not found !!!\nPlanetary terms file not found !!!\n");
  EXPECT_FALSE(exists("missing-report.txt"));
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
    std::filesystem::copy_file(input, test_dir() + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    const Outcome r = run(options + " --quiet " + name + " report.txt");
    EXPECT_EQ(r.status, 0);
    std::ifstream in(kept, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    EXPECT_TRUE(read_file("report.txt") == expected.str()) << "report differs from " << kept;
  }
}

TEST(GravityRecords, ReportsUnchangedOnFixedDataFiles) { expect_kept_reports(""); }

// One worker or several: the same report, in the file's order.
TEST(GravityRecords, ReportsUnchangedWithOneOrFourJobs) {
  if (run("--help").out.find("--jobs") == std::string::npos) GTEST_SKIP() << "no --jobs option";
  expect_kept_reports("--jobs 1");
  expect_kept_reports("--jobs 4");
}

}  // namespace
