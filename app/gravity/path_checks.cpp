/*
 * Protects the report path from overwriting a file that is not a gravity report, by reading no
 * more bytes than the report's first-line prefix holds and comparing them with it. Also reads path
 * answers from standard input, byte by byte, as trimmed lines.
 */
#include "app/gravity/path_checks.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gravity {

bool is_report_first_line(std::string_view line) {
  return line.substr(0, report_first_line_start.size()) == report_first_line_start;
}

std::optional<std::string> report_path_fault(const std::filesystem::path& report) {
  struct stat st {};
  // stat follows symbolic links; a missing path, anything not a regular file, or an empty file
  // leaves nothing to protect.
  if (::stat(report.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
  const int fd = ::open(report.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "exists and cannot be read to tell whether it is a gravity report (" +
                     std::string(std::strerror(errno)) + ")";
  char head[report_first_line_start.size()];
  std::size_t got = 0;
  // read may return fewer bytes than asked, so it loops; EINTR is retried, and end of file or an
  // error stops with the bytes got, so a file shorter than the prefix fails the comparison.
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (is_report_first_line(std::string_view(head, got))) return std::nullopt;
  return std::string("exists and is not a gravity report");
}

std::optional<std::string> read_answer_line() {
  for (;;) {
    std::string line;
    int ch;
    bool any = false;
    while ((ch = std::getchar()) != EOF) {
      any = true;
      if (ch == '\n') break;
      if (line.size() >= max_answered_path)
        throw std::runtime_error("an answered path is longer than " + std::to_string(max_answered_path) +
                                 " bytes");
      line.push_back(static_cast<char>(ch));
    }
    if (!any) return std::nullopt;
    constexpr std::string_view blanks = " \t\r\v\f";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first != std::string::npos) {
      const std::size_t last = line.find_last_not_of(blanks);
      return line.substr(first, last - first + 1);
    }
    // A blank line is skipped unless input ended on it.
    if (ch == EOF) return std::nullopt;
  }
}

}  // namespace gravity
