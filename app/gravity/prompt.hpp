#pragma once
// Console prompts: questions on standard output, answers read from standard
// input, packed sexagesimal answers turned to radians or dates.

#include <stdexcept>

#include "syzygy/core/sexagesimal.hpp"
#include "syzygy/core/types.hpp"

namespace syzygy {

/// Thrown by the prompting routines when standard input ends before a number
/// has been read.
struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("standard input ended before a number was read") {}
};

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

/// dd.mmss read by prompt_real, in radians.
double prompt_degrees(const char* text);

/// YYYY.MMDD read by prompt_real, split into date.
void prompt_date(const char* text, CalendarDate& date);

}  // namespace syzygy
