// Every built deliverable presents the parameter row of its block to the host.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

#include "host_fixture.hpp"
#include "tests/common/frame_rows.hpp"
#include "tests/common/plugin_checks.hpp"

using namespace testhost;

namespace {

// What each wrapper family registers, as the stateless and stateful frames lay it down.
struct Family {
  const char* name;
  bool portInherited;         // port sample time -1.0, offset left alone; else 0.0 / 0.0
  int sampleTimeCount;        // sizing word 6
  uint32_t word31Bits11to12;
  uint32_t word31Bit9;        // 0: left as the host set it (0 here)
  uint32_t outputBit12;
  uint32_t options;           // sizing word 23 before the command line ORs in 0x2000
  std::vector<std::pair<int, int>> childTids;  // (child task id, constant flag), in call order
  bool contextTidsFromBase;   // contextTids[1..N-1] hold baseTid
  bool delayWord, constantWord;
  std::vector<std::string> registered;  // methods handed over in sizing, in order
  std::vector<std::pair<double, double>> blockSampleTimes;  // (period, offset); NaN offset: not written
};

const double kNotWritten = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

const Family& familyOf(const std::string& name) {
  static const Family f[] = {
      {"PI", true, -1, 1, 0, 0, 0x64000022u, {{0, 0}}, false, false, false, {}, {}},
      {"PC", false, -1, 2, 1, 0, 0x60000022u, {{0, 0}}, true, false, false, {"periodicOutputUpdate"}, {}},
      {"PIS", true, -1, 1, 0, 0, 0x64000022u, {{0, 0}}, false, false, false, {"initialize", "reset"}, {}},
      {"B3", false, 3, 2, 1, 1, 0x68000822u, {{2, 1}, {1, 0}, {0, 0}}, true, true, true,
       {"initialize", "reset", "periodicOutputUpdate"}, {{0.0, 0.0}, {0.2, 0.0}, {kInf, 0.0}}},
      {"B2i", true, 2, 1, 0, 0, 0x6c000822u, {{1, 1}, {0, 0}}, false, false, true, {"initialize", "reset"},
       {{-1.0, kNotWritten}, {kInf, 0.0}}},
      {"B2c", false, 2, 2, 1, 1, 0x60000822u, {{1, 0}, {0, 0}}, true, true, false,
       {"initialize", "reset", "periodicOutputUpdate"}, {{0.0, 0.0}, {0.2, 0.0}}},
  };
  for (const Family& x : f)
    if (name == x.name) return x;
  static const Family none{"?", true, 0, 0, 0, 0, 0, {}, false, false, false, {}, {}};
  ADD_FAILURE() << "no family " << name;
  return none;
}

// The discrete states of a stateful block and how its signal map publishes them.
struct States {
  const char* name;
  std::vector<int> fieldLengths;  // doubles, rtdw order
  int rtbLength;
  std::vector<int> signalMapOrder;            // field numbers from 1
  std::vector<uint32_t> dimensionRows;        // rows of each dimension entry (columns 1)
  std::vector<uint16_t> dimensionIndex;       // per state entry
  int sampleTimeTid;
};

const std::vector<States>& statefulRows() {
  static const std::vector<States> r = {
      {"Orvela", {50, 50, 50, 50, 1, 1, 100, 99}, 810, {7, 8, 6, 5, 3, 4, 1, 2}, {100, 99, 1, 50},
       {0, 1, 2, 2, 3, 3, 3, 3}, 1},
      {"Tamsiko", {1, 50, 50, 50, 50, 1, 1, 100, 99, 1}, 403, {10, 1, 8, 9, 7, 6, 4, 5, 2, 3}, {1, 100, 99, 50},
       {0, 0, 1, 2, 0, 0, 3, 3, 3, 3}, 0},
      {"Calvori", {50, 50, 50, 50, 1, 1, 100, 99, 1, 1}, 411, {10, 9, 7, 8, 6, 5, 3, 4, 1, 2}, {1, 100, 99, 50},
       {0, 0, 1, 2, 0, 0, 3, 3, 3, 3}, 0},
      {"Ulmoris", {1}, 0, {1}, {1}, {0}, 0},
      {"Wendrel", {1, 1}, 2, {1, 2}, {1}, {0, 0}, 0},
      {"Xantiro", {1}, 1, {1}, {1}, {0}, 0},
      {"Yselmo", {1}, 2, {1}, {1}, {0}, 1},
  };
  return r;
}

const States* statesOf(const std::string& block) {
  for (const States& s : statefulRows())
    if (block == s.name) return &s;
  return nullptr;
}

// The blocks of the real-gas group carry generated identifiers after the function group.
const std::set<std::string> kRealGasBlocks = {"Istrane", "Kestrin", "Ombrisk", "Rostavi", "Fennick", "Gorvash",
                                              "Halvetro", "Brunetta", "Dessaro", "Jurmela", "Palvero"};

size_t alignTo8(size_t n) { return (n + 7) / 8 * 8; }

// Byte positions of the runtime record: 8 (S) + 88 (DataMapInfo) + 24 (SystemRanMap), then the
// three address maps of a stateful block, systemRan, contextTids and the task-id words.
struct Positions {
  size_t rtctx, maps, systemRan, contextTids, baseTid, size;
};

Positions positionsOf(const Family& f, const States* s, int N) {
  Positions p{};
  const size_t n = s ? s->fieldLengths.size() : 0;
  size_t rtdw = 0;
  if (s)
    for (int len : s->fieldLengths) rtdw += static_cast<size_t>(len);
  p.rtctx = s ? 8 * (static_cast<size_t>(s->rtbLength) + rtdw) : 0;
  p.maps = p.rtctx + 120;
  p.systemRan = p.maps + 24 * n;
  p.contextTids = p.systemRan + 8 * static_cast<size_t>(N);
  const size_t end = p.contextTids + 4 * static_cast<size_t>(N);
  if (!s) {
    p.baseTid = alignTo8(end);  // an 8-byte slot of its own
    p.size = p.baseTid + 8;
  } else {
    p.baseTid = end;
    p.size = alignTo8(end + 4 * (1 + f.delayWord + f.constantWord));
  }
  return p;
}

// The block's own checksum words, as its entry unit writes them.
std::array<uint32_t, 4> checksumOfRow(const std::string& block, const char* field) {
  std::ifstream in(std::string(MSP_PLUGIN_SOURCE_DIR) + "/" + block + ".cpp");
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  std::array<uint32_t, 4> w{};
  size_t at = src.find(std::string(".") + field + " = {");
  if (at == std::string::npos) {
    ADD_FAILURE() << block << ": no " << field << " in its entry unit";
    return w;
  }
  const char* c = src.c_str() + src.find('{', at) + 1;
  for (uint32_t& x : w) {
    char* end = nullptr;
    x = static_cast<uint32_t>(std::strtoul(c, &end, 0));
    c = end + std::strspn(end, "u, ");
  }
  return w;
}

// The frame rows are shared with the tests of the block groups.
using Row = testcommon::FrameRow;
const std::vector<Row>& rows() { return testcommon::frameRows(); }

class BlockRow : public ::testing::TestWithParam<Row> {};

TEST_P(BlockRow, MatchesTheBlock) {
  const Row& row = GetParam();
  auto built = msp::host::listPlugins();
  ASSERT_TRUE(std::find(built.begin(), built.end(), row.name) != built.end()) << row.name << " is not built";
  Plugin p = Plugin::load(row.name);
  EXPECT_EQ(p.inputCount(), row.inputs);
  EXPECT_EQ(p.outputCount(), row.outputs);
  EXPECT_EQ(p.wrapperFamily(), row.family);
  EXPECT_EQ(p.modelInfoCount(), row.modelInfoEntries);
  EXPECT_EQ(callsOf(p, HC_SET_RELEASE).size(), 1u);

  SimStruct* S = p.simStruct();
  for (int j = 0; j < row.outputs; ++j) {
    const auto [bits89, options] = row.outputBits(j);
    EXPECT_EQ((S->outputs[j].attributes >> 8) & 3u, bits89) << "output " << j;
    EXPECT_EQ(S->outputs[j].attributes & 3u, options) << "output " << j;
  }

  p.start();
  const msp::StaticMap* map = staticMapOf(p);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->loggingInfo->contextSystemCount, row.contextSystems);
  if (row.family == std::string("PI") || row.family == std::string("PC")) {
    const int sizes[] = {0, 0, 0, 168, 176, 192};
    EXPECT_EQ(registeredRecordSize(p), sizes[row.contextSystems]);
  }

