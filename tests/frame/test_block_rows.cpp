// Every built deliverable presents the parameter row of its block to the host.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

#include <dlfcn.h>

#include "host_fixture.hpp"
#include "tests/common/host_layout.hpp"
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

// Whether an address lies in the plug-in's own image (its static data), rather than, say, on
// the stack of the call. A pointer read from a record is followed only when it is.
bool inPlugin(const Plugin& p, const void* address) {
  Dl_info mine{}, that{};
  return address && dladdr(p.symbol("mexFunction"), &mine) && dladdr(address, &that) &&
         mine.dli_fbase == that.dli_fbase;
}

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
  EXPECT_EQ(callsOf(p, 299).size(), 1u);

  SimStruct* S = p.simStruct();
  for (int j = 0; j < row.outputs; ++j) {
    const auto [bits89, options] = row.outputBits(j);
    EXPECT_EQ((S->outputs[j].attributes >> 8) & 3u, bits89) << "output " << j;
    EXPECT_EQ(S->outputs[j].attributes & 3u, options) << "output " << j;
  }

  p.start();
  // The context-system count reaches the host in the logging information of the static map,
  // which ReservedFieldsOfTheStaticMapAndItsTables reads at the host's positions.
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
      EXPECT_THROW(p.outputs(-2), msp::host::MexError) << "input " << i;
    } else {
      EXPECT_NO_THROW(p.outputs(-2)) << "input " << i;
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
  EXPECT_EQ(S->sizes[6], fam.sampleTimeCount);
  EXPECT_EQ(static_cast<uint32_t>(S->sizes[23]), fam.options | 0x2000u);
  EXPECT_EQ(static_cast<uint32_t>(S->sizes[31]), word31Of(fam));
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

// Bits lo..lo+width-1 of a word set to a value, the others kept.
constexpr uint32_t put(uint32_t word, int lo, int width, uint32_t value) {
  const uint32_t mask = ((1u << width) - 1u) << lo;
  return (word & ~mask) | ((value << lo) & mask);
}

template <typename T>
T filledWith(uint8_t byte) {
  T v;
  std::memset(&v, byte, sizeof v);
  return v;
}

// A host set-up in which sizing runs: what the host offers, and the registration it
// refuses, if any. Each is also one that a sizing test drives over zeroed records.
struct SizingHost {
  const char* name;
  void (*apply)(HostScript&, const Row&);
};

const std::vector<SizingHost>& sizingHosts() {
  static const std::vector<SizingHost> h = {
      {"every registration accepted", [](HostScript&, const Row&) {}},
      {"the first call refused", [](HostScript& s, const Row&) { s.codeAnswers[362] = 0; }},
      {"the mode word 1", [](HostScript& s, const Row&) { s.hostModeWord = 1; }},
      {"the host's extension", [](HostScript& s, const Row&) { s.hasHostExtension = true; }},
      {"no host-call function", [](HostScript& s, const Row&) { s.hasHostCall = false; }},
      {"no input-count function", [](HostScript& s, const Row&) { s.hasInputCountFunction = false; }},
      {"no output-count function", [](HostScript& s, const Row&) { s.hasOutputCountFunction = false; }},
      {"no dimension functions", [](HostScript& s, const Row&) { s.hasDimensionFunctions = false; }},
      {"no work-record count function", [](HostScript& s, const Row&) { s.hasDWorkCountFunction = false; }},
      {"no data-type size function", [](HostScript& s, const Row&) { s.hasDataTypeSizeFunction = false; }},
      {"the input count refused", [](HostScript& s, const Row&) { s.acceptInputCount = false; }},
      {"the output count refused", [](HostScript& s, const Row&) { s.acceptOutputCount = false; }},
      {"the first input's width refused", [](HostScript& s, const Row&) { s.refuseInputWidthAt = 0; }},
      {"the last input's width refused", [](HostScript& s, const Row& r) { s.refuseInputWidthAt = r.inputs - 1; }},
      {"the first output's width refused", [](HostScript& s, const Row&) { s.refuseOutputWidthAt = 0; }},
      {"the last output's width refused", [](HostScript& s, const Row& r) { s.refuseOutputWidthAt = r.outputs - 1; }},
      {"the first input's unit -10", [](HostScript& s, const Row&) { s.unitIdAt[0] = -10; }},
      {"the first output's unit -10", [](HostScript& s, const Row& r) { s.unitIdAt[r.inputs] = -10; }},
      {"the identifier table refused", [](HostScript& s, const Row&) { s.codeAnswers[72] = 0; }},
      {"the work-record count refused", [](HostScript& s, const Row&) { s.acceptDWorkCount = false; }},
      {"the type id -10", [](HostScript& s, const Row&) { s.dworkTypeId = -10; }},
      {"the data-type size refused", [](HostScript& s, const Row&) { s.acceptDataTypeSize = false; }},
  };
  return h;
}

// A port record's fields as the host reads them; the doubles as their bits.
struct PortFields {
  int32_t width, dataType, unitId, directFeedThrough;
  uint64_t sampleTime, offset;
  uint32_t attributes;
  const void* signal;
  bool operator==(const PortFields&) const = default;
};

std::ostream& operator<<(std::ostream& o, const PortFields& p) {
  return o << std::hex << "{width " << p.width << ", type " << p.dataType << ", unit " << p.unitId << ", feedthrough "
           << p.directFeedThrough << ", sample time " << p.sampleTime << ", offset " << p.offset << ", attributes "
           << p.attributes << ", signal " << p.signal << "}" << std::dec;
}

PortFields fieldsOf(const PortRecord& r) {
  return {r.width,
          r.dataType,
          r.unitId,
          r.directFeedThrough,
          std::bit_cast<uint64_t>(r.sampleTime),
          std::bit_cast<uint64_t>(r.offset),
          r.attributes,
          r.signal};
}

// What sizing leaves in the records the host handed over filled with a byte: the words,
// bits and fields it sets, in its order, up to where the host's set-up stops it; every
// other one holds the host's byte. The command line's own writes come first and its
// 0x2000 last.
struct SizedRecords {
  std::array<uint32_t, 40> words;
  uint16_t flags;
  int32_t recordWidth, recordType;
  std::vector<PortFields> inputs, outputs;  // as many as the host allocated
};

SizedRecords expectedSizing(const Row& row, const Family& fam, const HostScript& h, uint8_t byte, bool cmdline) {
  SizedRecords e;
  e.words.fill(filledWith<uint32_t>(byte));
  e.flags = filledWith<uint16_t>(byte);
  e.recordWidth = e.recordType = filledWith<int32_t>(byte);
  auto& w = e.words;
  const PortFields filledPort{filledWith<int32_t>(byte),  filledWith<int32_t>(byte),  filledWith<int32_t>(byte),
                              filledWith<int32_t>(byte),  filledWith<uint64_t>(byte), filledWith<uint64_t>(byte),
                              filledWith<uint32_t>(byte), filledWith<void*>(byte)};
  const uint64_t portTime = std::bit_cast<uint64_t>(fam.portInherited ? -1.0 : 0.0);
  const auto answer = [&h](int code) {
    const auto it = h.codeAnswers.find(code);
    return it == h.codeAnswers.end() ? 1 : it->second;
  };
  const bool units = h.hostModeWord != 1;
  int unitCall = 0;
  // The unit id the host writes; false for -10. Without a host-call function there is
  // no id to store.
  const auto unit = [&](int32_t& id) {
    if (!h.hasHostCall) return true;
    const auto at = h.unitIdAt.find(unitCall++);
    const int32_t given = at == h.unitIdAt.end() ? h.unitId : at->second;
    if (given == -10) return false;
    id = given;
    return true;
  };
  const auto done = [&]() -> SizedRecords {
    if (cmdline) w[23] |= 0x2000u;
    return e;
  };
  // What every port starts with: its width, where the host's dimension function takes it,
  // attribute bits lo..lo+1 cleared, and the data type and unit unless the mode word is 1.
  // False where the host stops sizing.
  const auto portHead = [&](PortFields& p, bool widthRefused, int lo) {
    if (h.hasDimensionFunctions && widthRefused) return false;
    p.width = 1;
    p.attributes = put(p.attributes, lo, 2, 0);
    if (!units) return true;
    p.dataType = 0;
    return unit(p.unitId);
  };

  if (cmdline) {
    w[19] = 8480229;
    w[31] = put(w[31], 19, 4, 3);
  }
  if (h.hasHostCall && answer(362) == 0) return done();
  w[7] = 0;
  w[30] = 2;
  w[0] = 0;
  w[1] = 0;
  if (!h.hasInputCountFunction || !h.acceptInputCount) return done();
  w[3] = static_cast<uint32_t>(row.inputs);
  e.inputs.assign(static_cast<size_t>(row.inputs), filledPort);
  for (int i = 0; i < row.inputs; ++i) {
    PortFields& p = e.inputs[static_cast<size_t>(i)];
    if (!portHead(p, h.refuseInputWidthAt == i, 3)) return done();
    p.directFeedThrough = 1;
    p.attributes = put(put(put(p.attributes, 5, 1, 1), 1, 2, 3), 0, 1, 0);
    p.sampleTime = portTime;
    if (!fam.portInherited) p.offset = std::bit_cast<uint64_t>(0.0);
  }
  if (!h.hasOutputCountFunction || !h.acceptOutputCount) return done();
  w[2] = static_cast<uint32_t>(row.outputs);
  e.outputs.assign(static_cast<size_t>(row.outputs), filledPort);
  for (int j = 0; j < row.outputs; ++j) {
    PortFields& p = e.outputs[static_cast<size_t>(j)];
    if (!portHead(p, h.refuseOutputWidthAt == j, 2)) return done();
    p.sampleTime = portTime;
    if (!fam.portInherited) p.offset = std::bit_cast<uint64_t>(0.0);
    const auto [bits89, options] = row.outputBits(j);
    p.attributes = put(put(p.attributes, 8, 2, bits89), 0, 2, options);
  }
  w[31] = put(w[31], 19, 4, 3);
  w[6] = static_cast<uint32_t>(fam.sampleTimeCount);
  w[9] = w[8] = w[10] = w[22] = 0;
  for (PortFields& p : e.outputs) p.attributes = put(put(p.attributes, 12, 1, fam.outputBit12), 15, 1, 0);
  for (PortFields& p : e.inputs) p.attributes = put(p.attributes, 9, 1, 1);
  w[31] = put(w[31], 11, 2, fam.word31Bits11to12);
  e.flags = static_cast<uint16_t>(put(e.flags, 5, 4, 2));
  w[31] = put(w[31], 17, 2, 1);
  w[23] = fam.options;
  if (h.hasHostCall && units && answer(72) == 0) return done();
  if (h.hasDWorkCountFunction && h.acceptDWorkCount && h.hasHostCall) {
    if (h.dworkTypeId == -10 || !h.hasDataTypeSizeFunction || !h.acceptDataTypeSize) return done();
    e.recordWidth = 1;
    e.recordType = h.dworkTypeId;
  }
  if (fam.word31Bit9) w[31] = put(w[31], 9, 1, 1);
  return done();
}

enum class SizedThrough { BoundCommandLine, StoredTable };

// Sizing on records the host hands over filled, with a byte and with its complement, so
// that a zero written or a bit cleared where sizing leaves the host's value shows, as does
// a write one word or one bit off, or one made past the registration that stops sizing.
// It runs in every host set-up, through the binding command-line call and again through
// the stored table on records filled anew.
TEST_P(BlockRow, SizingOverFilledRecords) {
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);

  for (const SizingHost& host : sizingHosts())
    for (const uint8_t byte : {uint8_t{0xA5}, uint8_t{0x5A}})
      for (const SizedThrough path : {SizedThrough::BoundCommandLine, SizedThrough::StoredTable}) {
        const bool cmdline = path == SizedThrough::BoundCommandLine;
        SCOPED_TRACE(::testing::Message() << host.name << ", fill 0x" << std::hex << int{byte} << std::dec
                                          << ", sized through " << (cmdline ? "the command line" : "the stored table"));
        HostScript script;
        script.unitId = 77;
        script.dworkTypeId = 14;
        host.apply(script, row);
        script.fill = byte;
        Plugin p = Plugin::load(row.name, script);
        SimStruct* S = p.simStruct();
        if (!cmdline) {
          ASSERT_NE(S->methods.mdlInitializeSizes, nullptr);
          p.sizeAgain();
        }
        const SizedRecords e = expectedSizing(row, fam, script, byte, cmdline);

        for (int k = 0; k < 40; ++k)
          EXPECT_EQ(static_cast<uint32_t>(S->sizes[k]), e.words[static_cast<size_t>(k)]) << "sizing word " << k;
        EXPECT_EQ(S->flags, e.flags) << "flags field";
        if (cmdline) {
          // The words come back as doubles: 15 to 18 and 23 as unsigned, the others signed.
          std::vector<double> words(40);
          for (size_t k = 0; k < 40; ++k)
            words[k] = (k >= 15 && k <= 18) || k == 23 ? static_cast<double>(e.words[k])
                                                       : static_cast<double>(static_cast<int32_t>(e.words[k]));
          EXPECT_EQ(p.sizingWords(), words);
        }
        EXPECT_EQ(S->dwork0.width, e.recordWidth) << "work record 0 width";
        EXPECT_EQ(S->dwork0.dataType, e.recordType) << "work record 0 type";

        ASSERT_EQ(S->numInputs, static_cast<int>(e.inputs.size()));
        ASSERT_EQ(S->numOutputs, static_cast<int>(e.outputs.size()));
        for (size_t i = 0; i < e.inputs.size(); ++i) EXPECT_EQ(fieldsOf(S->inputs[i]), e.inputs[i]) << "input " << i;
        for (size_t j = 0; j < e.outputs.size(); ++j)
          EXPECT_EQ(fieldsOf(S->outputs[j]), e.outputs[j]) << "output " << j;
      }
}

