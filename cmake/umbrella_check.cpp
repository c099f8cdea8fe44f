// Compiled with the tests: the umbrella header declares none of the programs'
// console layer. Each name below is defined here with a body of its own; a
// type or routine of the same name reached through the umbrella header makes
// this file fail to compile.

#include "syzygy/syzygy.hpp"

namespace syzygy {

struct EphemerisState { int defined_here; };
struct InputEnded { int defined_here; };
struct ProcessError { int defined_here; };
struct ClosedDescriptors { int defined_here; };
enum class ClosedOutput { defined_here };
int ephemeris_state, set_record_calendar, sun_apparent_place, record_force, reserve_standard_descriptors;
int prompt_int, prompt_real, prompt_hours, prompt_degrees, prompt_date, show_prompt, clear_screen, skip_input_word;

}  // namespace syzygy