  // Ports outside stepInputs are never fetched: a missing signal there goes unnoticed,
  // while a missing signal on a read port raises the host's diagnostic.
  for (int i = 0; i < row.inputs; ++i) {
    const bool read = row.readsInput(i);
    void* saved = S->inputs[i].signal;
    S->inputs[i].signal = nullptr;
    if (read) {
      EXPECT_THROW(p.outputs(TID_NONE), msp::host::MexError) << "input " << i;
    } else {
      EXPECT_NO_THROW(p.outputs(TID_NONE)) << "input " << i;
    }
    S->inputs[i].signal = saved;
  }
  p.terminate();
}

uint32_t word31Of(const Family& f) {
  return (3u << 19) | (1u << 17) | (f.word31Bits11to12 << 11) | (f.word31Bit9 << 9);
}

// The sizing words, the port records and the registrations, both from the command line
// and from a host that binds its own SimStruct (which starts with every word 0).
TEST_P(BlockRow, SizingWordsPortsAndRegistrations) {
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);
  const int N = row.contextSystems;

  std::vector<double> words(40, 0.0);
  words[2] = row.outputs;
  words[3] = row.inputs;
  words[6] = fam.sampleTimeCount;
  words[19] = 8480229;
  words[23] = static_cast<double>(fam.options | 0x2000u);
  words[30] = 2;
  words[31] = static_cast<double>(word31Of(fam));
  EXPECT_EQ(Plugin::commandLineSizes(row.name), words);

  HostScript script;
  for (int k = 0; k < row.inputs + row.outputs; ++k) script.unitIdAt[k] = 100 + k;
  Plugin p = Plugin::load(row.name, script);
  SimStruct* S = p.simStruct();
  EXPECT_EQ(p.sizingWords(), words);
  EXPECT_EQ(S->sizes[SIZES_NUM_SAMPLE_TIMES], fam.sampleTimeCount);
  EXPECT_EQ(static_cast<uint32_t>(S->sizes[SIZES_OPTIONS]), fam.options | 0x2000u);
  EXPECT_EQ(static_cast<uint32_t>(S->sizes[SIZES_FLAGS]), word31Of(fam));
  EXPECT_EQ(S->flags, 2u << 5);

  const bool inherited = fam.portInherited;
  for (int i = 0; i < row.inputs; ++i) {
    const PortRecord& r = S->inputs[i];
    EXPECT_EQ(r.width, 1) << "input " << i;
    EXPECT_EQ(r.dataType, 0) << "input " << i;
    EXPECT_EQ(r.unitId, 100 + i) << "input " << i;
    EXPECT_EQ(r.directFeedThrough, 1) << "input " << i;
    EXPECT_EQ(r.sampleTime, inherited ? -1.0 : 0.0) << "input " << i;
    EXPECT_EQ(r.offset, inherited ? -2.0 : 0.0) << "input " << i;  // -2: the host's untouched value
    EXPECT_EQ(r.attributes, 0x226u) << "input " << i;              // bits 1, 2, 5 and 9
  }
  for (int j = 0; j < row.outputs; ++j) {
    const PortRecord& r = S->outputs[j];
    const auto [bits89, options] = row.outputBits(j);
    EXPECT_EQ(r.width, 1) << "output " << j;
    EXPECT_EQ(r.dataType, 0) << "output " << j;
    EXPECT_EQ(r.unitId, 100 + row.inputs + j) << "output " << j;
    EXPECT_EQ(r.sampleTime, inherited ? -1.0 : 0.0) << "output " << j;
    EXPECT_EQ(r.offset, inherited ? -2.0 : 0.0) << "output " << j;
    EXPECT_EQ(r.attributes, options | bits89 << 8 | fam.outputBit12 << 12) << "output " << j;
  }

  std::vector<std::string> registered;
  for (const auto& c : p.calls())
    if (c.kind == "register") registered.push_back(c.text);
  EXPECT_EQ(registered, fam.registered);

  const Positions at = positionsOf(fam, statesOf(row.name), N);
  EXPECT_EQ(registeredRecordSize(p), static_cast<int>(at.size));

  // The model checksum reaches the host with the block's name and all four words of its row.
  const auto simState = checksumOfRow(row.name, "simStateChecksum");
  EXPECT_EQ(p.simStateChecksum(), std::vector<uint32_t>(simState.begin(), simState.end()));
  int checksumCalls = 0;
  for (const auto& c : p.calls())
    if (c.kind == "checksum") {
      ++checksumCalls;
      EXPECT_EQ(c.text, row.name);
    }
  EXPECT_EQ(checksumCalls, 1);
}

