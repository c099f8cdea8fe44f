/*
 * Checks the MPC readers against two fixture files and against single fixture lines edited in
 * place. Good lines are fetched by their leading text, then overwritten at fixed 1-based columns
 * to change or break one field. The tests then check either that the line parser throws
 * std::invalid_argument, or that the file reader records a problem naming that field and its line
 * while keeping the good lines around it. Expected Julian Days come from ERFA's eraCal2jd rather
 * than from typed numbers, and bodies are looked up through find_small_body, so name matching is
 * exercised along with parsing.
 */
#include "syzygy/orbits/mpc_elements.hpp"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// SYZYGY_SOURCE_DIR has to come from the build; reading fixtures from the source tree keeps the
// tests independent of the working directory.
const fs::path testdata = fs::path(SYZYGY_SOURCE_DIR) / "syzygy/orbits/testdata";

// eraCal2jd takes a whole day, so the day's fraction is added back afterwards: (1986, 2, 9.4589)
// gives the JD of 1986 February 9 at 0h plus 0.4589.
double cal_jd(int y, int m, double day) {  // ERFA as the calendar oracle
  double d0 = 0, d1 = 0;
  eraCal2jd(y, m, static_cast<int>(day), &d0, &d1);
  return d0 + d1 + (day - std::floor(day));
}

// A well-formed line of each file, from the fixtures.
std::string fixture_line(const char* file, const char* starts) {
  // Returns the first line that starts with `starts`, since rfind at position 0 is a prefix test;
  // with no match it records a non-fatal failure and returns an empty line.
  std::ifstream in(testdata / file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(starts, 0) == 0) return line;
  ADD_FAILURE() << starts << " not in " << file;
  return {};
}

// Turns the 1-based column into an index and overwrites text.size() characters; replaced(line, 12,
// "b") changes only index 11, and text running past the end lengthens the line.
std::string replaced(std::string line, std::size_t first_column, const std::string& text) {
  return line.replace(first_column - 1, text.size(), text);
}

TEST(MpcElements, ReadsAsteroidsPastTheHeader) {
  const syzygy::SmallBodyFile f = syzygy::read_small_bodies(testdata / "mpcorb_sample.dat");
  // The streamed message is built only when the assertion fails, that is when problems is
  // non-empty, so front() has an element.
  ASSERT_TRUE(f.problems.empty()) << f.problems.front().message;
  ASSERT_EQ(f.bodies.size(), 21u);
  struct Case {
    const char* packed;
    const char* designation;
    const char* name;
    double h, g, a, e, m;
  };
  // One case per packed form: plain digits, a letter prefix (A is 10, so A1955 is 10*10000+1955 =
  // 101955), '~' with base 62, a provisional designation and a survey one.
  const Case cases[] = {
      {"00001", "1", "Ceres", 3.34, 0.15, 2.7672046, 0.0789126, 60.07966},
      {"A1955", "101955", "Bennu", 20.19, -0.08, 1.1260000, 0.2037, 101.7},
      {"D6199", "136199", "Eris", -1.10, 0.15, 67.996, 0.4370, 205.99},
      {"~0000", "620000", "2015 HM10", 18.2, 0.15, 2.5916, 0.1427, 233.412},
      {"K07Tf8A", "2007 TA418", "", 17.5, 0.15, 2.8145, 0.1583, 21.536},
      {"PLS2040", "2040 P-L", "", 16.1, 0.15, 2.753, 0.115, 190.23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    const syzygy::SmallBodyElements* b = syzygy::find_small_body(f.bodies, c.packed);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, syzygy::SmallBodyKind::asteroid);
    EXPECT_EQ(b->designation, c.designation);
    EXPECT_EQ(b->name, c.name);
    // Exact equality: each parsed decimal must give the same double as the literal here.
    EXPECT_EQ(b->absolute_magnitude, c.h);
    EXPECT_EQ(b->slope, c.g);
    EXPECT_EQ(b->semi_major_axis, c.a);
    EXPECT_EQ(b->eccentricity, c.e);
    EXPECT_EQ(b->mean_anomaly, c.m);
    EXPECT_EQ(b->epoch_jd, cal_jd(2023, 9, 13));  // K239D
    // q is computed as a(1 - e), not read, so rounding is allowed.
    EXPECT_DOUBLE_EQ(b->perihelion_distance, c.a * (1 - c.e));
  }
}

