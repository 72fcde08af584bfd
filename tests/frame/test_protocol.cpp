// The method protocol of a running block: flags, task ids, the runtime record and events.
#include "host_fixture.hpp"

using namespace testhost;

namespace {

TEST(TaskIds, OutputsSkipTheStepForNoneAndConstantPass) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  // Inputs 4 and 5 differ and the first is copied, so the outputs become {1, 4}. Every call below
  // that skips the step must leave them so, even though the inputs are then set to {7, 7}.
  p.step({4.0, 5.0});
  p.setInputs({7.0, 7.0});
  p.outputs(TID_NONE);  // flag 104 with the host's current task id -2
  EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0}));
  p.constantPass();  // mdlOutputs with -5
  EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0}));
  // Periodic output update runs the step only for task id 0, so 1, -2 and -5 all leave the outputs
  // as they were.
  for (int tid : {1, -2, -5}) {
    p.periodicOutputUpdate(tid);
    EXPECT_EQ(p.outputValues(), (std::vector<double>{1.0, 4.0})) << tid;
  }
  p.periodicOutputUpdate(0);
  EXPECT_EQ(p.outputValues(), (std::vector<double>{0.0, 7.0}));
  // Flag 104 passes 0 for any current task id but -2, the constant pass's -5 included.
  struct Case {
    int current;
    std::vector<double> in, out;
  };
  // Each case's inputs give outputs unlike the ones before, so a skipped step would show. After
  // {0, 7}, inputs {1, 2} flag 1 and copy 1.
  for (const Case& c : {Case{3, {1.0, 2.0}, {1.0, 1.0}}, Case{TID_CONSTANT_PASS, {6.0, 6.0}, {0.0, 6.0}},
                        Case{-1, {2.0, 3.0}, {1.0, 2.0}}}) {
    p.setInputs(c.in);
    p.outputs(c.current);
    EXPECT_EQ(p.outputValues(), c.out) << c.current;
  }
}

TEST(TaskIds, PeriodicUpdateOnlyInFamilyPC) {
  EXPECT_TRUE(Plugin::load("Corvanti2").hasPeriodicOutputUpdate());
  EXPECT_FALSE(Plugin::load("Corvanti3").hasPeriodicOutputUpdate());
}

// contextTid is what the host script reports as the context task id, and contextTids holds the
// three words expected in the record's system-ran map.
struct ContextCase {
  const char* block;
  int contextTid;
  std::vector<int32_t> contextTids;
};

