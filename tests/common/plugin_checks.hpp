// Checks shared by the tests of several block families.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/engine.hpp"

namespace testcommon {

// The 39 deliverables the project builds, one plug-in per block, by block name.
inline const std::vector<std::string>& deliverableNames() {
  static const std::vector<std::string> names = {
      "Abrenth",   "Belquan",   "Brunetta",  "Calvori", "Corvanti1", "Corvanti2", "Corvanti3", "Dessaro",
      "Dulmesk",   "Ervanto",   "Fennick",   "Fulmira", "Gastrevo",  "Gorvash",   "Halvetro",  "Hiloran",
      "Istrane",   "Ivrenko",   "Jurmela",   "Kestrin", "Lovanth",   "Morvane",   "Nexilo",    "Ombrisk",
      "Orvela",    "Palvero",   "Quenmar",   "Rostavi", "Selmarn",   "Tamsiko",   "Tirvallo1", "Tirvallo2",
      "Tirvallo3", "Ulmoris",   "Varnesk",   "Wendrel", "Xantiro",   "Yselmo",    "Zarvith"};
  return names;
}

// The built plug-ins, once each deliverable is seen among them: a loop over them
// must not pass on an empty or partly built plug-in folder.
inline std::vector<std::string> builtDeliverables() {
  const std::vector<std::string> built = msp::host::listPlugins();
  for (const std::string& name : deliverableNames())
    if (std::find(built.begin(), built.end(), name) == built.end())
      ADD_FAILURE() << name << "_msp.so is not in " << msp::host::defaultPluginDir();
  return built;
}

// The command-line sizing words a stateless block of family PC or PI returns.
inline void expectStatelessSizingWords(const std::string& block, int inputs, int outputs, bool familyPC) {
  const std::vector<double> words = msp::host::Plugin::commandLineSizes(block);
  ASSERT_EQ(words.size(), 40u);
  EXPECT_EQ(words[2], outputs);
  EXPECT_EQ(words[3], inputs);
  EXPECT_EQ(words[23], familyPC ? 1610620962.0 : 1677729826.0);
}

// A whole session of a block without memory: start, step, save, restore, the same
// step again, terminate; no diagnostics on the way.
inline void expectStatelessSession(const std::string& block, const std::vector<double>& inputs) {
  msp::host::Plugin p = msp::host::Plugin::load(block);
  EXPECT_FALSE(p.hasUpdate());
  p.start();
  const std::vector<double> first = p.step(inputs);
  ASSERT_EQ(first.size(), static_cast<size_t>(p.outputCount()));
  mxArray* saved = p.saveState();
  ASSERT_NE(saved, nullptr);
  p.restoreState(saved);
  mxDestroyArray_800(saved);  // the host owns the saved state
  EXPECT_FALSE(p.takeError().has_value());
  EXPECT_EQ(p.step(inputs), first);  // no memory between steps
  p.terminate();
  EXPECT_FALSE(p.takeError().has_value());
}

}  // namespace testcommon
