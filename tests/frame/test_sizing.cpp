// Sizing through the host: what is registered, in which order, and where a refusal stops it.
#include "host_fixture.hpp"

using namespace testhost;

namespace {

// The binding call ORs 0x2000 into the options word whether or not sizing got that far.
bool optionsSet(const Plugin& p) { return (const_cast<Plugin&>(p).simStruct()->sizes[SIZES_OPTIONS] & ~0x2000) != 0; }

TEST(Sizing, RefusedFirstCallRegistersNothing) {
  HostScript s;
  s.codeAnswers[362] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_EQ(p.simStruct()->numInputs, 0);
  EXPECT_EQ(p.simStruct()->numOutputs, 0);
  EXPECT_FALSE(optionsSet(p));
  EXPECT_EQ(p.calls().size(), 1u);  // the 362 call alone
  EXPECT_EQ(registeredRecordSize(p), -1);
}

TEST(Sizing, RefusedWidthStopsAtThatPort) {
  HostScript s;
  s.refuseInputWidthAt = 3;
  Plugin p = Plugin::load("Istrane", s);
  SimStruct* S = p.simStruct();
  ASSERT_EQ(S->numInputs, 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(S->inputs[i].width, 1);
    EXPECT_EQ(S->inputs[i].directFeedThrough, 1);
    EXPECT_EQ(S->inputs[i].sampleTime, 0.0);
  }
  EXPECT_EQ(S->inputs[3].directFeedThrough, 0);
  EXPECT_EQ(S->numOutputs, 0);
  EXPECT_FALSE(optionsSet(p));
  EXPECT_EQ(registeredRecordSize(p), -1);
  EXPECT_FALSE(sent(p, HC_SET_RELEASE));
}

TEST(Sizing, UnitIdMinusTenStopsBeforeFeedthroughAndSampleTime) {
  HostScript s;
  s.unitIdAt[1] = -10;  // the second port's unit
  Plugin p = Plugin::load("Corvanti3", s);
  SimStruct* S = p.simStruct();
  EXPECT_EQ(S->inputs[0].directFeedThrough, 1);
  EXPECT_EQ(S->inputs[0].unitId, 1);
  EXPECT_EQ(S->inputs[1].dataType, 0);
  EXPECT_EQ(S->inputs[1].directFeedThrough, 0);
  EXPECT_EQ(S->inputs[1].sampleTime, -2.0);  // untouched
  EXPECT_EQ(S->numOutputs, 0);
  EXPECT_FALSE(sent(p, HC_SET_RELEASE));
}

TEST(Sizing, RefusedIdentifierTableStopsBeforeTheRecord) {
  HostScript s;
  s.codeAnswers[HC_REGISTER_MODEL_INFO] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_TRUE(optionsSet(p));
  EXPECT_TRUE(sent(p, 239));
  EXPECT_FALSE(sent(p, HC_REGISTER_DWORK_TYPE));
  EXPECT_EQ(registeredRecordSize(p), -1);
  EXPECT_FALSE(sent(p, HC_SET_RELEASE));
}

TEST(Sizing, AnswerToCode239ChangesNothing) {
  HostScript s;
  s.codeAnswers[239] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_EQ(p.modelInfoCount(), 40);
  EXPECT_TRUE(sent(p, HC_SET_RELEASE));
}

TEST(Sizing, WithoutRecordCountFunctionTheReleaseIsStillSent) {
  HostScript s;
  s.hasDWorkCountFunction = false;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_FALSE(sent(p, HC_REGISTER_DWORK_TYPE));
  auto rel = callsOf(p, HC_SET_RELEASE);
  ASSERT_EQ(rel.size(), 1u);
  EXPECT_EQ(rel[0].text, "24.1");
  // Family PC still registers its periodic output update.
  EXPECT_TRUE(p.hasPeriodicOutputUpdate());
}

TEST(Sizing, RefusedTypeIdOrRecordSizeStops) {
  HostScript s;
  s.dworkTypeId = -10;
  Plugin a = Plugin::load("Corvanti2", s);
  EXPECT_FALSE(sent(a, HC_SET_RELEASE));
  EXPECT_FALSE(a.hasPeriodicOutputUpdate());
  HostScript t;
  t.acceptDataTypeSize = false;
  Plugin b = Plugin::load("Yselmo", t);
  EXPECT_FALSE(sent(b, HC_SET_RELEASE));
  for (const auto& c : b.calls()) EXPECT_NE(c.kind, "register");  // no initialise or reset method either
}

TEST(Sizing, RegistrationOrderOfAStatelessBlock) {
  Plugin p = Plugin::load("Corvanti2");
  std::vector<int> codes;
  for (const auto& c : p.calls())
    if (c.kind == "hostCall") codes.push_back(c.code);
  const std::vector<int> expected = {362, 302, 106, 327, 106, 327, 107, 327, 141, 142, 107, 327, 141, 142,
                                     323, 229, 239, 72,  132, 299};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(registeredRecordSize(p), 168);
  EXPECT_EQ(p.simStateChecksum().size(), 4u);
  SimStruct* S = p.simStruct();
  EXPECT_EQ((S->sizes[SIZES_FLAGS] >> 19) & 0xF, SIMSTATE_BY_METHODS);
  EXPECT_EQ((S->sizes[SIZES_FLAGS] >> 11) & 3, 2);
  EXPECT_EQ((S->sizes[SIZES_FLAGS] >> 17) & 3, 1);
  EXPECT_EQ((S->sizes[SIZES_FLAGS] >> 9) & 1, 1);
  EXPECT_EQ((S->flags >> 5) & 0xF, 2);
  EXPECT_EQ(S->inputs[0].attributes & 0x23Fu, 0x226u);  // bits 1, 2, 5, 9 set; 0, 3, 4 clear
  EXPECT_EQ(S->outputs[0].attributes & 0x930Fu, 0x103u);
}

TEST(Sizing, HostExtensionAddsItsCodes) {
  HostScript s;
  s.hasHostExtension = true;
  Plugin p = Plugin::load("Corvanti3", s);
  auto c197 = callsOf(p, 197), c207 = callsOf(p, 207), c280 = callsOf(p, 280);
  ASSERT_EQ(c197.size(), 1u);
  EXPECT_EQ(c197[0].value, 1);
  ASSERT_EQ(c207.size(), 1u);
  EXPECT_EQ(c207[0].value, 0);
  ASSERT_EQ(c280.size(), 1u);
  EXPECT_EQ(c280[0].arg, 1);
}

struct Words {
  const char* block;
  int outputs, inputs, sampleTimes;
  uint32_t options;
};

TEST(Sizing, CommandLineWordsOfEveryFamily) {
  const Words cases[] = {
      {"Corvanti3", 1, 2, -1, 1677729826u}, {"Corvanti2", 2, 2, -1, 1610620962u},
      {"Wendrel", 2, 4, -1, 1677729826u},   {"Yselmo", 1, 3, 2, 1610623010u},
      {"Orvela", 1, 10, 3, 1744840738u},    {"Calvori", 1, 6, 2, 1811949602u},
  };
  for (const Words& c : cases) {
    auto built = msp::host::listPlugins();
    if (std::find(built.begin(), built.end(), c.block) == built.end()) {
      ADD_FAILURE() << c.block << " is not built";
      continue;
    }
    auto w = Plugin::commandLineSizes(c.block);
    ASSERT_EQ(w.size(), 40u);
    EXPECT_EQ(w[2], c.outputs) << c.block;
    EXPECT_EQ(w[3], c.inputs) << c.block;
    EXPECT_EQ(w[6], c.sampleTimes) << c.block;
    EXPECT_EQ(w[19], 8480229) << c.block;
    EXPECT_EQ(w[23], static_cast<double>(c.options)) << c.block;
  }
}

}  // namespace