TEST(MpcElements, ReadsComets) {
  const syzygy::SmallBodyFile f = syzygy::read_small_bodies(testdata / "cometels_sample.txt");
  ASSERT_TRUE(f.problems.empty()) << f.problems.front().message;
  ASSERT_EQ(f.bodies.size(), 10u);
  struct Case {
    const char* query;
    const char* designation;
    const char* name;
    double perihelion_jd, epoch_jd, q, e, g, k;
  };
  const Case cases[] = {
      {"1P/Halley", "1P", "Halley", cal_jd(1986, 2, 9.4589), cal_jd(1986, 2, 19), 0.587104, 0.967277,
       5.5, 4.0},
      {"Hale-Bopp", "C/1995 O1", "Hale-Bopp", cal_jd(1997, 4, 1.1373), cal_jd(1997, 4, 5), 0.914142,
       0.995068, -2.0, 4.0},
      {"1I", "1I", "'Oumuamua", cal_jd(2017, 9, 9.5105), cal_jd(2017, 11, 23), 0.255912, 1.201134, 22.1,
       2.0},
      {"C/1910 A1", "C/1910 A1", "Great January Comet", cal_jd(1910, 1, 17.6053), NAN, 0.128975, 1.0,
       5.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const syzygy::SmallBodyElements* b = syzygy::find_small_body(f.bodies, c.query);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, syzygy::SmallBodyKind::comet);
    EXPECT_EQ(b->designation, c.designation);
    EXPECT_EQ(b->name, c.name);
    // 1e-9 day is about 86 microseconds; the fractional day passes through a floating addition, so
    // an exact match is not required.
    EXPECT_NEAR(b->perihelion_jd, c.perihelion_jd, 1e-9);  // 0.1 ms
    // NaN never compares equal, so a missing epoch is checked with isnan.
    if (std::isnan(c.epoch_jd))
      EXPECT_TRUE(std::isnan(b->epoch_jd));
    else
      EXPECT_EQ(b->epoch_jd, c.epoch_jd);
    EXPECT_EQ(b->perihelion_distance, c.q);
    EXPECT_EQ(b->eccentricity, c.e);
    EXPECT_EQ(b->absolute_magnitude, c.g);
    EXPECT_EQ(b->slope, c.k);
    // Every comet has a NaN semi-major axis, even Halley with e < 1.
    EXPECT_TRUE(std::isnan(b->semi_major_axis));
  }
}

TEST(MpcElements, FragmentOfANumberedComet) {
  std::string line = fixture_line("cometels_sample.txt", "0067P");
  // Turns comet 67P into 73P and puts fragment letter b in column 12; the name field is rewritten
  // to match, giving designation 73P-B.
  line = replaced(replaced(line, 1, "0073"), 12, "b");
  line = replaced(line, 103, "73P-B/Schwassmann-Wachmann ");
  const syzygy::SmallBodyElements b = syzygy::parse_comet_line(line);
  EXPECT_EQ(b.designation, "73P-B");
  EXPECT_EQ(b.name, "Schwassmann-Wachmann");
  // The fragment letter must be lowercase; an uppercase B in column 12 makes the line fail.
  EXPECT_THROW(syzygy::parse_comet_line(replaced(line, 12, "B")), std::invalid_argument);
}

TEST(MpcElements, FindsByEveryFormOfTheName) {
  const auto asteroids = syzygy::read_small_bodies(testdata / "mpcorb_sample.dat").bodies;
  const auto comets = syzygy::read_small_bodies(testdata / "cometels_sample.txt").bodies;
  struct Case {
    const char* query;
    const char* designation;  // nullptr: not found
  };
  // Covers stray spaces and case, label, packed form and number. An empty query and a comet's name
  // both find nothing among the asteroids.
  const Case in_asteroids[] = {{"Ceres", "1"},        {" ceres ", "1"},      {"(1) Ceres", "1"},
                               {"1", "1"},            {"00001", "1"},        {"(4) Vesta", "4"},
                               {"2007 TA418", "2007 TA418"},                 {"Vulcan", nullptr},
                               {"", nullptr},         {"Halley", nullptr}};
  for (const Case& c : in_asteroids) {
    const auto* b = syzygy::find_small_body(asteroids, c.query);
    if (!c.designation) {
      EXPECT_EQ(b, nullptr) << c.query;
    } else {
      EXPECT_NE(b, nullptr) << c.query;
      // EXPECT_NE does not stop the test, so this guard keeps a missing body from being
      // dereferenced.
      if (b) {
        EXPECT_EQ(b->designation, c.designation) << c.query;
      }
    }
  }
  const Case in_comets[] = {{"halley", "1P"},         {"1P", "1P"},           {"2P/Encke", "2P"},
                            {"C/1995 O1", "C/1995 O1"}, {"NEOWISE", "C/2020 F3"}, {"CJ95O010", "C/1995 O1"},
                            {"C/1995", nullptr}};
  for (const Case& c : in_comets) {
    const auto* b = syzygy::find_small_body(comets, c.query);
    if (!c.designation) {
      EXPECT_EQ(b, nullptr) << c.query;
    } else {
      EXPECT_NE(b, nullptr) << c.query;
      if (b) {
        EXPECT_EQ(b->designation, c.designation) << c.query;
      }
    }
  }
}