// The record as instance start leaves it, one 8-byte word at a time: a word that points
// into the record as its offset from the record's start, one that points into the
// plug-in's image as its offset from the image's start, the block's SimStruct by name;
// any other word as it stands.
std::vector<std::string> recordWords(Plugin& p) {
  const auto* base = static_cast<const unsigned char*>(p.record());
  const size_t size = p.recordSize();
  Dl_info mine{};
  EXPECT_NE(dladdr(p.symbol("mexFunction"), &mine), 0);
  std::vector<std::string> words;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    const auto v = testlayout::read<uint64_t>(base, at);
    const auto* a = reinterpret_cast<const unsigned char*>(v);
    std::ostringstream o;
    o << "word " << at / 8 << ": ";
    if (a >= base && a < base + size)
      o << "record + " << a - base;
    else if (a == reinterpret_cast<const unsigned char*>(p.simStruct()))
      o << "the SimStruct";
    else if (inPlugin(p, a))
      o << "image + " << a - static_cast<const unsigned char*>(mine.dli_fbase);
    else
      o << "0x" << std::hex << v;
    words.push_back(o.str());
  }
  return words;
}

// A saved state written out array by array: class, rows, columns, field names and bytes.
std::string describe(const mxArray* a) {
  if (!a) return "none";
  std::ostringstream o;
  o << "class " << mxGetClassID_800(a) << " " << mxGetM_800(a) << "x" << mxGetN_800(a);
  if (mxGetClassID_800(a) == 2) {
    for (int f = 0; f < mxGetNumberOfFields_800(a); ++f)
      o << " {" << mxGetFieldNameByNumber_800(a, f) << ": " << describe(mxGetFieldByNumber_800(a, 0, f)) << "}";
    return o.str();
  }
  o << std::hex;
  for (const unsigned char b : bytesOf(a)) o << " " << int{b};
  return o.str();
}