// The runtime record, the task ids, the static map and the identifier table after instance start.
TEST_P(BlockRow, RuntimeRecordStaticMapAndIdentifiers) {
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);
  const States* st = statesOf(row.name);
  const int N = row.contextSystems;
  HostScript script;
  script.contextTid = 2;
  script.systemRanPointer = 0x1234;
  script.topTids = {{0, 7}, {1, 8}, {2, 9}};
  Plugin p = Plugin::load(row.name, script);
  SimStruct* S = p.simStruct();
  for (int k = 0; k < 4; ++k) S->sampleTimes[k] = S->offsetTimes[k] = -7.0;
  p.start();

  for (size_t k = 0; k < 4; ++k) {
    const bool given = k < fam.blockSampleTimes.size();
    const double period = given ? fam.blockSampleTimes[k].first : -7.0;
    const double offset = given && !std::isnan(fam.blockSampleTimes[k].second) ? fam.blockSampleTimes[k].second : -7.0;
    EXPECT_EQ(S->sampleTimes[k], period) << "sample time " << k;
    EXPECT_EQ(S->offsetTimes[k], offset) << "sample time " << k;
  }
  std::vector<std::pair<int, int>> mapped;
  for (const auto& c : p.calls())
    if (c.kind == "topTid") mapped.emplace_back(c.code, c.arg);
  EXPECT_EQ(mapped, fam.childTids);

  const Positions at = positionsOf(fam, st, N);
  auto* base = static_cast<unsigned char*>(p.record());
  auto* head = reinterpret_cast<msp::RuntimeHead*>(base + at.rtctx);
  EXPECT_EQ(head->S, S);
  EXPECT_EQ(p.dataMapInfo(), &head->dataMapInfo);
  const msp::SystemRanMap& m = head->systemRanMap;
  EXPECT_EQ(static_cast<void*>(m.systemRan), base + at.systemRan);
  EXPECT_EQ(static_cast<void*>(m.contextTids), base + at.contextTids);
  EXPECT_EQ(static_cast<void*>(m.baseTid), base + at.baseTid);
  EXPECT_EQ(m.systemRan[0], reinterpret_cast<void*>(0x1234));
  for (int k = 1; k < N; ++k) EXPECT_EQ(m.systemRan[k], nullptr) << k;
  EXPECT_EQ(m.contextTids[0], 2);
  for (int k = 1; k < N; ++k) EXPECT_EQ(m.contextTids[k], fam.contextTidsFromBase ? 7 : 2) << k;
  // The host maps child task id c to 7 + c; the delay rate is child 1, the constant rate the last.
  std::vector<int32_t> taskWords{7};
  if (fam.delayWord) taskWords.push_back(8);
  if (fam.constantWord) taskWords.push_back(7 + fam.sampleTimeCount - 1);
  EXPECT_EQ(std::vector<int32_t>(m.baseTid, m.baseTid + taskWords.size()), taskWords);

  const msp::DataMapInfo& d = head->dataMapInfo;
  const size_t n = st ? st->fieldLengths.size() : 0;
  EXPECT_EQ(static_cast<void*>(d.dataAddress), st ? base + at.maps : nullptr);
  EXPECT_EQ(static_cast<void*>(d.varDimsAddress), st ? base + at.maps + 8 * n : nullptr);
  EXPECT_EQ(static_cast<void*>(d.loggingFunctions), st ? base + at.maps + 16 * n : nullptr);

  const msp::StaticMap* map = staticMapOf(p);
  ASSERT_NE(map, nullptr);
  const auto capi = checksumOfRow(row.name, "capiChecksum");
  EXPECT_EQ(std::vector<uint32_t>(map->checksum, map->checksum + 4), std::vector<uint32_t>(capi.begin(), capi.end()));
  EXPECT_STREQ(map->targetType, "float");
  EXPECT_EQ(map->flag, 1);
  EXPECT_EQ(map->numBlockSignals, 0u);
  EXPECT_EQ(map->rootInputs, nullptr);
  EXPECT_EQ(map->rootOutputs, nullptr);
  EXPECT_EQ(map->blockParameters, nullptr);
  EXPECT_EQ(map->modelParameters, nullptr);
  EXPECT_EQ(map->reserved, nullptr);
  EXPECT_EQ(map->fixPtMap[0].kind, 2);
  ASSERT_NE(map->loggingInfo, nullptr);
  EXPECT_EQ(map->loggingInfo->contextSystemCount, N);
  EXPECT_EQ(std::vector<int32_t>(map->loggingInfo->contextSystems, map->loggingInfo->contextSystems + N),
            std::vector<int32_t>(static_cast<size_t>(N), 0));
  if (!st) {
    EXPECT_EQ(map->numStates, 0u);
    EXPECT_EQ(map->states[0].reserved1, -1);
    EXPECT_EQ(map->states[0].reserved8, -1);
    EXPECT_EQ(map->states[0].blockPath, nullptr);
    EXPECT_STREQ(map->dataTypeMap[0].name, "");
    EXPECT_EQ(map->dataTypeMap[0].size, 0);
    EXPECT_EQ(map->loggedStateIdxList[0], -1);
    EXPECT_EQ(map->dimensionMap[0].numDims, 0);
    EXPECT_EQ(map->sampleTimeMap[0].period, nullptr);
  }

  // The identifier table: kind 16; 24 to 27 kind-17 entries, the block's own name among them;
  // twelve kind-20 functions; further kind-17 entries only in the real-gas blocks; two file names.
  auto* e = static_cast<const msp::ModelInfoEntry*>(p.modelInfoTable());
  ASSERT_NE(e, nullptr);
  auto reg = callsOf(p, HC_REGISTER_MODEL_INFO);
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].text, row.name);
  const int count = row.modelInfoEntries;
  const std::string name = row.name;
  std::set<std::string> ids;
  for (int k = 0; k < count; ++k) {
    ASSERT_NE(e[k].identifier, nullptr) << k;
    EXPECT_TRUE(ids.insert(e[k].identifier).second) << "repeated identifier " << e[k].identifier;
    EXPECT_EQ(e[k].pad0, 0u);
    EXPECT_EQ(e[k].pad1, 0u);
    const bool own = e[k].identifier == name;
    EXPECT_EQ(e[k].value, own ? 0 : -1) << e[k].identifier;
    EXPECT_EQ(e[k].blockName ? std::string(e[k].blockName) : "", own || k == count - 2 ? "" : name) << k;
  }
  int k = 0;
  EXPECT_EQ(e[k++].kind, 16);
  int leading = 0;
  while (k < count && e[k].kind == 17) ++k, ++leading;
  EXPECT_GE(leading, 24);
  EXPECT_LE(leading, 27);
  std::set<std::string> functions;
  while (k < count && e[k].kind == 20) functions.insert(e[k++].identifier);
  EXPECT_EQ(functions.size(), 12u);
  for (const char* f : {"GetDWork", "SetDWork", "RegisterSimStateChecksum", "GetSimStateDisallowedBlocks",
                        "cacheDataAsMxArray", "restoreDataFromMxArray"})
    EXPECT_EQ(functions.count("mr_" + name + "_" + f), 1u) << f;
  EXPECT_EQ(functions.count("mr_" + name + "_MdlInfoRegFcn"), 0u);
  int trailing = 0;
  while (k < count && e[k].kind == 17) ++k, ++trailing;
  EXPECT_EQ(trailing > 0, kRealGasBlocks.count(name) == 1) << trailing;
  EXPECT_EQ(k, count - 2);
  EXPECT_EQ(e[count - 2].kind, 13);
  EXPECT_EQ(e[count - 1].kind, 13);
  EXPECT_EQ(ids.count(name), 1u);
  p.terminate();
}