TEST(MpcElements, UnpacksNumbersDesignationsAndEpochs) {
  // A-Z count 10-35 and a-z 36-61 as the leading digit: Z9999 = 35*10000+9999 = 359999. After '~'
  // the four base-62 digits are added to 620000: "~000z" is 61, so 620061, and "~0010" is 62, so
  // 620062.
  const std::pair<const char*, long> numbers[] = {
      {"00001", 1},           {"99999", 99999},       {"A0000", 100000},
      {"Z9999", 359999},      {"a0000", 360000},      {"z9999", 619999},
      {"~0000", 620000},      {"~000z", 620061},      {"~0010", 620062},
      {"~zzzz", 620000 + 62L * 62 * 62 * 62 - 1}};
  for (const auto& [p, n] : numbers) EXPECT_EQ(syzygy::unpack_number(p), std::optional<long>(n)) << p;
  for (const char* bad : {"0000_", "~00-0", "12 45", "A000", "AA000", ""})
    EXPECT_FALSE(syzygy::unpack_number(bad).has_value()) << bad;

  // The two middle characters count cycles, letter value times ten plus digit: f8 is 41*10+8 = 418
  // and A0 is 100. In comet designations the last character is a fragment: '0' means none, b gives
  // "-B".
  const std::pair<const char*, const char*> designations[] = {
      {"K07Tf8A", "2007 TA418"}, {"J95X00A", "1995 XA"},  {"K16EA0B", "2016 EB100"},
      {"I98Az0C", "1898 AC610"}, {"J95O010", "1995 O1"},  {"J94P01b", "1994 P1-B"},
      {"K20F030", "2020 F3"},    {"PLS2040", "2040 P-L"}, {"T3S3141", "3141 T-3"}};
  for (const auto& [p, d] : designations)
    EXPECT_EQ(syzygy::unpack_provisional(p), std::optional<std::string>(d)) << p;
  for (const char* bad : {"K07Tf8I", "Z07T00A", "K0_T00A", "K07Z00A", "K07T000", "K07Tf8", "PLS20X0"})
    EXPECT_FALSE(syzygy::unpack_provisional(bad).has_value()) << bad;

  // Months A-C are 10-12 and days A-V are 10-31, so K24CV is 2024 December 31 and I99A1 is 1899
  // October 1.
  const std::pair<const char*, double> epochs[] = {{"K239D", cal_jd(2023, 9, 13)},
                                                   {"J9611", cal_jd(1996, 1, 1)},
                                                   {"K24CV", cal_jd(2024, 12, 31)},
                                                   {"I99A1", cal_jd(1899, 10, 1)}};
  for (const auto& [p, jd] : epochs) EXPECT_EQ(syzygy::unpack_epoch(p), std::optional<double>(jd)) << p;
  // Month 0, month D, day W, century X, a sixth column and a missing day are each rejected.
  for (const char* bad : {"K230D", "K23D1", "K239W", "X239D", "K2391 ", "K239"})
    EXPECT_FALSE(syzygy::unpack_epoch(bad).has_value()) << bad;
}

