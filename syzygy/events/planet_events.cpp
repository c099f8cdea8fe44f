#include "syzygy/events/planet_events.hpp"

#include <cmath>
#include <iterator>
#include <limits>

#include "syzygy/core/math.hpp"
#include "syzygy/core/types.hpp"
#include "syzygy/core/units.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Mean events: JDE0 = A(kind) + k B (days), M = M0(kind) + k M1 (degrees).
// Kind 0: inferior conjunction or opposition; kind 1: superior conjunction or conjunction.
struct MeanEvent {
  double A0, A1;    // JDE of the reference event, kinds 0 and 1
  double B;         // mean synodic period, days
  double M0_0, M0_1;  // degrees, kinds 0 and 1
  double M1;        // degrees per event
};
constexpr MeanEvent mean_events[] = {
    {2451612.023, 2451554.084, 115.8774771, 63.5867, 6.4822, 114.2088742},    // Mercury
    {2451996.706, 2451704.746, 583.921361, 82.7311, 154.9745, 215.513058},    // Venus
    {2452097.382, 2451707.414, 779.936104, 181.9573, 157.6047, 48.705244},    // Mars
    {2451870.628, 2451671.186, 398.884046, 318.4681, 121.898, 33.140229},     // Jupiter
    {2451870.17, 2451681.124, 378.091904, 318.0172, 131.6934, 12.647487},     // Saturn
    {2451764.317, 2451579.489, 369.656035, 213.6884, 31.5219, 4.333093},      // Uranus
    {2451753.122, 2451569.379, 367.486703, 202.6544, 21.5569, 2.194998},      // Neptune
};
static_assert(std::size(mean_events) == 7);

// A planet's block of periodic rows: a constant row, then for j = 1..multiples
// a row multiplying sin jM and a row multiplying cos jM.
struct Block {
  int multiples;
  int first_row;
};
constexpr Block conjunction_blocks[] = {
    {5, 0}, {3, 11}, {5, 18}, {3, 29}, {3, 36}, {3, 43}, {2, 50},
};
static_assert(std::size(conjunction_blocks) == 7);

// Two quadratic polynomials c0 + c1 T + c2 T^2 (T in Julian centuries).
struct QuadraticPair {
  double a0, a1, a2;  // first polynomial
  double b0, b1, b2;  // second polynomial
};

