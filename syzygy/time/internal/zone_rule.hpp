#pragma once
// Internal: a zone's rule for the years after its last listed change, on its
// own, so that it can be checked against the years the database lists.

#include <cstdint>
#include <string>
#include <vector>

namespace syzygy {

/// The offsets (local minus UT, seconds) that the rule line ending the zone
/// file of zone_name gives at each instant of t (seconds of UT from 1970),
/// whatever the database lists; empty when the file has no rule with daylight
/// saving.
std::vector<int> zone_rule_offsets(const std::string& zone_name, const std::vector<std::int64_t>& t);

}  // namespace syzygy