// One call into the host, written out so that a whole sequence compares at once and a
// difference reads as the call that differs.
std::string callText(const HostCallRecord& c) {
  std::ostringstream o;
  o << c.kind << " code=" << c.code << " arg=" << c.arg << " value=" << c.value;
  if (!c.text.empty()) o << " text=" << c.text;
  if (!c.text2.empty()) o << " text2=" << c.text2;
  if (c.pointer) o << " pointer";
  return o.str();
}

// What the frame hands the host, call by call, for one row and its family: the sizing of the
// binding call, then each method the host calls through a flag or directly.
struct ExpectedCalls {
  std::vector<std::string> calls;
  void add(const char* kind, int code, int arg, int64_t value, const std::string& text = "",
           const std::string& text2 = "", bool pointer = false) {
    calls.push_back(callText(HostCallRecord{kind, code, arg, value, text, text2, pointer}));
  }
  void hostCall(int code, int arg, int64_t value = 0, bool pointer = true, const std::string& text = "") {
    add("hostCall", code, arg, value, text, "", pointer);
  }
  void flag(int f) { add("method", f, 0, 0); }
  void direct(const char* name, int tid = 0) { add("method", 0, tid, 0, name); }
};

constexpr int kTypeId = 14;  // the stand-in host's type id for the record
int unitIdOfPort(int k) { return 100 + k; }

