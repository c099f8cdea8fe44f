/*
 * Builds the table of placeable bodies and, for each sky, decides once at construction which
 * source serves each body and over what span; lookups and coverage checks then only read that
 * decision. Impl::resolve tries the kernel first, which needs the body (or its barycentre), the
 * Earth and the Sun each to chain to the solar system barycentre, and uses the series only where
 * that fails and terms were given. The Served entries sit beside the table by index, and each
 * constructor resolves them before handing the Impl to the shared const pointer.
 */
#include "syzygy/observe/sky.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "syzygy/ephem/pluto.hpp"

namespace syzygy {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Impl::served is indexed in step with this table, so its order is the order of that vector.
const std::vector<BodyInfo> table = {
    {body_sun, "sun", "the Sun", naif::sun, naif::sun, BodyKind::sun},
    {body_mercury, "mercury", "Mercury", 199, naif::mercury_barycenter, BodyKind::planet},
    {body_venus, "venus", "Venus", 299, naif::venus_barycenter, BodyKind::planet},
    {body_mars, "mars", "Mars", 499, naif::mars_barycenter, BodyKind::planet},
    {body_jupiter, "jupiter", "Jupiter", 599, naif::jupiter_barycenter, BodyKind::planet},
    {body_saturn, "saturn", "Saturn", 699, naif::saturn_barycenter, BodyKind::planet},
    {body_uranus, "uranus", "Uranus", 799, naif::uranus_barycenter, BodyKind::planet},
    {body_neptune, "neptune", "Neptune", 899, naif::neptune_barycenter, BodyKind::planet},
    // Pluto is the Pluto system's barycentre in every kernel use.
    {body_pluto, "pluto", "Pluto", naif::pluto_barycenter, naif::pluto_barycenter, BodyKind::dwarf_planet},
    {body_moon, "moon", "the Moon", naif::moon, naif::moon, BodyKind::moon},
};

// How one body is served; its span on TDB (a kernel's) or UT1 (the series').
struct Served {
  PlaceSource source = PlaceSource::none;
  int kernel_code = 0;
  // A NaN span is what Sky::span reports for a body served by no source.
  Sky::Span span{nan, nan};
};

// The span of code against the barycentre, or nullopt where no chain joins them.
std::optional<std::pair<double, double>> kernel_span(const Ephemeris& kernel, int code) {
  // span throws EphemerisError where no chain of segments joins code to the barycentre; turning
  // that into nullopt lets from_kernel give up on the kernel for this body.
  try {
    return kernel.span(code, naif::solar_system_barycenter);
  } catch (const EphemerisError&) {
    return std::nullopt;
  }
}

bool holds_segment(const Ephemeris& kernel, int target) {
  // Only segment types 2 and 3 count as holding the body's own centre; any other type falls back
  // to the system's barycentre.
  for (const SpkSegment& s : kernel.segments())
    if (s.target == target && (s.type == 2 || s.type == 3)) return true;
  return false;
}

// The body from the kernel: its own centre where the kernel holds it, else its
// system's barycentre; with the Earth and the Sun, which every place needs.
Served from_kernel(const Ephemeris& kernel, const BodyInfo& b) {
  Served s;
  const int code = holds_segment(kernel, b.naif_code) ? b.naif_code : b.naif_system;
  // The span is the intersection of the three chains' spans: a body over [2400000, 2500000] with
  // an Earth over [2410000, 2490000] gives [2410000, 2490000]; any missing chain returns the
  // default, unserved entry.
  double first = -inf, end = inf;
  for (const int c : {code, naif::earth, naif::sun}) {
    const auto span = kernel_span(kernel, c);
    if (!span) return s;
    first = std::max(first, span->first);
    end = std::min(end, span->second);
  }
  // Written negated so that disjoint spans and NaN bounds alike leave the body without the kernel.
  if (!(first <= end)) return s;
  return {PlaceSource::kernel, code, {first, end}};
}

Served from_series(const BodyInfo& b) {
  // Pluto's series has limits; every other series covers the whole line.
  if (b.id == body_pluto) return {PlaceSource::series, 0, {pluto_first_jd, pluto_end_jd}};
  return {PlaceSource::series, 0, {-inf, inf}};
}

// An end of a body's span as ISO 8601 text on UT1.
std::string span_end(const Served& s, double jd, const Ut1Source& dt) {
  // Kernel spans are on TDB and series spans on UT1, so each end is read on its own scale before
  // being written as UT1.
  return (s.source == PlaceSource::kernel ? Instant::from_tdb({jd, 0}, dt) : Instant::from_ut1({jd, 0}, dt))
      .iso(TimeScale::ut1);
}

std::string capitalised(std::string_view name) {
  std::string s(name);
  // Only an ASCII lowercase first letter changes: "the Sun" becomes "The Sun".
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

struct Sky::Impl {
  std::optional<PlanetTerms> terms;
  std::optional<Ephemeris> kernel;
  std::vector<Served> served;  // by index in table

  // The kernel is tried first and the series only for what it left unserved, so no body has two
  // sources.
  void resolve() {
    served.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (kernel) served[i] = from_kernel(*kernel, table[i]);
      if (served[i].source == PlaceSource::none && terms) served[i] = from_series(table[i]);
    }
  }
  const Served* of(BodyId body) const {
    // A linear search; an id outside the table, such as the Earth's 3, gets nullptr.
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].id == body) return &served[i];
    return nullptr;
  }
};

