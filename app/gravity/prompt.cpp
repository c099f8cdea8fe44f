#include "app/gravity/prompt.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/front_end.hpp"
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


// A whole word as a finite decimal number, or as an int; false when it is not
// one (hexadecimal, inf, nan, an overflow or a trailing character included).
bool parse_word(const std::string& word, double& value) {
  const std::optional<double> v = front_end::decimal_word(word);
  if (v) value = *v;
  return v.has_value();
}

bool parse_word(const std::string& word, int& value) {
  const std::optional<long> v = front_end::integer_word(word, INT_MIN, INT_MAX);
  if (v) value = static_cast<int>(*v);
  return v.has_value();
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