// A host whose mode word is 1 gets no unit, no data type and no identifier table.
struct HostVariant {
  bool extension;
  int32_t modeWord;
  const char* name;
};

void expectSizing(ExpectedCalls& e, const Row& row, const Family& fam, const HostVariant& host, int recordSize) {
  const bool extension = host.extension, units = host.modeWord != 1;
  if (extension) e.hostCall(280, 1, 0, false);
  e.hostCall(362, -1, 0, false);
  e.add("fxp", 0, 1, 1);
  e.hostCall(302, 1, 0, false);
  e.add("ioVectors", row.inputs, row.outputs, 0);
  e.add("inputCount", 0, row.inputs, row.inputs);
  for (int i = 0; i < row.inputs; ++i) {
    e.add("inputWidth", i, 1, 1);
    e.hostCall(106, i, 0);
    if (units) e.hostCall(HC_REGISTER_UNIT, 0, unitIdOfPort(i), true, "");
  }
  e.add("outputCount", 0, row.outputs, row.outputs);
  for (int j = 0; j < row.outputs; ++j) {
    e.add("outputWidth", j, 1, 1);
    e.hostCall(107, j, 0);
    if (units) e.hostCall(HC_REGISTER_UNIT, 0, unitIdOfPort(row.inputs + j), true, "");
    e.hostCall(141, j, 0);
    e.hostCall(142, j, 0);  // three zero bytes
  }
  e.add("checksum", 0, 0, 0, row.name);
  e.hostCall(323, 1, 0, false);
  e.hostCall(229, 0, 0, false);
  if (extension) {
    e.hostCall(197, 0, 1);
    e.hostCall(207, 0, 0);
  }
  if (units) {
    e.hostCall(239, 0, 0);
    e.hostCall(HC_REGISTER_MODEL_INFO, 0, row.modelInfoEntries, true, row.name);
  }
  e.add("dworkCount", 0, 1, 1);
  e.hostCall(HC_REGISTER_DWORK_TYPE, 0, kTypeId);
  e.add("dataTypeSize", kTypeId, recordSize, recordSize);
  const std::map<std::string, int> which = {{"initialize", REGISTERED_INITIALIZE},
                                            {"reset", REGISTERED_RESET},
                                            {"periodicOutputUpdate", REGISTERED_PERIODIC_OUTPUT_UPDATE}};
  for (const std::string& m : fam.registered) e.add("register", which.at(m), 0, 0, m);
  e.hostCall(HC_SET_RELEASE, 0, 0, true, "24.1");
}

