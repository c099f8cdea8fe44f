/*
 * Computes the jovicentric places of Jupiter's four great satellites from series in their mean
 * arguments, and projects them onto Jupiter's disk as seen along the line of sight.
 * galilean_arguments turns T into the shared mean longitudes, perijoves, nodes and perturbing
 * angles, and each position routine sums its satellite's longitude, latitude and radius series
 * from them. galilean_rectangular turns a satellite, or for the pole index a unit vector along
 * Jupiter's axis, from Jupiter's equator to the ecliptic of date. galilean_apparent turns that
 * vector so that the line of sight is the third axis. A caller projects the pole first, because
 * each satellite needs the projected pole to fix +Y.
 */
#include "syzygy/physical/galilean.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "syzygy/core/math.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

// Written into every coordinate when an index falls outside the range the routines accept.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Mean elements of the satellites at t days from JD 2443000.5: value = a + b t,
// degrees and degrees per day.
struct SatelliteElements {
  double l_a, l_b;                // mean longitude
  double perijove_a, perijove_b;  // longitude of the perijove
  double node_a, node_b;          // longitude of the node
};
// The rows are in satellite order, first satellite first, and galilean_arguments reads each one as
// a + b t at the same t; the static_assert ties the row count to the four-pointer arrays there.
constexpr SatelliteElements satellite_elements[] = {
    {106.07947, 203.488955432, 58.3329, 0.16103936, 311.0793, -0.1327943},
    {175.72938, 101.37472455, 132.8959, 0.04647985, 100.5099, -0.03263047},
    {120.55434, 50.31760911, 187.2887, 0.0071274, 119.1688, -0.00717704},
    {84.44868, 21.571071314, 335.3418, 0.00183998, 322.5729, -0.00175934},
};
static_assert(std::size(satellite_elements) == 4);

}  // namespace

GalileanArguments galilean_arguments(double T) {
  GalileanArguments args;
  // J2000.0 is JD 2451545.0, which is 8544.5 days after JD 2443000.5, so T = 0 gives t = 8544.5
  // and each century adds 36525 days.
  const double t = 36525.0 * T + 8544.5;  // days from JD 2443000.5
  // These two terms, in degrees, go into G alone and into no other argument.
  const double great_inequality =          // degrees
      0.33033 * std::sin((163.679 + 0.0010512 * t) * rad_per_deg) +
      0.03439 * std::sin((34.486 - 0.0161731 * t) * rad_per_deg);
  // phi, psi, G and Gp are left unreduced; they move slowly enough that their sines keep their
  // precision.
  args.phi = (191.8132 + 0.17390023 * t) * rad_per_deg;
  args.psi = (316.5182 - 0.00000208 * t) * rad_per_deg;
  args.G = (30.23756 + 0.0830925701 * t + great_inequality) * rad_per_deg;
  args.Gp = (31.97853 + 0.0334597339 * t) * rad_per_deg;
  args.Pj = 0.23509483795267003;  // 13.469942 degrees
  // Pointers to the members let one loop fill l, p and w for all four satellites from the rows of
  // satellite_elements, in order.
  double* const l[] = {&args.l1, &args.l2, &args.l3, &args.l4};
  double* const p[] = {&args.p1, &args.p2, &args.p3, &args.p4};
  double* const w[] = {&args.w1, &args.w2, &args.w3, &args.w4};
  // Only the mean longitude is reduced, because it grows fast: the first row gains about 203
  // degrees a day, some 1.7 million degrees by t = 8544.5, while perijoves and nodes move by
  // fractions of a degree. fmod keeps the sign, so before JD 2443000.5 l lies in (-2 pi, 0], which
  // the sines accept.
  for (int k = 0; k < 4; ++k) {
    const SatelliteElements& e = satellite_elements[k];
    *l[k] = std::fmod((e.l_a + e.l_b * t) * rad_per_deg, two_pi);
    *p[k] = (e.perijove_a + e.perijove_b * t) * rad_per_deg;
    *w[k] = (e.node_a + e.node_b * t) * rad_per_deg;
  }
  return args;
}