// Conjunctions and oppositions, days: kind 0 polynomial, kind 1 polynomial.
constexpr QuadraticPair conjunction_terms[] = {
    // Mercury: constant, sin M, cos M, ..., sin 5M, cos 5M
    {0.0545, 0.0002, 0, -0.0548, -0.0002, 0},
    {-6.2008, 0.0074, 0.00003, 7.3894, -0.01, -0.00003},
    {-3.275, -0.0197, 0.00001, 3.22, 0.0197, -0.00001},
    {0.4737, -0.0052, -0.00001, 0.8383, -0.0064, -0.00001},
    {0.8111, 0.0033, -0.00002, 0.9666, 0.0039, -0.00003},
    {0.0037, 0.0018, 0, 0.077, -0.0026, 0},
    {-0.1768, 0, 0.00001, 0.2758, 0.0002, -0.00002},
    {-0.0211, -0.0004, 0, -0.0128, -0.0008, 0},
    {0.0326, -0.0003, 0, 0.0734, -0.0004, -0.00001},
    {0.0083, 0.0001, 0, -0.0122, -0.0002, 0},
    {-0.004, 0.0001, 0, 0.0173, -0.0002, 0},
    // Venus: constant, sin M, cos M, ..., sin 3M, cos 3M
    {-0.0096, 0.0002, -0.00001, 0.0099, -0.0002, -0.00001},
    {2.0009, -0.0033, -0.00001, 4.1991, -0.0121, -0.00003},
    {0.598, -0.0104, 0.00001, -0.6095, 0.0102, -0.00002},
    {0.0967, -0.0018, -0.00003, 0.25, -0.0028, -0.00003},
    {0.0913, 0.0009, -0.00002, 0.0063, 0.0025, -0.00002},
    {0.0046, -0.0002, 0, 0.0232, -0.0005, -0.00001},
    {0.0079, 0.0001, 0, 0.0031, 0.0004, 0},
    // Mars: constant, sin M, cos M, ..., sin 5M, cos 5M
    {-0.3088, 0, 0.00002, 0.3102, -0.0001, 0.00001},
    {-17.6965, 0.0363, 0.00005, 9.7273, -0.0156, 0.00001},
    {18.3131, 0.0467, -0.00006, -18.3195, -0.0467, 0.00009},
    {-0.2162, -0.0198, -0.00001, -1.6488, -0.0133, 0.00001},
    {-4.5028, -0.0019, 0.00007, -2.6117, -0.002, 0.00004},
    {0.8987, 0.0058, -0.00002, -0.6827, -0.0026, 0.00001},
    {0.7666, -0.005, -0.00003, 0.0281, 0.0035, 0.00001},
    {-0.3636, -0.0001, 0.00002, -0.0823, 0.0006, 0.00001},
    {0.0402, 0.0032, 0, 0.1584, 0.0013, 0},
    {0.0737, -0.0008, 0, 0.027, 0.0005, 0},
    {-0.098, -0.0011, 0, 0.0433, 0, 0},
    // Jupiter: constant, sin M, cos M, ..., sin 3M, cos 3M
    {-0.1029, 0, -0.00009, 0.1027, 0.0002, -0.00009},
    {-1.9658, -0.0056, 0.00007, -2.2637, 0.0163, -0.00003},
    {6.1537, 0.021, -0.00006, -6.154, -0.021, 0.00008},
    {-0.2081, -0.0013, 0, -0.2021, -0.0017, 0.00001},
    {-0.1116, -0.001, 0, 0.131, -0.0008, 0},
    {0.0074, 0.0001, 0, 0.0086, 0, 0},
    {-0.0097, -0.0001, 0, 0.0087, 0.0002, 0},
    // Saturn: constant, sin M, cos M, ..., sin 3M, cos 3M
    {-0.0209, 0.0006, 0.00023, 0.0172, -0.0006, 0.00023},
    {4.5795, -0.0312, -0.00017, -8.5885, 0.0411, 0.0002},
    {1.1462, -0.0351, 0.00011, -1.147, 0.0352, -0.00011},
    {0.0985, -0.0015, 0, 0.3331, -0.0034, -0.00001},
    {0.0733, -0.0031, 0.00001, 0.1145, -0.0045, 0.00002},
    {0.0025, -0.0001, 0, -0.0169, 0.0002, 0},
    {0.005, -0.0002, 0, -0.0109, 0.0004, 0},
    // Uranus: constant, sin M, cos M, ..., sin 3M, cos 3M
    {0.0844, -0.0006, 0, -0.0859, 0.0003, 0},
    {-0.1048, 0.0246, 0, -3.8179, -0.0148, 0.00003},
    {-5.1221, 0.0104, 0.00003, 5.1228, -0.0105, -0.00002},
    {-0.1428, 0.0005, 0, -0.0803, 0.0011, 0},
    {-0.0148, -0.0013, 0, -0.1905, -0.0006, 0},
    {0, 0, 0, 0.0088, 0.0001, 0},
    {0.0055, 0, 0, 0, 0, 0},
    // Neptune: constant, sin M, cos M, sin 2M, cos 2M
    {-0.014, 0, 0.00001, 0.0168, 0, 0},
    {-1.3486, 0.001, 0.00001, -2.5606, 0.0088, 0.00002},
    {0.8597, 0.0037, 0, -0.8611, -0.0037, 0.00002},
    {-0.0082, -0.0002, 0.00001, 0.0118, -0.0004, 0.00001},
    {0.0037, -0.0003, 0, 0.0307, -0.0003, 0},
};
static_assert(std::size(conjunction_terms) == 55);

// Greatest elongations, blocks by (planet, side): Mercury east, Mercury west,
// Venus east, Venus west.
constexpr Block elongation_blocks[] = {
    {5, 0}, {5, 11}, {3, 22}, {3, 29},
};
static_assert(std::size(elongation_blocks) == 4);