// The whole life of an instance, with and without the host's extension and with the mode word
// of a command-line host; the recorded calls must be exactly these, none missing, none added,
// in this order.
TEST_P(BlockRow, EveryHostCallOfEveryMethod) {
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);
  const States* st = statesOf(row.name);
  const Positions at = positionsOf(fam, st, row.contextSystems);
  for (const HostVariant& host : {HostVariant{false, 0, "without the host's extension"},
                                  HostVariant{true, 0, "with the host's extension"},
                                  HostVariant{false, 1, "with the mode word 1"}}) {
    SCOPED_TRACE(host.name);
    HostScript script;
    script.hasHostExtension = host.extension;
    script.hostModeWord = host.modeWord;
    script.contextTid = 2;
    script.systemRanPointer = 0x1234;
    script.topTids = {{0, 7}, {1, 8}, {2, 9}};
    for (int k = 0; k < row.inputs + row.outputs; ++k) script.unitIdAt[k] = unitIdOfPort(k);
    Plugin p = Plugin::load(row.name, script);

    p.start();
    p.step(std::vector<double>(static_cast<size_t>(row.inputs), 0.0));
    p.outputs(TID_NONE);
    p.periodicOutputUpdate(1);
    p.reset();
    p.constantPass();
    mxArray* saved = p.saveState();
    p.restoreState(saved);
    p.terminate();

    ExpectedCalls e;
    expectSizing(e, row, fam, host, static_cast<int>(at.size));
    e.flag(101);
    e.flag(111);
    e.hostCall(148, 1, 0, false);
    e.hostCall(HC_REGISTER_FROM_FILE_NAMES, 0, 0, true, "");
    e.hostCall(HC_REGISTER_TO_FILE_NAMES, 0, 0, true, "");
    e.flag(151);
    e.hostCall(HC_GET_SYSTEM_RAN, 0, 0);
    e.hostCall(HC_GET_CONTEXT_TID, 0, 0);
    for (const auto& [child, constant] : fam.childTids) e.add("topTid", child, constant, 7 + child);
    e.add("event", 0, 0, 0, row.name, "START_OF_SIM_MODEL_MODELREF_ACCEL_EVENT");
    auto* base = static_cast<unsigned char*>(p.record());
    e.hostCall(HC_REGISTER_DATA_MAP_INFO, 0, reinterpret_cast<int64_t>(base + at.rtctx + offsetof(msp::RuntimeHead, dataMapInfo)));
    if (fam.delayWord) e.hostCall(HC_REGISTER_RAW_MEMORY, 0, static_cast<int64_t>(st->fieldLengths.size()));
    e.flag(117);
    if (st) e.direct("initialize");
    e.flag(104);
    const bool periodic = !fam.registered.empty() && fam.registered.back() == "periodicOutputUpdate";
    if (periodic) e.direct("periodicOutputUpdate");
    if (st) e.flag(105);
    e.flag(104);
    if (periodic) e.direct("periodicOutputUpdate", 1);
    if (st) e.direct("reset");
    e.direct("mdlOutputs", TID_CONSTANT_PASS);
    e.flag(144);
    e.hostCall(HC_SET_SIM_STATE_RESULT, 0, reinterpret_cast<int64_t>(saved));
    e.flag(145);
    e.flag(107);
    e.add("event", 0, 0, 0, row.name, "SIMSTATUS_TERMINATING_MODELREF_ACCEL_EVENT");
    e.flag(152);

    std::vector<std::string> recorded;
    for (const auto& c : p.calls()) recorded.push_back(callText(c));
    EXPECT_EQ(recorded, e.calls);
    mxDestroyArray_800(saved);
  }
}

// Compares every byte, so that a reserved field or a padding byte the host reads shows.
template <class T>
void expectBytes(const T& actual, const T& want, const std::string& what) {
  static_assert(std::is_trivially_copyable_v<T>);
  auto* a = reinterpret_cast<const unsigned char*>(&actual);
  auto* w = reinterpret_cast<const unsigned char*>(&want);
  for (size_t i = 0; i < sizeof(T); ++i)
    if (a[i] != w[i]) {
      ADD_FAILURE() << what << ": byte " << i << " is " << int{a[i]} << ", expected " << int{w[i]};
      return;
    }
}

template <class T>
T zeroed() {
  T t;
  std::memset(static_cast<void*>(&t), 0, sizeof t);
  return t;
}

// A string field: its text is checked; the expected entry then takes the same pointer.
const char* sameText(const char* actual, const char* text, const std::string& what) {
  if (!actual) {
    ADD_FAILURE() << what << " is null, expected \"" << text << "\"";
    return nullptr;
  }
  EXPECT_STREQ(actual, text) << what;
  return actual;
}