// Instance start zeroes the record whatever the host left in it. Started on a record
// filled with a byte and on one filled with its complement, the record right after
// instance start, before mdlStart and the initialise method, holds word for word what it
// holds when started on a zeroed record, and a state saved then is the same too.
TEST_P(BlockRow, InstanceStartOverAFilledRecord) {
  const Row& row = GetParam();
  struct Started {
    std::vector<std::string> words;
    std::string saved;
  };
  const auto startOn = [&row](uint8_t byte) {
    HostScript script;
    script.recordFill = byte;
    script.contextTid = 2;
    script.systemRanPointer = 0x1234;
    script.topTids = {{0, 7}, {1, 8}, {2, 9}};
    Plugin p = Plugin::load(row.name, script);
    p.allocate();
    Started s;
    EXPECT_NE(p.record(), nullptr);
    if (!p.record()) return s;
    const auto* handed = static_cast<const unsigned char*>(p.record());
    EXPECT_EQ(std::count(handed, handed + p.recordSize(), byte), static_cast<long>(p.recordSize()))
        << "the record is not handed over filled";
    p.startInstance();
    s.words = recordWords(p);
    mxArray* saved = p.saveState();
    s.saved = describe(saved);
    mxDestroyArray_800(saved);
    p.terminate();
    return s;
  };
  const Started zeroed = startOn(0x00);
  for (const uint8_t byte : {uint8_t{0xA5}, uint8_t{0x5A}}) {
    SCOPED_TRACE(::testing::Message() << "fill 0x" << std::hex << int{byte});
    const Started filled = startOn(byte);
    EXPECT_EQ(filled.words, zeroed.words);
    EXPECT_EQ(filled.saved, zeroed.saved);
  }
}

