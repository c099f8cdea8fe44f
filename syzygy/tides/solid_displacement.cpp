#include "syzygy/tides/solid_displacement.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/tides/internal/fundamental_arguments.hpp"
#include "syzygy/tides/internal/site_frame.hpp"

namespace syzygy {

namespace {

using tides_internal::dot;

// Mass ratios to the Earth (IAU 2009 system of astronomical constants) and the
// Earth's equatorial radius (m) of the model.
constexpr double sun_earth_mass_ratio = 332946.0487;
constexpr double moon_earth_mass_ratio = 0.0123000371;
constexpr double equatorial_radius_m = 6378136.6;

// Nominal Love and Shida numbers and their latitude dependence.
constexpr double h2_nominal = 0.6078, h2_latitude = -0.0006;
constexpr double l2_nominal = 0.0847, l2_latitude = 0.0002;
constexpr double h3 = 0.292, l3 = 0.015;
// Imaginary (out-of-phase) parts, diurnal and semidiurnal bands.
constexpr double h_imag_diurnal = -0.0025, l_imag_diurnal = -0.0007;
constexpr double h_imag_semidiurnal = -0.0022, l_imag_semidiurnal = -0.0007;
// Transverse latitude-dependence terms, diurnal and semidiurnal bands.
constexpr double l1_diurnal = 0.0012, l1_semidiurnal = 0.0024;

// Frequency-dependence corrections (step 2): the wave's argument as multiples
// of the Delaunay variables, and its radial (R) and transverse (T) in-phase
// and out-of-phase amplitudes.
struct Step2Wave {
  signed char l, lp, f, d, om;  // multiples of l, l', F, D, Omega
  double r_ip, r_op;            // radial, mm
  double t_ip, t_op;            // transverse, mm
};

// Diurnal band; argument theta_f = (GMST + pi) - (l l' F D Omega) . multiples.
constexpr Step2Wave diurnal_waves[] = {
    {1, 0, 2, 0, 2, -0.08, 0.00, -0.01, 0.01},    // Q1     135.655
    {0, 0, 2, 0, 1, -0.10, 0.00, 0.00, 0.00},     //        145.545
    {0, 0, 2, 0, 2, -0.51, 0.00, -0.02, 0.03},    // O1     145.555
    {1, 0, 0, 0, 0, 0.06, 0.00, 0.00, 0.00},      // NO1    155.655
    {0, 1, 2, -2, 2, -0.06, 0.00, 0.00, 0.00},    // pi1    162.556
    {0, 0, 2, -2, 2, -1.23, -0.07, 0.06, 0.01},   // P1     163.555
    {0, 0, 0, 0, -1, -0.22, 0.01, 0.01, 0.00},    //        165.545
    {0, 0, 0, 0, 0, 12.00, -0.78, -0.67, -0.03},  // K1     165.555
    {0, 0, 0, 0, 1, 1.73, -0.12, -0.10, 0.00},    //        165.565
    {0, -1, 0, 0, 0, -0.50, -0.01, 0.03, 0.00},   // psi1   166.554
    {0, 0, -2, 2, -2, -0.11, 0.01, 0.01, 0.00},   // phi1   167.555
};
static_assert(std::size(diurnal_waves) == 11);

// Long-period band; argument theta_f = -(l l' F D Omega) . multiples.
constexpr Step2Wave long_period_waves[] = {
    {0, 0, 0, 0, 1, 0.47, 0.16, 0.23, 0.07},        //        55.565
    {0, 0, -2, 2, -2, -0.20, -0.11, -0.12, -0.05},  // Ssa    57.555
    {-1, 0, 0, 0, 0, -0.11, -0.09, -0.08, -0.04},   // Mm     65.455
    {0, 0, -2, 0, -2, -0.13, -0.15, -0.11, -0.07},  // Mf     75.555
    {0, 0, -2, 0, -1, -0.05, -0.06, -0.05, -0.03},  //        75.565
};
static_assert(std::size(long_period_waves) == 5);

constexpr double m_per_mm = 1e-3;

// Components of a displacement on the site's geocentric radial, north and east
// directions (m).
struct Rne {
  double r = 0, n = 0, e = 0;
};

// The geocentric direction and the scale factors of one tide-raising body.
struct TideBody {
  Vector3 unit;       // geocentric direction
  double fac2, fac3;  // (M/M_earth) a^4/R^3 and (M/M_earth) a^5/R^4, metres
  double sin_lat, cos_lat, lon;
};

TideBody body_from(const Vector3& p, double mass_ratio) {
  const double r = std::sqrt(dot(p, p));
  const double q = equatorial_radius_m / r;
  const double fac2 = mass_ratio * equatorial_radius_m * q * q * q;
  const Vector3 u{p[0] / r, p[1] / r, p[2] / r};
  return {u, fac2, fac2 * q, u[2], std::hypot(u[0], u[1]), std::atan2(u[1], u[0])};
}

// Out-of-phase and latitude-dependence terms of degree 2 for one body at the
// site of geocentric latitude (sin_phi, cos_phi) and longitude lambda.
Rne band_terms(const TideBody& b, double sin_phi, double cos_phi, double lambda) {
  const double hour = lambda - b.lon;  // the body's hour angle at the site
  const double sh = std::sin(hour), ch = std::cos(hour);
  const double s2h = std::sin(2 * hour), c2h = std::cos(2 * hour);
  const double sin2phi = 2 * sin_phi * cos_phi;
  const double cos2phi = cos_phi * cos_phi - sin_phi * sin_phi;
  const double sin2lat = 2 * b.sin_lat * b.cos_lat;
  const double cos2lat_sq = b.cos_lat * b.cos_lat;  // cos^2 of the body's latitude
  Rne out;
  // Diurnal band, out of phase.
  out.r += -0.75 * h_imag_diurnal * b.fac2 * sin2lat * sin2phi * sh;
  out.n += -1.5 * l_imag_diurnal * b.fac2 * sin2lat * cos2phi * sh;
  out.e += -1.5 * l_imag_diurnal * b.fac2 * sin2lat * sin_phi * ch;
  // Semidiurnal band, out of phase.
  out.r += -0.75 * h_imag_semidiurnal * b.fac2 * cos2lat_sq * cos_phi * cos_phi * s2h;
  out.n += 0.75 * l_imag_semidiurnal * b.fac2 * cos2lat_sq * sin2phi * s2h;
  out.e += -1.5 * l_imag_semidiurnal * b.fac2 * cos2lat_sq * cos_phi * c2h;
  // Latitude dependence of l, diurnal band: P21(sin lat) = 3 sin lat cos lat.
  const double p21 = 3 * b.sin_lat * b.cos_lat;
  out.n += -l1_diurnal * sin_phi * b.fac2 * p21 * sin_phi * ch;
  out.e += l1_diurnal * sin_phi * b.fac2 * p21 * cos2phi * sh;
  // Semidiurnal band: P22(sin lat) = 3 cos^2 lat.
  const double p22 = 3 * cos2lat_sq;
  out.n += -0.5 * l1_semidiurnal * sin_phi * cos_phi * b.fac2 * p22 * c2h;
  out.e += -0.5 * l1_semidiurnal * sin_phi * cos_phi * b.fac2 * p22 * sin_phi * s2h;
  return out;
}

// Step 2: the frequency-dependence corrections (m).
Rne frequency_terms(double T, double ut1_day_fraction, double sin_phi, double cos_phi, double lambda) {
  const tides_internal::DelaunayArguments a = tides_internal::delaunay_arguments(T);
  const double gmst = tides_internal::greenwich_mean_sidereal_time(T, ut1_day_fraction);
  const double pi = 3.14159265358979323846;
  const double sin2phi = 2 * sin_phi * cos_phi;
  const double cos2phi = cos_phi * cos_phi - sin_phi * sin_phi;
  auto delaunay_sum = [&a](const Step2Wave& w) {
    return w.l * a.l + w.lp * a.lp + w.f * a.f + w.d * a.d + w.om * a.om;
  };
  Rne out;
  for (const Step2Wave& w : diurnal_waves) {
    const double arg = gmst + pi - delaunay_sum(w) + lambda;
    const double s = std::sin(arg), c = std::cos(arg);
    out.r += (w.r_ip * s + w.r_op * c) * sin2phi;
    out.n += (w.t_ip * s + w.t_op * c) * cos2phi;
    out.e += (w.t_ip * c - w.t_op * s) * sin_phi;
  }
  const double p2 = 1.5 * sin_phi * sin_phi - 0.5;
  for (const Step2Wave& w : long_period_waves) {
    const double arg = -delaunay_sum(w);
    const double s = std::sin(arg), c = std::cos(arg);
    out.r += (w.r_ip * c + w.r_op * s) * p2;
    out.n += (w.t_ip * c + w.t_op * s) * sin2phi;
  }
  out.r *= m_per_mm;
  out.n *= m_per_mm;
  out.e *= m_per_mm;
  return out;
}

bool finite(const Vector3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

SiteDisplacement not_a_number() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {{nan, nan, nan}, {nan, nan, nan}};
}

}  // namespace

SiteDisplacement solid_tide_displacement(const Vector3& site, const Vector3& sun, const Vector3& moon, double jd_tt1,
                                         double jd_tt2, double ut1_day_fraction, TideSystem system) {
  constexpr double min_body_distance_m = 1e6;
  if (!finite(site) || !finite(sun) || !finite(moon) || !std::isfinite(jd_tt1) || !std::isfinite(jd_tt2) ||
      !std::isfinite(ut1_day_fraction) || dot(sun, sun) < min_body_distance_m * min_body_distance_m ||
      dot(moon, moon) < min_body_distance_m * min_body_distance_m)
    return not_a_number();
  const tides_internal::Geodetic g = tides_internal::geodetic_from_position(site);
  if (!(g.height >= solid_tide_min_height_m && g.height <= solid_tide_max_height_m)) return not_a_number();

  // The site's geocentric direction, latitude and longitude.
  const double r = std::sqrt(dot(site, site));
  const Vector3 rhat{site[0] / r, site[1] / r, site[2] / r};
  const double rho = std::hypot(site[0], site[1]);
  const double sin_phi = site[2] / r, cos_phi = rho / r;
  const double lambda = g.longitude;
  const double sin_lam = std::sin(lambda), cos_lam = std::cos(lambda);

  const double p2_site = 1.5 * sin_phi * sin_phi - 0.5;  // P2(sin phi)
  const double h2 = h2_nominal + h2_latitude * p2_site;
  const double l2 = l2_nominal + l2_latitude * p2_site;

  const TideBody bodies[] = {body_from(sun, sun_earth_mass_ratio), body_from(moon, moon_earth_mass_ratio)};

  // Step 1, in-phase degree 2 and 3: along the site's radius and the body's direction.
  Vector3 d{0, 0, 0};
  Rne local;
  for (const TideBody& b : bodies) {
    const double s = dot(b.unit, rhat);  // cosine of the body's geocentric zenith distance
    const double radial2 = h2 * (1.5 * s * s - 0.5), transverse2 = 3 * l2 * s;
    const double radial3 = h3 * (2.5 * s * s * s - 1.5 * s), transverse3 = l3 * (7.5 * s * s - 1.5);
    const double along_r = b.fac2 * (radial2 - transverse2 * s) + b.fac3 * (radial3 - transverse3 * s);
    const double along_body = b.fac2 * transverse2 + b.fac3 * transverse3;
    for (int i = 0; i < 3; ++i) d[i] += along_r * rhat[i] + along_body * b.unit[i];
    const Rne band = band_terms(b, sin_phi, cos_phi, lambda);
    local.r += band.r;
    local.n += band.n;
    local.e += band.e;
  }

  // Step 2.
  const double T = ((jd_tt1 - 2451545.0) + jd_tt2) / 36525.0;
  const Rne freq = frequency_terms(T, ut1_day_fraction, sin_phi, cos_phi, lambda);
  local.r += freq.r;
  local.n += freq.n;
  local.e += freq.e;

  if (system == TideSystem::mean_tide) {
    local.r -= (-0.1206 + 0.0001 * p2_site) * p2_site;
    local.n -= (-0.0252 - 0.0001 * p2_site) * 2 * sin_phi * cos_phi;
  }

  // Geocentric radial, north and east to the Earth-fixed frame.
  const Vector3 nhat{-sin_phi * cos_lam, -sin_phi * sin_lam, cos_phi};
  const Vector3 ehat{-sin_lam, cos_lam, 0};
  for (int i = 0; i < 3; ++i) d[i] += local.r * rhat[i] + local.n * nhat[i] + local.e * ehat[i];

  const tides_internal::LocalFrame axes = tides_internal::local_frame(g.latitude, g.longitude);
  return {d, {dot(d, axes.east), dot(d, axes.north), dot(d, axes.up)}};
}

}  // namespace syzygy