// Each broken variant of a good line is skipped with its field named; the good
// lines around it are kept, and the line numbers count the header and blanks.
TEST(MpcElements, BrokenAsteroidLinesAreNamedAndSkipped) {
  const std::string ceres = fixture_line("mpcorb_sample.dat", "00001");
  const std::string vesta = fixture_line("mpcorb_sample.dat", "00004");
  struct Case {
    std::string line;
    const char* field;
  };
  // Each variant breaks one thing: a truncated line, columns shifted by a leading space, e >= 1, i
  // > 180, a letter in or a blank mean anomaly, a negative angle, a bad epoch month, n
  // inconsistent with a, and malformed designation, readable designation and H.
  const Case cases[] = {
      {ceres.substr(0, 90), "line"},
      {" " + ceres, "layout"},
      {replaced(ceres, 71, "1.0789126"), "eccentricity"},
      {replaced(ceres, 60, "190.58688"), "inclination"},
      {replaced(ceres, 27, "6O.07966"), "mean anomaly"},
      {replaced(ceres, 27, "         "), "mean anomaly"},
      {replaced(ceres, 38, "-73.42179"), "argument of perihelion"},
      {replaced(ceres, 21, "K23ZD"), "epoch"},
      {replaced(ceres, 93, "  3.7672046"), "mean motion"},  // a no longer matches n
      {replaced(ceres, 1, "0000!"), "designation"},
      {replaced(ceres, 167, "(2) Ceres"), "readable designation"},
      {replaced(ceres, 9, " 3.3x"), "H"},
  };
  std::string text = "Header text\n-----------------------\n" + vesta + "\n\n";
  for (const Case& c : cases) text += c.line + "\n";
  // The final Vesta ends in "\r\n" and must still be read for the count of two bodies.
  text += "# a comment\n" + vesta + "\r\n";
  std::istringstream in(text);
  const syzygy::SmallBodyFile f = syzygy::read_mpcorb(in, "broken.dat");
  EXPECT_EQ(f.bodies.size(), 2u);
  ASSERT_EQ(f.problems.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const syzygy::SmallBodyProblem& p = f.problems[i];
    EXPECT_EQ(p.file, "broken.dat");
    EXPECT_EQ(p.line, static_cast<long>(5 + i));
    EXPECT_EQ(p.field, cases[i].field) << p.message;
    // The message has to begin "broken.dat:<line>: <field>: "; rfind at 0 tests that prefix.
    EXPECT_EQ(p.message.rfind("broken.dat:" + std::to_string(5 + i) + ": " + cases[i].field + ": ", 0),
              0u)
        << p.message;
  }
}

TEST(MpcElements, AsteroidLinesWithoutHeaderOrTail) {
  const std::string ceres = fixture_line("mpcorb_sample.dat", "00001");
  // A line cut after column 103 loses its readable designation yet still reads; the label then
  // falls back to "(1)".
  std::istringstream in(ceres.substr(0, 103) + "\n" + ceres + "\n");
  const syzygy::SmallBodyFile f = syzygy::read_mpcorb(in, "plain");
  ASSERT_TRUE(f.problems.empty()) << f.problems.front().message;
  ASSERT_EQ(f.bodies.size(), 2u);
  EXPECT_EQ(f.bodies[0].label, "(1)");  // no readable designation on the short line
  EXPECT_EQ(f.bodies[0].name, "");
  EXPECT_EQ(f.bodies[1].name, "Ceres");
}

TEST(MpcElements, BrokenCometLinesAreNamedAndSkipped) {
  const std::string halley = fixture_line("cometels_sample.txt", "0001P");
  // Unnumbered comets leave columns 1-4 blank and carry the packed provisional designation from
  // column 6.
  const std::string bopp = fixture_line("cometels_sample.txt", "    CJ95O010");
  struct Case {
    std::string line;
    const char* field;
  };
  const Case cases[] = {
      {halley.substr(0, 60), "line"},
      {" " + halley, "layout"},
      {replaced(halley, 5, "Q"), "orbit type"},
      {replaced(halley, 5, "C"), "orbit type"},  // a numbered comet is P, D or I
      {replaced(halley, 20, "13"), "perihelion month"},
      {replaced(halley, 42, "0.96727x"), "eccentricity"},
      {replaced(halley, 31, "-0.58710"), "perihelion distance"},
      {replaced(halley, 82, "19861302"), "epoch"},
      {replaced(halley, 103, "2P/Halley"), "designation and name"},
      {replaced(bopp, 6, "J95O000"), "designation"},
      {replaced(halley, 92, " 5.x"), "g"},
  };
  std::string text = "# comet elements\n" + bopp + "\n";
  for (const Case& c : cases) text += c.line + "\n";
  text += halley + "\n";
  std::istringstream in(text);
  const syzygy::SmallBodyFile f = syzygy::read_comet_elements(in, "comets.txt");
  EXPECT_EQ(f.bodies.size(), 2u);
  ASSERT_EQ(f.problems.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(f.problems[i].line, static_cast<long>(3 + i));
    EXPECT_EQ(f.problems[i].field, cases[i].field) << f.problems[i].message;
  }
  // A comet line is not an asteroid line, nor the other way round.
  EXPECT_THROW(syzygy::parse_mpcorb_line(halley), std::invalid_argument);
  // Each parser rejects the other file's lines, so mixing the two readers is caught rather than
  // misread.
  EXPECT_THROW(syzygy::parse_comet_line(fixture_line("mpcorb_sample.dat", "00001")),
               std::invalid_argument);
}

TEST(MpcElements, MissingFileThrows) {
  // A file that cannot be opened throws instead of giving an empty result.
  EXPECT_THROW(syzygy::read_small_bodies(testdata / "no_such_file.dat"), syzygy::SmallBodyFileError);
}

}  // namespace
