// Saving and restoring the simulation state, and refusing saved states of the wrong shape.
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "host_fixture.hpp"
#include "tests/common/frame_rows.hpp"

using namespace testhost;

namespace {

TEST(SimState, StatelessBlockRestoresTheNextHit) {
  Plugin p = Plugin::load("Corvanti2");
  p.start();
  p.simStruct()->tNext = 0.1 + 0.2;
  p.simStruct()->tNextTid = -123456789;
  mxArray* st = p.saveState();
  ASSERT_NE(st, nullptr);
  auto c152 = callsOf(p, HC_SET_SIM_STATE_RESULT);
  ASSERT_EQ(c152.size(), 1u);

  p.simStruct()->tNext = 5.0;
  p.simStruct()->tNextTid = 0;
  p.restoreState(st);
  EXPECT_EQ(std::bit_cast<uint64_t>(p.simStruct()->tNext), std::bit_cast<uint64_t>(0.1 + 0.2));
  EXPECT_EQ(p.simStruct()->tNextTid, -123456789);
  EXPECT_FALSE(p.takeError().has_value());
  mxDestroyArray_800(st);
}

TEST(SimState, TaskIdIsTruncatedTowardZero) {
  Plugin p = Plugin::load("Corvanti3");
  p.start();
  for (auto [saved, restored] : {std::pair{2.9, 2}, std::pair{-2.9, -2}, std::pair{-2147483648.0, INT32_MIN},
                                 std::pair{-2147483648.5, INT32_MIN}, std::pair{2147483647.9, INT32_MAX}}) {
    mxArray* st = p.saveState();
    mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(saved));
    p.restoreState(st);
    EXPECT_EQ(p.simStruct()->tNextTid, restored);
    mxDestroyArray_800(st);
  }
}

// A block's signals and states: the part of the record before rtctx, which is
// what a saved state carries.
std::vector<unsigned char> signalsAndStates(const Plugin& p) {
  auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
  const auto rtctx = static_cast<size_t>(reinterpret_cast<const unsigned char*>(info) - 8 -
                                         static_cast<const unsigned char*>(p.record()));
  return recordBytes(p, 0, rtctx);
}

// The bytes of a saved state's arrays in the order a restore takes them: rtb where
// the block has one, then every state.
std::vector<unsigned char> savedBytes(const mxArray* st) {
  std::vector<unsigned char> out;
  const mxArray* dw = mxGetFieldByNumber_800(st, 0, 1);
  if (!dw) return out;
  auto append = [&out](const mxArray* a) {
    const auto b = bytesOf(a);
    out.insert(out.end(), b.begin(), b.end());
  };
  if (std::string(mxGetFieldNameByNumber_800(dw, 0)) == "rtb") append(mxGetFieldByNumber_800(dw, 0, 0));
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  for (int k = 0; k < mxGetNumberOfFields_800(rtdw); ++k) append(mxGetFieldByNumber_800(rtdw, 0, k));
  return out;
}

struct RoundTrip {
  const char* block;
  std::vector<std::vector<double>> before;  // steps up to the save
  std::vector<double> probe;                // the step right after the save, and again after the restore
  std::vector<std::vector<double>> after;   // steps that move every saved double away
  std::vector<double> probeOutputs;         // the probe's outputs from the saved point
  std::optional<double> presetState;        // written into the first state before the steps
};

