#pragma once
// Console prompts and the packed sexagesimal reals users type and data files
// hold: hh.mmss for hours, dd.mmss for angles, YYYY.MMDD for dates.

#include <stdexcept>
#include <string>

#include "syzygy/core/types.hpp"

namespace syzygy {

/// Thrown by the prompting routines when standard input ends before a number
/// has been read.
struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("standard input ended before a number was read") {}
};

/// Reads one white-space-delimited word of any length from standard input,
/// skipping leading white space. False, with word empty, at end of input.
bool read_input_word(std::string& word);

/// Writes 25 line feeds to standard output.
void clear_screen();

/// Reads and discards one white-space-delimited word from standard input.
void skip_input_word();

/// Writes text to standard output; nothing when text is nullptr.
void show_prompt(const char* text);

/// Shows the prompt and reads an integer from standard input (one word; leading
/// white space and line feeds skipped). An answer that is not wholly a number is
/// reported on standard error and asked again; throws InputEnded when standard
/// input ends first.
int prompt_int(const char* text);

/// As prompt_int for a real, returned times 1.000000000000001 so that a typed
/// dd.mmss or hh.mmss value splits as written.
double prompt_real(const char* text);

/// hh.mmss read by prompt_real, in radians.
double prompt_hours(const char* text);

/// hh.mmss (non-negative) to radians. Seconds get 1e-6 added; no sign handling
/// (-1.30 splits as -2 h + 70 min).
/// Any finite value gives a finite result; NaN or an infinite value gives NaN.
double hms_to_radians(double hms);

/// dd.mmss read by prompt_real, in radians.
double prompt_degrees(const char* text);

/// Signed dd.mmss to radians; the sign belongs to the whole value (-0.3 is -30').
/// Seconds get 1e-6 added. Unscaled decimal values may split one unit of the
/// last digit low: 48.3 gives 48 deg 30' 40" (see prompt_real).
/// Any finite value gives a finite result; NaN or an infinite value gives NaN.
double dms_to_radians(double dms);

/// YYYY.MMDD read by prompt_real, split into date.
void prompt_date(const char* text, CalendarDate& date);

/// YYYY.MMDD (sign on the whole value) to year, month and day; the day gets
/// 1e-7 added and further digits are its decimals. No calendar checks (month 13
/// or day 32 pass as written). A year beyond the int range, NaN or an infinite
/// value gives year 0, month 0 and day NaN.
void split_date(double ymd, CalendarDate& date);

}  // namespace syzygy
