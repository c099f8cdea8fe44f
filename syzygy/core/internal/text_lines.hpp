#pragma once
// Small pieces shared by the library's readers of text files (element sets,
// minor-body elements, leap-second lists, Earth-orientation series).

#include <cstddef>
#include <string>
#include <string_view>

namespace syzygy::internal {

/// s between double quotes, as the readers' messages show a field.
inline std::string quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q.append(s.data(), s.size());
  q += '"';
  return q;
}

/// The line of text that starts at pos, without its '\n' and a '\r' before
/// it; pos moves to the start of the next line (past text's end after the
/// last). Call while pos < text.size().
inline std::string_view next_line(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace syzygy::internal
