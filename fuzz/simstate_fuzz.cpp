// Feeds arbitrary saved states to a deliverable the input chooses (see startChosen):
// arrays of any class, shape and length, structures with any fields, built from
// the fuzz bytes with the block's own saved state as the template to mutate.
// A state the block refuses must leave its record untouched; a state it accepts
// must restore exactly its bytes and step as a fresh copy restored from it does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.hpp"

using namespace msp::fuzz;

namespace {

constexpr int kMaxDepth = 4;

size_t dim(Reader& r) {
  const uint8_t b = r.byte();
  return b < 0xF0 ? b % 4 : b % 16 * 16 + r.byte() % 16;  // mostly 0..3, now and then up to 255
}

std::string fieldName(Reader& r, const mxArray* tmpl, int f) {
  if (tmpl && f < mxGetNumberOfFields_800(tmpl) && r.byte() % 4 != 0) return mxGetFieldNameByNumber_800(tmpl, f);
  std::string s;
  for (int n = r.byte() % 12; n > 0; --n) s += static_cast<char>(' ' + r.byte() % 95);
  return s;
}

// One array built from the bytes; the template is what the block itself saves in this place.
mxArray* build(Reader& r, const mxArray* tmpl, int depth) {
  if (r.empty()) return tmpl ? mxDuplicateArray_800(tmpl) : nullptr;  // the rest as the block saves it
  const uint8_t kind = r.byte();
  const bool tmplIsStruct = tmpl && mxGetClassID_800(tmpl) == mxSTRUCT_CLASS;
  switch (depth >= kMaxDepth ? kind % 3 : kind % 8) {
    case 0:
      return nullptr;
    case 1:
    case 3:  // the template as it is
      return tmpl ? mxDuplicateArray_800(tmpl) : nullptr;
    case 2: {  // a numeric array of any class, shape and length
      size_t m = dim(r), n = dim(r);
      int cls = r.byte() % 17;  // every class id, and one past them
      int complexity = r.byte() % 8 == 0 ? mxCOMPLEX : mxREAL;
      if (tmpl && !tmplIsStruct && r.byte() % 2) {
        // A length near the template's, of its class.
        cls = mxGetClassID_800(tmpl);
        m = 1;
        n = mxGetNumberOfElements_800(tmpl) + r.byte() % 5 - 2;
        if (n > 4096) n = 0;
      }
      mxArray* a = mxCreateUninitNumericMatrix_800(m, n, cls, complexity);
      if (void* d = mxGetData_800(a)) {
        size_t bytes = m * n * mxGetElementSize_800(a) * (complexity == mxCOMPLEX ? 2 : 1);
        if (tmpl && !tmplIsStruct && r.byte() % 2) {  // the template's bytes, then the fuzz bytes
          const auto* t = static_cast<const uint8_t*>(mxGetData_800(tmpl));
          size_t tb = mxGetNumberOfElements_800(tmpl) * mxGetElementSize_800(tmpl);
          if (t) std::memcpy(d, t, tb < bytes ? tb : bytes);
          if (bytes > tb) r.bytes(static_cast<uint8_t*>(d) + tb, bytes - tb);
        } else {
          r.bytes(d, bytes);
        }
      }
      return a;
    }
    case 4:
    case 5: {  // a structure: the template's shape and names more often than not
      size_t m = 1, n = 1;
      int nf = tmplIsStruct ? mxGetNumberOfFields_800(tmpl) : 2;
      const bool ownShape = !tmplIsStruct || r.byte() % 4 == 0;
      if (ownShape) {
        m = r.byte() % 4;
        n = r.byte() % 4;
        nf = r.byte() % 9;
      }
      std::vector<std::string> names;
      for (int f = 0; f < nf; ++f)
        names.push_back(ownShape ? fieldName(r, tmplIsStruct ? tmpl : nullptr, f) : mxGetFieldNameByNumber_800(tmpl, f));
      std::vector<const char*> cnames;
      for (const auto& s : names) cnames.push_back(s.c_str());
      mxArray* a = mxCreateStructMatrix_800(m, n, nf, cnames.data());
      for (size_t e = 0; e < m * n && e < 4; ++e)
        for (int f = 0; f < nf; ++f) {
          const mxArray* t = tmplIsStruct && e == 0 ? mxGetFieldByNumber_800(tmpl, 0, f) : nullptr;
          mxSetFieldByNumber_800(a, e, f, build(r, t, depth + 1));
        }
      return a;
    }
    case 6: {
      std::string s;
      for (int k = r.byte() % 16; k > 0; --k) s += static_cast<char>(r.byte());
      return mxCreateString_800(s.c_str());
    }
    default:
      return mxCreateDoubleScalar_800(r.value());
  }
}

// Each array of a state, in walk order, with its class, shape and bytes: to see that the block leaves it alone.
void fingerprint(const mxArray* a, std::vector<uint8_t>& out) {
  if (!a) {
    out.push_back(0xEE);
    return;
  }
  auto put = [&](uint64_t v) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  put(static_cast<uint64_t>(mxGetClassID_800(a)));
  put(mxGetM_800(a));
  put(mxGetN_800(a));
  put(mxIsComplex_800(a));
  if (mxGetClassID_800(a) == mxSTRUCT_CLASS) {
    const int nf = mxGetNumberOfFields_800(a);
    put(static_cast<uint64_t>(nf));
    for (size_t e = 0; e < mxGetNumberOfElements_800(a); ++e)
      for (int f = 0; f < nf; ++f) fingerprint(mxGetFieldByNumber_800(a, e, f), out);
    return;
  }
  flattenState(a, out);
}

// The byte counts the block's own saved state gives each stored array: rtb first when present, then the fields.
struct Shape {
  bool stateful = false;
  bool hasRtb = false;
  size_t rtbBytes = 0;
  std::vector<size_t> fieldBytes;
};

Shape shapeOf(const mxArray* own) {
  Shape s;
  const mxArray* dw = mxGetFieldByNumber_800(own, 0, 1);
  if (!dw) return s;
  s.stateful = true;
  const mxArray* rtb = mxGetFieldByNumber_800(dw, 0, 0);
  s.hasRtb = rtb != nullptr;
  s.rtbBytes = rtb ? mxGetNumberOfElements_800(rtb) : 0;
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  for (int f = 0; f < mxGetNumberOfFields_800(rtdw); ++f)
    s.fieldBytes.push_back(mxGetNumberOfElements_800(mxGetFieldByNumber_800(rtdw, 0, f)));
  return s;
}

bool isStruct(const mxArray* a, int minFields) {
  return a && mxGetClassID_800(a) == mxSTRUCT_CLASS && mxGetNumberOfElements_800(a) >= 1 &&
         mxGetNumberOfFields_800(a) >= minFields;
}
bool isBytes(const mxArray* a, size_t n) {
  return a && mxGetClassID_800(a) == mxUINT8_CLASS && !mxIsComplex_800(a) && mxGetNumberOfElements_800(a) >= n;
}
bool isRealScalar(const mxArray* a) {
  return a && mxGetClassID_800(a) == mxDOUBLE_CLASS && !mxIsComplex_800(a) && mxGetNumberOfElements_800(a) == 1;
}

// A state as the block saves it: the time fields real double scalars, a task id
// that fits an int32, and where the block has states, every saved array a uint8
// array holding at least the block's bytes.
bool sound(const mxArray* st, const Shape& shape) {
  if (!isStruct(st, 5)) return false;
  const mxArray* tNext = mxGetFieldByNumber_800(st, 0, 3);
  const mxArray* tid = mxGetFieldByNumber_800(st, 0, 4);
  if (!isRealScalar(tNext) || !isRealScalar(tid)) return false;
  const double t = mxGetScalar_800(tid);
  if (!(t > -2147483649.0 && t < 2147483648.0)) return false;  // a task id after truncation
  if (!shape.stateful) return true;
  const mxArray* dw = mxGetFieldByNumber_800(st, 0, 1);
  if (!isStruct(dw, 2)) return false;
  if (shape.hasRtb && !isBytes(mxGetFieldByNumber_800(dw, 0, 0), shape.rtbBytes)) return false;
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  if (!isStruct(rtdw, static_cast<int>(shape.fieldBytes.size()))) return false;
  for (size_t f = 0; f < shape.fieldBytes.size(); ++f)
    if (!isBytes(mxGetFieldByNumber_800(rtdw, 0, static_cast<int>(f)), shape.fieldBytes[f])) return false;
  return true;
}

// The bytes a sound state puts into the block, in the order the block saves them.
std::vector<uint8_t> restoredBytes(const mxArray* st, const Shape& shape) {
  std::vector<uint8_t> out;
  auto take = [&](const mxArray* a, size_t n) {
    const auto* d = static_cast<const uint8_t*>(mxGetData_800(a));
    if (n) out.insert(out.end(), d, d + n);
  };
  const mxArray* dw = mxGetFieldByNumber_800(st, 0, 1);
  if (shape.hasRtb) take(mxGetFieldByNumber_800(dw, 0, 0), shape.rtbBytes);
  const mxArray* rtdw = mxGetFieldByNumber_800(dw, 0, 1);
  for (size_t f = 0; f < shape.fieldBytes.size(); ++f)
    take(mxGetFieldByNumber_800(rtdw, 0, static_cast<int>(f)), shape.fieldBytes[f]);
  return out;
}

std::vector<uint8_t> recordBytes(Plugin& p) {
  const auto* b = static_cast<const uint8_t*>(p.record());
  return b ? std::vector<uint8_t>(b, b + p.recordSize()) : std::vector<uint8_t>{};
}

void runInput(const uint8_t* data, size_t size) {
  Instance* chosen = startChosen(data, size);
  if (!chosen) return;
  Instance& inst = *chosen;
  Plugin& p = inst.plugin();
  Reader r(data, size);

  // A few steps first, so that the record holds more than its initial values.
  for (int k = r.byte() % 4; k > 0; --k) {
    inst.majorStep(r.values(p.inputCount()), 0.2 * k);
    inst.expectNoError("step");
  }
  mxArray* own = timed(inst.block(), "saveState", [&] { return p.saveState(); });
  inst.expectNoError("saveState");
  const Shape shape = shapeOf(own);

  mxArray* state = build(r, own, 0);
  std::vector<uint8_t> given;
  fingerprint(state, given);
  const std::vector<uint8_t> before = recordBytes(p);

  timed(inst.block(), "restoreState", [&] { p.restoreState(state); });
  const auto error = p.takeError();

  std::vector<uint8_t> after;
  fingerprint(state, after);
  if (after != given) fail(inst.block(), "restoreState changed the array it was given");
  const std::vector<uint8_t> now = recordBytes(p);
  const bool isSound = sound(state, shape);
  if (error) {
    if (isSound) fail(inst.block(), "a sound saved state was refused: " + error->id);
    if (now != before) fail(inst.block(), "a refused saved state changed the record");
  } else {
    if (!isSound) fail(inst.block(), "a malformed saved state was accepted");
    // What was restored is exactly the given bytes, and nothing past them in the record changed.
    size_t stored = 0;
    if (shape.stateful) {
      std::vector<uint8_t> expect = restoredBytes(state, shape);
      stored = expect.size();
      if (now.size() < stored || !std::equal(expect.begin(), expect.end(), now.begin()))
        fail(inst.block(), "the record does not hold the bytes of the restored state");
    }
    if (!std::equal(now.begin() + static_cast<long>(stored), now.end(), before.begin() + static_cast<long>(stored)))
      fail(inst.block(), "restoring a saved state changed the record past its signals and states");
    checkAgainstFreshCopy(inst, state, r.values(p.inputCount()), 0.2 * 4);
  }
  mxDestroyArray_800(state);
  mxDestroyArray_800(own);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runConfirmingSlowCalls([&] { runInput(data, size); });
  return 0;
}
