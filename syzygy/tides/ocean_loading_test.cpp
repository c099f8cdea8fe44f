#include "syzygy/tides/ocean_loading.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

namespace {

using syzygy::BlqError;
using syzygy::LoadingConstituent;
using syzygy::OceanLoadingStation;

// The loading service's published example block (station Onsala) with its
// header, and a second station.
const char* const onsala_blq = R"($$ Ocean loading displacement
$$
$$ COLUMN ORDER: M2 S2 N2 K2 K1 O1 P1 Q1 MF MM SSA
$$ Displacement is defined positive in upwards, South and West direction.
$$
  Onsala
$$ GOT00.2_PP ID: Aug  16, 2001 13:35
$$ Onsala,                              RADI TANG lon/lat:   11.9264   57.3958
  .00366 .00123 .00089 .00032 .00223 .00115 .00071 .00009 .00091 .00048 .00042
  .00149 .00035 .00040 .00009 .00046 .00043 .00015 .00009 .00013 .00006 .00007
  .00069 .00027 .00020 .00004 .00029 .00014 .00009 .00004 .00003 .00002 .00001
   -62.3  -51.3  -94.8  -39.7  -57.7 -110.6  -60.3 -164.6    9.9    5.8    2.1
    87.0  114.0   57.2  126.4  102.3   35.4   97.0   -6.8 -166.3 -169.8 -177.7
   109.9  152.4   86.4  149.1   50.7  -59.4   47.7  173.6  -27.8   -1.5    7.3
$$
  KIRO
  .00157 .00056 .00033 .00020 .00109 .00111 .00037 .00021 .00060 .00032 .00026
  .00046 .00006 .00014 .00001 .00030 .00035 .00010 .00008 .00005 .00002 .00003
  .00052 .00014 .00012 .00004 .00016 .00012 .00005 .00001 .00004 .00002 .00002
   -49.3  -14.4  -70.5  -12.1  -91.3 -111.7  -93.4 -121.0    5.9    4.0    2.1
     5.5   15.7  -12.4  -36.0   86.7   40.8   81.7   20.0 -152.9 -159.5 -175.3
  -144.2 -142.0 -176.0 -118.0   43.0  -33.0   38.3 -139.9   -0.6   12.9    5.1
$$ END TABLE
)";

std::vector<OceanLoadingStation> parse(const std::string& text) {
  std::istringstream in(text);
  return syzygy::parse_blq(in, "test.blq");
}