// The static map, each table entry the host reads, and the data map of the runtime record:
// the named fields hold the block's values and every reserved field and padding byte what the
// host expects there (zero, null or -1).
TEST_P(BlockRow, ReservedFieldsOfTheStaticMapAndItsTables) {
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);
  const States* st = statesOf(row.name);
  const int N = row.contextSystems;
  const size_t n = st ? st->fieldLengths.size() : 0;
  Plugin p = Plugin::load(row.name);
  p.start();
  const msp::StaticMap* m = staticMapOf(p);
  ASSERT_NE(m, nullptr);
  for (const void* table : {m->blockSignals, static_cast<const void*>(m->states), static_cast<const void*>(m->dataTypeMap),
                            static_cast<const void*>(m->dimensionMap), static_cast<const void*>(m->fixPtMap),
                            static_cast<const void*>(m->elementMap), static_cast<const void*>(m->sampleTimeMap),
                            static_cast<const void*>(m->dimensionArray), static_cast<const void*>(m->loggingInfo),
                            static_cast<const void*>(m->loggedStateIdxList)})
    ASSERT_NE(table, nullptr);

  auto map = zeroed<msp::StaticMap>();
  map.blockSignals = m->blockSignals;
  map.states = m->states;
  map.numStates = static_cast<uint32_t>(n);
  map.dataTypeMap = m->dataTypeMap;
  map.dimensionMap = m->dimensionMap;
  map.fixPtMap = m->fixPtMap;
  map.elementMap = m->elementMap;
  map.sampleTimeMap = m->sampleTimeMap;
  map.dimensionArray = m->dimensionArray;
  map.targetType = sameText(m->targetType, "float", "target type");
  const auto capi = checksumOfRow(row.name, "capiChecksum");
  std::copy(capi.begin(), capi.end(), map.checksum);
  map.loggingInfo = m->loggingInfo;
  map.flag = 1;
  map.loggedStateIdxList = m->loggedStateIdxList;
  expectBytes(*m, map, "static map");

  expectBytes(*static_cast<const msp::CapiBlockSignal*>(m->blockSignals), zeroed<msp::CapiBlockSignal>(),
              "block signal entry");
  auto fixPt = zeroed<msp::CapiFixPt>();
  fixPt.kind = 2;
  expectBytes(m->fixPtMap[0], fixPt, "fixed-point entry");
  expectBytes(m->elementMap[0], zeroed<msp::CapiElement>(), "element entry");

  auto type = zeroed<msp::CapiDataType>();
  type.name = sameText(m->dataTypeMap[0].name, st ? "double" : "", "type name");
  type.typeName = sameText(m->dataTypeMap[0].typeName, st ? "real_T" : "", "C type name");
  type.size = st ? 8 : 0;
  expectBytes(m->dataTypeMap[0], type, "data-type entry");

  // The state entries in signal-map order, then the terminating entry.
  for (size_t k = 0; k <= n; ++k) {
    const std::string what = k < n ? "state entry " + std::to_string(k) : "terminating state entry";
    auto s = zeroed<msp::CapiState>();
    s.reserved1 = -1;
    s.reserved8 = -1;
    if (k < n) {
      s.addrMapIndex = static_cast<uint32_t>(k);
      s.blockPath = sameText(m->states[k].blockPath, "Block_in_protected_model", what);
      s.stateName = sameText(m->states[k].stateName, "DSTATE", what);
      s.reserved2 = sameText(m->states[k].reserved2, "", what);
      s.dimIndex = st->dimensionIndex[k];
    }
    expectBytes(m->states[k], s, what);
  }

  // Dimensions and the sample time: one zero entry in a stateless block.
  const size_t dims = st ? st->dimensionRows.size() : 1;
  for (size_t e = 0; e < dims; ++e) {
    auto d = zeroed<msp::CapiDimension>();
    if (st) d = msp::CapiDimension{st->dimensionRows[e] > 1 ? 1 : 0, static_cast<uint32_t>(2 * e), 2, {}};
    expectBytes(m->dimensionMap[e], d, "dimension entry " + std::to_string(e));
    EXPECT_EQ(m->dimensionArray[2 * e], st ? st->dimensionRows[e] : 0u) << "dimension " << e;
    EXPECT_EQ(m->dimensionArray[2 * e + 1], st ? 1u : 0u) << "dimension " << e;
  }
  auto time = zeroed<msp::CapiSampleTime>();
  if (st) {
    const double* period = m->sampleTimeMap[0].period;
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period[0], 0.2);
    EXPECT_EQ(period[1], 0.0);  // the offset is stored right after the period
    time.period = period;
    time.offset = period + 1;
    time.tid = static_cast<int8_t>(st->sampleTimeTid);
  }
  expectBytes(m->sampleTimeMap[0], time, "sample-time entry");
  if (!st) {
    EXPECT_EQ(m->loggedStateIdxList[0], -1);
  }

  auto logging = zeroed<msp::StaticInfoLogging>();
  logging.contextSystemCount = N;
  logging.contextSystems = m->loggingInfo->contextSystems;
  logging.metaInfo = m->loggingInfo->metaInfo;
  expectBytes(*m->loggingInfo, logging, "logging information");
  ASSERT_NE(logging.metaInfo, nullptr);
  auto meta = zeroed<msp::LoggingMetaInfo>();
  meta.empty = sameText(logging.metaInfo->empty, "", "logging meta-information");
  expectBytes(*logging.metaInfo, meta, "logging meta-information");

  // The data map in the record, which the host fills with a pattern before instance start.
  const Positions at = positionsOf(fam, st, N);
  auto* base = static_cast<unsigned char*>(p.record());
  auto* head = reinterpret_cast<msp::RuntimeHead*>(base + at.rtctx);
  auto info = zeroed<msp::DataMapInfo>();
  info.version = 1;
  info.staticMap = m;
  info.systemRanMap = &head->systemRanMap;
  if (st) {
    info.dataAddress = reinterpret_cast<void**>(base + at.maps);
    info.varDimsAddress = reinterpret_cast<void**>(base + at.maps + 8 * n);
    info.loggingFunctions = reinterpret_cast<void**>(base + at.maps + 16 * n);
  }
  expectBytes(head->dataMapInfo, info, "data map");
  p.terminate();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, BlockRow, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockRows, EveryBuiltDeliverableHasARow) {
  for (const auto& name : testcommon::builtDeliverables()) {
    bool found = false;
    for (const auto& r : rows()) found = found || name == r.name;
    EXPECT_TRUE(found) << name;
  }
  EXPECT_EQ(rows().size(), 39u);
}

}  // namespace

