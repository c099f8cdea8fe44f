#pragma once
// Test helper: a DE405 kernel for the tests that place bodies from a kernel.
// Where Debian's casacore DE405 table and python3-casacore are installed, the
// kernel is written once per test program by tools/de405_to_spk.py for
// 1960 (the table's start) to 2050; otherwise the committed excerpt (two of
// the table's 32-day records, 2023-12-26 to 2024-02-28 TDB) stands in, and
// the tests draw their instants from whichever span they get (first_jd ..
// last_jd, two days inside the coverage).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "syzygy/ephem/spk.hpp"

namespace syzygy::test {

struct De405Kernel {
  Ephemeris kernel;
  double first_jd, last_jd;  // a span (UT) with a margin inside the kernel's coverage
  bool full;                 // false when only the committed excerpt was at hand
};

inline const De405Kernel& de405_kernel() {
  static const De405Kernel k = [] {
    namespace fs = std::filesystem;
    const fs::path source = SYZYGY_SOURCE_DIR;
    const fs::path out = fs::path(SYZYGY_TEST_TMPDIR) / ("de405-1960-2050-" + std::to_string(::getpid()) + ".bsp");
    const bool have_table = fs::exists("/usr/share/casacore/data/ephemerides/DE405") &&
                            std::system("/usr/bin/python3 -c 'import casacore.tables' 2>/dev/null") == 0;
    if (have_table && std::system(("/usr/bin/python3 '" + (source / "tools/de405_to_spk.py").string() +
                                   "' 36934 69807 '" + out.string() + "'")
                                      .c_str()) == 0) {
      Ephemeris e = Ephemeris::load(out);  // read whole: the file may go at once
      std::error_code ignored;
      fs::remove(out, ignored);
      const auto [lo, hi] = e.span(naif::earth, naif::solar_system_barycenter);
      return De405Kernel{e, lo + 2, hi - 2, true};
    }
    Ephemeris e = Ephemeris::load(source / "syzygy/ephem/testdata/de405-2024-01.bsp");
    const auto [lo, hi] = e.span(naif::earth, naif::solar_system_barycenter);
    return De405Kernel{e, lo + 2, hi - 2, false};
  }();
  return k;
}

}  // namespace syzygy::test
