/*
 * Computes heliocentric mean orbital elements of the eight major planets from polynomials in T,
 * Julian centuries from J2000.0, referred either to the mean equinox of the date or to the J2000.0
 * equinox. It also turns elements into equatorial rectangular positions. planet_elements evaluates
 * the tables, and orbit_frame_constants folds node, inclination and obliquity epsilon into an
 * amplitude and phase per coordinate. position_in_orbit then gives each coordinate as one sine of
 * the argument of latitude. planet_position_from_elements chains these steps for a planet.
 * orbit_position does the same for caller-supplied elements and constants, including parabolic and
 * hyperbolic orbits.
 */
#include "syzygy/orbits/elements.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/core/math.hpp"
#include "syzygy/orbits/kepler.hpp"
#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {
// Gives mean motion as gauss_k / a^1.5 in radians per day for a in AU; a = 1 gives 0.0172 rad/day,
// about 0.9856 degrees/day.
constexpr double gauss_k = 0.01720209895;  // AU^1.5 per day
// Turns a per-day mean motion into radians per Julian century, the unit of T.
constexpr double days_per_century = 36525.0;

// Cubic polynomials in T (Julian centuries from J2000.0), degrees: mean longitude,
// inclination, ascending node and longitude of the perihelion.
struct AngularElements {
  // Each array holds the coefficients of T^0 through T^3.
  double L[4];
  double i[4];
  double node[4];
  double varpi[4];
};

