// almanac physical: the appearance of the Sun, the Moon, Mars, Jupiter and
// Saturn (its rings) at one instant.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/almanac/almanac.hpp"
#include "app/almanac/ephemeris.hpp"
#include "syzygy/syzygy.hpp"

namespace almanac {

namespace {


// Chooses three things for a value: its JSON key suffix, its number of decimals and its table
// format. Angle values are held in radians and turned into degrees only on output; arc-second,
// fraction and count values are printed as stored.
enum class Unit { angle, arcsec, fraction, count };

// One output row. cmd_physical fills a vector of these for the body, and print_fields writes them
// in the order of that vector.
struct Field {
  std::string name;   // result field; the JSON key adds the unit
  double value;       // radians for angles, else as the unit says
  Unit unit;
  const char* label;  // the table's name of the quantity, in words
};

// In JSON mode writes one line: the body and the instant, then each field under its name. Angles
// get the suffix "_deg" with 4 decimals, so a P of 0.1 rad becomes P_deg 5.7296. Arc-seconds get
// "_arcsec" with 2 decimals; fractions are written with 4 decimals and counts with 0. Otherwise
// prints a heading with the UT and TT instants, a column header, then one table row per field.
void print_fields(const Options& opt, int body, const Instant& t, const std::vector<Field>& fields) {
  if (opt.json) {
    JsonLine j;
    j.str("body", body_name(body)).instant(t, local_zone(opt));
    for (const Field& f : fields) {
      switch (f.unit) {
        case Unit::angle: j.num((f.name + "_deg").c_str(), f.value * syzygy::deg_per_rad, 4); break;
        case Unit::arcsec: j.num((f.name + "_arcsec").c_str(), f.value, 2); break;
        case Unit::fraction: j.num(f.name.c_str(), f.value, 4); break;
        case Unit::count: j.num(f.name.c_str(), f.value, 0); break;
      }
    }
    j.print();
    // Returning here keeps the table from being printed after the JSON line.
    return;
  }
  std::printf("# %s at %s (TT %s)\n", body_name(body), iso_time(t.jd_ut1(), "Z").c_str(),
              iso_time(t.jd_tt(), "TT").c_str());
  constexpr int label_width = 44, value_width = 12;
  std::printf("%s  %s  %s\n", col("Quantity", label_width).c_str(), col("Value", -value_width).c_str(),
              "Sexagesimal");
  // Values end on their last digit: a unit sign after degrees and
  // arc-seconds, a space after a plain number.
  for (const Field& f : fields) {
    char value[64];
    switch (f.unit) {
      case Unit::angle: std::snprintf(value, sizeof value, "%.4f°", f.value * syzygy::deg_per_rad); break;
      case Unit::arcsec: std::snprintf(value, sizeof value, "%.2f\"", f.value); break;
      case Unit::fraction: std::snprintf(value, sizeof value, "%.4f ", f.value); break;
      case Unit::count: std::snprintf(value, sizeof value, "%.0f ", f.value); break;
    }
    std::string line = col(f.label, label_width) + "  " + col(value, -value_width);
    // Only angles get the sexagesimal column. dms takes the radian value itself, with one decimal
    // of arc-seconds.
    if (f.unit == Unit::angle) line += "  " + col(dms(f.value, 1), -13);
    // Drops the trailing blanks that the value column's padding leaves on rows that have no
    // sexagesimal column. If the line held only spaces, npos + 1 would wrap to 0 and give an empty
    // string.
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
  }
}

}  // namespace

// Takes exactly two arguments, BODY and TIME, and refuses bodies other than the five handled
// below. It checks that the sky covers that one instant, then calls the body's own library routine
// and maps the members of its result to Fields.
int cmd_physical(const Options& opt) {
  expect_args(opt, 2, 2);
  const int body = body_from_name(opt.args[0], "BODY");
  if (body != syzygy::body_sun && body != moon_body && body != syzygy::body_mars &&
      body != syzygy::body_jupiter && body != syzygy::body_saturn)
    throw UsageError("BODY '" + opt.args[0] + "': physical ephemeris only for sun moon mars jupiter saturn");
  const Instant t = instant_from_ut(opt, parse_time(opt.args[1], "TIME"));
  const syzygy::Sky sky = make_sky(opt);
  // The same start and end with a margin of 0 ask for coverage of the single instant only.
  require_covered(sky, opt, body, t.jd_ut1(), t.jd_ut1(), 0, "TIME");
  std::vector<Field> fields;
  if (body == syzygy::body_sun) {
    const syzygy::SunPhysical s = syzygy::sun_physical_at(sky, t);
    // The Carrington number is converted to double only to fit Field::value. Unit::count then
    // prints it with no decimals.
    fields = {{"P", s.p, Unit::angle, "Position angle of the rotation axis"},
              {"B0", s.b0, Unit::angle, "Heliographic latitude of the disk centre"},
              {"L0", s.l0, Unit::angle, "Heliographic longitude of the disk centre"},
              {"carrington", static_cast<double>(syzygy::carrington_number(t.jd_tt())), Unit::count,
               "Carrington rotation number"}};
  } else if (body == moon_body) {
    const syzygy::MoonPhysical m = syzygy::moon_physical_at(sky, t);
    // Of the Moon's ten fields, only k is a fraction; every other field is an angle.
    fields = {{"l", m.l, Unit::angle, "Libration in longitude, total"},
              {"b", m.b, Unit::angle, "Libration in latitude, total"},
              {"l_optical", m.l_optical, Unit::angle, "Libration in longitude, optical"},
              {"b_optical", m.b_optical, Unit::angle, "Libration in latitude, optical"},
              {"l_physical", m.l_physical, Unit::angle, "Libration in longitude, physical"},
              {"b_physical", m.b_physical, Unit::angle, "Libration in latitude, physical"},
              {"p", m.p, Unit::angle, "Position angle of the rotation axis"},
              {"i", m.i, Unit::angle, "Phase angle, Sun-Moon-Earth"},
              {"k", m.k, Unit::fraction, "Illuminated fraction of the disk"},
              {"chi", m.chi, Unit::angle, "Position angle of the bright limb"}};
  } else {
    // The body check above leaves only Mars, Jupiter and Saturn here, so the final else always
    // handles Saturn.
    if (body == syzygy::body_mars) {
      const syzygy::MarsPhysical m = syzygy::mars_physical_at(sky, t);
      fields = {{"ds", m.ds, Unit::angle, "Declination of the Sun, planetocentric"},
                {"de", m.de, Unit::angle, "Declination of the Earth, planetocentric"},
                {"omega", m.omega, Unit::angle, "Longitude of the central meridian"},
                {"p", m.p, Unit::angle, "Position angle of the rotation axis"},
                {"defect_angle", m.defect_angle, Unit::angle, "Position angle of the greatest defect"},
                {"defect", m.defect, Unit::arcsec, "Greatest defect of illumination"},
                {"diameter", m.diameter, Unit::arcsec, "Apparent diameter"}};
    } else if (body == syzygy::body_jupiter) {
      const syzygy::JupiterPhysical j = syzygy::jupiter_physical_at(sky, t);
      fields = {{"ds", j.ds, Unit::angle, "Declination of the Sun, planetocentric"},
                {"de", j.de, Unit::angle, "Declination of the Earth, planetocentric"},
                {"omega1", j.omega1, Unit::angle, "Longitude of the central meridian, system I"},
                {"omega2", j.omega2, Unit::angle, "Longitude of the central meridian, system II"},
                {"phase_correction", j.phase_correction, Unit::angle, "Correction for the phase"},
                {"p", j.p, Unit::angle, "Position angle of the rotation axis"}};
    } else {
      const syzygy::SaturnRings s = syzygy::saturn_rings_at(sky, t);
      fields = {{"b_earth", s.b_earth, Unit::angle, "Latitude of the Earth over the ring plane"},
                {"b_sun", s.b_sun, Unit::angle, "Latitude of the Sun over the ring plane"},
                {"p", s.p, Unit::angle, "Position angle of the rotation axis"},
                {"delta_u", s.delta_u, Unit::angle, "Longitude of the Sun less that of the Earth"},
                {"major_axis", s.major_axis, Unit::arcsec, "Major axis of the outer ring"},
                {"minor_axis", s.minor_axis, Unit::arcsec, "Minor axis of the outer ring"}};
    }
  }
  print_fields(opt, body, t, fields);
  return exit_ok;
}

}  // namespace almanac