// Greatest elongations: time polynomial (days), angle polynomial (degrees).
constexpr QuadraticPair elongation_terms[] = {
    // Mercury, eastern: constant, sin M, cos M, ..., sin 5M, cos 5M
    {-21.6101, 0.0002, 0, 22.4697, 0, 0},
    {-1.9803, -0.006, 0.00001, -4.2666, 0.0054, 0.00002},
    {1.4151, -0.0072, -0.00001, -1.8537, -0.0137, 0},
    {0.5528, -0.0005, -0.00001, 0.3598, 0.0008, -0.00001},
    {0.2905, 0.0034, 0.00001, -0.068, 0.0026, 0},
    {-0.1121, -0.0001, 0.00001, -0.0524, -0.0003, 0},
    {-0.0098, -0.0015, 0, 0.0052, -0.0006, 0},
    {0.0192, 0, 0, 0.0107, 0.0001, 0},
    {0.0111, 0.0004, 0, -0.0013, 0.0001, 0},
    {-0.0061, 0, 0, -0.0021, 0, 0},
    {-0.0032, -0.0001, 0, 0.0003, 0, 0},
    // Mercury, western
    {21.6249, -0.0002, 0, 22.4143, -0.0001, 0},
    {0.1306, 0.0065, 0, 4.3651, -0.0048, -0.00002},
    {-2.7661, -0.0011, 0.00001, 2.3787, 0.0121, -0.00001},
    {0.2438, -0.0024, -0.00001, 0.2674, 0.0022, 0},
    {0.5767, 0.0023, 0, -0.3873, 0.0008, 0.00001},
    {0.1041, 0, 0, -0.0369, -0.0001, 0},
    {-0.0184, 0.0007, 0, 0.0017, -0.0001, 0},
    {-0.0051, -0.0001, 0, 0.0059, 0, 0},
    {0.0048, 0.0001, 0, 0.0061, 0.0001, 0},
    {0.0026, 0, 0, 0.0007, 0, 0},
    {0.0037, 0, 0, -0.0011, 0, 0},
    // Venus, eastern: constant, sin M, cos M, ..., sin 3M, cos 3M
    {-70.76, 0.0002, -0.00001, 46.3173, 0.0001, 0},
    {1.0282, -0.001, -0.00001, 0.6916, -0.0024, 0},
    {0.2761, -0.006, 0, 0.6676, -0.0045, 0},
    {-0.0438, -0.0023, 0.00002, 0.0309, -0.0002, 0},
    {0.166, -0.0037, -0.00004, 0.0036, -0.0001, 0},
    {0.0036, 0.0001, 0, 0, 0, 0},
    {-0.0011, 0, 0.00001, 0, 0, 0},
    // Venus, western
    {70.7462, 0, -0.00001, 46.3245, 0, 0},
    {1.1218, -0.0025, -0.00001, -0.5366, -0.0003, 0.00001},
    {0.4538, -0.0066, 0, 0.3097, 0.0016, -0.00001},
    {0.132, 0.002, -0.00003, -0.0163, 0, 0},
    {-0.0702, 0.0022, 0.00004, -0.0075, 0.0001, 0},
    {0.0062, -0.0001, 0, 0, 0, 0},
    {0.0015, 0, -0.00001, 0, 0, 0},
};
static_assert(std::size(elongation_terms) == 36);

// Additional arguments of the outer planets, base + rate T (degrees, T in centuries):
// a, b, c, d, e, f, g.
struct LinearArgument {
  double base, rate;
};
constexpr LinearArgument outer_arguments[] = {
    {82.74, 40.76}, {29.86, 1181.36}, {14.13, 590.68}, {220.02, 1262.87},
    {207.83, 8.51}, {108.84, 419.96}, {276.74, 209.98},
};
static_assert(std::size(outer_arguments) == 7);
enum OuterArgument { arg_a, arg_b, arg_c, arg_d, arg_e, arg_f, arg_g };

// Additional coefficient pairs (days): sine polynomial, cosine polynomial.
constexpr QuadraticPair outer_pairs[] = {
    {0, 0.0144, -0.00008, 0.3642, -0.0019, -0.00029},
    {0, -0.0337, 0.00018, -0.851, 0.0044, 0.00068},
    {0, -0.0064, 0.00004, 0.2397, -0.0012, -0.00008},
    {0, -0.001, 0, 0.1245, 0.0006, 0},
    {0, 0.0024, -0.00003, 0.0477, -0.0005, -0.00006},
};
static_assert(std::size(outer_pairs) == 5);

double first(const QuadraticPair& p, double T) { return p.a0 + T * (p.a1 + T * p.a2); }
double second(const QuadraticPair& p, double T) { return p.b0 + T * (p.b1 + T * p.b2); }

double outer_argument(OuterArgument which, double T) {
  const LinearArgument& a = outer_arguments[which];
  return (a.base + a.rate * T) * rad_per_deg;
}

// Table index of a BodyId (1, 2, 4..8 give 0..6); -1 for any other body.
int planet_index(int planet) {
  if (planet == body_mercury || planet == body_venus) return planet - body_mercury;
  if (planet >= body_mars && planet <= body_neptune) return planet - body_mars + phenomenon_mars;
  return -1;
}