// Only up to T^2, hence the 2 passed to poly_eval; the first four rows have no secular term at
// all.
constexpr double semi_major_axis[][3] = {  // AU: a0, a1, a2; bodies 1..8
    {0.38709831, 0, 0},  // Mercury
    {0.72332982, 0, 0},  // Venus
    {1.000001018, 0, 0},  // the Earth
    {1.523679342, 0, 0},  // Mars
    {5.202603191, 0.0000001913, 0},  // Jupiter
    {9.554909596, -0.0000021389, 0},  // Saturn
    {19.218446062, -0.0000000372, 0.00000000098},  // Uranus
    {30.110386869, -0.0000001663, 0.00000000069},  // Neptune
};
// The row counts make body - 1 a valid index for every body that planet_elements accepts.
static_assert(std::size(semi_major_axis) == 8);
constexpr double eccentricity[][4] = {  // e0 .. e3; bodies 1..8
    {0.20563175, 0.000020406, -0.0000000284, -0.00000000017},  // Mercury
    {0.00677188, -0.000047766, 0.0000000975, 0.00000000044},  // Venus
    {0.01670862, -0.000042037, -0.0000001236, 0.00000000004},  // the Earth
    {0.09340062, 0.000090483, -0.0000000806, -0.00000000035},  // Mars
    {0.04849485, 0.000163244, -0.0000004719, -0.00000000197},  // Jupiter
    {0.05550862, -0.000346818, -0.0000006456, 0.00000000338},  // Saturn
    {0.0462959, -0.000027337, 0.000000079, 0.00000000025},  // Uranus
    {0.00898809, 0.000006408, -0.0000000008, -0.00000000005},  // Neptune
};
static_assert(std::size(eccentricity) == 8);
// The constant terms equal those of the J2000.0 rows because the two frames coincide at T = 0. The
// Earth's inclination and node are zero here, its orbit defining the reference plane of the date.
constexpr AngularElements elements_of_date[] = {  // mean equinox of the date; bodies 1..8
    {  // Mercury
        {252.250906, 149474.0722491, 0.00030397, 0.000000018},  // L
        {7.004986, 0.0018215, -0.00001809, 0.000000053},  // i
        {48.330893, 1.186189, 0.00017587, 0.000000211},  // Omega
        {77.456119, 1.5564775, 0.00029589, 0.000000056},  // varpi
    },
    {  // Venus
        {181.979801, 58519.2130302, 0.0003106, 0.000000015},  // L
        // i: constant term as in the J2000.0 set, the two frames coinciding at T = 0
        {3.394662, 0.0010037, -0.00000088, -0.000000007},
        {76.67992, 0.901119, 0.00040665, -0.00000008},  // Omega
        {131.563707, 1.4022188, -0.00107337, -0.000005315},  // varpi
    },
    {  // the Earth
        {100.466449, 36000.7698231, 0.00030368, 0.000000021},  // L
        {0, 0, 0, 0},  // i
        {0, 0, 0, 0},  // Omega
        {102.937348, 1.7195269, 0.00045962, 0.000000499},  // varpi
    },
    {  // Mars
        {355.433275, 19141.6964746, 0.00031097, 0.000000015},  // L
        {1.849726, -0.000601, 0.00001276, -0.000000006},  // i
        {49.558093, 0.7720923, 0.00001605, 0.000002325},  // Omega
        {336.060234, 1.8410331, 0.00013515, 0.000000318},  // varpi
    },
    {  // Jupiter
        {34.351484, 3036.3027889, 0.00022374, 0.000000025},  // L
        {1.30327, -0.0054966, 0.00000465, -0.000000004},  // i
        {100.464441, 1.020955, 0.00040117, 0.000000569},  // Omega
        {14.331309, 1.6126668, 0.00103127, -0.000004569},  // varpi
    },
    {  // Saturn
        {50.077471, 1223.5110141, 0.00051952, -0.000000003},  // L
        {2.488878, -0.0037363, -0.00001516, 0.000000089},  // i
        {113.665524, 0.8770979, -0.00012067, -0.00000238},  // Omega
        {93.056787, 1.9637694, 0.00083757, 0.000004899},  // varpi
    },
    {  // Uranus
        {314.055005, 429.8640561, 0.00030434, 0.000000026},  // L
        {0.773196, 0.0007744, 0.00003749, -0.000000092},  // i
        {74.005947, 0.5211258, 0.00133982, 0.000018516},  // Omega
        {173.005159, 1.4863784, 0.0002145, 0.000000433},  // varpi
    },
    {  // Neptune
        {304.348665, 219.8833092, 0.00030926, 0.000000018},  // L
        {1.769952, -0.0093082, -0.00000708, 0.000000028},  // i
        {131.784057, 1.1022057, 0.00026006, -0.000000636},  // Omega
        {48.123691, 1.4262677, 0.00037918, -0.000000003},  // varpi
    },
};
static_assert(std::size(elements_of_date) == 8);
// The rates of L differ from the of-date rows by the precession: Mercury 149474.0722491 -
// 149472.6746358 = 1.3976 degrees per century. The Earth's inclination starts at 0 and grows
// 0.0130546 degrees per century.
constexpr AngularElements elements_j2000[] = {  // standard equinox J2000.0; bodies 1..8
    {  // Mercury
        {252.250906, 149472.6746358, -0.00000535, 0.000000002},  // L
        {7.004986, -0.0059516, 0.00000081, 0.000000041},  // i
        {48.330893, -0.1254229, -0.00008833, -0.000000196},  // Omega
        {77.456119, 0.1588643, -0.00001343, 0.000000039},  // varpi
    },
    {  // Venus
        {181.979801, 58517.815676, 0.00000165, -0.000000002},  // L
        {3.394662, -0.0008568, -0.00003244, 0.00000001},  // i
        {76.67992, -0.278008, -0.00014256, -0.000000198},  // Omega
        {131.563707, 0.0048646, -0.00138232, -0.000005332},  // varpi
    },
    {  // the Earth
        {100.466449, 35999.3728519, -0.00000568, 0},  // L
        {0, 0.0130546, -0.00000931, -0.000000034},  // i
        {174.873174, -0.2410908, 0.00004067, -0.000001327},  // Omega
        {102.937348, 0.3225557, 0.00015026, 0.000000478},  // varpi
    },
    {  // Mars
        {355.433275, 19140.2993313, 0.00000261, -0.000000003},  // L
        {1.849726, -0.0081479, -0.00002255, -0.000000027},  // i
        {49.558093, -0.2949846, -0.00063993, -0.000002143},  // Omega
        {336.060234, 0.4438898, -0.00017321, 0.0000003},  // varpi
    },
    {  // Jupiter
        {34.351484, 3034.9056746, -0.00008501, 0.000000004},  // L
        {1.30327, -0.0019872, 0.00003318, 0.000000092},  // i
        {100.464441, 0.1766828, 0.00090387, -0.000007032},  // Omega
        {14.331309, 0.2155525, 0.00072252, -0.00000459},  // varpi
    },
    {  // Saturn
        {50.077471, 1222.1137943, 0.00021004, -0.000000019},  // L
        {2.488878, 0.0025515, -0.00004903, 0.000000018},  // i
        {113.665524, -0.2566649, -0.00018345, 0.000000357},  // Omega
        {93.056787, 0.5665496, 0.00052809, 0.000004882},  // varpi
    },
    {  // Uranus
        {314.055005, 428.4669983, -0.00000486, 0.000000006},  // L
        {0.773196, -0.0016869, 0.00000349, 0.000000016},  // i
        {74.005947, 0.0741461, 0.0004054, 0.000000104},  // Omega
        {173.005159, 0.0893206, -0.0000947, 0.000000413},  // varpi
    },
    {  // Neptune
        {304.348665, 218.4862002, 0.00000059, -0.000000002},  // L
        {1.769952, 0.0002257, 0.00000023, 0},  // i
        {131.784057, -0.0061651, -0.00000219, -0.000000078},  // Omega
        {48.123691, 0.0291587, 0.00007051, -0.000000023},  // varpi
    },
};
static_assert(std::size(elements_j2000) == 8);
}  // namespace