// Save, step on until every double of rtb and rtdw differs, restore: the record
// comes back byte for byte, and the next step gives what it gave from the saved point.
TEST(SimState, StatefulRecordRoundTrip) {
  const RoundTrip cases[] = {
      // Unlatched at the save (sum 0, latch 0); latched and summing afterwards.
      {"Wendrel", {{5, 1, 4, 10}}, {5, 1, 4, 10}, {{5, 1, 5, 10}, {5, 1, 4, 10}}, {0, 0}, {}},
      // Running with sum 2 at the save; sum 6 afterwards, which the limit 4 of the probe would stop.
      {"Xantiro", {{2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}}, {0, 1, 1, 4, 1}, {{2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}, {2, 1, 1, 10, 1}}, {1}, {}},
      // Latch stored and held at the save; cleared by the disable afterwards.
      {"Yselmo", {{1, 0, 1}, {0, 1, 1}}, {0, 1, 1}, {{0, 1, 0}, {0, 1, 0}}, {0}, {}},
      // Held output 2.5 at the save; a blocking flag clears it afterwards.
      // Its state leaves 0.0 only from outside the block.
      {"Ulmoris", {}, {0, 0, 0, 0, 0, 0, 0}, {{0, 0, 0, 0, 1, 0, 0}}, {0, 2.5}, 2.5},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.block);
    Plugin p = Plugin::load(c.block);
    p.setStepSize(0.2);  // every step a hit of the 0.2 s rate
    p.start();
    if (c.presetState)
      *static_cast<double*>(static_cast<const msp::DataMapInfo*>(p.dataMapInfo())->dataAddress[0]) = *c.presetState;
    for (const auto& in : c.before) p.step(in);
    const auto saved = signalsAndStates(p);
    mxArray* st = p.saveState();
    // The record's signals and states are exactly what the save carries, and there are some.
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(saved, savedBytes(st));
    EXPECT_EQ(p.step(c.probe), c.probeOutputs);
    for (const auto& in : c.after) p.step(in);
    const auto moved = signalsAndStates(p);
    ASSERT_EQ(moved.size(), saved.size());
    for (size_t d = 0; d < saved.size(); d += 8)
      ASSERT_NE(std::vector<unsigned char>(moved.begin() + d, moved.begin() + d + 8),
                std::vector<unsigned char>(saved.begin() + d, saved.begin() + d + 8))
          << "double " << d / 8 << " did not move";
    p.restoreState(st);
    EXPECT_FALSE(p.takeError().has_value());
    EXPECT_EQ(signalsAndStates(p), saved);
    EXPECT_EQ(p.step(c.probe), c.probeOutputs);
    mxDestroyArray_800(st);
  }
}

// One array of a saved state as the host reads it: its class id (0: the field holds
// no array), rows, columns, byte count (numeric arrays) and fields in order (structures).
// Written out as numbers: the stand-in host shares the plug-ins' headers.
struct Shape {
  std::string name;  // of the field that holds it
  int classId;
  size_t rows, columns;
  size_t bytes;
  std::vector<Shape> fields;
};

Shape noArray(std::string name) { return {std::move(name), 0, 0, 0, 0, {}}; }
Shape doubleScalar(std::string name) { return {std::move(name), 6, 1, 1, 8, {}}; }
Shape uint8Row(std::string name, size_t bytes) { return {std::move(name), 9, 1, bytes, bytes, {}}; }
Shape structOf(std::string name, std::vector<Shape> fields) { return {std::move(name), 2, 1, 1, 0, std::move(fields)}; }

Shape simState(Shape modelData) {
  return structOf("SimState", {noArray("localX"), std::move(modelData), noArray("disallowedStateData"),
                               doubleScalar("tNext"), doubleScalar("tNextTid"), noArray("nonContDerivSigInfoPrevVal")});
}

// The saved model data record of a stateful block: the bytes of rtb (none: Ulmoris),
// then each discrete state's name and bytes in rtdw order.
using States = std::vector<std::pair<const char*, size_t>>;
Shape modelData(size_t rtbBytes, const States& states) {
  std::vector<Shape> rtdw;
  for (const auto& [name, bytes] : states) rtdw.push_back(uint8Row(std::string("mdlrefDW->rtdw.") + name, bytes));
  return structOf("mdlrefDW", {rtbBytes ? uint8Row("rtb", rtbBytes) : noArray("NULL->rtb"),
                               structOf("rtdw", std::move(rtdw)), noArray("NULL->rtzce")});
}