// Each position routine sums its satellite's three series: the periodic part
// of the longitude (degrees), the tangent of the latitude, and the radius
// relative to the satellite's mean distance. In the latitude series the
// satellite's own longitude is the true one, L = l + S.

void io_position(double T, SphericalCoord& out) {
  using std::cos, std::sin;
  // Structured bindings bind by position, in the declaration order of GalileanArguments' members,
  // so these seventeen names are right only while the members keep this order; reordering the
  // struct would swap arguments without any error.
  const auto [G, l1, l2, l3, l4, p1, p2, p3, p4, Gp, phi, Pj, w1, w2, w3, w4, psi] =
      galilean_arguments(T);
  // The terms are summed in degrees and converted once; S1 is the periodic part of Io's longitude,
  // later added to the mean longitude l1.
  const double S1 = rad_per_deg * (
      0.47259 * sin(2 * l1 - 2 * l2)
      - 0.0348 * sin(p3 - p4)
      - 0.01756 * sin(p1 + p3 - 2 * G - 2 * Pj)
      + 0.0108 * sin(l2 - 2 * l3 + p3)
      + 0.00757 * sin(phi)
      + 0.00663 * sin(l2 - 2 * l3 + p4)
      + 0.00453 * sin(l1 - p3)
      + 0.00453 * sin(l2 - 2 * l3 + p2)
      - 0.00142 * sin(w3 - 2 * G - 2 * Pj + psi)
      - 0.00354 * sin(l1 - l2)
      - 0.00263 * sin(l1 - p4)
      - 0.00317 * sin(2 * psi - 2 * Pj)
      - 0.00186 * sin(G)
      - 0.00269 * sin(l2 - 2 * l3 + p1)
      + 0.00167 * sin(p2 - p3)
      + 0.00158 * sin(4 * l1 - 4 * l2)
      - 0.00155 * sin(l1 - l3)
      - 0.00115 * sin(2 * l1 - 4 * l2 + 2 * w2)
      + 0.00186 * sin(l1 - p1)
      + 0.00089 * sin(p2 - p4)
      + 0.00084 * sin(w2 - w3)
      + 0.00084 * sin(l1 + p3 - 2 * G - 2 * Pj)
      + 0.00053 * sin(psi - w2));
  const double L1 = l1 + S1;
  // atan below turns this summed tangent into the latitude; the terms use the true longitude L1,
  // apart from the 1.9927 S1 term, which builds on 3 L1.
  const double tan_b =
      0.0006502 * sin(L1 - w1)
      + 0.0001835 * sin(L1 - w2)
      + 0.0000329 * sin(L1 - w3)
      - 0.0000311 * sin(L1 - psi)
      + 0.0000093 * sin(L1 - w4)
      + 0.0000075 * sin(3 * L1 - 4 * l2 + w2 - 1.9927 * S1)
      + 0.0000046 * sin(L1 - 2 * G - 2 * Pj + psi);
  // The radius correction is a fraction of the mean distance and uses mean longitudes only, unlike
  // the latitude series.
  const double dr =
      -0.0041339 * cos(2 * l1 - 2 * l2)
      - 0.0000395 * cos(l1 - p3)
      - 0.0000214 * cos(l1 - p4)
      + 0.000017 * cos(l1 - l2)
      - 0.000013 * cos(4 * l1 - 4 * l2)
      + 0.0000106 * cos(l1 - l3)
      - 0.0000162 * cos(l1 - p1)
      - 0.0000063 * cos(l1 + p3 - 2 * G - 2 * Pj);
  // The longitude is left unreduced, and the radius is the mean distance 5.9073 scaled by 1 + dr:
  // the leading term alone at its extreme, dr = -0.0041339, gives about 5.8829.
  out = {L1, std::atan(tan_b), 5.9073 * (1.0 + dr)};
}