namespace {

class StatefulBlock : public ::testing::TestWithParam<States> {};

// The signal map that publishes the discrete states, the regions handed over for the held
// copies, and the bytes a saved record carries.
TEST_P(StatefulBlock, SignalMapRegionsAndSavedBytes) {
  const States& s = GetParam();
  Plugin p = Plugin::load(s.name);
  p.start();
  const Family& fam = familyOf(p.wrapperFamily());
  const size_t n = s.fieldLengths.size();
  std::vector<size_t> fieldAt(n);  // byte offset of each field in the record
  size_t at = 8 * static_cast<size_t>(s.rtbLength);
  for (size_t k = 0; k < n; ++k) fieldAt[k] = at, at += 8 * static_cast<size_t>(s.fieldLengths[k]);
  auto* base = static_cast<unsigned char*>(p.record());

  const msp::StaticMap* m = staticMapOf(p);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->numStates, n);
  auto* d = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  for (size_t k = 0; k < n; ++k) {
    const msp::CapiState& e = m->states[k];
    const size_t field = static_cast<size_t>(s.signalMapOrder[k] - 1);
    EXPECT_EQ(e.addrMapIndex, k);
    EXPECT_EQ(e.reserved1, -1);
    EXPECT_STREQ(e.blockPath, "Block_in_protected_model");
    EXPECT_STREQ(e.stateName, "DSTATE");
    EXPECT_STREQ(e.reserved2, "");
    EXPECT_EQ(e.dimIndex, s.dimensionIndex[k]) << "entry " << k;
    EXPECT_EQ(e.reserved8, -1);
    EXPECT_EQ(e.reserved9, 0u);
    EXPECT_EQ(m->loggedStateIdxList[k], static_cast<int32_t>(field)) << "entry " << k;
    EXPECT_EQ(d->dataAddress[k], base + fieldAt[field]) << "entry " << k;
    EXPECT_EQ(d->loggingFunctions[k], nullptr);
  }
  EXPECT_EQ(d->varDimsAddress[0], nullptr);
  const msp::CapiState& end = m->states[n];
  EXPECT_EQ(end.addrMapIndex, 0u);
  EXPECT_EQ(end.reserved1, -1);
  EXPECT_EQ(end.blockPath, nullptr);
  EXPECT_EQ(end.stateName, nullptr);
  EXPECT_EQ(end.reserved8, -1);
  for (size_t e = 0; e < s.dimensionRows.size(); ++e) {
    EXPECT_EQ(m->dimensionMap[e].shape, s.dimensionRows[e] > 1 ? 1 : 0) << "dimension " << e;
    EXPECT_EQ(m->dimensionMap[e].arrayIndex, 2 * e) << "dimension " << e;
    EXPECT_EQ(m->dimensionMap[e].numDims, 2) << "dimension " << e;
    EXPECT_EQ(m->dimensionArray[2 * e], s.dimensionRows[e]) << "dimension " << e;
    EXPECT_EQ(m->dimensionArray[2 * e + 1], 1u) << "dimension " << e;
  }
  EXPECT_STREQ(m->dataTypeMap[0].name, "double");
  EXPECT_STREQ(m->dataTypeMap[0].typeName, "real_T");
  EXPECT_EQ(m->dataTypeMap[0].size, 8);
  ASSERT_NE(m->sampleTimeMap[0].period, nullptr);
  EXPECT_EQ(*m->sampleTimeMap[0].period, 0.2);
  EXPECT_EQ(*m->sampleTimeMap[0].offset, 0.0);
  EXPECT_EQ(m->sampleTimeMap[0].tid, s.sampleTimeTid);

  // Rate-gated blocks hand over their held copies (at the head of rtb, laid out like rtdw),
  // from the last field to the first.
  std::vector<std::pair<int32_t, void*>> regions;
  if (fam.delayWord)
    for (size_t k = n; k-- > 0;)
      regions.emplace_back(8 * s.fieldLengths[k], base + fieldAt[k] - 8 * static_cast<size_t>(s.rtbLength));
  EXPECT_EQ(p.rawMemoryRegions(), regions);

  // The saved record: rtb (none without signals), then every state in rtdw order, each a
  // 1 x bytes uint8 array of its doubles.
  auto expectSavedDoubles = [](const mxArray* a, int doubles) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetClassID_800(a), mxUINT8_CLASS);
    EXPECT_FALSE(mxIsComplex_800(a));
    EXPECT_EQ(mxGetM_800(a), 1u);
    EXPECT_EQ(mxGetN_800(a), 8 * static_cast<size_t>(doubles));
  };
  mxArray* saved = p.saveState();
  const mxArray* dw = mxGetFieldByNumber_800(saved, 0, 1);
  ASSERT_NE(dw, nullptr);
  ASSERT_EQ(mxGetNumberOfFields_800(dw), 3);
  EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 0), s.rtbLength ? "rtb" : "NULL->rtb");
  EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 1), "rtdw");
  EXPECT_STREQ(mxGetFieldNameByNumber_800(dw, 2), "NULL->rtzce");
  EXPECT_EQ(mxGetFieldByNumber_800(dw, 0, 2), nullptr);
  if (s.rtbLength) {
    SCOPED_TRACE("rtb");
    expectSavedDoubles(mxGetFieldByNumber_800(dw, 0, 0), s.rtbLength);
  } else {
    EXPECT_EQ(mxGetFieldByNumber_800(dw, 0, 0), nullptr);
  }
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  ASSERT_NE(rtdw, nullptr);
  ASSERT_EQ(mxGetNumberOfFields_800(rtdw), static_cast<int>(n));
  for (size_t k = 0; k < n; ++k) {
    SCOPED_TRACE("field " + std::to_string(k + 1));
    expectSavedDoubles(mxGetFieldByNumber_800(rtdw, 0, static_cast<int>(k)), s.fieldLengths[k]);
  }
  mxDestroyArray_800(saved);
  p.terminate();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, StatefulBlock, ::testing::ValuesIn(statefulRows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