States joined(States a, const States& b, const States& c = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

// The array `a` against its expected shape, and the arrays in its fields likewise.
void expectShape(const mxArray* a, const Shape& want, const std::string& path) {
  const std::string at = path.empty() ? want.name : path + " > " + want.name;
  if (want.classId == 0) {
    EXPECT_EQ(a, nullptr) << at << " holds an array";
    return;
  }
  ASSERT_NE(a, nullptr) << at << " holds no array";
  EXPECT_EQ(mxGetClassID_800(a), want.classId) << at << ": class id";
  EXPECT_EQ(mxGetM_800(a), want.rows) << at << ": rows";
  EXPECT_EQ(mxGetN_800(a), want.columns) << at << ": columns";
  if (want.classId != 2) {
    EXPECT_FALSE(mxIsComplex_800(a)) << at;
    EXPECT_EQ(mxGetNumberOfElements_800(a) * mxGetElementSize_800(a), want.bytes) << at << ": bytes";
    return;
  }
  std::vector<std::string> names, wanted;
  for (int f = 0; f < mxGetNumberOfFields_800(a); ++f) names.emplace_back(mxGetFieldNameByNumber_800(a, f));
  for (const Shape& f : want.fields) wanted.push_back(f.name);
  ASSERT_EQ(names, wanted) << at << ": fields";
  for (size_t f = 0; f < want.fields.size(); ++f)
    expectShape(mxGetFieldByNumber_800(a, 0, static_cast<int>(f)), want.fields[f], at);
}

// The whole saved state of every block, each array in it: class, rows and columns,
// fields in order and bytes. A block without states saves no model data.
TEST(SimState, SavedStateShapeOfEveryBlock) {
  const States wall = {{"outerTemperatures", 400}, {"innerTemperatures", 400}, {"outerIncrements", 400},
                       {"innerIncrements", 400},   {"outerSpacing", 8},        {"innerSpacing", 8},
                       {"nodePositions", 800},     {"wallProfile", 792}};
  const std::map<std::string, Shape> stateful = {
      {"Orvela", modelData(6480, wall)},
      {"Tamsiko", modelData(3224, joined({{"elapsedTime", 8}}, wall, {{"previousHeatFlow", 8}}))},
      {"Calvori", modelData(3288, joined(wall, {{"elapsedTime", 8}, {"previousHeatFlow", 8}}))},
      {"Ulmoris", modelData(0, {{"heldOutput", 8}})},
      {"Wendrel", modelData(16, {{"timerSum", 8}, {"latchState", 8}})},
      {"Xantiro", modelData(8, {{"timerSum", 8}})},
      {"Yselmo", modelData(16, {{"triggerLatch", 8}})},
  };
  for (const testcommon::FrameRow& row : testcommon::frameRows()) {
    SCOPED_TRACE(row.name);
    Plugin p = Plugin::load(row.name);
    p.start();
    mxArray* st = p.saveState();
    const auto s = stateful.find(row.name);
    expectShape(st, simState(s == stateful.end() ? noArray("mdlrefDW") : s->second), "");
    mxDestroyArray_800(st);
  }
}

// One rule of a saved state per row. Each row takes a state the block has just saved,
// breaks one rule in one place (or meets a limit exactly) and restores it. A state
// that breaks a rule is refused whole, with its reason, and leaves the record and the
// next hit as they were; one that meets every limit restores exactly its leading bytes.
namespace malformed {

using Path = std::vector<int>;  // field numbers from the SimState down, element 0 throughout
using Rule = std::function<mxArray*(const mxArray*)>;  // the array to put in place of the saved one

const char kState[] = "the saved state is not a structure with the fields of a SimState";
const char kTimes[] = "tNext and tNextTid must be real double scalars";
const char kTaskId[] = "tNextTid is not a task id";
const char kDWork[] = "mdlrefDW is not a structure with the fields rtb and rtdw";
const char kRtb[] = "mdlrefDW.rtb is not a uint8 array of the block's signal bytes";
const char kRtdw[] = "mdlrefDW.rtdw is not a structure with one field per discrete state";
const char kStateBytes[] = "a discrete state in mdlrefDW.rtdw is not a uint8 array of its bytes";

struct Row {
  std::string what;
  Path path;
  Rule rule;
  const char* refusal;               // null: the state is accepted
  std::optional<int32_t> taskId = {};  // the task id an accepted row restores, where the row sets one
};

mxArray* at(mxArray* st, const Path& path) {
  for (int f : path) st = mxGetFieldByNumber_800(st, 0, f);
  return st;
}

// A numeric array holding the leading bytes of `from`, and a marker past them.
mxArray* numeric(int classId, size_t m, size_t n, int complexity, const std::vector<unsigned char>& from) {
  mxArray* a = mxCreateUninitNumericMatrix_800(m, n, classId, complexity);
  const size_t size = m * n * mxGetElementSize_800(a) * (complexity == mxCOMPLEX ? 2 : 1);
  if (auto* d = static_cast<unsigned char*>(mxGetData_800(a))) {
    std::memset(d, 0x5A, size);
    std::memcpy(d, from.data(), std::min(size, from.size()));
  }
  return a;
}

// A structure of m x n elements with `fields` fields: those of `from` first, empty ones past
// them; element 0 holds copies of from's arrays.
mxArray* structure(const mxArray* from, size_t m, size_t n, int fields) {
  const int own = mxGetNumberOfFields_800(from);
  std::vector<const char*> names;
  for (int f = 0; f < fields; ++f) names.push_back(f < own ? mxGetFieldNameByNumber_800(from, f) : "extra");
  mxArray* a = mxCreateStructMatrix_800(m, n, fields, names.data());
  if (m * n > 0)
    for (int f = 0; f < std::min(fields, own); ++f)
      if (const mxArray* v = mxGetFieldByNumber_800(from, 0, f))
        mxSetFieldByNumber_800(a, 0, f, mxDuplicateArray_800(v));
  return a;
}

mxArray* doubles(const std::vector<double>& v) {
  mxArray* a = mxCreateDoubleMatrix_800(1, v.size(), mxREAL);
  std::copy(v.begin(), v.end(), mxGetPr_800(a));
  return a;
}

// Rows for one place of the state: what is put there, and the refusal it earns (null: accepted).
auto rowsAt(std::vector<Row>& rows, const std::string& where, const Path& path) {
  return [&rows, where, path](const char* what, Rule rule, const char* refusal) {
    rows.push_back({where + " " + what, path, std::move(rule), refusal});
  };
}

mxArray* none(const mxArray*) { return nullptr; }
int fieldsOf(const mxArray* a) { return mxGetNumberOfFields_800(a); }

// The rules of a structure that must have at least `required` fields.
void structureRows(std::vector<Row>& rows, const std::string& where, const Path& path, int required, const char* why) {
  auto add = rowsAt(rows, where, path);
  add("missing", none, why);
  add("not a structure", [](const mxArray*) { return mxCreateDoubleScalar_800(0.0); }, why);
  add("of no element", [](const mxArray* a) { return structure(a, 1, 0, fieldsOf(a)); }, why);
  add("one field short", [required](const mxArray* a) { return structure(a, 1, 1, required - 1); }, why);
  add("with only its required fields", [required](const mxArray* a) { return structure(a, 1, 1, required); }, nullptr);
  add("with a field more", [](const mxArray* a) { return structure(a, 1, 1, fieldsOf(a) + 1); }, nullptr);
  add("of two elements", [](const mxArray* a) { return structure(a, 1, 2, fieldsOf(a)); }, nullptr);
}

// The rules of a saved byte array, of one element's bytes or of many.
void byteRows(std::vector<Row>& rows, const std::string& where, const Path& path, const char* why) {
  // The saved bytes in an array of the class and complexity given, `more` bytes longer, in a row or a column.
  auto as = [](int classId, int complexity, int more, bool column = false) -> Rule {
    return [=](const mxArray* a) {
      const size_t n = mxGetN_800(a) + static_cast<size_t>(more);
      return numeric(classId, column ? n : 1, column ? 1 : n, complexity, bytesOf(a));
    };
  };
  auto add = rowsAt(rows, where, path);
  add("missing", none, why);
  add("of doubles", as(mxDOUBLE_CLASS, mxREAL, 0), why);
  add("complex", as(mxUINT8_CLASS, mxCOMPLEX, 0), why);
  add("one byte short", as(mxUINT8_CLASS, mxREAL, -1), why);
  add("one byte longer", as(mxUINT8_CLASS, mxREAL, 1), nullptr);
  add("one double longer", as(mxUINT8_CLASS, mxREAL, 8), nullptr);
  add("as a column", as(mxUINT8_CLASS, mxREAL, 0, true), nullptr);
}

// The rules of tNext and tNextTid, which must be real double scalars.
void scalarRows(std::vector<Row>& rows, const std::string& where, int field) {
  auto add = rowsAt(rows, where, {field});
  add("missing", none, kTimes);
  add("a string", [](const mxArray*) { return mxCreateString_800("1"); }, kTimes);
  add("an int32", [](const mxArray* a) {
    const auto v = static_cast<int32_t>(mxGetScalar_800(a));
    std::vector<unsigned char> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return numeric(mxINT32_CLASS, 1, 1, mxREAL, b);
  }, kTimes);
  add("complex", [](const mxArray* a) { return numeric(mxDOUBLE_CLASS, 1, 1, mxCOMPLEX, bytesOf(a)); }, kTimes);
  add("empty", [](const mxArray*) { return mxCreateDoubleMatrix_800(1, 0, mxREAL); }, kTimes);
  add("of two elements", [](const mxArray* a) { return doubles({mxGetScalar_800(a), 0.0}); }, kTimes);
}

std::vector<Row> rowsFor(const mxArray* saved) {
  std::vector<Row> rows;
  structureRows(rows, "SimState", {}, 5, kState);
  scalarRows(rows, "tNext", 3);
  scalarRows(rows, "tNextTid", 4);
  // Task ids past the int32 range, and the last ones in it.
  auto taskId = [](double v) -> Rule { return [v](const mxArray*) { return mxCreateDoubleScalar_800(v); }; };
  for (double v : {2147483648.0, 3e9, -2147483649.0, -3e9, double(NAN)})
    rows.push_back({"tNextTid " + std::to_string(v), {4}, taskId(v), kTaskId});
  const double below = std::nextafter(2147483648.0, 0.0), above = std::nextafter(-2147483649.0, 0.0);
  rows.push_back({"tNextTid just below 2^31", {4}, taskId(below), nullptr, INT32_MAX});
  rows.push_back({"tNextTid just above -2^31 - 1", {4}, taskId(above), nullptr, INT32_MIN});

  auto number = [](const mxArray*) { return mxCreateDoubleScalar_800(1.0); };
  const mxArray* dw = mxGetFieldByNumber_800(saved, 0, 1);
  if (!dw) {  // a block without states reads nothing of mdlrefDW
    auto add = rowsAt(rows, "mdlrefDW", {1});
    add("a string", [](const mxArray*) { return mxCreateString_800("anything"); }, nullptr);
    add("a number", number, nullptr);
    return rows;
  }
  structureRows(rows, "mdlrefDW", {1}, 2, kDWork);
  if (std::string(mxGetFieldNameByNumber_800(dw, 0)) == "rtb")
    byteRows(rows, "rtb", {1, 0}, kRtb);
  else  // a block without rtb reads nothing of its first field
    rowsAt(rows, "NULL->rtb", {1, 0})("a number", number, nullptr);
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  const int states = mxGetNumberOfFields_800(rtdw);
  structureRows(rows, "rtdw", {1, 1}, states, kRtdw);
  for (int k = 0; k < states; ++k) byteRows(rows, "state " + std::to_string(k + 1), {1, 1, k}, kStateBytes);
  return rows;
}

// Every saved byte array turned over, so that whatever a restore takes shows in the record.
void turnOver(mxArray* a) {
  if (!a) return;
  if (mxGetClassID_800(a) == mxSTRUCT_CLASS) {
    for (int f = 0; f < mxGetNumberOfFields_800(a); ++f) turnOver(mxGetFieldByNumber_800(a, 0, f));
    return;
  }
  if (mxGetClassID_800(a) != mxUINT8_CLASS) return;
  auto* d = static_cast<unsigned char*>(mxGetData_800(a));
  for (size_t i = 0; i < mxGetN_800(a); ++i) d[i] = static_cast<unsigned char>(~d[i]);
}

}  // namespace malformed

// The stateless frame, and one stateful block of each saved layout: Ulmoris without rtb,
// Wendrel with rtb and states of one double, Orvela with rtb and states of one double and of many.
TEST(SimState, MalformedStatesAreRefused) {
  using namespace malformed;
  for (const char* block : {"Corvanti2", "Ulmoris", "Wendrel", "Orvela"}) {
    Plugin p = Plugin::load(block);
    p.start();
    mxArray* first = p.saveState();
    const std::vector<Row> rows = rowsFor(first);
    mxDestroyArray_800(first);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(block) + ": " + row.what);
      const double tNext = 1.5;
      const int32_t tid = 3;
      p.simStruct()->tNext = tNext;
      p.simStruct()->tNextTid = tid;
      mxArray* st = p.saveState();
      // Saved values that differ from the live ones, so that a partial restore would show.
      turnOver(mxGetFieldByNumber_800(st, 0, 1));
      mxSetFieldByNumber_800(st, 0, 3, mxCreateDoubleScalar_800(tNext + 1.0));
      mxSetFieldByNumber_800(st, 0, 4, mxCreateDoubleScalar_800(tid + 1));
      const auto given = savedBytes(st);
      if (row.path.empty()) {
        mxArray* replaced = row.rule(st);
        mxDestroyArray_800(st);
        st = replaced;
      } else {
        mxArray* parent = at(st, Path(row.path.begin(), row.path.end() - 1));
        const int f = row.path.back();
        mxSetFieldByNumber_800(parent, 0, f, row.rule(mxGetFieldByNumber_800(parent, 0, f)));
      }
      const auto before = recordBytes(p, 0, p.recordSize());
      p.restoreState(st);
      const auto error = p.takeError();
      if (row.refusal) {
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->id, "Simulink:SFunctions:SimStructInvalidSimState");
        EXPECT_EQ(error->args, (std::vector<std::string>{std::string(block) + "_msp", row.refusal}));
        EXPECT_EQ(recordBytes(p, 0, p.recordSize()), before);
        EXPECT_EQ(p.simStruct()->tNext, tNext);
        EXPECT_EQ(p.simStruct()->tNextTid, tid);
      } else {
        EXPECT_FALSE(error.has_value()) << error->args.at(1);
        const auto restored = signalsAndStates(p);
        EXPECT_EQ(restored, given);
        EXPECT_EQ(recordBytes(p, restored.size(), p.recordSize() - restored.size()),
                  std::vector<unsigned char>(before.begin() + static_cast<long>(restored.size()), before.end()));
        EXPECT_EQ(p.simStruct()->tNext, tNext + 1.0);
        EXPECT_EQ(p.simStruct()->tNextTid, row.taskId.value_or(tid + 1));
      }
      mxDestroyArray_800(st);
    }
  }
}

}  // namespace