// The runtime record, the task ids and the identifier table after instance start, read at the
// host's byte positions.
TEST_P(BlockRow, RuntimeRecordAndIdentifiers) {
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
  const unsigned char* head = base + at.rtctx;
  EXPECT_EQ(testlayout::read<SimStruct*>(head, "RuntimeHead", "S"), S);
  EXPECT_EQ(p.dataMapInfo(), head + testlayout::at("RuntimeHead", "dataMapInfo"));
  const unsigned char* ranMap = head + testlayout::at("RuntimeHead", "systemRanMap");
  auto* systemRan = static_cast<void* const*>(testlayout::pointer(ranMap, "SystemRanMap", "systemRan"));
  auto* contextTids = static_cast<const int32_t*>(testlayout::pointer(ranMap, "SystemRanMap", "contextTids"));
  auto* baseTid = static_cast<const int32_t*>(testlayout::pointer(ranMap, "SystemRanMap", "baseTid"));
  ASSERT_EQ(static_cast<const void*>(systemRan), base + at.systemRan);
  ASSERT_EQ(static_cast<const void*>(contextTids), base + at.contextTids);
  ASSERT_EQ(static_cast<const void*>(baseTid), base + at.baseTid);
  EXPECT_EQ(systemRan[0], reinterpret_cast<void*>(0x1234));
  for (int k = 1; k < N; ++k) EXPECT_EQ(systemRan[k], nullptr) << k;
  EXPECT_EQ(contextTids[0], 2);
  for (int k = 1; k < N; ++k) EXPECT_EQ(contextTids[k], fam.contextTidsFromBase ? 7 : 2) << k;
  // The host maps child task id c to 7 + c; the delay rate is child 1, the constant rate the last.
  std::vector<int32_t> taskWords{7};
  if (fam.delayWord) taskWords.push_back(8);
  if (fam.constantWord) taskWords.push_back(7 + fam.sampleTimeCount - 1);
  EXPECT_EQ(std::vector<int32_t>(baseTid, baseTid + taskWords.size()), taskWords);

  // The identifier table as the host reads it from the registration record: the block's name,
  // the table and the entry count; each entry its identifier, kind, value and block name.
  auto reg = callsOf(p, 72);
  ASSERT_EQ(reg.size(), 1u);
  const std::vector<unsigned char>& handed = reg[0].bytes;
  ASSERT_EQ(handed.size(), 24u);
  const auto* blockName = testlayout::read<const char*>(handed.data(), "ModelInfoRegistration", "blockName");
  ASSERT_TRUE(inPlugin(p, blockName)) << "the registered block name is not the plug-in's";
  EXPECT_STREQ(blockName, row.name);
  const int count = row.modelInfoEntries;
  EXPECT_EQ(testlayout::read<int32_t>(handed.data(), "ModelInfoRegistration", "count"), count);
  auto* table = static_cast<const unsigned char*>(testlayout::pointer(handed.data(), "ModelInfoRegistration", "table"));
  ASSERT_TRUE(inPlugin(p, table)) << "the identifier table is not the plug-in's";
  struct Entry {
    const char* identifier;
    int32_t kind, value;
    const char* blockName;
  };
  std::vector<Entry> e;
  for (int k = 0; k < count; ++k) {
    const unsigned char* entry = table + testlayout::sizeOf("ModelInfoEntry") * static_cast<size_t>(k);
    EXPECT_EQ(testlayout::read<uint32_t>(entry, "ModelInfoEntry", "pad0"), 0u) << k;
    EXPECT_EQ(testlayout::read<uint32_t>(entry, "ModelInfoEntry", "pad1"), 0u) << k;
    e.push_back({testlayout::read<const char*>(entry, "ModelInfoEntry", "identifier"),
                 testlayout::read<int32_t>(entry, "ModelInfoEntry", "kind"),
                 testlayout::read<int32_t>(entry, "ModelInfoEntry", "value"),
                 testlayout::read<const char*>(entry, "ModelInfoEntry", "blockName")});
  }
  // Kind 16; 24 to 27 kind-17 entries, the block's own name among them; twelve kind-20
  // functions; further kind-17 entries only in the real-gas blocks; two file names.
  const std::string name = row.name;
  std::set<std::string> ids;
  for (int k = 0; k < count; ++k) {
    ASSERT_TRUE(inPlugin(p, e[k].identifier)) << "identifier " << k << " is not a string of the plug-in";
    ASSERT_TRUE(!e[k].blockName || inPlugin(p, e[k].blockName)) << "block name " << k << " is not the plug-in's";
    EXPECT_TRUE(ids.insert(e[k].identifier).second) << "repeated identifier " << e[k].identifier;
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
    if (units) e.hostCall(327, 0, unitIdOfPort(i), true, "");
  }
  e.add("outputCount", 0, row.outputs, row.outputs);
  for (int j = 0; j < row.outputs; ++j) {
    e.add("outputWidth", j, 1, 1);
    e.hostCall(107, j, 0);
    if (units) e.hostCall(327, 0, unitIdOfPort(row.inputs + j), true, "");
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
    e.hostCall(72, 0, row.modelInfoEntries, true, row.name);
  }
  e.add("dworkCount", 0, 1, 1);
  e.hostCall(132, 0, kTypeId);
  e.add("dataTypeSize", kTypeId, recordSize, recordSize);
  const std::map<std::string, int> which = {{"initialize", REGISTERED_INITIALIZE},
                                            {"reset", REGISTERED_RESET},
                                            {"periodicOutputUpdate", REGISTERED_PERIODIC_OUTPUT_UPDATE}};
  for (const std::string& m : fam.registered) e.add("register", which.at(m), 0, 0, m);
  e.hostCall(299, 0, 0, true, "24.1");
}

