/*
 * Turns one element set into a position and velocity (km, km/s, in TEME) at any time in minutes
 * from its epoch, under the SGP4 model with WGS-72 constants. The constructor checks the elements,
 * converts their units and stores every time-independent coefficient, so it must run before any
 * propagation; propagate only reads those members and reports trouble as a NaN state plus an
 * Sgp4Error. Orbits with a period of 225 minutes or more also get lunar-solar terms through
 * deep_secular and deep_periodic. Near the one-day and half-day mean motions, deep_secular
 * additionally integrates a resonance state, which a caller may carry between calls in a
 * Resonance.
 */
#include "syzygy/orbits/sgp4.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "syzygy/core/units.hpp"

namespace syzygy {

namespace {

// WGS-72 constants of the model.
constexpr double earth_radius_km = 6378.135;
constexpr double earth_mu = 398600.8;  // km^3/s^2
// Mean motion of a circular orbit one Earth radius out, in radians per minute: the 60 turns
// sqrt(mu/a^3) from per second into per minute, with distances measured in Earth radii.
const double xke = 60.0 / std::sqrt(earth_radius_km * earth_radius_km * earth_radius_km / earth_mu);
constexpr double j2 = 0.001082616;
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3oj2 = j3 / j2;
constexpr double x2o3 = 2.0 / 3.0;
constexpr double min_per_day = 1440.0;

// Earth rotation, radians per minute.
constexpr double rptim = 4.37526908801129966e-3;

// Resonance integrator: step (minutes) and half its square.
constexpr double step_pos = 720.0, step_neg = -720.0, step2 = 259200.0;

// Longest interval from the epoch (minutes, about 1000 years) over which the
// resonance integrator runs; beyond it the state is NaN.
constexpr double resonance_limit = 5.26e8;

const double nan = std::numeric_limits<double>::quiet_NaN();

// Greenwich mean sidereal angle (radians, [0, 2pi)) at jd_ut1 (Julian Day, UT1),
// IAU 1982 expression as the model uses it.
double gmst_1982(double jd_ut1) {
  // Julian centuries from JD 2451545.0; at t = 0 the polynomial reduces to 67310.54841 s of time.
  const double t = (jd_ut1 - 2451545.0) / 36525.0;
  double g = -6.2e-6 * t * t * t + 0.093104 * t * t +
             (876600.0 * 3600 + 8640184.812866) * t + 67310.54841;  // seconds of time
  // 240 seconds of time make one degree, so g/240 is in degrees. At t = 0, 67310.54841/240 =
  // 280.4606 degrees, about 4.895 rad.
  g = std::fmod(g * rad_per_deg / 240.0, two_pi);
  // std::fmod keeps the sign of a negative g, so an angle below zero is shifted up by one turn
  // into [0, 2pi).
  if (g < 0.0) g += two_pi;
  return g;
}

// A failed state has every position and velocity component NaN, and e as its error.
TemeState failed(Sgp4Error e) { return TemeState{{nan, nan, nan}, {nan, nan, nan}, e}; }

}  // namespace

const char* sgp4_error_text(Sgp4Error e) {
  switch (e) {
    case Sgp4Error::none: return "no error";
    case Sgp4Error::mean_eccentricity: return "mean eccentricity out of range";
    case Sgp4Error::mean_motion: return "mean motion <= 0";
    case Sgp4Error::perturbed_eccentricity: return "perturbed eccentricity out of range";
    case Sgp4Error::semi_latus_rectum: return "semi-latus rectum < 0";
    case Sgp4Error::decayed: return "decayed";
  }
  // Reached only for a value that is not one of the enumerators listed above.
  return "unknown error";
}

// Angles arrive in degrees and become radians; the mean motion arrives in revolutions per day.
Sgp4::Sgp4(const ElementSet& el) {
  epoch_jd_ = el.epoch_jd;
  epoch_jd_fraction_ = el.epoch_jd_fraction;
  bstar_ = el.bstar;
  ecco_ = el.eccentricity;
  argpo_ = el.argument_of_perigee * rad_per_deg;
  inclo_ = el.inclination * rad_per_deg;
  mo_ = el.mean_anomaly * rad_per_deg;
  nodeo_ = el.raan * rad_per_deg;
  // For example, 15 rev/day gives 15 * 2pi / 1440 = 0.06545 rad/min.
  const double no_kozai = el.mean_motion * two_pi / min_per_day;  // radians per minute
  const double epoch = (epoch_jd_ + epoch_jd_fraction_) - 2433281.5;  // days from 1950 Jan 0.0

  const double inputs[] = {bstar_, ecco_, argpo_, inclo_, mo_, nodeo_, no_kozai, epoch};
  // Any NaN or infinite input marks the set bad, and so do a mean motion that is not positive or
  // an eccentricity outside [0, 1).
  for (double x : inputs)
    if (!std::isfinite(x)) init_bad_ = true;
  if (init_bad_ || !(no_kozai > 0.0) || !(ecco_ >= 0.0 && ecco_ < 1.0)) {
    // The early return leaves every coefficient below uncomputed, and propagate tests init_bad_
    // before it reads any of them.
    init_bad_ = true;
    return;
  }

  // Mean motion and semi-major axis with the Kozai convention removed.
  const double eccsq = ecco_ * ecco_;
  const double omeosq = 1.0 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  const double cosio = std::cos(inclo_);
  const double cosio2 = cosio * cosio;
  {
    // Semi-major axis in Earth radii from Kepler's third law, followed by two rounds of the J2
    // correction del; dividing by 1 + del removes the Kozai part of the mean motion.
    const double ak = std::pow(xke / no_kozai, x2o3);
    const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    no_ = no_kozai / (1.0 + del);
  }
  // Semi-major axis (Earth radii) matching the corrected mean motion no_; po is the semi-latus
  // rectum and rp the perigee radius.
  const double ao = std::pow(xke / no_, x2o3);
  const double sinio = std::sin(inclo_);
  const double po = ao * omeosq;
  const double con42 = 1.0 - 5.0 * cosio2;
  con41_ = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  const double rp = ao * (1.0 - ecco_);
  gsto_ = gmst_1982(epoch + 2433281.5);

  // Drag: density function above the perigee height, adjusted for low perigees.
  const double ss = 78.0 / earth_radius_km + 1.0;
  // Drag density parameters: ss places the reference height 78 km above the surface, in Earth
  // radii from the centre, and qzms2t is ((120 - 78)/Re)^4.
  const double qzms2t = std::pow((120.0 - 78.0) / earth_radius_km, 4);
  // A perigee below 220 km altitude skips the higher-order drag terms: the d2_..t5cof_ block at
  // the end of the constructor and the corrections in propagate's !simple_ branch.
  simple_ = rp < 220.0 / earth_radius_km + 1.0;
  double sfour = ss;
  double qzms24 = qzms2t;
  const double perigee_km = (rp - 1.0) * earth_radius_km;
  // Low perigees lower the reference height. A 120 km perigee gives sfour = 42 km and qzms24 =
  // (78/Re)^4, and anything under 98 km uses 20 km; sfour then becomes a radius in Earth radii.
  if (perigee_km < 156.0) {
    sfour = perigee_km - 78.0;
    if (perigee_km < 98.0) sfour = 20.0;
    qzms24 = std::pow((120.0 - sfour) / earth_radius_km, 4);
    sfour = sfour / earth_radius_km + 1.0;
  }
  const double pinvsq = 1.0 / posq;
  const double tsi = 1.0 / (ao - sfour);
  // eta_ is ao * e / (ao - sfour), which is 0 for a circular orbit.
  eta_ = ao * ecco_ * tsi;
  const double etasq = eta_ * eta_;
  const double eeta = ecco_ * eta_;
  // fabs keeps the base of pow(psisq, 3.5) non-negative, because a negative base would give NaN.
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * no_ *
                     (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * j2 * tsi / psisq * con41_ * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  // cc1_ is the drag rate on the semi-major axis. It scales with bstar_, so with B* = 0 the drag
  // terms vanish.
  cc1_ = bstar_ * cc2;
  double cc3 = 0.0;
  // cc3 divides by the eccentricity, so near-circular orbits (e <= 1e-4) keep it 0, which also
  // makes omgcof_ 0.
  if (ecco_ > 1.0e-4) cc3 = -2.0 * coef * tsi * j3oj2 * no_ * sinio / ecco_;
  x1mth2_ = 1.0 - cosio2;
  cc4_ = 2.0 * no_ * coef1 * ao * omeosq *
         (eta_ * (2.0 + 0.5 * etasq) + ecco_ * (0.5 + 2.0 * etasq) -
          j2 * tsi / (ao * psisq) *
              (-3.0 * con41_ * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
               0.75 * x1mth2_ * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * argpo_)));
  cc5_ = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

  // Secular rates from J2 and J4.
  const double cosio4 = cosio2 * cosio2;
  // Secular rates of mean anomaly, argument of perigee and node (radians per minute) from J2 to
  // second order and J4.
  const double temp1 = 1.5 * j2 * pinvsq * no_;
  const double temp2 = 0.5 * temp1 * j2 * pinvsq;
  const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * no_;
  mdot_ = no_ + 0.5 * temp1 * rteosq * con41_ +
          0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
  argpdot_ = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
             temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio;
  nodedot_ = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
  const double xpidot = argpdot_ + nodedot_;
  omgcof_ = bstar_ * cc3 * std::cos(argpo_);
  xmcof_ = 0.0;
  // xmcof_ divides by e * eta; it stays 0 for e <= 1e-4, and so does delm in propagate.
  if (ecco_ > 1.0e-4) xmcof_ = -x2o3 * coef * bstar_ / eeta;
  // nodecf_ gives the node its drag term in t^2, and t2cof_ feeds templ, the drag term on the mean
  // anomaly.
  nodecf_ = 3.5 * omeosq * xhdot1 * cc1_;
  t2cof_ = 1.5 * cc1_;
  // Long-period coefficients (J3); the divisor is kept from zero at inclination 180 deg.
  const double one_plus_cos = std::fabs(cosio + 1.0) > 1.5e-12 ? 1.0 + cosio : 1.5e-12;
  xlcof_ = -0.25 * j3oj2 * sinio * (3.0 + 5.0 * cosio) / one_plus_cos;
  aycof_ = -0.5 * j3oj2 * sinio;
  // delmo_ is the cube of (1 + eta cos M) at the epoch; propagate subtracts it so the delm
  // correction is zero at t = 0.
  delmo_ = std::pow(1.0 + eta_ * std::cos(mo_), 3);
  sinmao_ = std::sin(mo_);
  x7thm1_ = 7.0 * cosio2 - 1.0;

  // 2pi / no_ is the period in minutes, so 225 minutes or more selects the deep-space terms.
  // Forcing simple_ leaves those orbits without the higher-order drag block.
  if (two_pi / no_ >= 225.0) {
    deep_ = true;
    simple_ = true;

    // Lunar and solar perturbation coefficients at the epoch.
    constexpr double zes = 0.01675, zel = 0.05490;
    constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905, zsings = -0.98088458;
    const double snodm = std::sin(nodeo_), cnodm = std::cos(nodeo_);
    const double sinomm = std::sin(argpo_), cosomm = std::cos(argpo_);
    const double sinim = sinio, cosim = cosio;
    const double em = ecco_;
    double emsq = eccsq;
    const double betasq = 1.0 - emsq;
    const double rtemsq = std::sqrt(betasq);
    const double nm = no_;

    const double day = epoch + 18261.5;  // days from 1900 Jan 0.5
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, two_pi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // One pass for the Sun (s = 0), one for the Moon (s = 1).
    struct Terms {
      double s1, s2, s3, s4, s5, s6, s7;
      double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
    } st[2];
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = cnodm, zsinh = snodm, cc = c1ss;
    const double xnoi = 1.0 / nm;
    // The loop body is written once for both bodies. Pass 0 uses the fixed solar orientation set
    // above, and the reassignment at the end of that pass turns the same locals into the Moon's
    // orientation for pass 1.
    for (int s = 0; s < 2; ++s) {
      Terms& k = st[s];
      const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
      const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
      const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
      const double a8 = zsing * zsini;
      const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
      const double a10 = zcosg * zsini;
      const double a2 = cosim * a7 + sinim * a8;
      const double a4 = cosim * a9 + sinim * a10;
      const double a5 = -sinim * a7 + cosim * a8;
      const double a6 = -sinim * a9 + cosim * a10;

      const double x1 = a1 * cosomm + a2 * sinomm;
      const double x2 = a3 * cosomm + a4 * sinomm;
      const double x3 = -a1 * sinomm + a2 * cosomm;
      const double x4 = -a3 * sinomm + a4 * cosomm;
      const double x5 = a5 * sinomm;
      const double x6 = a6 * sinomm;
      const double x7 = a5 * cosomm;
      const double x8 = a6 * cosomm;

      k.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
      k.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
      k.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
      k.z1 = 3.0 * (a1 * a1 + a2 * a2) + k.z31 * emsq;
      k.z2 = 6.0 * (a1 * a3 + a2 * a4) + k.z32 * emsq;
      k.z3 = 3.0 * (a3 * a3 + a4 * a4) + k.z33 * emsq;
      k.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
      k.z12 = -6.0 * (a1 * a6 + a3 * a5) +
              emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
      k.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
      k.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
      k.z22 = 6.0 * (a4 * a5 + a2 * a6) +
              emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
      k.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
      k.z1 = k.z1 + k.z1 + betasq * k.z31;
      k.z2 = k.z2 + k.z2 + betasq * k.z32;
      k.z3 = k.z3 + k.z3 + betasq * k.z33;
      // s3 is the body's coefficient cc divided by the mean motion; s1, s2 and s4 scale it by
      // eccentricity factors.
      k.s3 = cc * xnoi;
      k.s2 = -0.5 * k.s3 / rtemsq;
      k.s4 = k.s3 * rtemsq;
      k.s1 = -15.0 * em * k.s4;
      k.s5 = x1 * x3 + x2 * x4;
      k.s6 = x2 * x3 + x1 * x4;
      k.s7 = x2 * x4 - x1 * x3;

      // The Moon's orbit for the second pass.
      zcosg = zcosgl;
      zsing = zsingl;
      zcosi = zcosil;
      zsini = zsinil;
      zcosh = zcoshl * cnodm + zsinhl * snodm;
      zsinh = snodm * zcoshl - cnodm * zsinhl;
      cc = c1l;
    }
    const Terms& sun = st[0];
    const Terms& moon = st[1];

    // Starting phases of the lunar and solar periodics; deep_periodic advances them at znl and zns
    // per minute.
    zmol_ = std::fmod(4.7199672 + 0.22997150 * day - gam, two_pi);
    zmos_ = std::fmod(6.2565837 + 0.017201977 * day, two_pi);

    // Each s*2/s*3 (Sun) and x*2/x*3 (Moon) pair multiplies the f2 and f3 factors in
    // deep_periodic; the *4 terms multiply sin zf.
    se2_ = 2.0 * sun.s1 * sun.s6;
    se3_ = 2.0 * sun.s1 * sun.s7;
    si2_ = 2.0 * sun.s2 * sun.z12;
    si3_ = 2.0 * sun.s2 * (sun.z13 - sun.z11);
    sl2_ = -2.0 * sun.s3 * sun.z2;
    sl3_ = -2.0 * sun.s3 * (sun.z3 - sun.z1);
    sl4_ = -2.0 * sun.s3 * (-21.0 - 9.0 * emsq) * zes;
    sgh2_ = 2.0 * sun.s4 * sun.z32;
    sgh3_ = 2.0 * sun.s4 * (sun.z33 - sun.z31);
    sgh4_ = -18.0 * sun.s4 * zes;
    sh2_ = -2.0 * sun.s2 * sun.z22;
    sh3_ = -2.0 * sun.s2 * (sun.z23 - sun.z21);

    ee2_ = 2.0 * moon.s1 * moon.s6;
    e3_ = 2.0 * moon.s1 * moon.s7;
    xi2_ = 2.0 * moon.s2 * moon.z12;
    xi3_ = 2.0 * moon.s2 * (moon.z13 - moon.z11);
    xl2_ = -2.0 * moon.s3 * moon.z2;
    xl3_ = -2.0 * moon.s3 * (moon.z3 - moon.z1);
    xl4_ = -2.0 * moon.s3 * (-21.0 - 9.0 * emsq) * zel;
    xgh2_ = 2.0 * moon.s4 * moon.z32;
    xgh3_ = 2.0 * moon.s4 * (moon.z33 - moon.z31);
    xgh4_ = -18.0 * moon.s4 * zel;
    xh2_ = -2.0 * moon.s2 * moon.z22;
    xh3_ = -2.0 * moon.s2 * (moon.z23 - moon.z21);

    // Secular lunar-solar rates.
    constexpr double znl = 1.5835218e-4, zns = 1.19459e-5;
    constexpr double low_incl = 5.2359877e-2;  // 3 degrees
    // Within 3 degrees of 0 or 180 degrees inclination the node rate terms are zeroed, and each
    // division by sinim below is skipped when it is exactly 0.
    const bool equatorial = inclo_ < low_incl || inclo_ > pi - low_incl;
    const double ses = sun.s1 * zns * sun.s5;
    const double sis = sun.s2 * zns * (sun.z11 + sun.z13);
    const double sls = -zns * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * emsq);
    const double sghs = sun.s4 * zns * (sun.z31 + sun.z33 - 6.0);
    double shs = -zns * sun.s2 * (sun.z21 + sun.z23);
    if (equatorial) shs = 0.0;
    if (sinim != 0.0) shs /= sinim;
    const double sgs = sghs - cosim * shs;

    // Lunar-solar secular rates of eccentricity, inclination, mean anomaly, argument of perigee
    // and node, per minute; deep_secular multiplies each by t.
    dedt_ = ses + moon.s1 * znl * moon.s5;
    didt_ = sis + moon.s2 * znl * (moon.z11 + moon.z13);
    dmdt_ = sls - znl * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * emsq);
    const double sghl = moon.s4 * znl * (moon.z31 + moon.z33 - 6.0);
    double shll = -znl * moon.s2 * (moon.z21 + moon.z23);
    if (equatorial) shll = 0.0;
    domdt_ = sgs + sghl;
    dnodt_ = shs;
    if (sinim != 0.0) {
      domdt_ -= cosim / sinim * shll;
      dnodt_ += shll / sinim;
    }

