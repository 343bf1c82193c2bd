// A program whose body is a lambda, for tests that need code running "inside" the PC.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/program.h"

namespace testing_support {

class LambdaProgram : public vpc::Program {
 public:
  explicit LambdaProgram(std::function<void()> body) : body_(std::move(body)) {}
  void Main() override { body_(); }

 private:
  std::function<void()> body_;
};

}  // namespace testing_support
