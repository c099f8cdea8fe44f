#pragma once
// Test helper: the skies the tests place bodies from, each made once per test
// program: the series of the built terms, and the DE405 kernel of
// de405_kernel.hpp alone.

#include "syzygy/ephem/planet_terms.hpp"
#include "syzygy/observe/sky.hpp"
#include "syzygy/testing/de405_kernel.hpp"

namespace syzygy::test {

inline const PlanetTerms& built_terms() {
  static const PlanetTerms t = PlanetTerms::load(SYZYGY_TERMS_DIR);
  return t;
}

inline const Sky& series_sky() {
  static const Sky s(built_terms());
  return s;
}

inline const Sky& de405_sky() {
  static const Sky s(de405_kernel().kernel);
  return s;
}

}  // namespace syzygy::test
