#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dfm::test {

// Raw bytes from a list of byte values.
inline std::string bytes(std::initializer_list<int> values) {
  std::string result;
  for (int value : values) result += static_cast<char>(value);
  return result;
}

// A length-prefixed short string as the binary stream stores names.
inline std::string shortString(std::string_view text) {
  return static_cast<char>(text.size()) + std::string(text);
}

// A form whose root TForm1 "Form1" has one property Prop with the given encoded value.
inline std::string formWithValue(const std::string& encodedValue) {
  return "TPF0" + shortString("TForm1") + shortString("Form1") + shortString("Prop") + encodedValue +
         bytes({0, 0});
}

}  // namespace dfm::test
