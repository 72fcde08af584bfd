// Arrays of the stand-in host: structures, numeric matrices and strings.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/platform.hpp"

// One struct serves every class, and only the members that match classId are filled. Numeric data
// sits in bytes, sized m*n*elementSize and doubled when complex. Char arrays keep their content in
// text and leave bytes empty.
struct mxArray {
  int classId = mxUNKNOWN_CLASS;
  size_t m = 0;
  size_t n = 0;
  bool complex = false;
  std::vector<unsigned char> bytes;        // numeric, logical and char data
  std::vector<std::string> fieldNames;     // structures
  // Element i, field f lives in slot i*nfields+f. For example, with 3 fields, element 1 field 2 is
  // slot 5. A null slot is an empty field, and every non-null slot belongs to the structure.
  std::vector<mxArray*> fields;            // structures: element-major, one slot per field
  std::string text;                        // char arrays, kept as text
};

namespace {

// Returns 0 for structure, cell, void and unknown classes, so a matrix created with one of those
// classes gets no data bytes.
size_t elementSize(int classId) {
  switch (classId) {
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS: case mxUINT16_CLASS: case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS: case mxUINT8_CLASS: case mxLOGICAL_CLASS: return 1;
    default: return 0;
  }
}

// This depends on the enumerator order, which leaves logical and char outside the numeric range.
bool isNumericClass(int c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// The platform's array functions require an array: a null one is no answer of
// theirs but a crash of the real host, so the stand-in stops the process here
// rather than answering for it.
template <class A>
A* need(A* a, const char* fn) {
  if (!a) {
    std::fprintf(stderr, "%s: a null array where the platform requires an array\n", fn);
    std::fflush(stderr);
    std::abort();
  }
  return a;
}

// The copy constructor copies the field pointers only. The loop swaps each one for a deep copy, so
// the original and the duplicate can be destroyed independently.
mxArray* duplicate(const mxArray* a) {
  if (!a) return nullptr;  // an empty field stays empty
  auto* d = new mxArray(*a);
  for (mxArray*& f : d->fields) f = duplicate(f);
  return d;
}

}  // namespace

extern "C" {

mxArray* mxCreateStructMatrix_800(size_t m, size_t n, int nfields, const char** names) {
  auto* a = new mxArray;
  a->classId = mxSTRUCT_CLASS;
  a->m = m;
  a->n = n;
  for (int f = 0; f < nfields; ++f) a->fieldNames.emplace_back(names[f]);
  // Every slot starts null, one per field per element. The names are copied into strings, so the
  // caller's names array need not outlive the call.
  a->fields.assign(m * n * static_cast<size_t>(nfields), nullptr);
  return a;
}

// The value may be null: an empty field holds no array.
void mxSetFieldByNumber_800(mxArray* a, size_t index, int field, mxArray* value) {
  need(a, "mxSetFieldByNumber_800");
  // A non-structure, a negative field, or an out-of-range field or index is ignored. In that case
  // value is not adopted and still belongs to the caller.
  if (a->classId != mxSTRUCT_CLASS || field < 0) return;
  size_t nf = a->fieldNames.size();
  if (static_cast<size_t>(field) >= nf || index >= a->m * a->n) return;
  mxArray*& slot = a->fields[index * nf + static_cast<size_t>(field)];
  // Storing the array already in the slot must not free it. Any other previous occupant is
  // destroyed.
  if (slot != value) mxDestroyArray_800(slot);
  slot = value;
}

// Null for an empty field.
mxArray* mxGetFieldByNumber_800(const mxArray* a, size_t index, int field) {
  need(a, "mxGetFieldByNumber_800");
  if (a->classId != mxSTRUCT_CLASS || field < 0) return nullptr;
  size_t nf = a->fieldNames.size();
  if (static_cast<size_t>(field) >= nf || index >= a->m * a->n) return nullptr;
  return a->fields[index * nf + static_cast<size_t>(field)];
}

mxArray* mxCreateUninitNumericMatrix_800(size_t m, size_t n, int classId, int complexity) {
  auto* a = new mxArray;
  a->classId = classId;
  a->m = m;
  a->n = n;
  a->complex = complexity != mxREAL;
  // The data is zero-filled. For example, a complex 2x3 double matrix gets 2*3*8*2 = 96 bytes.
  a->bytes.assign(m * n * elementSize(classId) * (a->complex ? 2 : 1), 0);
  return a;
}

mxArray* mxCreateDoubleMatrix_800(size_t m, size_t n, int complexity) {
  return mxCreateUninitNumericMatrix_800(m, n, mxDOUBLE_CLASS, complexity);
}

mxArray* mxCreateDoubleScalar_800(double v) {
  mxArray* a = mxCreateDoubleMatrix_800(1, 1, mxREAL);
  // A real 1x1 double holds exactly 8 bytes, so this copy fills the whole buffer.
  std::memcpy(a->bytes.data(), &v, sizeof v);
  return a;
}

mxArray* mxCreateString_800(const char* s) {
  auto* a = new mxArray;
  a->classId = mxCHAR_CLASS;
  a->text = s ? s : "";
  // An empty string is 0x0. Any other string is 1xN, where N is its byte length, so "abc" is 1x3.
  a->m = a->text.empty() ? 0 : 1;
  a->n = a->text.size();
  return a;
}

double mxGetScalar_800(const mxArray* a) {
  need(a, "mxGetScalar_800");
  // An empty array yields 0.0 instead of reading bytes that do not exist.
  if (a->m * a->n == 0) return 0.0;
  const unsigned char* p = a->bytes.data();
  switch (a->classId) {
    // Only the first element is read. memcpy reinterprets the bytes without reading through a
    // mistyped pointer.
    case mxDOUBLE_CLASS: { double v; std::memcpy(&v, p, 8); return v; }
    case mxSINGLE_CLASS: { float v; std::memcpy(&v, p, 4); return v; }
    case mxINT8_CLASS: return static_cast<int8_t>(p[0]);
    case mxUINT8_CLASS: case mxLOGICAL_CLASS: return p[0];
    case mxINT16_CLASS: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case mxUINT16_CLASS: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case mxINT32_CLASS: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case mxUINT32_CLASS: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    // 64-bit values above 2^53 in magnitude lose precision when converted to double.
    case mxINT64_CLASS: { int64_t v; std::memcpy(&v, p, 8); return static_cast<double>(v); }
    case mxUINT64_CLASS: { uint64_t v; std::memcpy(&v, p, 8); return static_cast<double>(v); }
    // Char arrays have no bytes, so the first character comes from text and is read as an unsigned
    // byte.
    case mxCHAR_CLASS: return a->text.empty() ? 0.0 : static_cast<unsigned char>(a->text[0]);
    default: return 0.0;
  }
}

void* mxGetData_800(const mxArray* a) {
  need(a, "mxGetData_800");
  if (a->bytes.empty()) return nullptr;
  return const_cast<unsigned char*>(a->bytes.data());
}

double* mxGetPr_800(const mxArray* a) {
  need(a, "mxGetPr_800");
  // Returns null for any class other than double, including an empty double matrix, so callers
  // check the class first.
  if (a->classId != mxDOUBLE_CLASS) return nullptr;
  return static_cast<double*>(mxGetData_800(a));
}

double mxGetInf_800(void) { return std::numeric_limits<double>::infinity(); }

void* mxCalloc_800(size_t n, size_t size) { return std::calloc(n, size); }

size_t mxGetM_800(const mxArray* a) { return need(a, "mxGetM_800")->m; }
size_t mxGetN_800(const mxArray* a) { return need(a, "mxGetN_800")->n; }
bool mxIsNumeric_800(const mxArray* a) { return isNumericClass(need(a, "mxIsNumeric_800")->classId); }
bool mxIsComplex_800(const mxArray* a) { return need(a, "mxIsComplex_800")->complex; }
int mxGetClassID_800(const mxArray* a) { return need(a, "mxGetClassID_800")->classId; }

// Null is nothing to free, as an empty field holds no array.
void mxDestroyArray_800(mxArray* a) {
  if (!a) return;
  // The nested field arrays are freed recursively before the structure itself.
  for (mxArray* f : a->fields) mxDestroyArray_800(f);
  delete a;
}

int mxGetNumberOfFields_800(const mxArray* a) {
  need(a, "mxGetNumberOfFields_800");
  return a->classId == mxSTRUCT_CLASS ? static_cast<int>(a->fieldNames.size()) : 0;
}

const char* mxGetFieldNameByNumber_800(const mxArray* a, int field) {
  need(a, "mxGetFieldNameByNumber_800");
  if (field < 0 || static_cast<size_t>(field) >= a->fieldNames.size()) return nullptr;
  return a->fieldNames[static_cast<size_t>(field)].c_str();
}

size_t mxGetNumberOfElements_800(const mxArray* a) {
  need(a, "mxGetNumberOfElements_800");
  // For a structure this counts elements, not fields.
  return a->m * a->n;
}
size_t mxGetElementSize_800(const mxArray* a) { return elementSize(need(a, "mxGetElementSize_800")->classId); }

mxArray* mxDuplicateArray_800(const mxArray* a) { return duplicate(need(a, "mxDuplicateArray_800")); }

const char* mxGetStringData_800(const mxArray* a) {
  need(a, "mxGetStringData_800");
  return a->classId == mxCHAR_CLASS ? a->text.c_str() : nullptr;
}

}  // extern "C"
