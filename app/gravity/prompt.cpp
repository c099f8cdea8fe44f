#include "app/gravity/prompt.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "syzygy/pull/data_record.hpp"

namespace syzygy {

namespace {

// Reads one white-space-delimited word of any length from standard input,
// skipping leading white space. False, with word empty, at end of input.
bool read_input_word(std::string& word) {
  word.clear();
  int ch;
  while ((ch = std::getchar()) != EOF && std::isspace(static_cast<unsigned char>(ch))) {
  }
  while (ch != EOF && !std::isspace(static_cast<unsigned char>(ch))) {
    word.push_back(static_cast<char>(ch));
    ch = std::getchar();
  }
  if (ch != EOF) std::ungetc(ch, stdin);
  return !word.empty();
}


// Converts a whole word to a number; false when any of it is not part of one.
bool parse_word(const std::string& word, double& value) {
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0';
}

bool parse_word(const std::string& word, int& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (end == word.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return false;
  value = static_cast<int>(v);
  return true;
}

// Shows the prompt and reads one word from standard input until it is a
// number; a word that is not is reported and the prompt shown again.
template <typename T>
T prompt_value(const char* text) {
  for (;;) {
    show_prompt(text);
    std::fflush(stdout);
    std::string word;
    if (!read_input_word(word)) throw InputEnded();
    T value{};
    if (parse_word(word, value)) return value;
    std::fprintf(stderr, "not a number: %s\n", word.c_str());
  }
}

}  // namespace

void clear_screen() {
  for (int i = 0; i < 25; ++i) std::putchar('\n');
}

void skip_input_word() {
  std::string word;
  read_input_word(word);
}

void show_prompt(const char* text) {
  if (text != nullptr) std::fputs(text, stdout);
}

int prompt_int(const char* text) { return prompt_value<int>(text); }

double prompt_real(const char* text) { return prompt_value<double>(text) * packed_scale; }

double prompt_hours(const char* text) { return hms_to_radians(prompt_real(text)); }

double prompt_degrees(const char* text) { return dms_to_radians(prompt_real(text)); }

void prompt_date(const char* text, CalendarDate& date) { split_date(prompt_real(text), date); }

}  // namespace syzygy