const std::vector<BodyInfo>& known_bodies() { return table; }

const BodyInfo* find_body(BodyId id) {
  for (const BodyInfo& b : table)
    if (b.id == id) return &b;
  return nullptr;
}

const BodyInfo* find_body(std::string_view key) {
  for (const BodyInfo& b : table)
    if (b.key == key) return &b;
  return nullptr;
}

Sky::Sky() {
  auto impl = std::make_shared<Impl>();
  impl->resolve();
  impl_ = std::move(impl);
}

Sky::Sky(PlanetTerms terms) {
  auto impl = std::make_shared<Impl>();
  impl->terms = std::move(terms);
  impl->resolve();
  impl_ = std::move(impl);
}

Sky::Sky(Ephemeris kernel) {
  auto impl = std::make_shared<Impl>();
  impl->kernel = std::move(kernel);
  impl->resolve();
  impl_ = std::move(impl);
}

Sky::Sky(Ephemeris kernel, PlanetTerms terms) {
  auto impl = std::make_shared<Impl>();
  impl->kernel = std::move(kernel);
  impl->terms = std::move(terms);
  impl->resolve();
  impl_ = std::move(impl);
}

const PlanetTerms* Sky::terms() const { return impl_->terms ? &*impl_->terms : nullptr; }
const Ephemeris* Sky::kernel() const { return impl_->kernel ? &*impl_->kernel : nullptr; }
const std::vector<BodyInfo>& Sky::bodies() const { return table; }

PlaceSource Sky::source(BodyId body) const {
  const Served* s = impl_->of(body);
  return s ? s->source : PlaceSource::none;
}

int Sky::kernel_code(BodyId body) const {
  const Served* s = impl_->of(body);
  // 0 for a series body and for an id outside the table.
  return s && s->source == PlaceSource::kernel ? s->kernel_code : 0;
}

Sky::Span Sky::span(BodyId body) const {
  const Served* s = impl_->of(body);
  return s ? s->span : Span{nan, nan};
}

std::string Sky::describe() const {
  std::string out;
  if (!impl_->kernel && !impl_->terms) return "a sky without sources";
  if (impl_->kernel) out = "the kernel " + impl_->kernel->name();
  if (impl_->terms) out += out.empty() ? "the planetary terms" : " and the planetary terms";
  return out;
}

void Sky::require_covered(BodyId body, const Instant& from, const Instant& to) const {
  const BodyInfo* info = find_body(body);
  if (!info) throw CoverageError("body code " + std::to_string(body), "not a body of the sky");
  // Not null here, since find_body succeeded and served has one entry per table row.
  const Served* s = impl_->of(body);
  if (s->source == PlaceSource::none)
    throw CoverageError(
        capitalised(info->name),
        "not in " + describe() + (impl_->terms ? "" : " (no planetary terms were given to place it from the series)"));
  for (const Instant* t : {&from, &to}) {
    // Each instant is compared on the scale of the span it is checked against.
    const double jd = s->source == PlaceSource::kernel ? t->tdb().jd() : t->jd_ut1();
    // A NaN instant is skipped; the first end outside the span throws, so a range wholly outside
    // reports from.
    if (std::isnan(jd) || (jd >= s->span.first_jd && jd <= s->span.end_jd)) continue;
    const std::string source =
        s->source == PlaceSource::kernel ? "the kernel " + impl_->kernel->name() : std::string("its series");
    // Both ends of the span are written with from's Delta-T source, even when to is the one
    // outside.
    const Ut1Source& dt = from.source();
    throw CoverageError(capitalised(info->name) + " at " + t->iso(TimeScale::ut1),
                        "outside " + source + ", which covers " + std::string(info->name) + " from " +
                            span_end(*s, s->span.first_jd, dt) + " to " + span_end(*s, s->span.end_jd, dt));
  }
}

}  // namespace syzygy
