// Platform services as the plug-ins see them: array, MEX, model-reference,
// fixed-point and scalar-math functions, exported by the host runtime library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "host/simstruct.hpp"

// The numeric values are what mxGetClassID_800 returns and what mxCreateUninitNumericMatrix_800
// takes as a plain int. The runtime counts every class from mxDOUBLE_CLASS through mxUINT64_CLASS
// as numeric, so reordering the enumerators changes what mxIsNumeric_800 answers.
enum mxClassID : int {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS = 1,
  mxSTRUCT_CLASS = 2,
  mxLOGICAL_CLASS = 3,
  mxCHAR_CLASS = 4,
  mxVOID_CLASS = 5,
  mxDOUBLE_CLASS = 6,
  mxSINGLE_CLASS = 7,
  mxINT8_CLASS = 8,
  mxUINT8_CLASS = 9,
  mxINT16_CLASS = 10,
  mxUINT16_CLASS = 11,
  mxINT32_CLASS = 12,
  mxUINT32_CLASS = 13,
  mxINT64_CLASS = 14,
  mxUINT64_CLASS = 15,
};
// These are complexity flags. The runtime treats any value other than mxREAL as complex and
// allocates twice the data bytes for it.
constexpr int mxREAL = 0;
constexpr int mxCOMPLEX = 1;

extern "C" {
// Arrays.
MSP_EXPORT mxArray* mxCreateStructMatrix_800(size_t m, size_t n, int nfields, const char** names);
// The structure takes ownership of value and later destroys it along with itself. A different
// array already in the slot is destroyed first.
MSP_EXPORT void mxSetFieldByNumber_800(mxArray* a, size_t index, int field, mxArray* value);
// The returned pointer still belongs to the structure. It is null for an empty field and for a
// field or index out of range.
MSP_EXPORT mxArray* mxGetFieldByNumber_800(const mxArray* a, size_t index, int field);
MSP_EXPORT mxArray* mxCreateDoubleScalar_800(double v);
MSP_EXPORT double mxGetScalar_800(const mxArray* a);
MSP_EXPORT mxArray* mxCreateUninitNumericMatrix_800(size_t m, size_t n, int classId, int complexity);
// The pointer is writable even though the array is const. It is null when the array holds no data
// bytes, as with strings.
MSP_EXPORT void* mxGetData_800(const mxArray* a);
MSP_EXPORT double mxGetInf_800(void);
MSP_EXPORT double* mxGetPr_800(const mxArray* a);
MSP_EXPORT mxArray* mxCreateDoubleMatrix_800(size_t m, size_t n, int complexity);
// The memory comes from std::calloc, so it is zero-filled. No array keeps track of it.
MSP_EXPORT void* mxCalloc_800(size_t n, size_t size);
MSP_EXPORT size_t mxGetM_800(const mxArray* a);
MSP_EXPORT size_t mxGetN_800(const mxArray* a);
MSP_EXPORT bool mxIsNumeric_800(const mxArray* a);
MSP_EXPORT bool mxIsComplex_800(const mxArray* a);
MSP_EXPORT int mxGetClassID_800(const mxArray* a);
MSP_EXPORT mxArray* mxCreateString_800(const char* s);
// Used by the engine (the host owns and frees arrays).
MSP_EXPORT void mxDestroyArray_800(mxArray* a);
MSP_EXPORT int mxGetNumberOfFields_800(const mxArray* a);
MSP_EXPORT const char* mxGetFieldNameByNumber_800(const mxArray* a, int field);
MSP_EXPORT size_t mxGetNumberOfElements_800(const mxArray* a);
MSP_EXPORT size_t mxGetElementSize_800(const mxArray* a);
MSP_EXPORT mxArray* mxDuplicateArray_800(const mxArray* a);
// Returns null for anything that is not a char array. The text stays valid as long as the array
// does.
MSP_EXPORT const char* mxGetStringData_800(const mxArray* a);

// MEX.
MSP_EXPORT int mexCallMATLAB_800(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* fn);
MSP_EXPORT void mexWarnMsgTxt_800(const char* msg);

// Model-reference services.
MSP_EXPORT void slmrInitializeIOPortDataVectors(SimStruct* S, int nIn, int nOut);
// If the host supplies no service, childTid comes back unchanged.
MSP_EXPORT int slmrGetTopTidFromMdlRefChildTid(SimStruct* S, int childTid, int isConstant);
MSP_EXPORT void slmrRegisterSystemInitializeMethod(SimStruct* S, SimTidMethod fn);
MSP_EXPORT void slmrRegisterSystemResetMethod(SimStruct* S, SimTidMethod fn);
MSP_EXPORT void slmrRegisterPeriodicOutputUpdateMethod(SimStruct* S, SimTidMethod fn);
MSP_EXPORT void slmrModelRefRegisterSimStateChecksum(SimStruct* S, const char* block, const uint32_t* words);
MSP_EXPORT void slmrRunPluginEvent(SimStruct* S, const char* block, const char* event);
// At most kMaxDiagnosticArgs arguments are kept. The diagnostic replaces any earlier one in
// S->error.
MSP_EXPORT void slmrCreateDiagnostic(SimStruct* S, const char* id, int nargs, const char* const* args);
MSP_EXPORT const char* slmrCreateFullPathToTop(SimStruct* S);

// Fixed point.
MSP_EXPORT void ssFxpSetU32BitRegionCompliant(SimStruct* S, int value);

// Scalar mathematics.
MSP_EXPORT double muDoubleScalarPower(double x, double y);
MSP_EXPORT double muDoubleScalarExp(double x);
MSP_EXPORT double muDoubleScalarLog(double x);
MSP_EXPORT double muDoubleScalarLog10(double x);
MSP_EXPORT double muDoubleScalarSqrt(double x);
MSP_EXPORT double muDoubleScalarAbs(double x);
MSP_EXPORT double muDoubleScalarHypot(double x, double y);
MSP_EXPORT double muDoubleScalarMin(double x, double y);
MSP_EXPORT double muDoubleScalarMax(double x, double y);
MSP_EXPORT double muDoubleScalarSin(double x);
MSP_EXPORT double muDoubleScalarCos(double x);
MSP_EXPORT double muDoubleScalarAtan2(double y, double x);
MSP_EXPORT bool muDoubleScalarIsNaN(double x);
MSP_EXPORT bool muDoubleScalarIsInf(double x);
}

namespace msp::host {

// An "MSLException" thrown by the plug-in's framework; reaches the host as this.
class MSP_EXPORT MexError : public std::exception {
 public:
  // what() gives the identifier followed by " | " and each argument. For example, id "A:B" with
  // args {"x","1"} reads "A:B | x | 1".
  MexError(std::string id, std::vector<std::string> args);
  const char* what() const noexcept override;
  const std::string& id() const { return id_; }
  const std::vector<std::string>& args() const { return args_; }

 private:
  std::string id_;
  std::vector<std::string> args_;
  // The text is built once in the constructor, so the noexcept what() can return a pointer without
  // allocating.
  std::string text_;
};

}  // namespace msp::host
