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


enum class Unit { angle, arcsec, fraction, count };

struct Field {
  std::string name;  // result field; the JSON key adds the unit
  double value;      // radians for angles, else as the unit says
  Unit unit;
};

void print_fields(const Options& opt, int body, const Instant& t, const std::vector<Field>& fields) {
  if (opt.json) {
    JsonLine j;
    j.str("body", body_name(body)).instant(t);
    for (const Field& f : fields) {
      switch (f.unit) {
        case Unit::angle: j.num((f.name + "_deg").c_str(), f.value * syzygy::deg_per_rad, 4); break;
        case Unit::arcsec: j.num((f.name + "_arcsec").c_str(), f.value, 2); break;
        case Unit::fraction: j.num(f.name.c_str(), f.value, 4); break;
        case Unit::count: j.num(f.name.c_str(), f.value, 0); break;
      }
    }
    j.print();
    return;
  }
  std::printf("# %s at %s (TT %s)\n", body_name(body), iso_time(t.jd_ut, "Z").c_str(),
              iso_time(t.jde(), "TT").c_str());
  std::printf("%s  %s  %s\n", col("Quantity", 16).c_str(), col("Value", -15).c_str(), "Degrees / unit");
  for (const Field& f : fields) {
    switch (f.unit) {
      case Unit::angle:
        std::printf("%s  %s  %10.4f °\n", col(f.name, 16).c_str(), col(dms(f.value, 1), -15).c_str(),
                    f.value * syzygy::deg_per_rad);
        break;
      case Unit::arcsec:
        std::printf("%s  %s  %10.2f arcsec\n", col(f.name, 16).c_str(), col("", 15).c_str(), f.value);
        break;
      case Unit::fraction:
        std::printf("%s  %s  %10.4f\n", col(f.name, 16).c_str(), col("", 15).c_str(), f.value);
        break;
      case Unit::count:
        std::printf("%s  %s  %10.0f\n", col(f.name, 16).c_str(), col("", 15).c_str(), f.value);
        break;
    }
  }
}

}  // namespace

int cmd_physical(const Options& opt) {
  expect_args(opt, 2, 2);
  const int body = body_from_name(opt.args[0], "BODY");
  if (body != syzygy::body_sun && body != moon_body && body != syzygy::body_mars &&
      body != syzygy::body_jupiter && body != syzygy::body_saturn)
    throw UsageError("BODY '" + opt.args[0] + "': physical ephemeris only for sun moon mars jupiter saturn");
  const Instant t = instant_from_ut(opt, parse_time(opt.args[1], "TIME"));
  const syzygy::PlanetTerms terms = load_terms(opt);
  const std::optional<syzygy::Ephemeris> kernel = load_kernel(opt);
  if (kernel) check_kernel_covers(*kernel, opt, body, t.jd_ut, t.jd_ut, 0, "TIME");
  const double T = t.T_tt();
  const Obliquity o = obliquity_at(T);
  const std::optional<Site> no_site;
  const Place sun = apparent_place(terms, kernel, syzygy::body_sun, t, no_site);
  std::vector<Field> fields;
  if (body == syzygy::body_sun) {
    syzygy::SunPhysical s;
    syzygy::sun_physical_ephemeris(T, sun.lon - o.dpsi, o.eps, o.dpsi, s);
    fields = {{"P", s.p, Unit::angle},
              {"B0", s.b0, Unit::angle},
              {"L0", s.l0, Unit::angle},
              {"carrington", static_cast<double>(syzygy::carrington_number(t.jde())), Unit::count}};
  } else if (body == moon_body) {
    Place moon = apparent_place(terms, kernel, moon_body, t, no_site);
    syzygy::SphericalCoord sun_geo{sun.lon - o.dpsi, sun.lat, sun.R_au};
    syzygy::MoonPhysical m;
    syzygy::moon_physical_ephemeris(T, moon.geo, sun_geo, o.eps0, o.dpsi, o.deps, m);
    fields = {{"l", m.l, Unit::angle},
              {"b", m.b, Unit::angle},
              {"l_optical", m.l_optical, Unit::angle},
              {"b_optical", m.b_optical, Unit::angle},
              {"l_physical", m.l_physical, Unit::angle},
              {"b_physical", m.b_physical, Unit::angle},
              {"p", m.p, Unit::angle},
              {"i", m.i, Unit::angle},
              {"k", m.k, Unit::fraction},
              {"chi", m.chi, Unit::angle}};
  } else {
    Place planet = apparent_place(terms, kernel, body, t, no_site);
    if (body == syzygy::body_mars) {
      syzygy::MarsPhysical m;
      syzygy::mars_physical_ephemeris(T, planet.helio, planet.earth, planet.geo, o.eps0, o.dpsi,
                                      o.deps, m);
      fields = {{"ds", m.ds, Unit::angle},
                {"de", m.de, Unit::angle},
                {"omega", m.omega, Unit::angle},
                {"p", m.p, Unit::angle},
                {"defect_angle", m.defect_angle, Unit::angle},
                {"defect", m.defect, Unit::arcsec},
                {"diameter", m.diameter, Unit::arcsec}};
    } else if (body == syzygy::body_jupiter) {
      syzygy::JupiterPhysical j;
      syzygy::jupiter_physical_ephemeris(T, planet.helio, planet.earth, planet.geo, o.eps0, o.dpsi,
                                         o.deps, j);
      fields = {{"ds", j.ds, Unit::angle},
                {"de", j.de, Unit::angle},
                {"omega1", j.omega1, Unit::angle},
                {"omega2", j.omega2, Unit::angle},
                {"phase_correction", j.phase_correction, Unit::angle},
                {"p", j.p, Unit::angle}};
    } else {
      syzygy::SaturnRings s;
      syzygy::saturn_rings(T, planet.helio, planet.geo, o.eps0, o.dpsi, o.deps, s);
      fields = {{"b_earth", s.b_earth, Unit::angle},
                {"b_sun", s.b_sun, Unit::angle},
                {"p", s.p, Unit::angle},
                {"delta_u", s.delta_u, Unit::angle},
                {"major_axis", s.major_axis, Unit::arcsec},
                {"minor_axis", s.minor_axis, Unit::arcsec}};
    }
  }
  print_fields(opt, body, t, fields);
  return exit_ok;
}

}  // namespace almanac