void europa_position(double T, SphericalCoord& out) {
  using std::cos, std::sin;
  const auto [G, l1, l2, l3, l4, p1, p2, p3, p4, Gp, phi, Pj, w1, w2, w3, w4, psi] =
      galilean_arguments(T);
  // As for Io, the periodic part is summed in degrees and converted once; the constant
  // 52.225-degree phase is converted inside its own term.
  const double S2 = rad_per_deg * (
      1.06476 * sin(2 * l2 - 2 * l3)
      + 0.04253 * sin(l1 - 2 * l2 + p3)
      + 0.03579 * sin(l2 - p3)
      + 0.02383 * sin(l1 - 2 * l2 + p4)
      + 0.01977 * sin(l2 - p4)
      - 0.01843 * sin(phi)
      + 0.01299 * sin(p3 - p4)
      - 0.01142 * sin(l2 - l3)
      - 0.01058 * sin(G)
      + 0.01078 * sin(l2 - p2)
      + 0.00327 * sin(w3 - 2 * G - 2 * Pj + psi)
      + 0.0087 * sin(l2 - 2 * l3 + p2)
      - 0.00775 * sin(psi - Pj)
      + 0.00524 * sin(2 * l1 - 2 * l2)
      - 0.0046 * sin(l1 - l3)
      + 0.0045 * sin(l2 - 2 * l3 + p1)
      - 0.00296 * sin(p1 + p3 - 2 * G - 2 * Pj)
      - 0.00151 * sin(2 * G)
      + 0.00146 * sin(psi - w3)
      + 0.00125 * sin(psi - w4)
      - 0.00117 * sin(l1 - 2 * l3 + p3)
      - 0.00095 * sin(2 * l2 - 2 * w2)
      + 0.00086 * sin(2 * l1 - 4 * l2 + 2 * w2)
      - 0.00086 * sin(5 * Gp - 2 * G + 52.225 * rad_per_deg)
      - 0.00078 * sin(l2 - l4)
      - 0.00064 * sin(l1 - 2 * l3 + p4)
      - 0.00063 * sin(3 * l3 - 7 * l4 + 4 * p4)
      + 0.00061 * sin(p1 - p4)
      + 0.00058 * sin(2 * psi - 2 * G - 2 * Pj)
      + 0.00058 * sin(w3 - w4)
      + 0.00056 * sin(2 * l2 - 2 * l4)
      + 0.00055 * sin(2 * l1 - 2 * l3)
      + 0.00052 * sin(3 * l3 - 7 * l4 + p3 + 3 * p4)
      - 0.00043 * sin(l1 - p3)
      + 0.00042 * sin(p3 - p2)
      + 0.00041 * sin(5 * l2 - 5 * l3)
      + 0.00041 * sin(p4 - Pj)
      + 0.00032 * sin(w2 - w3)
      + 0.00032 * sin(2 * l3 - 2 * G - 2 * Pj)
      + 0.00029 * sin(p1 - p3)
      + 0.00038 * sin(l2 - p1));
  const double L2 = l2 + S2;
  // The terms use the true longitude L2, except for two that add 1.0146 S2 to a mean combination
  // of l1, l3 and a node.
  const double tan_b =
      0.0081275 * sin(L2 - w2)
      + 0.0004512 * sin(L2 - w3)
      - 0.0003286 * sin(L2 - psi)
      + 0.0001164 * sin(L2 - w4)
      + 0.0000273 * sin(l1 - 2 * l3 + w2 + 1.0146 * S2)
      + 0.0000143 * sin(L2 - 2 * G - 2 * Pj + psi)
      - 0.0000143 * sin(L2 - w1)
      + 0.0000035 * sin(L2 + G - psi)
      - 0.0000028 * sin(l1 - 2 * l3 + w3 + 1.0146 * S2);
  const double dr =
      0.0093847 * cos(l1 - l2)
      - 0.0003114 * cos(l2 - p3)
      - 0.0001738 * cos(l2 - p4)
      - 0.0000941 * cos(l2 - p2)
      + 0.0000553 * cos(l2 - l3)
      + 0.0000523 * cos(l1 - l3)
      - 0.000029 * cos(2 * l1 - 2 * l2)
      + 0.0000166 * cos(2 * l2 - 2 * w2)
      + 0.0000107 * cos(l1 - 2 * l3 + p3)
      - 0.0000102 * cos(l2 - p1)
      - 0.0000091 * cos(2 * l1 - 2 * l3);
  // The result has the same shape as Io's: unreduced true longitude, atan of the latitude sum, and
  // mean distance 9.39912 scaled by 1 + dr.
  out = {L2, std::atan(tan_b), 9.39912 * (1.0 + dr)};
}

