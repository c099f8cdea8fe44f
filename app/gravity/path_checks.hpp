#pragma once
// Checks on the two paths before a run opens anything for writing: the report
// path must not hold a file gravity did not write, the data file must not be
// a report (the two paths swapped), and answers typed at the path questions
// are read as whole lines.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gravity {

/// How a report's first line begins: "File : " and the data file's path.
inline constexpr std::string_view report_first_line_start = "File : ";

/// Whether a first line is that of a gravity report.
bool is_report_first_line(std::string_view line);

/// Why the file at the report path may not be replaced, or nothing: a regular
/// file (through symbolic links) that is not empty and whose first line is not
/// a gravity report's, or one that cannot be read to tell. A missing file, an
/// empty one, a device, a pipe or a folder gives nothing (a folder is refused
/// when the report is created).
std::optional<std::string> report_path_fault(const std::filesystem::path& report);

/// Longest path answered at a question, in bytes.
inline constexpr std::size_t max_answered_path = 4096;

/// Reads one answer line from standard input: leading and trailing blanks
/// (and a CR) dropped, blank lines skipped, blanks inside kept. Nothing when
/// standard input ends first; throws std::runtime_error for a line longer
/// than max_answered_path.
std::optional<std::string> read_answer_line();

}  // namespace gravity
