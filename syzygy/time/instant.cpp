#include "syzygy/time/instant.hpp"

#include <cmath>

#include "syzygy/core/units.hpp"
#include "syzygy/time/centuries.hpp"

namespace syzygy {

namespace {

// TDB - TT (seconds) at the instant jd_tt (Julian Day, TT): the annual term
// and its first harmonic, g the Earth's mean anomaly.
double tdb_minus_tt(double jd_tt) {
  const double g = (357.53 + 0.98560028 * (jd_tt - 2451545.0)) * rad_per_deg;
  return 0.001657 * std::sin(g) + 0.000014 * std::sin(2 * g);
}

}  // namespace

Ut1Source Ut1Source::fixed(double delta_t_s) {
  Ut1Source s;
  if (!std::isnan(delta_t_s)) {
    s.kind_ = Kind::fixed_delta_t;
    s.fixed_ = delta_t_s;
  }
  return s;
}

double Ut1Source::delta_t_at_ut1(const JulianDate& ut1) const {
  return kind_ == Kind::fixed_delta_t ? fixed_ : delta_t(julian_centuries(ut1.jd()));
}

bool Ut1Source::operator==(const Ut1Source& o) const {
  return kind_ == o.kind_ && (kind_ == Kind::delta_t_model || fixed_ == o.fixed_);
}

Instant Instant::from_ut1(double jd_ut1, double delta_t_s) {
  return from_ut1(JulianDate{jd_ut1, 0}, Ut1Source::fixed(delta_t_s));
}

Instant Instant::from_ut1(const JulianDate& ut1, const Ut1Source& source) {
  return Instant(ut1, source.delta_t_at_ut1(ut1), source);
}

Instant Instant::from_tt(double jd_tt, double delta_t_s) {
  return from_tt(JulianDate{jd_tt, 0}, Ut1Source::fixed(delta_t_s));
}

Instant Instant::from_tt(const JulianDate& tt, const Ut1Source& source) {
  double dt = source.fixed_delta_t_s();
  if (source.kind() == Ut1Source::Kind::delta_t_model) {
    // Delta-T at UT1 = TT - Delta-T: the model changes by under 1e-5 s per
    // second of time, so each pass shrinks the error by that factor.
    dt = delta_t(julian_centuries(tt.jd()));
    for (int pass = 0; pass < 2; ++pass) dt = delta_t(julian_centuries(tt.jd() - dt / seconds_per_day));
  }
  // A one-part TT keeps UT1 in one part too, so that UT1 reads back as the
  // single number TT - Delta-T.
  const JulianDate ut1 = tt.part == 0 ? JulianDate{tt.whole - dt / seconds_per_day, 0}
                                      : JulianDate{tt.whole, tt.part - dt / seconds_per_day};
  return Instant(ut1, dt, source);
}

Instant Instant::shifted_days(double days) const { return from_ut1(JulianDate{ut1_.whole, ut1_.part + days}, source_); }

Instant Instant::shifted_seconds(double seconds) const { return shifted_days(seconds / seconds_per_day); }

double Instant::tdb_minus_tt_s() const { return tdb_minus_tt(jd_tt()); }

JulianDate Instant::tdb() const {
  const JulianDate t = tt();
  return {t.whole, t.part + tdb_minus_tt(t.jd()) / seconds_per_day};
}

JulianDate Instant::on(TimeScale scale) const {
  return scale == TimeScale::ut1 ? ut1_ : scale == TimeScale::tt ? tt() : tdb();
}

std::string Instant::iso(TimeScale scale) const {
  const char* suffix = scale == TimeScale::ut1 ? " UT1" : scale == TimeScale::tt ? " TT" : " TDB";
  return format_iso_instant(on(scale).jd(), suffix);
}

Instant Instant::parse(std::string_view text, const Ut1Source& source) {
  TimeScale scale = TimeScale::ut1;
  const auto strip = [&](std::string_view suffix) {
    if (text.size() <= suffix.size() || text.substr(text.size() - suffix.size()) != suffix) return false;
    text.remove_suffix(suffix.size());
    return true;
  };
  if (strip(" TT")) {
    scale = TimeScale::tt;
  } else if (strip(" TDB")) {
    scale = TimeScale::tdb;
  } else if (!strip(" UT1") && !strip("UT")) {
    // "Z" or no scale: UT1, read by parse_iso_instant
  }
  const double jd = parse_iso_instant(text);
  if (scale == TimeScale::ut1) return from_ut1(JulianDate{jd, 0}, source);
  if (scale == TimeScale::tt) return from_tt(JulianDate{jd, 0}, source);
  return from_tdb(JulianDate{jd, 0}, source);
}

Instant Instant::from_tdb(const JulianDate& tdb, const Ut1Source& source) {
  // TT = TDB - (TDB - TT), the difference read at the TDB instant (it changes
  // by under 1e-12 s over the 2 ms between the two).
  return from_tt(JulianDate{tdb.whole, tdb.part - tdb_minus_tt(tdb.jd()) / seconds_per_day}, source);
}

}  // namespace syzygy
