/*
 * Checks the element-set readers against published TLE lines and against OMM texts built from the
 * same Vanguard elements. It covers parse_tle field by field and on edited lines, read_tle over a
 * file of good and broken records, read_omm_csv and read_omm_xml against the TLE result, and
 * read_element_sets choosing the reader by file extension. The edit helper rewrites a column range
 * and recomputes the checksum, so an edited line fails only at the field under test. OMM results
 * are compared with the TLE field by field and by propagating both through Sgp4. One test reads
 * sample files of an installed package and skips without them; another writes into
 * SYZYGY_TEST_TMPDIR.
 */
#include "syzygy/orbits/element_sets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "syzygy/orbits/sgp4.hpp"

namespace {

namespace fs = std::filesystem;

// Real element lines (from the published verification set of the propagator).
constexpr const char* vanguard1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753";
constexpr const char* vanguard2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";
constexpr const char* glonass1 = "1 04632U 70093B   04031.91070959 -.00000084  00000-0  10000-3 0  9955";
constexpr const char* glonass2 = "2 04632  11.4628 273.1101 1450506 207.6000 143.9350  1.20231981 44145";
constexpr const char* molniya1 = "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813";
constexpr const char* molniya2 = "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656";

// A line with column c (1-based) replaced and its checksum made right again.
std::string edit(std::string line, int c, std::string_view text) {
  // c is 1-based, so column c is index c - 1; replace overwrites exactly text.size() characters,
  // so the line keeps its 69 columns. edit(glonass1, 19, "57") rewrites columns 19-20, the epoch
  // year.
  line.replace(static_cast<std::size_t>(c - 1), text.size(), text);
  // Index 68 is column 69. tle_checksum reads only the first 68 columns, so the stale digit there
  // does not affect the new sum, and its result is 0..9, so '0' + sum is a digit.
  line[68] = static_cast<char>('0' + syzygy::tle_checksum(line));
  return line;
}

TEST(Tle, FieldsOfAPublishedElementSet) {
  const syzygy::ElementSet e = syzygy::parse_tle(vanguard1, vanguard2, "VANGUARD 1");
  EXPECT_EQ(e.name, "VANGUARD 1");
  EXPECT_EQ(e.catalog_number, 5);
  EXPECT_EQ(e.classification, 'U');
  EXPECT_EQ(e.international_designator, "58002B");
  EXPECT_EQ(e.epoch_year, 2000);
  EXPECT_DOUBLE_EQ(e.epoch_day, 179.78495062);
  // Day 179.78495062 has whole day 179, i.e. 178 days after 1 January: 2451544.5 (2000 January 1,
  // 0h) + 178 = 2451722.5. The fraction is kept apart in epoch_jd_fraction, so epoch_jd can be
  // compared exactly.
  EXPECT_EQ(e.epoch_jd, 2451544.5 + 178.0);  // 2000 June 27, 0h
  EXPECT_NEAR(e.epoch_jd_fraction, 0.78495062, 1e-12);
  EXPECT_DOUBLE_EQ(e.mean_motion_dot, 0.00000023);
  EXPECT_EQ(e.mean_motion_ddot, 0.0);
  EXPECT_DOUBLE_EQ(e.bstar, 0.28098e-4);
  // Columns 65-68 read " 475" and column 69 holds the checksum 3, so the set number is 475, not
  // 4753.
  EXPECT_EQ(e.element_set_number, 475);
  EXPECT_DOUBLE_EQ(e.inclination, 34.2682);
  EXPECT_DOUBLE_EQ(e.raan, 348.7242);
  EXPECT_DOUBLE_EQ(e.eccentricity, 0.1859667);
  EXPECT_DOUBLE_EQ(e.argument_of_perigee, 331.7664);
  EXPECT_DOUBLE_EQ(e.mean_anomaly, 19.3264);
  EXPECT_DOUBLE_EQ(e.mean_motion, 10.82419157);
  EXPECT_EQ(e.revolution_number, 41366);

  const syzygy::ElementSet g = syzygy::parse_tle(glonass1, glonass2);
  EXPECT_EQ(g.epoch_year, 2004);
  EXPECT_DOUBLE_EQ(g.mean_motion_dot, -0.00000084);
  EXPECT_DOUBLE_EQ(g.bstar, 1e-4);
  // Columns 64-68 read " 4414"; the final 5 is the checksum.
  EXPECT_EQ(g.revolution_number, 4414);
  // Two-digit years: 57-99 are 1957-1999.
  EXPECT_EQ(syzygy::parse_tle(edit(glonass1, 19, "57"), glonass2).epoch_year, 1957);
  EXPECT_EQ(syzygy::parse_tle(edit(glonass1, 19, "56"), glonass2).epoch_year, 2056);
  // Negative bstar and exponent fields.
  const syzygy::ElementSet n = syzygy::parse_tle(edit(glonass1, 45, "-12345-6 -13525-3"), glonass2);
  EXPECT_DOUBLE_EQ(n.mean_motion_ddot, -0.12345e-6);
  EXPECT_DOUBLE_EQ(n.bstar, -0.13525e-3);
  // Implied points stay at their columns when leading digits are blank.
  EXPECT_DOUBLE_EQ(syzygy::parse_tle(vanguard1, edit(vanguard2, 27, "  12345")).eccentricity, 0.0012345);
  // Bstar mantissa is columns 55-59, here "  123", giving 0.00123; columns 60-61 hold the exponent
  // -3.
  EXPECT_DOUBLE_EQ(syzygy::parse_tle(edit(glonass1, 54, "   123-3"), glonass2).bstar, 0.00123e-3);
}

TEST(Tle, AlphaFiveCatalogueNumbers) {
  struct Case {
    const char* text;
    long number;
  };
  const Case cases[] = {{"00005", 5},       {"99999", 99999},   {"A0000", 100000},
                        {"H9999", 179999},  {"J0000", 180000},  {"N1234", 221234},
                        {"P0000", 230000},  {"Z9999", 339999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both lines are edited because the two catalog numbers must agree.
    const syzygy::ElementSet e = syzygy::parse_tle(edit(vanguard1, 3, c.text), edit(vanguard2, 3, c.text));
    EXPECT_EQ(e.catalog_number, c.number);
  }
  for (const char* bad : {"I0000", "O0000", "a0000", "A00 0", "-0005"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(syzygy::parse_tle(edit(vanguard1, 3, bad), edit(vanguard2, 3, bad)), std::invalid_argument);
  }
}

// Each expected message is a prefix of the exception text, which begins "line N: field". Every
// edit keeps the checksum right, so the first failure is the field named.
TEST(Tle, MalformedLinesNameTheField) {
  struct Case {
    std::string line1, line2;
    const char* message;  // start of the exception's text
  };
  std::string bad_sum = vanguard1;
  // Column 69 of vanguard1 is 3; any other digit breaks the checksum.
  bad_sum[68] = '4';
  const Case cases[] = {
      {bad_sum, vanguard2, "line 1: checksum"},
      {vanguard1, edit(vanguard2, 27, "18x9667"), "line 2: eccentricity"},
      {vanguard1, edit(vanguard2, 9, " 34.26.2"), "line 2: inclination"},
      {vanguard1, edit(vanguard2, 9, "190.0000"), "line 2: inclination"},
      {vanguard1, edit(vanguard2, 53, " 0.00000000"), "line 2: mean motion"},
      {edit(vanguard1, 21, "367.50000000"), vanguard2, "line 1: epoch day"},
      {edit(vanguard1, 21, "366.50000000"), vanguard2, "line 1: epoch day"},  // 2000 is leap: fine
      {edit(vanguard1, 54, " 28098 4"), vanguard2, "line 1: bstar"},
      {edit(vanguard1, 54, "-.2809-4"), vanguard2, "line 1: bstar"},
      {vanguard1, edit(vanguard2, 27, "12345  "), "line 2: eccentricity"},
      {vanguard1, edit(vanguard2, 3, "00006"), "line 2: catalog number"},
      {std::string(vanguard1).substr(0, 60), vanguard2, "line 1: line"},
      {vanguard2, vanguard1, "line 1: line number"},
      {std::string(vanguard1) + " 12", vanguard2, "line 1: line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1 + " / " + c.line2);
    // Columns 21-23 are the whole day of the year. Day 366 is accepted because 2000 is a leap
    // year, while 367 in the case above is refused.
    if (std::string_view(c.line1).substr(20, 3) == "366") {  // the valid leap day
      EXPECT_NO_THROW(syzygy::parse_tle(c.line1, c.line2));
      continue;
    }
    try {
      syzygy::parse_tle(c.line1, c.line2);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      // rfind(prefix, 0) == 0 tests that what() starts with the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Checksums may be waived, for test sets whose sums were never kept.
  EXPECT_NO_THROW(syzygy::parse_tle(bad_sum, vanguard2, {}, syzygy::TleChecksum::ignore));
}

TEST(Tle, FileWithNamesBlankLinesAndBrokenRecords) {
  std::string bad_ecc = edit(molniya2, 27, "68771x6");
  std::ostringstream text;
  // The text opens with three bytes before the name and uses CRLF endings; sets[0].name must still
  // be exactly "VANGUARD 1".
  text << "\xEF\xBB\xBFVANGUARD 1\r\n" << vanguard1 << "\r\n" << vanguard2 << "\r\n"  // 1-3, CRLF
       << "\n"                                                          // 4
       << glonass1 << "\n" << glonass2 << "\n"                          // 5-6, no name
       << "0 MOLNIYA 2-14\n" << molniya1 << "\n" << bad_ecc << "\n"     // 7-9, bad line 2
       << "LOST NAME\n"                                                 // 10, no lines after
       << "SOMETHING\n" << molniya1 << "\n"                             // 11-12, line 2 missing
       << "AFTER\n" << glonass2 << "\n"                                 // 13-14, orphan line 2
       << "0 MOLNIYA 2-14\n" << molniya1 << "\n" << molniya2 << "\n"    // 15-17
       << molniya1 << "\n";                                             // 18, file ends
  std::istringstream in(text.str());
  const syzygy::ElementSetFile f = syzygy::read_tle(in, "sats.tle");
  ASSERT_EQ(f.sets.size(), 3u);
  EXPECT_EQ(f.sets[0].name, "VANGUARD 1");
  // The GLONASS pair has no name line, so its name stays empty.
  EXPECT_EQ(f.sets[1].name, "");
  EXPECT_EQ(f.sets[1].catalog_number, 4632);
  EXPECT_EQ(f.sets[2].name, "MOLNIYA 2-14");
  EXPECT_EQ(f.sets[2].catalog_number, 8195);

  struct Expected {
    long line;
    const char* field;
  };
  const Expected expected[] = {
      {9, "eccentricity"}, {10, "line 1"}, {12, "line 2"}, {14, "line 1"}, {18, "line 2"}};
  ASSERT_EQ(f.problems.size(), std::size(expected));
  for (std::size_t i = 0; i < f.problems.size(); ++i) {
    SCOPED_TRACE(f.problems[i].message);
    EXPECT_EQ(f.problems[i].line, expected[i].line);
    EXPECT_EQ(f.problems[i].field, expected[i].field);
    // Messages begin "file:line: ", using the source name passed to read_tle.
    EXPECT_EQ(f.problems[i].message.rfind("sats.tle:" + std::to_string(expected[i].line) + ": ", 0), 0u);
  }
}

// The same element set as an OMM CSV record and XML message.
constexpr const char* omm_csv =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
    "VANGUARD 1,1958-002B,2000-06-27T18:50:19.733568,10.82419157,.1859667,34.2682,348.7242,"
    "331.7664,19.3264,0,U,5,475,41366,.28098E-4,.23E-6,0\n"
    "\"ODD, NAME\",1958-002B,2000-02-30T18:50:19,10.8,.18,34.2,348.7,331.7,19.3,0,U,5,475,41366,0,0,0\n"
    "SHORT,1958-002B,2000-06-27T18:50:19\n"
    "NO MOTION,1958-002B,2000-06-27T18:50:19,,.18,34.2,348.7,331.7,19.3,0,U,5,475,41366,0,0,0\n"
    "\"ODD, NAME\",1958-002B,2000-06-27T18:50:19,10.8,.18,34.2,348.7,331.7,19.3,0,U,5,475,41366,0,0,0\n";

constexpr const char* omm_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ndm xmlns:xsi="https://www.w3.org/2001/XMLSchema-instance">
<!-- two messages, the second with a bad eccentricity -->
<omm id="CCSDS_OMM_VERS" version="2.0">
<header><CREATION_DATE/><ORIGINATOR/></header><body><segment><metadata>
<OBJECT_NAME>VANGUARD &amp; 1</OBJECT_NAME><OBJECT_ID>1958-002B</OBJECT_ID>
<CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME><TIME_SYSTEM>UTC</TIME_SYSTEM>
</metadata><data><meanElements><EPOCH>2000-06-27T18:50:19.733568</EPOCH>
<MEAN_MOTION>10.82419157</MEAN_MOTION><ECCENTRICITY>.1859667</ECCENTRICITY>
<INCLINATION>34.2682</INCLINATION><RA_OF_ASC_NODE>348.7242</RA_OF_ASC_NODE>
<ARG_OF_PERICENTER>331.7664</ARG_OF_PERICENTER><MEAN_ANOMALY>19.3264</MEAN_ANOMALY>
</meanElements><tleParameters><EPHEMERIS_TYPE>0</EPHEMERIS_TYPE>
<CLASSIFICATION_TYPE>U</CLASSIFICATION_TYPE><NORAD_CAT_ID>5</NORAD_CAT_ID>
<ELEMENT_SET_NO>475</ELEMENT_SET_NO><REV_AT_EPOCH>41366</REV_AT_EPOCH>
<BSTAR>.28098E-4</BSTAR><MEAN_MOTION_DOT>.23E-6</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT>
</tleParameters></data></segment></body></omm>
<omm><body><segment><metadata><OBJECT_NAME>BROKEN</OBJECT_NAME></metadata><data><meanElements>
<EPOCH>2000-06-27T18:50:19</EPOCH><MEAN_MOTION>10.8</MEAN_MOTION><ECCENTRICITY>1.5</ECCENTRICITY>
<INCLINATION>34</INCLINATION><RA_OF_ASC_NODE>348</RA_OF_ASC_NODE><ARG_OF_PERICENTER>331</ARG_OF_PERICENTER>
<MEAN_ANOMALY>19</MEAN_ANOMALY></meanElements><tleParameters><NORAD_CAT_ID>5</NORAD_CAT_ID>
<BSTAR>0</BSTAR></tleParameters></data></segment></body></omm>
</ndm>
)";

// An OMM record and the TLE of the same elements propagate to the same place;
// the epochs differ by the TLE's rounding of the day (under 0.5 ms).
void expect_same_as_tle(const syzygy::ElementSet& e) {
  // The OMM epoch 18:50:19.733568 is 67819.733568 s, exactly 0.78495062 of 86400 s, so the epoch
  // parts can match the TLE within 1e-10 day.
  const syzygy::ElementSet tle = syzygy::parse_tle(vanguard1, vanguard2);
  EXPECT_EQ(e.catalog_number, 5);
  EXPECT_EQ(e.international_designator, "1958-002B");
  EXPECT_EQ(e.epoch_year, 2000);
  EXPECT_EQ(e.epoch_jd, tle.epoch_jd);
  EXPECT_NEAR(e.epoch_jd_fraction, tle.epoch_jd_fraction, 1e-10);
  EXPECT_NEAR(e.epoch_day, tle.epoch_day, 1e-10);
  EXPECT_DOUBLE_EQ(e.bstar, tle.bstar);
  EXPECT_DOUBLE_EQ(e.mean_motion_dot, tle.mean_motion_dot);
  EXPECT_EQ(e.element_set_number, 475);
  EXPECT_EQ(e.revolution_number, 41366);
  // Both sets go through Sgp4 with the same argument; only the three position components are
  // compared, to 1e-6 km each.
  const syzygy::TemeState a = syzygy::Sgp4(e).propagate(1440.0);
  const syzygy::TemeState b = syzygy::Sgp4(tle).propagate(1440.0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.position[i], b.position[i], 1e-6);  // km
}

TEST(Omm, CsvRecordsAndTheirFaults) {
  std::istringstream in(omm_csv);
  const syzygy::ElementSetFile f = syzygy::read_omm_csv(in, "sats.csv");
  ASSERT_EQ(f.sets.size(), 2u);
  EXPECT_EQ(f.sets[0].name, "VANGUARD 1");
  expect_same_as_tle(f.sets[0]);
  EXPECT_EQ(f.sets[1].name, "ODD, NAME");
  ASSERT_EQ(f.problems.size(), 3u);
  EXPECT_EQ(f.problems[0].message.rfind("sats.csv:3: EPOCH: ", 0), 0u) << f.problems[0].message;
  EXPECT_EQ(f.problems[1].message.rfind("sats.csv:4: record: ", 0), 0u) << f.problems[1].message;
  EXPECT_EQ(f.problems[2].message, "sats.csv:5: MEAN_MOTION: missing");
}

// The entity &amp; in OBJECT_NAME must come out as '&'. The faulty second message is reported at
// the line of its <omm> tag, not of ECCENTRICITY.
TEST(Omm, XmlMessagesAndTheirFaults) {
  std::istringstream in(omm_xml);
  const syzygy::ElementSetFile f = syzygy::read_omm_xml(in, "sats.xml");
  ASSERT_EQ(f.sets.size(), 1u);
  EXPECT_EQ(f.sets[0].name, "VANGUARD & 1");
  expect_same_as_tle(f.sets[0]);
  ASSERT_EQ(f.problems.size(), 1u);
  EXPECT_EQ(f.problems[0].line, 17);  // where the faulty <omm> opens
  EXPECT_EQ(f.problems[0].field, "ECCENTRICITY");

  // Structures the reader refuses, each reported once and without a set.
  const char* broken[] = {
      "<omm><OBJECT_NAME>X</OBJECT_NAME>",                       // never closed
      "<omm><![CDATA[x]]></omm>",                                // CDATA
      "<!DOCTYPE ndm [<!ENTITY a \"b\">]><omm></omm>",            // DOCTYPE
      "<omm><OBJECT_NAME>&bogus;</OBJECT_NAME></omm>",           // unknown entity
      "<omm><!-- open comment",                                  // unterminated comment
      "<omm><OBJECT_NAME",                                       // unterminated tag
  };
  // A 5000-character value is expected to be refused like the structures above.
  const std::string long_value = "<omm><OBJECT_NAME>" + std::string(5000, 'x') + "</OBJECT_NAME></omm>";
  std::vector<std::string> texts(std::begin(broken), std::end(broken));
  texts.push_back(long_value);
  // Each text is read on its own and must yield no set and exactly one problem.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    std::istringstream b(text);
    const syzygy::ElementSetFile r = syzygy::read_omm_xml(b, "b.xml");
    EXPECT_TRUE(r.sets.empty());
    EXPECT_EQ(r.problems.size(), 1u);
  }
  // Deep nesting is refused, not recursed into.
  std::string deep;
  // 100000 nested <a> elements, none of them <omm>; the reader must report one problem instead of
  // descending into them.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  std::istringstream d(deep);
  EXPECT_EQ(syzygy::read_omm_xml(d, "d.xml").problems.size(), 1u);
}

// Compares the CSV and XML forms of a published sample set by set, requiring both to parse without
// problems.
TEST(Omm, PublishedSamples) {
  // Debian's python3-sgp4 ships an OMM sample in both forms.
  const fs::path dir = "/usr/lib/python3/dist-packages/sgp4";
  if (!fs::exists(dir / "sample_omm.csv") || !fs::exists(dir / "sample_omm.xml"))
    GTEST_SKIP() << "OMM samples not found in " << dir << " (install python3-sgp4)";
  const syzygy::ElementSetFile csv = syzygy::read_element_sets(dir / "sample_omm.csv");
  const syzygy::ElementSetFile xml = syzygy::read_element_sets(dir / "sample_omm.xml");
  // The streamed message is only evaluated when the assertion fails, that is when problems is not
  // empty, so problems[0] exists.
  ASSERT_TRUE(csv.problems.empty()) << csv.problems[0].message;
  ASSERT_TRUE(xml.problems.empty()) << xml.problems[0].message;
  ASSERT_FALSE(csv.sets.empty());
  ASSERT_EQ(csv.sets.size(), xml.sets.size());
  for (std::size_t i = 0; i < csv.sets.size(); ++i) {
    const syzygy::ElementSet& a = csv.sets[i];
    const syzygy::ElementSet& b = xml.sets[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.catalog_number, b.catalog_number);
    EXPECT_EQ(a.epoch_jd, b.epoch_jd);
    // Epoch parts and elements are compared exactly: the two forms carry the same text, so both
    // readers must produce the same doubles.
    EXPECT_EQ(a.epoch_jd_fraction, b.epoch_jd_fraction);
    EXPECT_EQ(a.mean_motion, b.mean_motion);
    EXPECT_EQ(a.eccentricity, b.eccentricity);
    EXPECT_EQ(a.bstar, b.bstar);
  }
  EXPECT_EQ(csv.sets[0].name, "VANGUARD 1");
  EXPECT_EQ(csv.sets[0].catalog_number, 5);
  EXPECT_DOUBLE_EQ(csv.sets[0].bstar, -0.22483e-4);
}

// The extension decides the reader. Upper-case a.CSV is still read as CSV (two sets, as in the CSV
// test), a.xml as XML with its one faulty message, and a.tle as TLE.
TEST(ElementSetFiles, FormChosenByExtensionAndMissingFileThrows) {
  const fs::path dir = fs::path(SYZYGY_TEST_TMPDIR) / "element_sets";
  fs::create_directories(dir);
  {
    // Each temporary ofstream is destroyed at the end of its statement, which flushes and closes
    // the file before it is read back.
    std::ofstream(dir / "a.tle") << vanguard1 << "\n" << vanguard2 << "\n";
    std::ofstream(dir / "a.CSV") << omm_csv;
    std::ofstream(dir / "a.xml") << omm_xml;
  }
  EXPECT_EQ(syzygy::read_element_sets(dir / "a.tle").sets.size(), 1u);
  EXPECT_EQ(syzygy::read_element_sets(dir / "a.CSV").sets.size(), 2u);
  const syzygy::ElementSetFile x = syzygy::read_element_sets(dir / "a.xml");
  EXPECT_EQ(x.sets.size(), 1u);
  ASSERT_EQ(x.problems.size(), 1u);
  // problems[].file holds the full path as a string, as it was given.
  EXPECT_EQ(x.problems[0].file, (dir / "a.xml").string());
  // An unopenable file throws ElementSetFileError instead of returning an empty ElementSetFile.
  EXPECT_THROW(syzygy::read_element_sets(dir / "missing.tle"), syzygy::ElementSetFileError);
}

}  // namespace
