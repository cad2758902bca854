// Builds one diagnostic line from its pieces and hands it to the sink.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "teddy.h"

namespace teddy {

// A number printed with four decimals.
struct Fixed4 {
  double value;
};

inline void append_piece(std::string& s, std::string_view v) { s += v; }
inline void append_piece(std::string& s, const char* v) { s += v; }
inline void append_piece(std::string& s, bool v) { s += v ? "true" : "false"; }
inline void append_piece(std::string& s, Fixed4 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v.value);
  s += buf;
}
template <typename T>
requires std::is_integral_v<T>
void append_piece(std::string& s, T v) { s += std::to_string(v); }

template <typename... Pieces>
void log_line(const LogSink& sink, const Pieces&... pieces) {
  if (!sink) return;
  std::string line;
  (append_piece(line, pieces), ...);
  sink(line);
}

}  // namespace teddy