// The array handed over with 152 is the block's saved state, with the next hit's time and task
// id in fields 3 and 4; its shape, array by array, is checked for every block with the saved
// states.
void expectHandedState(const Plugin& p, const mxArray* saved) {
  auto handed = callsOf(p, 152);
  ASSERT_EQ(handed.size(), 1u);
  ASSERT_EQ(static_cast<const mxArray*>(handed[0].address), saved);
  for (const auto& [f, v] : {std::pair{3, 2.5}, std::pair{4, 3.0}}) {
    const mxArray* a = mxGetFieldByNumber_800(saved, 0, f);
    ASSERT_NE(a, nullptr) << "field " << f;
    EXPECT_EQ(mxGetScalar_800(a), v) << "field " << f;
  }
}

// Each unit registration as the host reads it: the unit expression "", a string of the
// plug-in's, at byte 0; at byte 8 the plug-in's own place for the id the host writes.
void expectUnitRecords(const Plugin& p) {
  for (const auto& c : callsOf(p, 327)) {
    ASSERT_EQ(c.bytes.size(), 16u);
    const auto* expression = testlayout::read<const char*>(c.bytes.data(), "UnitRegistration", "expression");
    const void* id = testlayout::pointer(c.bytes.data(), "UnitRegistration", "id");
    ASSERT_TRUE(inPlugin(p, expression)) << "the unit expression is not the plug-in's string";
    EXPECT_STREQ(expression, "");
    EXPECT_NE(id, nullptr);
    EXPECT_FALSE(inPlugin(p, id)) << "the unit id's place is the plug-in's static data";
  }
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
    p.outputs(-2);
    p.periodicOutputUpdate(1);
    p.reset();
    p.constantPass();
    p.simStruct()->tNext = 2.5;
    p.simStruct()->tNextTid = 3;
    mxArray* saved = p.saveState();
    p.restoreState(saved);
    p.terminate();

    ExpectedCalls e;
    expectSizing(e, row, fam, host, static_cast<int>(at.size));
    e.flag(101);
    e.flag(111);
    e.hostCall(148, 1, 0, false);
    e.hostCall(74, 0, 0, true, "");
    e.hostCall(73, 0, 0, true, "");
    e.flag(151);
    e.hostCall(95, 0, 0);
    e.hostCall(96, 0, 0);
    for (const auto& [child, constant] : fam.childTids) e.add("topTid", child, constant, 7 + child);
    e.add("event", 0, 0, 0, row.name, "START_OF_SIM_MODEL_MODELREF_ACCEL_EVENT");
    auto* base = static_cast<unsigned char*>(p.record());
    e.hostCall(64, 0, reinterpret_cast<int64_t>(base + at.rtctx + 8));  // the data map, 8 bytes into the runtime record
    if (fam.delayWord) e.hostCall(103, 0, static_cast<int64_t>(st->fieldLengths.size()));
    e.flag(117);
    if (st) e.direct("initialize");
    e.flag(104);
    const bool periodic = !fam.registered.empty() && fam.registered.back() == "periodicOutputUpdate";
    if (periodic) e.direct("periodicOutputUpdate");
    if (st) e.flag(105);
    e.flag(104);
    if (periodic) e.direct("periodicOutputUpdate", 1);
    if (st) e.direct("reset");
    e.direct("mdlOutputs", -5);
    e.flag(144);
    e.hostCall(152, 0, reinterpret_cast<int64_t>(saved));
    e.flag(145);
    e.flag(107);
    e.add("event", 0, 0, 0, row.name, "SIMSTATUS_TERMINATING_MODELREF_ACCEL_EVENT");
    e.flag(152);

    std::vector<std::string> recorded;
    for (const auto& c : p.calls()) recorded.push_back(callText(c));
    EXPECT_EQ(recorded, e.calls);
    expectHandedState(p, saved);
    expectUnitRecords(p);
    mxDestroyArray_800(saved);
  }
}

