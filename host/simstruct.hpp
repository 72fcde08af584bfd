// The host's per-block record and the platform entry points that plug-ins call.
// This is the stand-in host's own layout: plug-ins and the engine are built
// against it together, so only the names and the behaviour matter.
#pragma once

#include <cstddef>
#include <cstdint>

#define MSP_EXPORT __attribute__((visibility("default")))

struct SimStruct;
struct mxArray;

using HostCallFn = int (*)(SimStruct* S, int code, int arg, void* ptr);

// Host codes the frame passes to hostCall.
enum HostCode : int {
  HC_REGISTER_DATA_MAP_INFO = 64,
  HC_REGISTER_MODEL_INFO = 72,
  HC_REGISTER_TO_FILE_NAMES = 73,
  HC_REGISTER_FROM_FILE_NAMES = 74,
  HC_GET_SYSTEM_RAN = 95,
  HC_GET_CONTEXT_TID = 96,
  HC_REGISTER_RAW_MEMORY = 103,
  HC_REGISTER_DWORK_TYPE = 132,
  HC_SET_SIM_STATE_RESULT = 152,
  HC_SET_RELEASE = 299,
  HC_REGISTER_UNIT = 327,
};

constexpr int TID_NONE = -2;
constexpr int TID_CONSTANT_PASS = -5;
constexpr int32_t SIMSTATE_BY_METHODS = 3;
constexpr int32_t CMDLINE_SIMSTRUCT_TAG = 8480229;

// Pointer argument of HC_REGISTER_UNIT.
struct UnitRegistration {
  const char* expression;
  int32_t* id;
};

// Pointer argument of HC_REGISTER_MODEL_INFO.
struct ModelInfoRegistration {
  const char* blockName;
  const void* table;
  int32_t count;
};

// One record of the raw-memory list handed over with HC_REGISTER_RAW_MEMORY.
struct RawMemoryRegion {
  int32_t size;
  uint32_t pad;
  void* address;
  RawMemoryRegion* next;
};
static_assert(sizeof(RawMemoryRegion) == 24);

struct PortRecord {
  int32_t width = 0;
  int32_t dataType = -1;
  int32_t unitId = -1;
  int32_t directFeedThrough = 0;
  double sampleTime = -2.0;  // host's "not set yet"
  double offset = -2.0;
  uint32_t attributes = 0;
  void* signal = nullptr;  // input: the connected double; output: the port's double
};

struct ModelInfo {
  int32_t hostModeWord = 0;
  HostCallFn hostCall = nullptr;
  mxArray* simState = nullptr;  // exchange place of flags 144 and 145
  int32_t timeStepKind = 1;     // 1 major, 0 minor
  int32_t* sampleHits = nullptr;
  double* taskTimes = nullptr;
};

struct DWorkRecord {
  int32_t width = 0;
  int32_t dataType = -1;
  void* data = nullptr;
};

using SimMethod = void (*)(SimStruct*);
using SimTidMethod = void (*)(SimStruct*, int tid);

struct MethodTable {
  SimMethod mdlInitializeSizes = nullptr;
  SimMethod mdlSetWorkWidths = nullptr;
  SimMethod mdlInitializeSampleTimes = nullptr;
  SimMethod mdlSetupRuntimeResources = nullptr;
  SimMethod mdlCleanupRuntimeResources = nullptr;
  SimMethod mdlStart = nullptr;
  SimMethod mdlGetTimeOfNextVarHit = nullptr;
  SimTidMethod mdlOutputs = nullptr;
  SimMethod mdlZeroCrossings = nullptr;
  SimMethod mdlTerminate = nullptr;
  SimTidMethod mdlUpdate = nullptr;  // stateful blocks only
};

constexpr int kMaxDiagnosticArgs = 4;
struct Diagnostic {
  bool set = false;
  char id[128] = {};
  char args[kMaxDiagnosticArgs][256] = {};
  int argCount = 0;
};

// Engine callbacks behind the model-reference services of the runtime library.
struct HostServices {
  void* context = nullptr;
  void (*initializeIOPortDataVectors)(void* ctx, SimStruct* S, int nIn, int nOut) = nullptr;
  int (*getTopTidFromChildTid)(void* ctx, SimStruct* S, int childTid, int isConstant) = nullptr;
  void (*registerMethod)(void* ctx, SimStruct* S, int which, SimTidMethod fn) = nullptr;
  void (*registerSimStateChecksum)(void* ctx, SimStruct* S, const char* block, const uint32_t* words) = nullptr;
  void (*runPluginEvent)(void* ctx, SimStruct* S, const char* block, const char* event) = nullptr;
  void (*fxpRegionCompliant)(void* ctx, SimStruct* S, int value) = nullptr;
};

// Which registered method HostServices::registerMethod receives.
enum RegisteredMethod : int {
  REGISTERED_INITIALIZE = 0,
  REGISTERED_RESET = 1,
  REGISTERED_PERIODIC_OUTPUT_UPDATE = 2,
};

struct SimStruct {
  int32_t sizes[40] = {};
  uint16_t flags = 0;
  ModelInfo* mdlInfo = nullptr;
  void* hostExtension = nullptr;
  SimStruct* parent = nullptr;
  SimStruct* root = nullptr;

  double* sampleTimes = nullptr;
  double* offsetTimes = nullptr;
  int32_t* taskIds = nullptr;  // per sample time: the top model's task
  int32_t currentTid = 0;
  double tNext = 0.0;
  int32_t tNextTid = 0;

  // Count and size functions of the host; any may be absent (null).
  int (*regNumInputPorts)(SimStruct*, int) = nullptr;
  int (*regNumOutputPorts)(SimStruct*, int) = nullptr;
  int (*setInputPortDimension)(SimStruct*, int port, int width) = nullptr;
  int (*setOutputPortDimension)(SimStruct*, int port, int width) = nullptr;
  int (*regNumDWork)(SimStruct*, int count) = nullptr;
  int (*setDataTypeSize)(SimStruct*, int typeId, int size) = nullptr;

  int32_t numInputs = 0;
  int32_t numOutputs = 0;
  PortRecord* inputs = nullptr;
  PortRecord* outputs = nullptr;
  DWorkRecord dwork0;

  MethodTable methods;
  Diagnostic error;

  const char* modelName = nullptr;
  const char* sfcnName = nullptr;
  const mxArray* const* params = nullptr;
  int numParams = 0;

  HostServices* services = nullptr;
  void* hostData = nullptr;  // owner's private data
};

// Sizing-record words the frame touches.
enum SizesWord : int {
  SIZES_NUM_OUTPUTS = 2,
  SIZES_NUM_INPUTS = 3,
  SIZES_NUM_SAMPLE_TIMES = 6,
  SIZES_NUM_IWORK = 8,
  SIZES_NUM_RWORK = 9,
  SIZES_NUM_PWORK = 10,
  SIZES_CMDLINE_TAG = 19,
  SIZES_OPTIONS = 23,
  SIZES_FLAGS = 31,
};

inline int32_t simStateCompliance(const SimStruct* S) { return (S->sizes[SIZES_FLAGS] >> 19) & 0xF; }
