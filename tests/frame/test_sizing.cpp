// Sizing through the host: what is registered, in which order, and where a refusal stops it.
#include "host_fixture.hpp"

using namespace testhost;

namespace {

// The binding call ORs 0x2000 into the options word whether or not sizing got that far.
bool optionsSet(const Plugin& p) { return (const_cast<Plugin&>(p).simStruct()->sizes[SIZES_OPTIONS] & ~0x2000) != 0; }

// A host answer of 0 to the first call, code 362, stops sizing before any port or option is
// registered. So one call is recorded and the record size reads -1.
TEST(Sizing, RefusedFirstCallRegistersNothing) {
  HostScript s;
  s.codeAnswers[362] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_EQ(p.simStruct()->numInputs, 0);
  EXPECT_EQ(p.simStruct()->numOutputs, 0);
  // optionsSet masks off 0x2000, which the binding call always sets, so false here means sizing
  // set no other option bit.
  EXPECT_FALSE(optionsSet(p));
  EXPECT_EQ(p.calls().size(), 1u);  // the 362 call alone
  EXPECT_EQ(registeredRecordSize(p), -1);
}

TEST(Sizing, RefusedWidthStopsAtThatPort) {
  HostScript s;
  // Refusing the width at index 3 leaves ports 0 to 2 complete, with width 1, feedthrough 1 and
  // sample time 0. Port 3 never gets its feedthrough, and no outputs, options, record or release
  // follow.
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
  // unitIdAt is indexed by port. Port 0 is fully set, while port 1 keeps data type 0 and
  // feedthrough 0, so the unit id is checked before feedthrough and sample time are written.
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
  // This refusal comes after the options word and code 239 are sent, but before the work-record
  // type is registered.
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
  // Code 239's answer is ignored: the model-info count stays 40 and the release still goes out.
  s.codeAnswers[239] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  EXPECT_EQ(p.modelInfoCount(), 40);
  EXPECT_TRUE(sent(p, HC_SET_RELEASE));
}

TEST(Sizing, WithoutRecordCountFunctionTheReleaseIsStillSent) {
  HostScript s;
  // Without a record-count function no work-record type is registered, yet exactly one release is
  // sent.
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
  // A type id of -10 stops before the release and before the periodic output update. A refused
  // data-type size also stops before any call of kind "register".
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

}  // namespace