TEST(Blq, ReadsStationsAndSkipsComments) {
  const std::vector<OceanLoadingStation> st = parse(onsala_blq);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].name, "Onsala");
  EXPECT_EQ(st[0].line, 6);
  EXPECT_EQ(st[1].name, "KIRO");
  const auto m2 = static_cast<int>(LoadingConstituent::m2), ssa = static_cast<int>(LoadingConstituent::ssa);
  EXPECT_DOUBLE_EQ(st[0].amplitude_m[0][m2], 0.00366);   // up
  EXPECT_DOUBLE_EQ(st[0].amplitude_m[2][ssa], 0.00001);  // south
  EXPECT_DOUBLE_EQ(st[0].phase_deg[1][m2], 87.0);        // west
  EXPECT_DOUBLE_EQ(st[1].phase_deg[2][ssa], 5.1);
  EXPECT_EQ(&syzygy::find_station(st, " onsala "), &st[0]);
  EXPECT_EQ(&syzygy::find_station(st, "kiro"), &st[1]);
  try {
    syzygy::find_station(st, "WTZR");
    FAIL() << "no throw";
  } catch (const BlqError& e) {
    EXPECT_NE(std::string(e.what()).find("WTZR"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Onsala, KIRO"), std::string::npos) << e.what();
  }
}

// Each malformed text is refused with the line and the field in the message.
TEST(Blq, RefusesMalformedBlocks) {
  const std::string name = "  ONSA\n";
  const std::string amp = "  .00366 .00123 .00089 .00032 .00223 .00115 .00071 .00009 .00091 .00048 .00042\n";
  const std::string ph = "   -62.3  -51.3  -94.8  -39.7  -57.7 -110.6  -60.3 -164.6    9.9    5.8    2.1\n";
  const std::string good = name + amp + amp + amp + ph + ph + ph;
  struct Case {
    std::string text;
    std::string expected;  // in the message
  };
  const Case cases[] = {
      {name + amp + "  .00149 .00035\n", "test.blq:3: the west amplitudes of station ONSA hold 2 fields, not 11"},
      {name + amp + amp + amp + ph + "   87.0 x114.0 57.2 126.4 102.3 35.4 97.0 -6.8 -166.3 -169.8 -177.7\n",
       "test.blq:6: field 2 (S2) of the west phases of station ONSA: 'x114.0' is not a finite number"},
      {name + amp + amp + "  .1 .1 .1 .1 .1 -.1 .1 .1 .1 .1 .1\n",
       "test.blq:4: field 6 (O1) of the south amplitudes of station ONSA: a negative amplitude"},
      {name + amp + amp + amp + "   1 2 3 4 5 6 7 8 9 10 400.5\n",
       "test.blq:5: field 11 (Ssa) of the up phases of station ONSA: phase 400.5 is outside"},
      {name + amp + amp + amp + "   1 2 3 4 5 6 7 8 9 10 nan\n", "field 11 (Ssa) of the up phases"},
      {name + amp + amp + "$$ cut\n", "test.blq:4: station ONSA (line 1) ends after 2 of its 6 rows"},
      {good + amp, "test.blq:8: a row of numbers where a station name is expected (station ONSA already has"},
      {good + "  onsa\n" + amp, "test.blq:8: station onsa is given twice (first at line 1)"},
      {"$$ only a header\n\n", "test.blq:2: no station"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    try {
      parse(c.text);
      ADD_FAILURE() << "no throw";
    } catch (const BlqError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(Blq, UnreadableFileNamed) {
  const std::string path = std::string(SYZYGY_TEST_TMPDIR) + "/no-such-dir/none.blq";
  try {
    syzygy::read_blq(path);
    FAIL() << "no throw";
  } catch (const BlqError& e) {
    EXPECT_NE(std::string(e.what()).find(path + ": cannot be read"), std::string::npos) << e.what();
  }
  const std::string file = std::string(SYZYGY_TEST_TMPDIR) + "/onsala.blq";
  std::ofstream(file) << onsala_blq;
  EXPECT_EQ(syzygy::read_blq(file).size(), 2u);
}

// The astronomical arguments against the tide-generating potential itself:
// a station whose up amplitudes are the constituents' equilibrium amplitudes
// (Cartwright-Tayler-Edden normalisation) with zero phase lags moves as the
// potential at Greenwich on that band, computed here from ERFA's Moon
// (eraMoon98) and Sun (eraEpv00) turned to the Earth-fixed frame: the
// semidiurnal part ~ GM (x^2 - y^2)/R^5, the diurnal ~ GM x z/R^5, the
// long-period ~ -GM (3z^2 - R^2)/R^5 (latitude factors cos^2 phi, sin 2phi,
// 1/2 - 3/2 sin^2 phi). A wrong sign or a 90-degree slip in any band's
// arguments drops its correlation to about zero or below; the eleven
// constituents leave the smaller waves out, so the correlation is high but
// under 1 (0.997 semidiurnal, 0.995 diurnal, 0.974 long-period).
TEST(OceanLoading, ArgumentsFollowThePotential) {
  struct Band {
    const char* name;
    std::vector<std::pair<LoadingConstituent, double>> amplitudes;
    double step_days;
    int samples;
  };
  using C = LoadingConstituent;
  const Band bands[] = {
      {"semidiurnal", {{C::m2, 0.63192}, {C::s2, 0.29400}, {C::n2, 0.12099}, {C::k2, 0.07996}}, 1.0 / 24, 24 * 60},
      {"diurnal", {{C::k1, 0.36878}, {C::o1, 0.26221}, {C::p1, 0.12203}, {C::q1, 0.05020}}, 1.0 / 24, 24 * 60},
      {"long-period", {{C::mf, 0.06663}, {C::mm, 0.03518}, {C::ssa, 0.03100}}, 1.0, 2 * 365},
  };
  const double gm_moon = 1 / 81.30056, gm_sun = 332946.0487;  // Earth masses
  for (const Band& band : bands) {
    SCOPED_TRACE(band.name);
    OceanLoadingStation st;
    st.name = "equilibrium";
    for (const auto& [c, a] : band.amplitudes) st.amplitude_m[0][static_cast<int>(c)] = a;
    std::vector<double> model, potential;
    for (int k = 0; k < band.samples; ++k) {
      const double jd1 = 2455197.5, jd2 = 0.013 + k * band.step_days;  // from 2010 January 1
      double pvh[2][3], pvb[2][3], pvm[2][3], rc2t[3][3], sun[3], moon[3], sun_g[3], moon_g[3];
      eraEpv00(jd1, jd2, pvh, pvb);
      eraMoon98(jd1, jd2, pvm);
      eraC2t00b(jd1, jd2, jd1, jd2, 0, 0, rc2t);
      for (int i = 0; i < 3; ++i) sun_g[i] = -pvh[0][i], moon_g[i] = pvm[0][i];
      eraRxp(rc2t, sun_g, sun);
      eraRxp(rc2t, moon_g, moon);
      double v = 0;
      for (const auto& [gm, b] : {std::pair{gm_moon, moon}, std::pair{gm_sun, sun}}) {
        const double r2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2], r5 = r2 * r2 * std::sqrt(r2);
        if (band.step_days < 1)
          v += gm * (band.name[0] == 's' ? b[0] * b[0] - b[1] * b[1] : b[0] * b[2]) / r5;
        else
          v -= gm * (3 * b[2] * b[2] - r2) / r5;
      }
      potential.push_back(v);
      const double ut = jd2 - std::floor(jd2);  // UT = TT to a minute: no matter here
      model.push_back(syzygy::ocean_loading_displacement(st, jd1, jd2, ut).up);
    }
    // Correlation coefficient, the means removed.
    double mm = 0, mp = 0;
    for (int k = 0; k < band.samples; ++k) mm += model[k], mp += potential[k];
    mm /= band.samples, mp /= band.samples;
    double smm = 0, spp = 0, smp = 0;
    for (int k = 0; k < band.samples; ++k) {
      smm += (model[k] - mm) * (model[k] - mm);
      spp += (potential[k] - mp) * (potential[k] - mp);
      smp += (model[k] - mm) * (potential[k] - mp);
    }
    const double corr = smp / std::sqrt(smm * spp);
    EXPECT_GT(corr, 0.95);
  }
}

// West and south in the file are east and north reversed; a phase lag of 90
// degrees on a constituent delays it by a quarter of its period.
TEST(OceanLoading, AxesAndPhaseLag) {
  OceanLoadingStation st;
  const auto m2 = static_cast<int>(LoadingConstituent::m2);
  st.amplitude_m[0][m2] = st.amplitude_m[1][m2] = st.amplitude_m[2][m2] = 0.01;
  st.phase_deg[1][m2] = st.phase_deg[2][m2] = 0;
  st.phase_deg[0][m2] = 90;
  const double m2_period_days = 0.5175251;
  for (double t : {0.1, 0.37, 0.9}) {
    const syzygy::LocalDisplacement d = syzygy::ocean_loading_displacement(st, 2455197.5, t, t);
    const syzygy::LocalDisplacement later =
        syzygy::ocean_loading_displacement(st, 2455197.5, t + m2_period_days / 4, t + m2_period_days / 4);
    EXPECT_NEAR(d.east, d.north, 1e-15);
    EXPECT_NEAR(later.up, -d.east, 2e-6);  // the up wave lags a quarter period behind the horizontal
    EXPECT_LE(std::fabs(d.up), 0.0105);    // nodal factor about 1
  }
  EXPECT_TRUE(std::isnan(syzygy::ocean_loading_displacement(st, NAN, 0, 0).up));
}

// The nodal factors and angles against the potential: over a year with the
// longitude of the Moon's node near 45 degrees (2004) and another near 225
// (2013) the potential's content at each constituent's argument,
// f cos(chi + u) and f sin(chi + u) fitted by least squares (with the band's
// other constituents and a constant), has the same size and phase at both
// epochs when f and u are right. Without f the two sizes differ by 5% (M2)
// to 80% (Mf); without u the phases by 3 (M2) to 33 degrees (Mf). Largest
// differences seen: 1.8% and 0.8 degrees (semidiurnal and diurnal), 5.4% and
// 3.5 degrees (long-period, from the waves the fit leaves out). N2, Q1 and Ssa,
// whose fits the omitted waves beside them move by 4-7%, are not judged.
TEST(OceanLoading, NodalFactorsFollowThePotential) {
  using C = LoadingConstituent;
  struct Band {
    const char* name;
    std::vector<C> constituents;
    double step_days;
    int samples;
    double ratio_tolerance, phase_tolerance_deg;
  };
  const C unjudged[] = {C::n2, C::q1, C::ssa};
  const Band bands[] = {
      {"semidiurnal", {C::m2, C::s2, C::n2, C::k2}, 1.0 / 12, 12 * 365, 0.02, 1},
      {"diurnal", {C::k1, C::o1, C::p1, C::q1}, 1.0 / 12, 12 * 365, 0.03, 1},
      {"long-period", {C::mf, C::mm, C::ssa}, 0.5, 2 * 365, 0.1, 6},
  };
  const double gm_moon = 1 / 81.30056, gm_sun = 332946.0487;
  const double starts[] = {2452874.5, 2456274.5};  // midnights near 2003.64 and 2012.95
  for (const Band& band : bands) {
    SCOPED_TRACE(band.name);
    const int n = static_cast<int>(band.constituents.size());
    const int unknowns = 2 * n + 1;
    std::vector<std::vector<double>> fitted;  // per epoch: amplitude and phase per constituent
    for (double start : starts) {
      std::vector<double> normal(unknowns * unknowns, 0.0), rhs(unknowns, 0.0), row(unknowns);
      for (int k = 0; k < band.samples; ++k) {
        const double jd1 = start, jd2 = 0.013 + k * band.step_days;
        double pvh[2][3], pvb[2][3], pvm[2][3], rc2t[3][3], sun[3], moon[3], sun_g[3], moon_g[3];
        eraEpv00(jd1, jd2, pvh, pvb);
        eraMoon98(jd1, jd2, pvm);
        eraC2t00b(jd1, jd2, jd1, jd2, 0, 0, rc2t);
        for (int i = 0; i < 3; ++i) sun_g[i] = -pvh[0][i], moon_g[i] = pvm[0][i];
        eraRxp(rc2t, sun_g, sun);
        eraRxp(rc2t, moon_g, moon);
        double v = 0;
        for (const auto& [gm, b] : {std::pair{gm_moon, moon}, std::pair{gm_sun, sun}}) {
          const double r2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2], r5 = r2 * r2 * std::sqrt(r2);
          if (band.name[0] == 's') v += gm * (b[0] * b[0] - b[1] * b[1]) / r5;
          else if (band.name[0] == 'd') v += gm * b[0] * b[2] / r5;
          else v -= gm * (3 * b[2] * b[2] - r2) / r5;
        }
        const double ut = jd2 - std::floor(jd2);
        for (int j = 0; j < n; ++j) {
          OceanLoadingStation st;
          st.amplitude_m[0][static_cast<int>(band.constituents[j])] = 1;
          row[2 * j] = syzygy::ocean_loading_displacement(st, jd1, jd2, ut).up;
          st.phase_deg[0][static_cast<int>(band.constituents[j])] = 90;
          row[2 * j + 1] = syzygy::ocean_loading_displacement(st, jd1, jd2, ut).up;
        }
        row[2 * n] = 1;
        for (int a = 0; a < unknowns; ++a) {
          rhs[a] += row[a] * v;
          for (int b = 0; b < unknowns; ++b) normal[a * unknowns + b] += row[a] * row[b];
        }
      }
      // Gaussian elimination with partial pivoting.
      for (int c = 0; c < unknowns; ++c) {
        int pivot = c;
        for (int r = c + 1; r < unknowns; ++r)
          if (std::fabs(normal[r * unknowns + c]) > std::fabs(normal[pivot * unknowns + c])) pivot = r;
        for (int b = 0; b < unknowns; ++b) std::swap(normal[c * unknowns + b], normal[pivot * unknowns + b]);
        std::swap(rhs[c], rhs[pivot]);
        for (int r = c + 1; r < unknowns; ++r) {
          const double m = normal[r * unknowns + c] / normal[c * unknowns + c];
          for (int b = c; b < unknowns; ++b) normal[r * unknowns + b] -= m * normal[c * unknowns + b];
          rhs[r] -= m * rhs[c];
        }
      }
      std::vector<double> x(unknowns);
      for (int r = unknowns - 1; r >= 0; --r) {
        double acc = rhs[r];
        for (int b = r + 1; b < unknowns; ++b) acc -= normal[r * unknowns + b] * x[b];
        x[r] = acc / normal[r * unknowns + r];
      }
      std::vector<double> out;
      for (int j = 0; j < n; ++j) {
        out.push_back(std::hypot(x[2 * j], x[2 * j + 1]));
        out.push_back(std::atan2(x[2 * j + 1], x[2 * j]) * 180 / 3.14159265358979323846);
      }
      fitted.push_back(out);
    }
    for (int j = 0; j < n; ++j) {
      SCOPED_TRACE(testing::Message() << "constituent " << static_cast<int>(band.constituents[j]));
      if (std::find(std::begin(unjudged), std::end(unjudged), band.constituents[j]) != std::end(unjudged)) continue;
      EXPECT_NEAR(fitted[0][2 * j] / fitted[1][2 * j], 1, band.ratio_tolerance);
      EXPECT_NEAR(fitted[0][2 * j + 1], fitted[1][2 * j + 1], band.phase_tolerance_deg);
    }
  }
}

}  // namespace