// A string field of a record: its text is checked, and the expected image takes the pointer.
const char* textAt(const Plugin& p, const void* record, const std::string& type, const std::string& name,
                   const char* text, const std::string& what) {
  const auto* s = testlayout::read<const char*>(record, type, name);
  if (!inPlugin(p, s)) {
    ADD_FAILURE() << what << ": " << name << " is not a string of the plug-in, expected \"" << text << "\"";
    return s;
  }
  EXPECT_STREQ(s, text) << what << ": " << name;
  return s;
}

// The data map of the runtime record, the static map and every table entry the host reads,
// byte for byte at the host's positions: the named fields hold the block's values, every
// reserved field and padding byte what the host expects there (zero, null or -1), and each
// pointer leads to the table it names, whose contents show it.
TEST_P(BlockRow, ReservedFieldsOfTheStaticMapAndItsTables) {
  using testlayout::Image;
  using testlayout::pointer;
  using testlayout::read;
  const Row& row = GetParam();
  const Family& fam = familyOf(row.family);
  const States* st = statesOf(row.name);
  const int N = row.contextSystems;
  const size_t n = st ? st->fieldLengths.size() : 0;
  Plugin p = Plugin::load(row.name);
  p.start();

  // The data map in the record, which the host fills with a pattern before instance start.
  const Positions at = positionsOf(fam, st, N);
  auto* base = static_cast<const unsigned char*>(p.record());
  const unsigned char* head = base + at.rtctx;
  const void* dataMap = head + testlayout::at("RuntimeHead", "dataMapInfo");
  ASSERT_EQ(p.dataMapInfo(), dataMap);
  const void* m = pointer(dataMap, "DataMapInfo", "staticMap");
  ASSERT_TRUE(inPlugin(p, m)) << "the static map is not the plug-in's";
  Image info("DataMapInfo");
  info.put("version", uint8_t{1}).put("staticMap", m);
  info.put("systemRanMap", static_cast<const void*>(head + testlayout::at("RuntimeHead", "systemRanMap")));
  if (st) {
    info.put("dataAddress", static_cast<const void*>(base + at.maps));
    info.put("varDimsAddress", static_cast<const void*>(base + at.maps + 8 * n));
    info.put("loggingFunctions", static_cast<const void*>(base + at.maps + 16 * n));
  }
  info.expectAt(dataMap, "data map");

  // The static map: each table of its own, then the fields of the block.
  const char* const tableFields[] = {"blockSignals", "states",        "dataTypeMap",    "dimensionMap",
                                     "fixPtMap",     "elementMap",    "sampleTimeMap",  "dimensionArray",
                                     "loggingInfo",  "loggedStateIdxList"};
  std::map<std::string, const unsigned char*> table;
  std::set<const void*> distinct;
  Image map("StaticMap");
  for (const char* f : tableFields) {
    const void* t = pointer(m, "StaticMap", f);
    ASSERT_TRUE(inPlugin(p, t)) << f << " is not a table of the plug-in";
    table[f] = static_cast<const unsigned char*>(t);
    distinct.insert(t);
    map.put(f, t);
  }
  EXPECT_EQ(distinct.size(), std::size(tableFields)) << "two fields of the static map point at one table";
  map.put("numStates", static_cast<uint32_t>(n));
  map.put("targetType", textAt(p, m, "StaticMap", "targetType", "float", "static map"));
  map.put("checksum", checksumOfRow(row.name, "capiChecksum"));
  map.put("flag", int32_t{1});
  map.expectAt(m, "static map");

  Image("CapiBlockSignal").expectAt(table["blockSignals"], "block signal entry");
  Image("CapiFixPt").put("kind", int32_t{2}).expectAt(table["fixPtMap"], "fixed-point entry");
  Image("CapiElement").expectAt(table["elementMap"], "element entry");

  const unsigned char* type = table["dataTypeMap"];
  Image("CapiDataType")
      .put("name", textAt(p, type, "CapiDataType", "name", st ? "double" : "", "data-type entry"))
      .put("typeName", textAt(p, type, "CapiDataType", "typeName", st ? "real_T" : "", "data-type entry"))
      .put("size", static_cast<uint16_t>(st ? 8 : 0))
      .expectAt(type, "data-type entry");

  // The state entries in signal-map order, then the terminating entry; the logged-state list
  // names each entry's field (-1 in the list of a block without states).
  for (size_t k = 0; k <= n; ++k) {
    const std::string what = k < n ? "state entry " + std::to_string(k) : "terminating state entry";
    const unsigned char* e = table["states"] + testlayout::sizeOf("CapiState") * k;
    Image s("CapiState");
    s.put("reserved1", int32_t{-1}).put("reserved8", int32_t{-1});
    if (k < n) {
      s.put("addrMapIndex", static_cast<uint32_t>(k));
      s.put("blockPath", textAt(p, e, "CapiState", "blockPath", "Block_in_protected_model", what));
      s.put("stateName", textAt(p, e, "CapiState", "stateName", "DSTATE", what));
      s.put("reserved2", textAt(p, e, "CapiState", "reserved2", "", what));
      s.put("dimIndex", st->dimensionIndex[k]);
    }
    s.expectAt(e, what);
  }
  for (size_t k = 0; k < std::max<size_t>(n, 1); ++k)
    EXPECT_EQ(read<int32_t>(table["loggedStateIdxList"], 4 * k), st ? st->signalMapOrder[k] - 1 : -1)
        << "logged state " << k;

  // Dimensions, rows and columns: one zero entry in a stateless block.
  const size_t dims = st ? st->dimensionRows.size() : 1;
  for (size_t e = 0; e < dims; ++e) {
    Image d("CapiDimension");
    if (st) {
      d.put("shape", int32_t{st->dimensionRows[e] > 1 ? 1 : 0});
      d.put("arrayIndex", static_cast<uint32_t>(2 * e)).put("numDims", uint8_t{2});
    }
    d.expectAt(table["dimensionMap"] + testlayout::sizeOf("CapiDimension") * e, "dimension entry " + std::to_string(e));
    EXPECT_EQ(read<uint32_t>(table["dimensionArray"], 8 * e), st ? st->dimensionRows[e] : 0u) << "dimension " << e;
    EXPECT_EQ(read<uint32_t>(table["dimensionArray"], 8 * e + 4), st ? 1u : 0u) << "dimension " << e;
  }

  // The one sample time: the period 0.2 and, right after it, the offset 0.
  Image time("CapiSampleTime");
  if (st) {
    const void* period = pointer(table["sampleTimeMap"], "CapiSampleTime", "period");
    ASSERT_TRUE(inPlugin(p, period)) << "the period is not the plug-in's";
    EXPECT_EQ(read<double>(period, 0), 0.2);
    EXPECT_EQ(read<double>(period, 8), 0.0);
    time.put("period", period).put("offset", static_cast<const void*>(static_cast<const unsigned char*>(period) + 8));
    time.put("tid", static_cast<int8_t>(st->sampleTimeTid));
  }
  time.expectAt(table["sampleTimeMap"], "sample-time entry");

  // The logging information: the context-system count and its N zero entries, and the
  // meta-information with its empty string.
  const unsigned char* logging = table["loggingInfo"];
  const void* systems = pointer(logging, "StaticInfoLogging", "contextSystems");
  const void* meta = pointer(logging, "StaticInfoLogging", "metaInfo");
  ASSERT_TRUE(inPlugin(p, systems)) << "the context systems are not the plug-in's";
  ASSERT_TRUE(inPlugin(p, meta)) << "the meta-information is not the plug-in's";
  Image("StaticInfoLogging")
      .put("contextSystemCount", int32_t{N})
      .put("contextSystems", systems)
      .put("metaInfo", meta)
      .expectAt(logging, "logging information");
  for (int k = 0; k < N; ++k) EXPECT_EQ(read<int32_t>(systems, 4 * static_cast<size_t>(k)), 0) << "context system " << k;
  Image("LoggingMetaInfo")
      .put("empty", textAt(p, meta, "LoggingMetaInfo", "empty", "", "logging meta-information"))
      .expectAt(meta, "logging meta-information");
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

// The addresses by which the data map publishes the discrete states, the regions handed over
// for the held copies, and the bytes a saved record carries. (The static map's entries for the
// states are compared byte for byte with the other tables above.)
TEST_P(StatefulBlock, DataAddressesRegionsAndSavedBytes) {
  using testlayout::pointer;
  using testlayout::read;
  const States& s = GetParam();
  Plugin p = Plugin::load(s.name);
  p.start();
  const Family& fam = familyOf(p.wrapperFamily());
  const size_t n = s.fieldLengths.size();
  std::vector<size_t> fieldAt(n);  // byte offset of each field in the record
  size_t at = 8 * static_cast<size_t>(s.rtbLength);
  for (size_t k = 0; k < n; ++k) fieldAt[k] = at, at += 8 * static_cast<size_t>(s.fieldLengths[k]);
  auto* base = static_cast<unsigned char*>(p.record());

  // Entry k of the data-address map points at the field in signal-map position k.
  const void* d = p.dataMapInfo();
  ASSERT_NE(d, nullptr);
  const void* dataAddress = pointer(d, "DataMapInfo", "dataAddress");
  const void* loggingFunctions = pointer(d, "DataMapInfo", "loggingFunctions");
  const void* varDims = pointer(d, "DataMapInfo", "varDimsAddress");
  ASSERT_TRUE(dataAddress && loggingFunctions && varDims);
  for (size_t k = 0; k < n; ++k) {
    const size_t field = static_cast<size_t>(s.signalMapOrder[k] - 1);
    EXPECT_EQ(read<const void*>(dataAddress, 8 * k), base + fieldAt[field]) << "entry " << k;
    EXPECT_EQ(read<const void*>(loggingFunctions, 8 * k), nullptr) << "entry " << k;
  }
  EXPECT_EQ(read<const void*>(varDims, 0), nullptr);

  // Rate-gated blocks hand over their held copies (at the head of rtb, laid out like rtdw),
  // from the last field to the first, in records that lie back to back.
  const auto handed = callsOf(p, 103);
  if (fam.delayWord) {
    ASSERT_EQ(handed.size(), 1u);
    const std::vector<unsigned char>& list = handed[0].bytes;
    const size_t stride = testlayout::sizeOf("RawMemoryRegion");
    ASSERT_EQ(list.size(), 24 * n);
    for (size_t k = 0; k < n; ++k) {
      const unsigned char* r = list.data() + stride * k;
      const size_t field = n - 1 - k;
      EXPECT_EQ(read<int32_t>(r, "RawMemoryRegion", "size"), 8 * s.fieldLengths[field]) << "region " << k;
      EXPECT_EQ(pointer(r, "RawMemoryRegion", "address"), base + fieldAt[field] - 8 * static_cast<size_t>(s.rtbLength))
          << "region " << k;
      const void* next = k + 1 < n ? static_cast<const unsigned char*>(handed[0].address) + stride * (k + 1) : nullptr;
      EXPECT_EQ(pointer(r, "RawMemoryRegion", "next"), next) << "region " << k;
    }
  } else {
    EXPECT_TRUE(handed.empty());
  }

  // The saved record: rtb (none without signals), then every state in rtdw order, each a
  // 1 x bytes uint8 array of its doubles.
  auto expectSavedDoubles = [](const mxArray* a, int doubles) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(mxGetClassID_800(a), 9);  // uint8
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