void ganymede_position(double T, SphericalCoord& out) {
  using std::cos, std::sin;
  const auto [G, l1, l2, l3, l4, p1, p2, p3, p4, Gp, phi, Pj, w1, w2, w3, w4, psi] =
      galilean_arguments(T);
  const double S3 = rad_per_deg * (
      0.16477 * sin(l3 - p3)
      + 0.09062 * sin(l3 - p4)
      - 0.06907 * sin(l2 - l3)
      + 0.03786 * sin(p3 - p4)
      + 0.01844 * sin(2 * l3 - 2 * l4)
      - 0.0134 * sin(G)
      - 0.0067 * sin(2 * psi - 2 * Pj)
      + 0.00703 * sin(l2 - 2 * l3 + p3)
      - 0.0054 * sin(l3 - l4)
      - 0.00409 * sin(l2 - 2 * l3 + p2)
      + 0.00379 * sin(l2 - 2 * l3 + p4)
      + 0.00481 * sin(p1 + p3 - 2 * G - 2 * Pj)
      + 0.00235 * sin(psi - w3)
      + 0.00198 * sin(psi - w4)
      + 0.0018 * sin(phi)
      + 0.00124 * sin(l1 - l3)
      - 0.00119 * sin(5 * Gp - 2 * G + 52.225 * rad_per_deg)
      + 0.00109 * sin(l1 - l2)
      + 0.00129 * sin(3 * l3 - 3 * l4)
      - 0.00099 * sin(3 * l3 - 7 * l4 + 4 * p4)
      - 0.00029 * sin(w3 - 2 * G - 2 * Pj + psi)
      + 0.00091 * sin(w3 - w4)
      + 0.00081 * sin(3 * l3 - 7 * l4 + p3 + 3 * p4)
      - 0.00076 * sin(2 * l2 - 3 * l3 + p3)
      + 0.00069 * sin(p4 - Pj)
      - 0.00058 * sin(2 * l3 - 3 * l4 + p4)
      + 0.00057 * sin(l3 + p3 - 2 * G - 2 * Pj)
      - 0.00057 * sin(l3 - 2 * l4 + p4)
      - 0.00052 * sin(p2 - p3)
      - 0.00052 * sin(l2 - 2 * l3 + p1)
      + 0.00048 * sin(l3 - 2 * l4 + p3)
      - 0.00045 * sin(2 * l2 - 3 * l3 + p4)
      - 0.00041 * sin(p2 - p4)
      - 0.00038 * sin(2 * G)
      - 0.00033 * sin(p3 - p4 + w3 - w4)
      - 0.00032 * sin(3 * l3 - 7 * l4 + 2 * p3 + 2 * p4)
      + 0.0003 * sin(4 * l3 - 4 * l4)
      + 0.00029 * sin(l3 + p4 - 2 * G - 2 * Pj)
      + 0.00026 * sin(l3 - G - Pj)
      + 0.00024 * sin(l2 - 3 * l3 + 2 * l4)
      + 0.00021 * sin(2 * l3 - 2 * G - 2 * Pj)
      - 0.00021 * sin(l3 - p2)
      + 0.00017 * sin(2 * l3 - 2 * p3));
  const double L3 = l3 + S3;
  // As with Io, S3 is added to the mean longitude; the last two latitude terms instead carry 4.03
  // S3 alongside -3 L3 and 2 l2.
  const double tan_b =
      0.0032364 * sin(L3 - w3)
      - 0.0016911 * sin(L3 - psi)
      + 0.0006849 * sin(L3 - w4)
      - 0.0002806 * sin(L3 - w2)
      + 0.0000321 * sin(L3 - 2 * G - 2 * Pj + psi)
      + 0.0000051 * sin(L3 + G - psi)
      - 0.0000045 * sin(L3 - G - psi)
      - 0.0000045 * sin(L3 - 2 * Pj + psi)
      + 0.0000037 * sin(L3 - 3 * G - 2 * Pj + psi)
      + 0.000003 * sin(2 * l2 - 3 * L3 + w2 + 4.03 * S3)
      - 0.0000021 * sin(2 * l2 - 3 * L3 + w3 + 4.03 * S3);
  const double dr =
      -0.0014377 * cos(l3 - p3)
      - 0.0007904 * cos(l3 - p4)
      + 0.0006342 * cos(l2 - l3)
      - 0.0001758 * cos(2 * l3 - 2 * l4)
      + 0.0000294 * cos(l3 - l4)
      - 0.0000153 * cos(l1 - l2)
      + 0.0000155 * cos(l1 - l3)
      - 0.0000156 * cos(3 * l3 - 3 * l4)
      + 0.000007 * cos(2 * l2 - 3 * l3 + p3)
      - 0.0000051 * cos(l3 + p3 - 2 * G - 2 * Pj);
  // Mean distance 14.9924, scaled by 1 + dr, which is dominated by the two perijove terms.
  out = {L3, std::atan(tan_b), 14.9924 * (1.0 + dr)};
}