// delta plus the sine and cosine terms of one additional pair at the argument arg (radians).
double add_pair(double delta, int pair, double T, double arg) {
  const QuadraticPair& p = outer_pairs[pair];
  return delta + first(p, T) * std::sin(arg) + second(p, T) * std::cos(arg);
}

}  // namespace

void mean_phenomenon(int index, int kind, int k, double& jde0, double& m) {
  if (index < 0 || index >= static_cast<int>(std::size(mean_events)) || (kind != phenomenon_inferior_conjunction && kind != phenomenon_superior_conjunction)) {
    jde0 = m = nan;
    return;
  }
  const MeanEvent& e = mean_events[index];
  jde0 = (kind == phenomenon_inferior_conjunction ? e.A0 : e.A1) + k * e.B;
  m = ((kind == phenomenon_inferior_conjunction ? e.M0_0 : e.M0_1) + k * e.M1) * rad_per_deg;
}

double conjunction_opposition(int planet, int kind, int k) {
  const int index = planet_index(planet);
  if (index < 0 || (kind != phenomenon_inferior_conjunction && kind != phenomenon_superior_conjunction)) return nan;
  double jde0, M;
  mean_phenomenon(index, kind, k, jde0, M);
  const double T = julian_centuries(jde0);
  const Block& block = conjunction_blocks[index];
  double s[6], c[6];
  sincos_multiples(M, block.multiples, s, c);

  const QuadraticPair* row = &conjunction_terms[block.first_row];
  auto poly = [&](const QuadraticPair& p) { return kind == phenomenon_inferior_conjunction ? first(p, T) : second(p, T); };
  double delta = poly(row[0]);
  for (int j = 1; j <= block.multiples; ++j)
    delta = delta + poly(row[2 * j - 1]) * s[j] + poly(row[2 * j]) * c[j];

  switch (planet) {
    case 5:  // Jupiter
      delta = add_pair(delta, 0, T, outer_argument(arg_a, T));
      break;
    case 6:  // Saturn
      delta = add_pair(delta, 1, T, outer_argument(arg_a, T));
      delta = add_pair(delta, 2, T, outer_argument(arg_b, T));
      delta = add_pair(delta, 3, T, outer_argument(arg_c, T));
      delta = add_pair(delta, 4, T, outer_argument(arg_d, T));
      break;
    case 7:  // Uranus
      delta = delta + 0.885 * std::cos(outer_argument(arg_e, T)) +
              0.2153 * std::cos(outer_argument(arg_f, T));
      break;
    case 8:  // Neptune
      delta = delta - 0.5964 * std::cos(outer_argument(arg_e, T)) +
              0.0728 * std::cos(outer_argument(arg_g, T));
      break;
    default:
      break;
  }
  return jde0 + delta;
}

double greatest_elongation(int planet, int side, int k, double& elongation) {
  if ((planet != body_mercury && planet != body_venus) || (side != elongation_eastern && side != elongation_western)) {
    elongation = nan;
    return nan;
  }
  const int index = planet - 1;
  double jde0, M;
  mean_phenomenon(index, phenomenon_inferior_conjunction, k, jde0, M);
  const double T = julian_centuries(jde0);
  const Block& block = elongation_blocks[2 * index + side];
  double s[6], c[6];
  sincos_multiples(M, block.multiples, s, c);

  const QuadraticPair* row = &elongation_terms[block.first_row];
  double delta = first(row[0], T), angle = second(row[0], T);
  for (int j = 1; j <= block.multiples; ++j) {
    delta += first(row[2 * j - 1], T) * s[j];
    angle += second(row[2 * j - 1], T) * s[j];
    delta += first(row[2 * j], T) * c[j];
    angle += second(row[2 * j], T) * c[j];
  }
  elongation = angle;
  return jde0 + delta;
}

int phenomenon_number(int year, int planet, int kind) {
  const int index = planet_index(planet);
  if (index < 0 || (kind != phenomenon_inferior_conjunction && kind != phenomenon_superior_conjunction)) return -1;
  const MeanEvent& e = mean_events[index];
  const double k = std::floor((365.2425 * year + 1721060 - (kind == phenomenon_inferior_conjunction ? e.A0 : e.A1)) / e.B);
  if (!(k >= std::numeric_limits<int>::min() && k <= std::numeric_limits<int>::max())) return -1;
  return static_cast<int>(k);
}

}  // namespace syzygy
