/*
 * These tests check the frame-of-date routines against ERFA at instants from 1700 to 2300.
 * Nutation, the precession angles and both matrices must agree to 1e-14 rad. The rotation angle is
 * held to 1e-12 rad, and sidereal time to 0.05 mas.
 */
#include "syzygy/reduce/frame_of_date.hpp"

#include <cmath>

#include <erfa.h>
#include <gtest/gtest.h>

namespace {

// Instants (JD, TT) from 1700 to 2300, uneven so that no argument repeats.
std::vector<double> instants() {
  std::vector<double> v;
  // The non-integer step of 2213.37 days gives 100 instants, each with a different fraction of a
  // day.
  for (double jd = 2341972.3; jd < 2561118.0; jd += 2213.37) v.push_back(jd);
  return v;
}

TEST(FrameOfDate, NutationPrecessionAndMatrixAgreeWithErfa) {
  for (double jd : instants()) {
    SCOPED_TRACE(jd);
    const syzygy::Nutation n = syzygy::nutation_2000b(jd);
    double dpsi, deps;
    eraNut00b(jd, 0, &dpsi, &deps);
    EXPECT_NEAR(n.dpsi, dpsi, 1e-14);
    EXPECT_NEAR(n.deps, deps, 1e-14);

    const syzygy::PrecessionAngles p = syzygy::precession_angles_2006(jd);
    double gamb, phib, psib, epsa;
    eraPfw06(jd, 0, &gamb, &phib, &psib, &epsa);
    EXPECT_NEAR(p.gamma_bar, gamb, 1e-14);
    EXPECT_NEAR(p.phi_bar, phib, 1e-14);
    EXPECT_NEAR(p.psi_bar, psib, 1e-14);
    EXPECT_NEAR(p.eps_a, epsa, 1e-14);

    double r[3][3], rb[3][3];
    // ERFA's matrices are built from ERFA's own angles, so the matrix check also carries any error
    // in this code's angles.
    eraFw2m(gamb, phib, psib + dpsi, epsa + deps, r);
    eraFw2m(gamb, phib, psib, epsa, rb);
    const syzygy::Matrix3 m = syzygy::bias_precession_nutation_matrix(p, n);
    const syzygy::Matrix3 mb = syzygy::bias_precession_matrix(jd);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(m[i][j], r[i][j], 1e-14);
        EXPECT_NEAR(mb[i][j], rb[i][j], 1e-14);
      }
    // rotate_back undoes rotate.
    const syzygy::Vector3 v{0.3, -0.8, 0.52};
    const syzygy::Vector3 w = syzygy::rotate_back(m, syzygy::rotate(m, v));
    // This checks that rotate_back undoes rotate, which holds for an orthogonal m.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], v[i], 1e-15);
  }
}

TEST(FrameOfDate, EarthRotationAndSiderealTimeAgreeWithErfa) {
  for (double jd_ut : instants()) {
    SCOPED_TRACE(jd_ut);
    // A fixed 70-second offset from TT to UT is used, the same at every instant.
    const double jd_tt = jd_ut + 70.0 / 86400;
    EXPECT_NEAR(syzygy::earth_rotation_angle(jd_ut), eraEra00(jd_ut, 0), 1e-12);
    // ERFA's apparent sidereal time from the same bias-precession-nutation
    // matrix through the equation of the origins.
    double gamb, phib, psib, epsa, dpsi, deps, r[3][3];
    eraPfw06(jd_tt, 0, &gamb, &phib, &psib, &epsa);
    eraNut00b(jd_tt, 0, &dpsi, &deps);
    eraFw2m(gamb, phib, psib + dpsi, epsa + deps, r);
    const double gst = eraGst06(jd_ut, 0, jd_tt, 0, r);
    const double ours = syzygy::apparent_sidereal_time_2006(jd_ut, jd_tt, syzygy::precession_angles_2006(jd_tt),
                                                            syzygy::nutation_2000b(jd_tt));
    // remainder compares the two angles across the 0/2π seam; 206264.806 is the number of
    // arcseconds in a radian.
    EXPECT_NEAR(std::remainder(ours - gst, 2 * M_PI), 0, 0.05e-3 / 206264.806);  // 0.05 mas
    EXPECT_GE(ours, 0);
    EXPECT_LT(ours, 2 * M_PI);
  }
}

}  // namespace