    // Geopotential resonance: one-day (synchronous) and half-day orbits.
    if (nm < 0.0052359877 && nm > 0.0034906585) irez_ = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) irez_ = 2;
    const double theta = std::fmod(gsto_, two_pi);
    if (irez_ != 0) {
      // aonv is 1/a in Earth radii, from the mean motion by Kepler's third law.
      const double aonv = std::pow(nm / xke, x2o3);
      if (irez_ == 2) {
        const double cosisq = cosim * cosim;
        const double e = ecco_;
        const double e2 = eccsq;
        const double eoc = e * e2;
        const double g201 = -0.306 - (e - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // Eccentricity picks among the polynomial fits. For e = 0.68, g211..g422 come from the
        // second set, g520 from the 1464.74 fit (0.68 <= 0.715) and g521..g533 from the first set
        // (0.68 < 0.7).
        if (e <= 0.65) {
          g211 = 3.616 - 13.2470 * e + 16.2900 * e2;
          g310 = -19.302 + 117.3900 * e - 228.4190 * e2 + 156.5910 * eoc;
          g322 = -18.9068 + 109.7927 * e - 214.6334 * e2 + 146.5816 * eoc;
          g410 = -41.122 + 242.6940 * e - 471.0940 * e2 + 313.9530 * eoc;
          g422 = -146.407 + 841.8800 * e - 1629.014 * e2 + 1083.4350 * eoc;
          g520 = -532.114 + 3017.977 * e - 5740.032 * e2 + 3708.2760 * eoc;
        } else {
          g211 = -72.099 + 331.819 * e - 508.738 * e2 + 266.724 * eoc;
          g310 = -346.844 + 1582.851 * e - 2415.925 * e2 + 1246.113 * eoc;
          g322 = -342.585 + 1554.908 * e - 2366.899 * e2 + 1215.972 * eoc;
          g410 = -1052.797 + 4758.686 * e - 7193.992 * e2 + 3651.957 * eoc;
          g422 = -3581.690 + 16178.110 * e - 24462.770 * e2 + 12422.520 * eoc;
          if (e > 0.715)
            g520 = -5149.66 + 29936.92 * e - 54087.36 * e2 + 31324.56 * eoc;
          else
            g520 = 1464.74 - 4664.75 * e + 3763.64 * e2;
        }
        if (e < 0.7) {
          g533 = -919.22770 + 4988.6100 * e - 9064.7700 * e2 + 5542.21 * eoc;
          g521 = -822.71072 + 4568.6173 * e - 8491.4146 * e2 + 5337.524 * eoc;
          g532 = -853.66600 + 4690.2500 * e - 8624.7700 * e2 + 5341.4 * eoc;
        } else {
          g533 = -37995.780 + 161616.52 * e - 229838.20 * e2 + 109377.94 * eoc;
          g521 = -51752.104 + 218913.95 * e - 309468.16 * e2 + 146349.42 * eoc;
          g532 = -40023.880 + 170470.89 * e - 242699.48 * e2 + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
                            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                             0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim *
                            (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim *
                            (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9,
                         root52 = 1.1428639e-7, root54 = 2.1765803e-9;
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        // t1 starts at 3 n^2 / a^2 and gains a further 1/a per degree; the degree 4 and the 5.4
        // terms take an extra factor 2.
        double t1 = 3.0 * xno2 * ainv2;
        double t = t1 * root22;
        d2201_ = t * f220 * g201;
        d2211_ = t * f221 * g211;
        t1 *= aonv;
        t = t1 * root32;
        d3210_ = t * f321 * g310;
        d3222_ = t * f322 * g322;
        t1 *= aonv;
        t = 2.0 * t1 * root44;
        d4410_ = t * f441 * g410;
        d4422_ = t * f442 * g422;
        t1 *= aonv;
        t = t1 * root52;
        d5220_ = t * f522 * g520;
        d5232_ = t * f523 * g532;
        t = 2.0 * t1 * root54;
        d5421_ = t * f542 * g521;
        d5433_ = t * f543 * g533;
        // The half-day resonance angle is M + 2 Omega - 2 theta. xfact_ is its secular rate less
        // no_, so that xni + xfact_ is the rate of xli.
        xlamo_ = std::fmod(mo_ + nodeo_ + nodeo_ - theta - theta, two_pi);
        xfact_ = mdot_ + dmdt_ + 2.0 * (nodedot_ + dnodt_ - rptim) - no_;
      } else {
        constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        const double d1 = 3.0 * nm * nm * aonv * aonv;
        del2_ = 2.0 * d1 * f220 * g200 * q22;
        del3_ = 3.0 * d1 * f330 * g300 * q33 * aonv;
        del1_ = d1 * f311 * g310 * q31 * aonv;
        // The one-day resonance angle is M + Omega + omega - theta; deep_secular converts back by
        // the matching formula.
        xlamo_ = std::fmod(mo_ + nodeo_ + argpo_ - theta, two_pi);
        xfact_ = mdot_ + xpidot - rptim + dmdt_ + domdt_ + dnodt_ - no_;
      }
    }
  }

  // Higher-order drag coefficients for the t^2..t^5 terms of tempa and templ in propagate;
  // deep-space orbits never get them.
  if (!simple_) {
    const double cc1sq = cc1_ * cc1_;
    d2_ = 4.0 * ao * tsi * cc1sq;
    const double temp = d2_ * tsi * cc1_ / 3.0;
    d3_ = (17.0 * ao + sfour) * temp;
    d4_ = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * cc1_;
    t3cof_ = d2_ + 2.0 * cc1sq;
    t4cof_ = 0.25 * (3.0 * d3_ + cc1_ * (12.0 * d2_ + 10.0 * cc1sq));
    t5cof_ = 0.2 * (3.0 * d4_ + 12.0 * cc1_ * d3_ + 6.0 * d2_ * d2_ +
                    15.0 * cc1sq * (2.0 * d2_ + cc1sq));
  }
}

// Secular lunar-solar effects and the resonance integration to t minutes.
void Sgp4::deep_secular(double t, Resonance& r, double& em, double& argpm, double& inclm,
                        double& mm, double& nodem, double& nm) const {
  constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
  constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330,
                   g54 = 4.4108898;
  em += dedt_ * t;
  inclm += didt_ * t;
  argpm += domdt_ * t;
  nodem += dnodt_ * t;
  mm += dmdt_ * t;
  // Without resonance only the linear lunar-solar drift applies, and r is left untouched.
  if (irez_ == 0) return;
  const double theta = std::fmod(gsto_ + t * rptim, two_pi);  // sidereal angle at t

  // Restart from the epoch unless the last state lies between the epoch and t.
  if (r.atime == 0.0 || t * r.atime <= 0.0 || std::fabs(t) < std::fabs(r.atime)) {
    // For example, a call at t = 3000 leaves atime = 2880 after four 720-minute steps. A next call
    // at 5000 continues from there, while one at 1000 or at -100 restarts from the epoch.
    r.atime = 0.0;
    r.xni = no_;
    r.xli = xlamo_;
  }
  // The step follows the sign of t, while step2 = 720^2 / 2 stays positive for both directions.
  const double delt = t > 0.0 ? step_pos : step_neg;
  double xndt, xldot, xnddt, ft;
  for (;;) {
    // Rates of xni (xndt) and its derivative (xnddt) at the current integrator time, from the
    // one-day terms (del1_..del3_) or the half-day terms (d2201_..d5433_).
    if (irez_ != 2) {
      xndt = del1_ * std::sin(r.xli - fasx2) + del2_ * std::sin(2.0 * (r.xli - fasx4)) +
             del3_ * std::sin(3.0 * (r.xli - fasx6));
      xldot = r.xni + xfact_;
      xnddt = del1_ * std::cos(r.xli - fasx2) + 2.0 * del2_ * std::cos(2.0 * (r.xli - fasx4)) +
              3.0 * del3_ * std::cos(3.0 * (r.xli - fasx6));
      xnddt *= xldot;
    } else {
      // The argument of perigee is taken at the integrator's own time atime, not at t.
      const double xomi = argpo_ + argpdot_ * r.atime;
      const double x2omi = xomi + xomi;
      const double x2li = r.xli + r.xli;
      xndt = d2201_ * std::sin(x2omi + r.xli - g22) + d2211_ * std::sin(r.xli - g22) +
             d3210_ * std::sin(xomi + r.xli - g32) + d3222_ * std::sin(-xomi + r.xli - g32) +
             d4410_ * std::sin(x2omi + x2li - g44) + d4422_ * std::sin(x2li - g44) +
             d5220_ * std::sin(xomi + r.xli - g52) + d5232_ * std::sin(-xomi + r.xli - g52) +
             d5421_ * std::sin(xomi + x2li - g54) + d5433_ * std::sin(-xomi + x2li - g54);
      xldot = r.xni + xfact_;
      xnddt = d2201_ * std::cos(x2omi + r.xli - g22) + d2211_ * std::cos(r.xli - g22) +
              d3210_ * std::cos(xomi + r.xli - g32) + d3222_ * std::cos(-xomi + r.xli - g32) +
              d5220_ * std::cos(xomi + r.xli - g52) + d5232_ * std::cos(-xomi + r.xli - g52) +
              2.0 * (d4410_ * std::cos(x2omi + x2li - g44) + d4422_ * std::cos(x2li - g44) +
                     d5421_ * std::cos(xomi + x2li - g54) + d5433_ * std::cos(-xomi + x2li - g54));
      xnddt *= xldot;
    }
    // Once t lies within one step of atime, the loop stops with ft as the remainder, from 0 up to
    // just under 720 minutes; t = 0 leaves nm = no_.
    if (std::fabs(t - r.atime) < step_pos) {
      ft = t - r.atime;
      break;
    }
    // Second-order Taylor step of 720 minutes for the resonance angle and the mean motion.
    r.xli += xldot * delt + xndt * step2;
    r.xni += xndt * delt + xnddt * step2;
    r.atime += delt;
  }
  // The remaining ft minutes are covered by the same second-order expansion, without changing r,
  // so a later call can resume from r.atime.
  nm = r.xni + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = r.xli + xldot * ft + xndt * ft * ft * 0.5;
  // The mean anomaly is taken back out of the resonance angle, inverting the xlamo_ definition
  // chosen for irez_.
  if (irez_ != 1)
    mm = xl - 2.0 * nodem + 2.0 * theta;
  else
    mm = xl - nodem - argpm + theta;
}

// Lunar-solar periodics at t minutes applied to the elements.
void Sgp4::deep_periodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                         double& mp) const {
  constexpr double zns = 1.19459e-5, zes = 0.01675, znl = 1.5835218e-4, zel = 0.05490;
  // The periodics depend on time only through zm, which starts at zmos_ (Sun) or zmol_ (Moon) and
  // grows linearly; f2 and f3 are the factors the stored coefficients multiply.
  double zm = zmos_ + zns * t;
  double zf = zm + 2.0 * zes * std::sin(zm);
  double sinzf = std::sin(zf);
  double f2 = 0.5 * sinzf * sinzf - 0.25;
  double f3 = -0.5 * sinzf * std::cos(zf);
  const double ses = se2_ * f2 + se3_ * f3;
  const double sis = si2_ * f2 + si3_ * f3;
  const double sls = sl2_ * f2 + sl3_ * f3 + sl4_ * sinzf;
  const double sghs = sgh2_ * f2 + sgh3_ * f3 + sgh4_ * sinzf;
  const double shs = sh2_ * f2 + sh3_ * f3;
  zm = zmol_ + znl * t;
  zf = zm + 2.0 * zel * std::sin(zm);
  sinzf = std::sin(zf);
  f2 = 0.5 * sinzf * sinzf - 0.25;
  f3 = -0.5 * sinzf * std::cos(zf);
  const double sel = ee2_ * f2 + e3_ * f3;
  const double sil = xi2_ * f2 + xi3_ * f3;
  const double sll = xl2_ * f2 + xl3_ * f3 + xl4_ * sinzf;
  const double sghl = xgh2_ * f2 + xgh3_ * f3 + xgh4_ * sinzf;
  const double shll = xh2_ * f2 + xh3_ * f3;
  // The Sun and Moon contributions are added per element before they are applied.
  const double pe = ses + sel;
  const double pinc = sis + sil;
  const double pl = sls + sll;
  double pgh = sghs + sghl;
  double ph = shs + shll;

  inclp += pinc;
  ep += pe;
  const double sinip = std::sin(inclp), cosip = std::cos(inclp);
  // At 0.2 rad or more the node and perigee terms are divided by sin i directly; lower
  // inclinations take the node-vector branch, which avoids that division.
  if (inclp >= 0.2) {
    ph /= sinip;
    pgh -= cosip * ph;
    argpp += pgh;
    nodep += ph;
    mp += pl;
  } else {
    // Low inclination: periodics applied to the node vector (Lyddane).
    const double sinop = std::sin(nodep), cosop = std::cos(nodep);
    // The node correction is applied to the vector (sin i sin Omega, sin i cos Omega), and the
    // node comes back through atan2.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp += dalf;
    betdp += dbet;
    nodep = std::fmod(nodep, two_pi);
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls += dls;
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    // atan2 yields (-pi, pi], so a jump over pi from the previous node is undone by one turn. For
    // example, xnoh = 6.2 and atan2 = -0.05 differ by 6.25, and nodep becomes -0.05 + 2pi = 6.233.
    if (std::fabs(xnoh - nodep) > pi) nodep += nodep < xnoh ? two_pi : -two_pi;
    mp += pl;
    argpp = xls - mp - cosip * nodep;
  }
}

// A fresh Resonance means each single call integrates from the epoch.
TemeState Sgp4::propagate(double t) const {
  Resonance r{0.0, 0.0, 0.0};
  return propagate(t, r);
}

// times (minutes from the epoch) and out must have the same length, otherwise this throws
// std::invalid_argument.
void Sgp4::propagate(std::span<const double> times, std::span<TemeState> out) const {
  if (times.size() != out.size())
    throw std::invalid_argument("Sgp4::propagate: times and out differ in size");
  Resonance r{0.0, 0.0, 0.0};
  // All times share one Resonance, so a time of the same sign and larger magnitude than the
  // previous one resumes the integration instead of restarting.
  for (std::size_t i = 0; i < times.size(); ++i) out[i] = propagate(times[i], r);
}

TemeState Sgp4::propagate(double t, Resonance& r) const {
  // A bad element set reports mean_eccentricity when e is outside [0, 1) and mean_motion
  // otherwise, including when some other input was not finite.
  if (init_bad_) return failed(ecco_ >= 0.0 && ecco_ < 1.0 ? Sgp4Error::mean_motion
                                                          : Sgp4Error::mean_eccentricity);
  // A non-finite t, or a resonant orbit beyond resonance_limit minutes from the epoch, gives a NaN
  // state whose error stays none.
  if (!std::isfinite(t) || (irez_ != 0 && std::fabs(t) > resonance_limit))
    return failed(Sgp4Error::none);

  // Secular gravity and drag.
  const double xmdf = mo_ + mdot_ * t;
  const double argpdf = argpo_ + argpdot_ * t;
  const double nodedf = nodeo_ + nodedot_ * t;
  double argpm = argpdf;
  double mm = xmdf;
  const double t2 = t * t;
  double nodem = nodedf + nodecf_ * t2;
  double tempa = 1.0 - cc1_ * t;
  double tempe = bstar_ * cc4_ * t;
  double templ = t2cof_ * t2;
  // Orbits with a higher perigee add the perigee and mean-anomaly drag corrections and the t^3 and
  // t^4 terms; delm uses delmo_ so it starts from zero.
  if (!simple_) {
    const double delomg = omgcof_ * t;
    const double delmtemp = 1.0 + eta_ * std::cos(xmdf);
    const double delm = xmcof_ * (delmtemp * delmtemp * delmtemp - delmo_);
    const double temp = delomg + delm;
    mm = xmdf + temp;
    argpm = argpdf - temp;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempa = tempa - d2_ * t2 - d3_ * t3 - d4_ * t4;
    tempe += bstar_ * cc5_ * (std::sin(mm) - sinmao_);
    templ += t3cof_ * t3 + t4 * (t4cof_ + t * t5cof_);
  }
  double nm = no_;
  double em = ecco_;
  double inclm = inclo_;
  // r is updated here only for resonant orbits.
  if (deep_) deep_secular(t, r, em, argpm, inclm, mm, nodem, nm);

  if (nm <= 0.0) return failed(Sgp4Error::mean_motion);
  // The mean motion is rebuilt from the drag-shrunk semi-major axis, am = a(nm) * tempa^2, so both
  // stay consistent by Kepler's law.
  const double am = std::pow(xke / nm, x2o3) * tempa * tempa;
  nm = xke / std::pow(am, 1.5);
  em -= tempe;
  // An eccentricity from -0.001 up to 1e-6 is raised to 1e-6; below -0.001 or at 1 or more the
  // state fails.
  if (em >= 1.0 || em < -0.001) return failed(Sgp4Error::mean_eccentricity);
  if (em < 1.0e-6) em = 1.0e-6;
  mm += no_ * templ;
  // The mean longitude is reduced first and the mean anomaly taken from it, so M + omega + Omega
  // survives the separate reductions.
  double xlm = mm + argpm + nodem;
  nodem = std::fmod(nodem, two_pi);
  argpm = std::fmod(argpm, two_pi);
  xlm = std::fmod(xlm, two_pi);
  mm = std::fmod(xlm - argpm - nodem, two_pi);

  // Lunar-solar periodics.
  double ep = em, xincp = inclm, argpp = argpm, nodep = nodem, mp = mm;
  double sinip, cosip;
  double aycof = aycof_, xlcof = xlcof_, con41 = con41_, x1mth2 = x1mth2_, x7thm1 = x7thm1_;
  if (deep_) {
    deep_periodic(t, ep, xincp, nodep, argpp, mp);
    // A negative inclination is turned into the same orbit with positive inclination by moving the
    // node and perigee by pi.
    if (xincp < 0.0) {
      xincp = -xincp;
      nodep += pi;
      argpp -= pi;
    }
    if (ep < 0.0 || ep > 1.0) return failed(Sgp4Error::perturbed_eccentricity);
    sinip = std::sin(xincp);
    cosip = std::cos(xincp);
    // Deep-space orbits recompute the inclination-dependent coefficients from the perturbed
    // inclination; near-Earth orbits use the constructor's values for the epoch inclination.
    aycof = -0.5 * j3oj2 * sinip;
    const double one_plus_cos = std::fabs(cosip + 1.0) > 1.5e-12 ? 1.0 + cosip : 1.5e-12;
    xlcof = -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / one_plus_cos;
    const double cosisq = cosip * cosip;
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  } else {
    sinip = std::sin(inclm);
    cosip = std::cos(inclm);
  }

  // Long-period periodics.
  const double axnl = ep * std::cos(argpp);
  double temp = 1.0 / (am * (1.0 - ep * ep));
  const double aynl = ep * std::sin(argpp) + temp * aycof;
  const double xl = mp + argpp + nodep + temp * xlcof * axnl;

  // Kepler's equation in the equinoctial form, at most 10 Newton steps.
  const double u = std::fmod(xl - nodep, two_pi);
  double eo1 = u;
  double sineo1 = 0.0, coseo1 = 0.0;
  double tem5 = 9999.9;
  // Newton iteration for the eccentric longitude. It stops once a step is under 1e-12 or after 10
  // steps, and otherwise uses the last iterate without reporting.
  for (int k = 0; k < 10 && std::fabs(tem5) >= 1.0e-12; ++k) {
    sineo1 = std::sin(eo1);
    coseo1 = std::cos(eo1);
    tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / (1.0 - coseo1 * axnl - sineo1 * aynl);
    // Steps are limited to 0.95 rad so that a poor start with a large eccentricity cannot throw
    // the iterate far off.
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
    eo1 += tem5;
  }

  // Short-period periodics.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1.0 - el2);
  // A negative semi-latus rectum means the perturbed eccentricity vector has reached length 1 or
  // more.
  if (pl < 0.0) return failed(Sgp4Error::semi_latus_rectum);
  const double rl = am * (1.0 - ecose);
  // Radial velocity and the r times angular rate term, in the model's units, before the
  // short-period terms.
  const double rdotl = std::sqrt(am) * esine / rl;
  const double rvdotl = std::sqrt(pl) / rl;
  const double betal = std::sqrt(1.0 - el2);
  temp = esine / (1.0 + betal);
  const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
  const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
  double su = std::atan2(sinu, cosu);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * j2 * temp;
  const double temp2 = temp1 * temp;

  // Short-period J2 corrections to the radius (Earth radii), the argument of latitude, the node,
  // the inclination and both velocity components.
  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  su -= 0.25 * temp2 * x7thm1 * sin2u;
  const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
  const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
  const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / xke;
  const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / xke;

  // Unit vectors along the radius and in the orbit plane ahead of it.
  const double sinsu = std::sin(su), cossu = std::cos(su);
  const double snod = std::sin(xnode), cnod = std::cos(xnode);
  const double sini = std::sin(xinc), cosi = std::cos(xinc);
  // u is the unit vector along the radius and v the unit vector in the orbit plane 90 degrees
  // ahead of it, both built from the corrected node, inclination and argument of latitude.
  const double xmx = -snod * cosi;
  const double xmy = cnod * cosi;
  const double ux = xmx * sinsu + cnod * cossu;
  const double uy = xmy * sinsu + snod * cossu;
  const double uz = sini * sinsu;
  const double vx = xmx * cossu - cnod * sinsu;
  const double vy = xmy * cossu - snod * sinsu;
  const double vz = sini * cossu;

  // This factor turns the model's velocity units into km/s, as earth_radius_km turns the radius
  // into km.
  const double vkmpersec = earth_radius_km * xke / 60.0;
  TemeState s;
  s.position = {mrt * ux * earth_radius_km, mrt * uy * earth_radius_km, mrt * uz * earth_radius_km};
  s.velocity = {(mvt * ux + rvdot * vx) * vkmpersec, (mvt * uy + rvdot * vy) * vkmpersec,
                (mvt * uz + rvdot * vz) * vkmpersec};
  // A radius under one Earth radius still returns the computed state, marked as decayed.
  if (mrt < 1.0) s.error = Sgp4Error::decayed;
  return s;
}

}  // namespace syzygy