void callisto_position(double T, SphericalCoord& out) {
  using std::cos, std::sin;
  const auto [G, l1, l2, l3, l4, p1, p2, p3, p4, Gp, phi, Pj, w1, w2, w3, w4, psi] =
      galilean_arguments(T);
  // Callisto's largest term, 0.84109 degrees, depends on its own distance from perijove; three
  // constant phases of 188.37, 149.15 and 52.225 degrees are converted inside their terms.
  const double S4 = rad_per_deg * (
      0.84109 * sin(l4 - p4)
      + 0.03429 * sin(p4 - p3)
      - 0.03305 * sin(2 * psi - 2 * Pj)
      - 0.03211 * sin(G)
      - 0.0186 * sin(l4 - p3)
      + 0.01182 * sin(psi - w4)
      + 0.00622 * sin(l4 + p4 - 2 * G - 2 * Pj)
      + 0.00385 * sin(2 * l4 - 2 * p4)
      - 0.00284 * sin(5 * Gp - 2 * G + 52.225 * rad_per_deg)
      - 0.00233 * sin(2 * psi - 2 * p4)
      - 0.00223 * sin(l3 - l4)
      - 0.00208 * sin(l4 - Pj)
      + 0.00177 * sin(w4 - 2 * p4 + psi)
      + 0.00134 * sin(p4 - Pj)
      + 0.00125 * sin(2 * l4 - 2 * G - 2 * Pj)
      - 0.00117 * sin(2 * G)
      - 0.00112 * sin(2 * l3 - 2 * l4)
      + 0.00106 * sin(3 * l3 - 7 * l4 + 4 * p4)
      + 0.00102 * sin(l4 - G - Pj)
      + 0.00096 * sin(2 * l4 - w4 - psi)
      + 0.00087 * sin(2 * psi - 2 * w4)
      - 0.00087 * sin(3 * l3 - 7 * l4 + p3 + 3 * p4)
      + 0.00085 * sin(l3 - 2 * l4 + p4)
      - 0.00081 * sin(2 * l4 - 2 * psi)
      + 0.00071 * sin(l4 + p4 - 3 * G - 2 * Pj)
      + 0.0006 * sin(l1 - l4)
      - 0.00056 * sin(psi - w3)
      - 0.00055 * sin(l3 - 2 * l4 + p3)
      + 0.00051 * sin(l2 - l4)
      + 0.00042 * sin(2 * psi - 2 * G - 2 * Pj)
      + 0.00039 * sin(2 * p4 - 2 * w4)
      + 0.00036 * sin(Pj - p4 - w4 + psi)
      + 0.00035 * sin(2 * Gp - G + 188.37 * rad_per_deg)
      - 0.00035 * sin(l4 - p4 + 2 * Pj - 2 * psi)
      - 0.00032 * sin(l4 + p4 - G - 2 * Pj)
      + 0.0003 * sin(3 * l3 - 7 * l4 + 2 * p3 + 2 * p4)
      + 0.0003 * sin(2 * Gp - 2 * G + 149.15 * rad_per_deg)
      + 0.00028 * sin(l4 - p4 - 2 * Pj + 2 * psi)
      - 0.00028 * sin(2 * l4 - 2 * w4)
      - 0.00027 * sin(p3 - p4 + w3 - w4)
      - 0.00026 * sin(5 * Gp - 3 * G + 188.37 * rad_per_deg)
      + 0.00025 * sin(w4 - w3)
      - 0.00025 * sin(l2 - 3 * l3 + 2 * l4)
      - 0.00023 * sin(3 * l3 - 3 * l4)
      + 0.00021 * sin(2 * l4 - 3 * G - 2 * Pj)
      - 0.00021 * sin(2 * l3 - 3 * l4 + p4)
      + 0.00019 * sin(l4 - p4 - G)
      - 0.00019 * sin(2 * l4 - p3 - p4)
      - 0.00018 * sin(l4 - p4 + G)
      - 0.00016 * sin(l4 + p3 - 2 * G - 2 * Pj));
  const double L4 = l4 + S4;
  // Unlike the inner three satellites, the leading latitude term here is the one in psi, not in
  // the satellite's own node.
  const double tan_b =
      -0.0076579 * sin(L4 - psi)
      + 0.0044148 * sin(L4 - w4)
      - 0.0005106 * sin(L4 - w3)
      + 0.0000773 * sin(L4 - 2 * G - 2 * Pj + psi)
      + 0.0000104 * sin(L4 + G - psi)
      - 0.0000102 * sin(L4 - G - psi)
      + 0.0000088 * sin(L4 - 3 * G - 2 * Pj + psi)
      - 0.0000038 * sin(L4 - G - 2 * Pj + psi);
  const double dr =
      -0.0073391 * cos(l4 - p4)
      + 0.000162 * cos(l4 - p3)
      + 0.0000974 * cos(l3 - l4)
      - 0.0000541 * cos(l4 + p4 - 2 * G - 2 * Pj)
      - 0.0000269 * cos(2 * l4 - 2 * p4)
      + 0.0000182 * cos(l4 - Pj)
      + 0.0000177 * cos(2 * l3 - 2 * l4)
      - 0.0000167 * cos(2 * l4 - w4 - psi)
      + 0.0000167 * cos(psi - w4)
      - 0.0000155 * cos(2 * l4 - 2 * G - 2 * Pj)
      + 0.0000142 * cos(2 * l4 - 2 * psi)
      + 0.0000104 * cos(l1 - l4)
      + 0.0000092 * cos(l2 - l4)
      - 0.0000089 * cos(l4 - G - Pj)
      - 0.0000062 * cos(l4 + p4 - 3 * G - 2 * Pj)
      + 0.0000048 * cos(2 * l4 - 2 * w4);
  // Mean distance 26.3699, scaled by 1 + dr.
  out = {L4, std::atan(tan_b), 26.3699 * (1.0 + dr)};
}

