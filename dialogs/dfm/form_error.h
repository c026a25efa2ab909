#pragma once

#include <stdexcept>
#include <string>

namespace dfm {

// A form file that cannot be read or a tree that cannot be written; the text names the file and
// the byte offset (binary) or line and column (text).
class FormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dfm
