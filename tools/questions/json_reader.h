// A small JSON reader for the files the importer takes. Defensive: any bytes
// give either a value or an error with its line, never a crash; nesting is
// limited so that no input can exhaust the stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  int line = 0;  // where the value starts
  bool boolean = false;
  std::string text;               // a string's UTF-8 or a number as written
  std::vector<JsonValue> items;   // an array's values, an object's member values
  std::vector<std::string> keys;  // an object's member names, one per item

  // An object's member (the first of that name), or null.
  const JsonValue* Find(std::string_view key) const;
  const std::string* String(std::string_view key) const;  // a string member, or null
};

struct JsonError {
  int line = 0;
  std::string what;
};

inline constexpr int kJsonMaxDepth = 64;

std::optional<JsonValue> ParseJson(std::string_view text, JsonError& error);

}  // namespace tools
