// The fixture of a conformance table: a fresh environment per test and its
// platform.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "conformance/conformance_env.h"

namespace kx::conformance {

class ConformanceTest : public ::testing::Test {
 protected:
  ConformanceTest() : env_(MakeConformanceEnv()), p_(env_->platform()) {}
  std::unique_ptr<ConformanceEnv> env_;
  Platform& p_;
};

}  // namespace kx::conformance
