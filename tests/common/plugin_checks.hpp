// Checks shared by the tests of several block families.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine.hpp"

namespace testcommon {

// The command-line sizing words a stateless block of family PC or PI returns.
inline void expectStatelessSizingWords(const std::string& block, int inputs, int outputs, bool familyPC) {
  const std::vector<double> words = msp::host::Plugin::commandLineSizes(block);
  ASSERT_EQ(words.size(), 40u);
  EXPECT_EQ(words[2], outputs);
  EXPECT_EQ(words[3], inputs);
  EXPECT_EQ(words[23], familyPC ? 1610620962.0 : 1677729826.0);
}

}  // namespace testcommon