// Angles come out in radians. A body outside 1..8 sets the elements to NaN through the brace list,
// which then propagates through every position computed from them. reference_of_date picks the
// of-date table; any other value picks J2000.0.
void planet_elements(double T, int body, int reference, OrbitalElements& elements) {
  if (body < 1 || body > 8) {  // no table row to read
    const double nan = std::numeric_limits<double>::quiet_NaN();
    elements = {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
    return;
  }
  const AngularElements& p = (reference == reference_of_date ? elements_of_date : elements_j2000)[body - 1];
  const double a = poly_eval(semi_major_axis[body - 1], 2, T);
  const double e = poly_eval(eccentricity[body - 1], 3, T);
  // Only L is reduced: its rate is large (Mercury about 149474 degrees per century), while the
  // other angles move a few degrees per century at most.
  const double L = reduce_2pi(poly_eval(p.L, 3, T) * rad_per_deg);
  const double i = poly_eval(p.i, 3, T) * rad_per_deg;
  const double node = poly_eval(p.node, 3, T) * rad_per_deg;
  const double varpi = poly_eval(p.varpi, 3, T) * rad_per_deg;
  // The epoch is T itself, so mean_anomaly is the value at T.
  elements.epoch = T;
  // M can be negative: the Earth at T = 0 gives 100.466449 - 102.937348 = -2.470899 degrees.
  elements.mean_anomaly = L - varpi;
  elements.semi_major_axis = a;
  // a^1.5 is computed as sqrt(a) * a; the Earth's a = 1.000001018 gives about 0.01720209 rad/day.
  elements.mean_motion = gauss_k / (std::sqrt(a) * a);
  elements.eccentricity = e;
  elements.longitude_of_perihelion = varpi;
  // omega = varpi - node: Mars at T = 0 gives 336.060234 - 49.558093 = 286.502141 degrees.
  elements.argument_of_perihelion = varpi - node;
  elements.ascending_node = node;
  elements.inclination = i;
}

// Depends on node, inclination and epsilon only, so the result can be reused for many times. With
// u = omega + v, x = r (F cos u + P sin u) = r ax sin(Ax + u), because ax sin Ax = F and ax cos Ax
// = P; y and z follow likewise.
void orbit_frame_constants(const OrbitalElements& elements, double epsilon,
                           OrbitFrameConstants& constants) {
  const double sn = std::sin(elements.ascending_node), cn = std::cos(elements.ascending_node);
  const double si = std::sin(elements.inclination), ci = std::cos(elements.inclination);
  const double se = std::sin(epsilon), ce = std::cos(epsilon);
  // (F, G, H) is the unit vector toward the ascending node and (P, Q, R) the one 90 degrees ahead
  // in the orbit plane, both turned from ecliptic to equator by epsilon. With i, node and epsilon
  // all zero: Ax = pi/2 and ax = 1 give x = r cos u; Ay = 0 and ay = 1 give y = r sin u; az = 0
  // gives z = 0.
  const double F = cn, G = sn * ce, H = sn * se;
  const double P = -sn * ci, Q = cn * ci * ce - si * se, R = cn * ci * se + si * ce;
  constants.Ax = std::atan2(F, P);
  constants.Ay = std::atan2(G, Q);
  constants.Az = std::atan2(H, R);
  constants.ax = std::sqrt(F * F + P * P);
  constants.ay = std::sqrt(G * G + Q * Q);
  constants.az = std::sqrt(H * H + R * R);
}

namespace {
// Equatorial rectangular position of the point at true anomaly v, radius vector r.
RectCoord position_in_orbit(double v, double r, double omega, const OrbitFrameConstants& c) {
  // omega is the argument of perihelion, so omega + v is the argument of latitude u from
  // orbit_frame_constants.
  return {r * c.ax * std::sin(c.Ax + omega + v), r * c.ay * std::sin(c.Ay + omega + v),
          r * c.az * std::sin(c.Az + omega + v)};
}
}  // namespace

// Chains planet_elements, orbit_frame_constants and the elliptic Kepler solution. The position is
// in AU, with axes turned to the equator by epsilon.
void planet_position_from_elements(double T, int body, int reference, double epsilon,
                                   RectCoord& position) {
  OrbitalElements el;
  planet_elements(T, body, reference, el);
  OrbitFrameConstants c;
  orbit_frame_constants(el, epsilon, c);
  // T - el.epoch is zero because planet_elements set epoch to T, so M equals mean_anomaly; the
  // days_per_century factor only matters when the times differ.
  const double M = (T - el.epoch) * el.mean_motion * days_per_century + el.mean_anomaly;
  const double e = el.eccentricity;
  const double v = true_anomaly_elliptic(M, e);
  // Conic equation r = a(1 - e^2) / (1 + e cos v); at v = 0 it gives a(1 - e), the perihelion
  // distance.
  const double r = el.semi_major_axis * (1.0 - e * e) / (1.0 + e * std::cos(v));
  position = position_in_orbit(v, r, el.argument_of_perihelion, c);
}

// Below e = 1 the position comes from semi_major_axis and mean_motion. From e = 1 on, it comes
// from perihelion_distance instead: exactly 1 is treated as parabolic and larger values go to
// true_anomaly_near_parabolic.
void orbit_position(double t, const OrbitalElements& elements,
                    const OrbitFrameConstants& constants, RectCoord& position) {
  const double e = elements.eccentricity;
  double v, r;
  if (e < 1.0) {
    // mean_motion is per day while t and epoch are in centuries, hence days_per_century.
    const double M =
        (t - elements.epoch) * elements.mean_motion * days_per_century + elements.mean_anomaly;
    v = true_anomaly_elliptic(M, e);
    r = elements.semi_major_axis * (1.0 - e * e) / (1.0 + e * std::cos(v));
  } else {
    v = e == 1.0 ? true_anomaly_parabolic(t - elements.epoch, elements.perihelion_distance)
                 : true_anomaly_near_parabolic(t - elements.epoch, elements.perihelion_distance, e);
    // q(1 + e) is the semi-latus rectum for perihelion distance q; e = 1 and v = 90 degrees give r
    // = 2q.
    r = elements.perihelion_distance * (1.0 + e) / (1.0 + e * std::cos(v));
  }
  position = position_in_orbit(v, r, elements.argument_of_perihelion, constants);
}

}  // namespace syzygy
