// The stand-in engine: loads a plug-in with dlopen and drives it through the
// method protocol, answering the host's side of every call from a script and
// recording what the plug-in asked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/platform.hpp"

namespace msp::host {

// How the host answers. Defaults: everything accepted.
struct HostScript {
  bool hasHostCall = true;
  bool hasHostExtension = false;
  int32_t hostModeWord = 0;
  std::map<int, int> codeAnswers;    // hostCall result per code (default 1)
  int32_t unitId = 1;                // written for HC_REGISTER_UNIT
  std::map<int, int32_t> unitIdAt;   // per registration (0-based count of unit calls)
  int32_t dworkTypeId = 14;          // written for HC_REGISTER_DWORK_TYPE
  int64_t systemRanPointer = 0;      // written for HC_GET_SYSTEM_RAN
  int32_t contextTid = 0;            // written for HC_GET_CONTEXT_TID
  bool hasInputCountFunction = true;
  bool hasOutputCountFunction = true;
  bool acceptInputCount = true;
  bool acceptOutputCount = true;
  int refuseInputWidthAt = -1;       // input port whose width is refused
  int refuseOutputWidthAt = -1;
  bool hasDimensionFunctions = true;
  bool hasDWorkCountFunction = true;
  bool acceptDWorkCount = true;
  bool hasDataTypeSizeFunction = true;
  bool acceptDataTypeSize = true;
  std::map<int, int> topTids;        // child task id -> top task id (default: the same)
  // The model around the block. By default the block is its own root, has no
  // parent, and its task-id map names task k for sample time k.
  std::vector<int32_t> taskIdMap;               // the block's task per sample time (empty: 0, 1, 2, 3)
  std::optional<int32_t> rootSampleTimeCount;   // a root of its own with this many sample times (task k for sample time k)
  std::optional<int32_t> parentSampleTimeCount; // a parent with this many sample times
  // The real host may hand its records over filled rather than zeroed. With a byte here,
  // every record the plug-in writes into in sizing comes filled with it: the sizing words,
  // the flags field, each port record as the count functions allocate it, and the width
  // and data type of work record 0.
  std::optional<uint8_t> fill;
  // Every byte of the model data record as the host hands it over at instance start.
  uint8_t recordFill = 0xA5;
};

// One call the plug-in made into the host.
struct HostCallRecord {
  // "hostCall", "event", "checksum", "register", "fxp", "ioVectors", "topTid", "dworkCount",
  // "dataTypeSize", "inputCount", "outputCount", "inputWidth", "outputWidth"; and "method" where
  // the host itself calls into the plug-in: the flag in code, or the name of a method it calls
  // directly in text with the task id in arg.
  std::string kind;
  int code = 0;
  int arg = 0;
  // hostCall: the pointed value as the plug-in passed it (the three bytes of 142 packed low
  // byte first; the address for 64 and 152; the region count for 103), or for 132 and 327
  // the id the host wrote.
  int64_t value = 0;
  std::string text;   // strings: the release, a block name, an event
  std::string text2;
  bool pointer = false;  // hostCall: whether a pointer came with the call
  // hostCall: the pointer as passed, and for 327, 72 and 103 the bytes of the record it
  // points at as the plug-in laid it down (103: every record of the list, in list order).
  const void* address = nullptr;
  std::vector<unsigned char> bytes{};
};

struct Diagnosed {
  std::string id;
  std::vector<std::string> args;
};

std::string defaultPluginDir();
// Names of the deliverables found in a plug-in folder, sorted.
std::vector<std::string> listPlugins(const std::string& dir = defaultPluginDir());

class Plugin {
 public:
  // Loads <dir>/<block>_msp.so, checks its interface version and binds it to a
  // new SimStruct (the command-line call that also sizes the block).
  static Plugin load(const std::string& block, HostScript script = {}, const std::string& dir = defaultPluginDir());
  // The command-line sizing call without a host SimStruct: the 40 sizing words.
  static std::vector<double> commandLineSizes(const std::string& block, const std::string& dir = defaultPluginDir());

  Plugin(Plugin&&) noexcept;
  Plugin& operator=(Plugin&&) noexcept;
  ~Plugin();

  const std::string& name() const;
  SimStruct* simStruct();
  std::vector<double> sizingWords() const;  // as returned by the binding call
  const std::vector<HostCallRecord>& calls() const;
  void clearCalls();

  // Raw protocol.
  void callFlag(int flag);                                      // mexFunction with nlhs < 0
  void callMexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
  void* symbol(const char* name) const;                         // dlsym in the plug-in
  std::optional<Diagnosed> takeError();                         // the host's error status, cleared

  // Sizes the block anew through the stored method table, as a host that sizes it again
  // does: the records sizing writes into come filled with HostScript::fill again (where
  // one is set), and the unit registrations are counted from the first again.
  void sizeAgain();

  // Set-up: sample times, work widths, runtime resources, start, initialise; that is,
  // allocate(), startInstance(), then mdlStart and the initialise method.
  void start();
  // What the host does before instance start: sample times and work widths, then the
  // port signals and the model data record, filled with HostScript::recordFill.
  void allocate();
  // Instance start alone (mdlSetupRuntimeResources), after allocate().
  void startInstance();
  bool hasUpdate() const;
  // The wrapper family the block presents: "PI", "PC", "PIS", "B3", "B2i", "B2c" ("?" otherwise).
  std::string wrapperFamily() const;
  bool hasPeriodicOutputUpdate() const;
  int inputCount() const;
  int outputCount() const;

  void setInputs(const std::vector<double>& in);
  void setTime(double t);                       // task times and the sample hits of the block's rates
  void setSampleHits(const std::vector<int32_t>& hits);  // the hit flag of each task in turn; later tasks 0
  void setMajorStep(bool major);
  void outputs(int tid = 0);                    // flag 104 with the given current task id
  void periodicOutputUpdate(int tid = 0);
  void update();                                // flag 105
  void reset();                                 // registered reset method
  void initializeConditions();                  // registered initialise method
  void constantPass();                          // mdlOutputs with task id -5
  std::vector<double> outputValues() const;
  // One major step: inputs, outputs, periodic output update where registered, update where present.
  std::vector<double> step(const std::vector<double>& in);

  mxArray* saveState();                         // flag 144; the host owns the array
  void restoreState(mxArray* state);            // flag 145
  void terminate();                             // flag 107 then 152

  void* record() const;                         // the model data record (work record 0)
  size_t recordSize() const;
  const void* dataMapInfo() const;              // as handed over with HC_REGISTER_DATA_MAP_INFO
  // Regions handed over with HC_REGISTER_RAW_MEMORY: (size, address), in list order.
  const std::vector<std::pair<int32_t, void*>>& rawMemoryRegions() const;
  const void* modelInfoTable() const;           // as handed over with HC_REGISTER_MODEL_INFO
  int modelInfoCount() const;
  const std::vector<uint32_t>& simStateChecksum() const;
  void setStepSize(double h);                   // major step length used by step() (0.2 s)

 private:
  struct Impl;
  explicit Plugin(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace msp::host