namespace {
// Light-time divisors of satellites 0-3 for the shift along X.
constexpr double light_time_divisor[] = {17295.0, 21819.0, 27558.0, 36548.0};
// There is one divisor for each satellite index, read directly by galilean_apparent, so the count
// must stay at four.
static_assert(std::size(light_time_divisor) == 4);
// Used only when flattened is nonzero: multiplying Y by this ratio gives it in polar rather than
// equatorial radii.
constexpr double polar_flattening = 1.071374;  // equatorial over polar radius
// Turns Z, which is in Jupiter radii, into AU for the perspective factor in galilean_apparent.
constexpr double jupiter_radii_per_au = 2095.0;
}  // namespace

// The result is ecliptic rectangular coordinates of date. A satellite index gives the satellite in
// the unit of its mean distance; the pole index gives a unit vector along Jupiter's axis; any
// other index gives NaN. The rotations run about x by the equator's inclination, about z by phi,
// about x by the orbit's inclination and about z by the orbit's node, and their order matters
// because rotations do not commute.
void galilean_rectangular(int index, double T, RectCoord& out) {
  if (index < galilean_io || index > galilean_pole) {
    out = {nan, nan, nan};
    return;
  }
  // Node of Jupiter's equator on its orbit, referred to the equinox of date.
  const double psi = (316.50043 - 0.075972 * T) * rad_per_deg;
  // The pole starts as +Z of Jupiter's equator frame and takes the same rotations as a satellite;
  // only satellite indices replace it with a position.
  RectCoord v{0.0, 0.0, 1.0};
  if (index < galilean_pole) {
    SphericalCoord s;
    satellite_position_table[index](T, s);
    // Subtracting psi puts the x axis on the node of Jupiter's equator, which the first rotation,
    // about x, needs.
    s.longitude -= psi;
    spherical_to_rect(s, v);
  }
  // Jupiter's equator to its orbit.
  const double inc_equator = (3.120162 + 0.0006 * T) * rad_per_deg;
  rotate_about_x(v, std::cos(inc_equator), std::sin(inc_equator), v);
  // Node of Jupiter's orbit on the ecliptic of date, general precession in
  // longitude since B1950.0 (JD 2433282.423).
  const double node =
      (100.464441 + T * (1.020955 + T * (0.00040117 + T * 0.000000569))) * rad_per_deg;
  // T_b counts centuries from B1950.0 rather than from J2000.0, so T = 0 gives just over 0.5 and a
  // precession of about 0.6984 degrees.
  const double T_b = T + 0.5000020944558512;
  const double precession = (1.3966626 * T_b + 0.0003088 * T_b * T_b) * rad_per_deg;
  // phi combines psi, that precession and the orbit's node into the single turn about z between
  // the two inclinations.
  const double phi = psi + precession - node;
  rotate_about_z(v, std::cos(phi), std::sin(phi), v);
  // Jupiter's orbit to the ecliptic of date.
  const double inc_orbit =
      (1.30327 + T * (-0.0054966 + T * (0.00000465 - T * 0.000000004))) * rad_per_deg;
  rotate_about_x(v, std::cos(inc_orbit), std::sin(inc_orbit), v);
  rotate_about_z(v, std::cos(node), std::sin(node), out);
}

