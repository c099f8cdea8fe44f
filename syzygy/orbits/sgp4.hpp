#pragma once
// The SGP4/SDP4 analytical propagator of general-perturbations mean elements:
// SGP4 for near-Earth orbits, SDP4 (lunar-solar periodics and the 12 h and 24 h
// resonances) for periods of 225 minutes or more. WGS-72 constants, the
// "improved" operation mode of the 2006 revision of the model. Positions in km
// and velocities in km/s in the TEME frame (true equator, mean equinox of the
// instant), at minutes since the element set's epoch.

#include <span>

#include "syzygy/core/types.hpp"
#include "syzygy/orbits/element_sets.hpp"

namespace syzygy {

/// Why the model gives no state at an instant; the numbers are the model's own
/// error codes.
enum class Sgp4Error : unsigned char {
  none = 0,
  mean_eccentricity = 1,       // mean eccentricity outside [-0.001, 1)
  mean_motion = 2,             // mean motion <= 0
  perturbed_eccentricity = 3,  // eccentricity with lunar-solar periodics outside [0, 1]
  semi_latus_rectum = 4,       // semi-latus rectum < 0
  decayed = 6,                 // radius below the Earth's equatorial radius
};

/// Short English name of an error ("decayed", "mean motion <= 0", ...).
const char* sgp4_error_text(Sgp4Error e);

/// A state in TEME. With an error other than none or decayed, position and
/// velocity are NaN; a decayed state keeps the (meaningless) values computed.
struct TemeState {
  Vector3 position{};  // km
  Vector3 velocity{};  // km/s
  Sgp4Error error = Sgp4Error::none;
};

/// One satellite's model, initialised once from its element set; const and
/// free of allocation afterwards, so it can be shared between threads.
class Sgp4 {
 public:
  /// Initialises the model. Elements out of range give errors when propagated
  /// rather than exceptions; non-finite elements give error mean_motion.
  explicit Sgp4(const ElementSet& elements);

  /// State at t minutes since the epoch (negative before it). A non-finite t,
  /// or for a resonant orbit a |t| over 5.26e8 minutes (about 1000 years, the
  /// integrator's bound), gives a NaN state with error none.
  TemeState propagate(double t) const;

  /// States at each of times (minutes since the epoch) into out, which must
  /// have the same size (else std::invalid_argument). Identical to calling
  /// propagate on each; deep-space resonant orbits carry the integrator from
  /// one time to the next, so ordered times are cheapest.
  void propagate(std::span<const double> times, std::span<TemeState> out) const;

  /// The epoch as a two-part Julian Day (UTC): whole part (ends in .5) and
  /// fraction of a day.
  double epoch_jd() const { return epoch_jd_; }
  double epoch_jd_fraction() const { return epoch_jd_fraction_; }

  /// Whether the deep-space (SDP4) branch is used: period of 225 minutes or more.
  bool deep_space() const { return deep_; }

  /// Mean motion after removal of the Kozai convention, radians per minute.
  double mean_motion() const { return no_; }

 private:
  struct Resonance {  // integrator state of the resonance terms
    double atime, xli, xni;
  };
  TemeState propagate(double t, Resonance& r) const;
  void deep_secular(double t, Resonance& r, double& em, double& argpm, double& inclm,
                    double& mm, double& nodem, double& nm) const;
  void deep_periodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                     double& mp) const;

  double epoch_jd_ = 0, epoch_jd_fraction_ = 0;
  bool deep_ = false;
  bool simple_ = false;  // perigee below 220 km: drag terms truncated
  bool init_bad_ = false;
  int irez_ = 0;         // 0 none, 1 one-day (synchronous), 2 half-day resonance

  // Elements at epoch (radians, radians per minute).
  double bstar_ = 0, ecco_ = 0, argpo_ = 0, inclo_ = 0, mo_ = 0, no_ = 0, nodeo_ = 0;
  // Near-Earth secular and drag coefficients.
  double aycof_ = 0, con41_ = 0, cc1_ = 0, cc4_ = 0, cc5_ = 0, d2_ = 0, d3_ = 0, d4_ = 0,
         delmo_ = 0, eta_ = 0, argpdot_ = 0, omgcof_ = 0, sinmao_ = 0, t2cof_ = 0, t3cof_ = 0,
         t4cof_ = 0, t5cof_ = 0, x1mth2_ = 0, x7thm1_ = 0, mdot_ = 0, nodedot_ = 0,
         xlcof_ = 0, xmcof_ = 0, nodecf_ = 0;
  // Deep space: lunar-solar periodic coefficients.
  double e3_ = 0, ee2_ = 0, se2_ = 0, se3_ = 0, sgh2_ = 0, sgh3_ = 0, sgh4_ = 0, sh2_ = 0,
         sh3_ = 0, si2_ = 0, si3_ = 0, sl2_ = 0, sl3_ = 0, sl4_ = 0, xgh2_ = 0, xgh3_ = 0,
         xgh4_ = 0, xh2_ = 0, xh3_ = 0, xi2_ = 0, xi3_ = 0, xl2_ = 0, xl3_ = 0, xl4_ = 0,
         zmol_ = 0, zmos_ = 0;
  // Deep space: secular rates and resonance coefficients.
  double gsto_ = 0, dedt_ = 0, didt_ = 0, dmdt_ = 0, dnodt_ = 0, domdt_ = 0, d2201_ = 0,
         d2211_ = 0, d3210_ = 0, d3222_ = 0, d4410_ = 0, d4422_ = 0, d5220_ = 0, d5232_ = 0,
         d5421_ = 0, d5433_ = 0, del1_ = 0, del2_ = 0, del3_ = 0, xfact_ = 0, xlamo_ = 0;
};

}  // namespace syzygy
