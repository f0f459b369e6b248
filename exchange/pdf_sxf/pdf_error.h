#pragma once
// The one exception the PDF writer raises for misuse and for data it cannot write: it
// carries the message shown to the user (Shift-JIS).

#include <stdexcept>
#include <string>

class EPDFError : public std::runtime_error {
public:
  explicit EPDFError(const std::string& Message) : std::runtime_error(Message) {}
};