// Projects a vector from galilean_rectangular as seen toward Jupiter's geometric place, where
// jupiter.radius is the distance in AU. For the pole index the turned vector is itself the result
// and pole is not read; for a satellite, pole must be that projected axis.
void galilean_apparent(int index, const RectCoord& sat, const SphericalCoord& jupiter,
                       const RectCoord& pole, int flattened, RectCoord& out) {
  if (index < galilean_io || index > galilean_pole) {
    out = {nan, nan, nan};
    return;
  }
  // The length is taken before any turn, since turns keep it; below it serves as the satellite's
  // distance from Jupiter when cos_x is formed.
  const double r = std::sqrt(sat.x * sat.x + sat.y * sat.y + sat.z * sat.z);
  // Turn the ecliptic frame so that the line of sight becomes the third axis.
  const double a = half_pi - jupiter.longitude;
  RectCoord v;
  rotate_about_z(sat, std::cos(a), std::sin(a), v);
  std::swap(v.y, v.z);
  rotate_about_x(v, std::cos(jupiter.latitude), std::sin(jupiter.latitude), v);
  if (index == galilean_pole) {
    out = v;
    return;
  }
  // Turn about the line of sight so that the projected north pole lies on +Y.
  const double d = std::sqrt(pole.x * pole.x + pole.y * pole.y);
  rotate_about_z(v, pole.y / d, pole.x / d, v);
  if (flattened != 0) v.y *= polar_flattening;
  // Light time across the system: a shift toward +X. The clamp keeps a
  // rounding excess of |X| over r from giving NaN.
  const double cos_x = std::sqrt(std::max(0.0, 1.0 - (v.x / r) * (v.x / r)));
  // The shift grows with the depth |Z| and shrinks toward the limb through cos_x: for Callisto
  // with |Z| = 26 radii and X = 0 it is 26/36548, about 0.0007 radius.
  v.x += std::fabs(v.z) / light_time_divisor[index] * cos_x;
  // Z is turned into AU and added to Jupiter's distance, so a positive Z gives w below 1: Jupiter
  // at 4.5 AU with Z = +26 gives w = 4.5/4.5124, about 0.9973. Only X and Y are scaled.
  const double w = jupiter.radius / (jupiter.radius + v.z / jupiter_radii_per_au);
  out = {w * v.x, w * v.y, v.z};
}

}  // namespace syzygy