TEST(RuntimeRecord, ContextTaskIdsAndSystemRan) {
  const ContextCase cases[] = {
      {"Corvanti3", 2, {2, 2, 2}},  // PI: the context task id throughout
      {"Corvanti2", 2, {2, 7, 7}},  // PC: the base task id after entry 0
      {"Corvanti3", -2, {0, 0, 0}},
      {"Corvanti2", -2, {0, 7, 7}},
      {"Corvanti2", -5, {-5, 7, 7}},  // only -2 is taken as 0
  };
  for (const ContextCase& c : cases) {
    HostScript s;
    s.contextTid = c.contextTid;
    // A pointer value that is only compared, never used. It must come back as systemRan[0], with
    // entries 1 and 2 left null.
    s.systemRanPointer = 0x1234;
    // The base task id 7, which the map's baseTid must point to and which the PC cases expect in
    // the entries after the first.
    s.topTids[0] = 7;
    Plugin p = Plugin::load(c.block, s);
    p.start();
    // The registered record begins with a RuntimeHead holding the SimStruct, the system-ran map
    // and the data map info. The data map info handed to the host must be this one, and it must
    // point back at the same map.
    auto* head = static_cast<msp::RuntimeHead*>(p.record());
    const msp::SystemRanMap& m = head->systemRanMap;
    EXPECT_EQ(head->S, p.simStruct());
    EXPECT_EQ(m.systemRan[0], reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(m.systemRan[1], nullptr);
    EXPECT_EQ(m.systemRan[2], nullptr);
    EXPECT_EQ(std::vector<int32_t>(m.contextTids, m.contextTids + 3), c.contextTids) << c.block << " " << c.contextTid;
    EXPECT_EQ(*m.baseTid, 7);
    const msp::DataMapInfo* d = &head->dataMapInfo;
    EXPECT_EQ(p.dataMapInfo(), d);
    EXPECT_EQ(d->version, 1);
    EXPECT_EQ(d->dataAddress, nullptr);
    EXPECT_EQ(d->varDimsAddress, nullptr);
    EXPECT_EQ(d->loggingFunctions, nullptr);
    EXPECT_EQ(d->systemRanMap, &head->systemRanMap);
    EXPECT_EQ(static_cast<const void*>(d->staticMap), staticMapOf(p));
  }
}

TEST(RuntimeRecord, FiveContextSystemsNeed192Bytes) {
  HostScript s;
  s.contextTid = 3;
  s.topTids[0] = 9;
  Plugin p = Plugin::load("Gorvash", s);
  // The record size is registered at load, before start: 192 bytes for a block with five context
  // systems.
  EXPECT_EQ(registeredRecordSize(p), 192);
  p.start();
  auto* head = static_cast<msp::RuntimeHead*>(p.record());
  EXPECT_EQ(std::vector<int32_t>(head->systemRanMap.contextTids, head->systemRanMap.contextTids + 5),
            (std::vector<int32_t>{3, 3, 3, 3, 3}));
  EXPECT_EQ(*head->systemRanMap.baseTid, 9);
  // The static map's logging info counts the same five systems the map fills.
  EXPECT_EQ(staticMapOf(p)->loggingInfo->contextSystemCount, 5);
}

TEST(RuntimeRecord, StaticMapOfAStatelessBlock) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  const msp::StaticMap* m = staticMapOf(p);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->targetType, "float");
  EXPECT_EQ(m->numStates, 0u);
  EXPECT_EQ(m->states[0].reserved1, -1);
  EXPECT_EQ(m->flag, 1);
  EXPECT_EQ(m->loggedStateIdxList[0], -1);
  EXPECT_EQ(m->dataTypeMap[0].size, 0);
  EXPECT_EQ(m->fixPtMap[0].kind, 2);
  auto* table = static_cast<const msp::ModelInfoEntry*>(p.modelInfoTable());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0].kind, 16);
  // Counts the entries of kind 20 and those naming the block itself. The table opens with kind 16
  // and closes with kind 13.
  int kind20 = 0, ownName = 0;
  for (int k = 0; k < p.modelInfoCount(); ++k) {
    kind20 += table[k].kind == 20;
    if (std::string(table[k].identifier) == "Corvanti2") {
      ++ownName;
      EXPECT_EQ(table[k].value, 0);
      EXPECT_EQ(table[k].blockName, nullptr);
    }
  }
  EXPECT_EQ(kind20, 12);
  EXPECT_EQ(ownName, 1);
  EXPECT_EQ(table[p.modelInfoCount() - 1].kind, 13);
  EXPECT_EQ(table[p.modelInfoCount() - 2].blockName, nullptr);
}

TEST(Lifecycle, OneStartAndOneTerminateEventPerInstance) {
  Plugin a = Plugin::load("Corvanti1");
  Plugin b = Plugin::load("Corvanti1");
  a.start();
  b.start();
  a.step({1.0, 0.0});
  a.terminate();
  b.terminate();
  // Events are kept per instance: a's step adds none and the two terminates do not cross, so each
  // instance holds exactly its start and its terminate.
  for (Plugin* p : {&a, &b}) {
    auto ev = events(*p);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].text, "Corvanti1");
    EXPECT_EQ(ev[0].text2, "START_OF_SIM_MODEL_MODELREF_ACCEL_EVENT");
    EXPECT_EQ(ev[1].text, "Corvanti1");
    EXPECT_EQ(ev[1].text2, "SIMSTATUS_TERMINATING_MODELREF_ACCEL_EVENT");
  }
}

TEST(Lifecycle, ToFileNamesOnlyAfterAcceptedFromFileNames) {
  HostScript s;
  // An answer of 0 to the from-file-names code refuses it, so the to-file-names code is never
  // sent, while code 148 still goes out. q, with the default answers, does send the to-file-names
  // code.
  s.codeAnswers[HC_REGISTER_FROM_FILE_NAMES] = 0;
  Plugin p = Plugin::load("Corvanti2", s);
  p.start();
  EXPECT_TRUE(sent(p, 148));
  EXPECT_TRUE(sent(p, HC_REGISTER_FROM_FILE_NAMES));
  EXPECT_FALSE(sent(p, HC_REGISTER_TO_FILE_NAMES));
  Plugin q = Plugin::load("Corvanti2");
  q.start();
  EXPECT_TRUE(sent(q, HC_REGISTER_TO_FILE_NAMES));
}

}  // namespace
