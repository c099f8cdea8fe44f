/*
 * Holds the one shared ephemeris state and sets its local calendar from a record's date and local
 * hour.
 */
#include "syzygy/console/ephemeris_state.hpp"

#include "syzygy/core/sexagesimal.hpp"

namespace syzygy {

EphemerisState& ephemeris_state() {
  static EphemerisState state;
  return state;
}

void set_record_calendar(EphemerisState& state, double date, double hour) {
  split_date(date, state.calendar);
  // The factor is 1/(2π), so an hour that gives π radians adds half a day.
  state.calendar.day += hms_to_radians(hour) * 0.15915494309189535;  // radians to days
  // Each call resets the site height to 8 m, overwriting any earlier value.
  state.height = 8.0;
}

void set_record_calendar(double date, double hour) {
  set_record_calendar(ephemeris_state(), date, hour);
}

}  // namespace syzygy
