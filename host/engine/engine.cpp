#include "host/engine.hpp"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace msp::host {

#ifndef MSP_PLUGIN_DIR
#define MSP_PLUGIN_DIR "build/plugins"
#endif

// The MSP_PLUGIN_DIR environment variable wins when it is set and non-empty; otherwise the
// compile-time default is used, which a build may override with its own definition.
std::string defaultPluginDir() {
  if (const char* env = std::getenv("MSP_PLUGIN_DIR"); env && *env) return env;
  return MSP_PLUGIN_DIR;
}

// Returns block names, not file names: "gain_msp.so" yields "gain". A folder that cannot be opened
// yields an empty list rather than an error.
std::vector<std::string> listPlugins(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string f = e->d_name;
      const std::string suffix = "_msp.so";
      // The strict greater-than skips a file named only by the suffix, which would otherwise give
      // an empty block name.
      if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(f.substr(0, f.size() - suffix.size()));
    }
    closedir(d);
  }
  // readdir returns entries in no set order, so sorting makes the list the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

using MexFunctionFn = void (*)(int, mxArray*[], int, const mxArray*[]);
using ApiVersionFn = void (*)(unsigned int*, unsigned int*);

namespace {

// Owns every mxArray passed to add and destroys them all when the scope ends, including when the
// plug-in call throws, so callers can build argument lists inline.
struct ArrayGuard {
  std::vector<mxArray*> arrays;
  ~ArrayGuard() {
    for (mxArray* a : arrays) mxDestroyArray_800(a);
  }
  mxArray* add(mxArray* a) {
    arrays.push_back(a);
    return a;
  }
};

// Returns the dlopen handle and sets fn to the plug-in's mexFunction. It throws if the file will
// not load, if either symbol is missing or if the reported version words differ from the expected
// pair; in the last two cases it closes the handle first.
void* openPlugin(const std::string& block, const std::string& dir, MexFunctionFn& fn) {
  std::string path = dir + "/" + block + "_msp.so";
  // RTLD_NOW makes unresolved symbols fail here instead of at the first call; RTLD_LOCAL keeps one
  // plug-in's symbols from binding another's.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  auto ver = reinterpret_cast<ApiVersionFn>(dlsym(h, "mexfilerequiredapiversion"));
  fn = reinterpret_cast<MexFunctionFn>(dlsym(h, "mexFunction"));
  unsigned int a = 0, b = 0;
  if (ver) ver(&a, &b);
  if (!ver || !fn || a != 0x2024A || b != 0x08000000) {
    dlclose(h);
    throw std::runtime_error(path + " is not a plug-in of interface version 0x2024A/0x08000000");
  }
  return h;
}

}  // namespace

// Per-plug-in state that the plug-in reaches through the SimStruct. It is heap-allocated and never
// moved, because the addresses of S, info, services and the vectors below are handed to the
// plug-in.
struct Plugin::Impl {
  std::string name;
  std::string sfcnName;
  void* handle = nullptr;
  MexFunctionFn mexFunction = nullptr;
  HostScript script;
  SimStruct S;
  ModelInfo info;
  HostServices services;
  std::vector<PortRecord> inputPorts, outputPorts;
  std::vector<double> inValues, outValues;
  // Byte size per data type id, as the plug-in reports it through setDataTypeSize; allocate()
  // reads it for work record 0.
  std::map<int, int> typeSizes;
  std::vector<double> dwork;  // 8-byte aligned
  size_t dworkBytes = 0;
  // Four fixed slots; setTime reads at most the first four sample times.
  double sampleTimes[4] = {}, offsetTimes[4] = {};
  // Own allocations, so that a read before or past them shows under the sanitizers.
  std::vector<int32_t> taskIds;
  std::vector<int32_t> sampleHits;  // per task
  std::vector<double> taskTimes;    // per task
  // The root and the parent, where the script puts the block inside a model.
  SimStruct root, parent;
  std::vector<int32_t> rootTaskIds;
  SimTidMethod initializeMethod = nullptr, resetMethod = nullptr, periodicMethod = nullptr;
  std::vector<HostCallRecord> calls;
  // The output of the binding call, kept for sizingWords().
  std::vector<double> sizingWords;
  // Counts HC_REGISTER_UNIT calls since load or the last sizeAgain, and is used to index
  // HostScript::unitIdAt.
  int unitCalls = 0;
  const void* dataMapInfo = nullptr;
  std::vector<std::pair<int32_t, void*>> regions;
  const void* modelInfoTable = nullptr;
  int modelInfoCount = 0;
  std::vector<uint32_t> checksum;
  double stepSize = 0.2;
  // Number of step() calls so far; the step time is stepIndex times stepSize.
  long stepIndex = 0;

  // Valid only for SimStructs set up here, whose hostData points back at the owning Impl.
  static Impl* of(SimStruct* S) { return static_cast<Impl*>(S->hostData); }

  // Every code returns the scripted answer, which is 1 unless codeAnswers names the code. Every
  // call is appended to the log only after the switch has filled in its value, text and bytes.
  static int hostCall(SimStruct* S, int code, int arg, void* ptr) {
    Impl* self = of(S);
    HostCallRecord r{"hostCall", code, arg, 0, "", "", ptr != nullptr, ptr, {}};
    const auto keep = [&r](const void* p, size_t n) {
      auto* b = static_cast<const unsigned char*>(p);
      r.bytes.insert(r.bytes.end(), b, b + n);
    };
    auto answer = self->script.codeAnswers.count(code) ? self->script.codeAnswers[code] : 1;
    // Codes not named here are logged with their pointer, but nothing is read from it.
    switch (code) {
      case 106: case 107: case 96:
        if (ptr) r.value = *static_cast<int32_t*>(ptr);
        break;
      case 141: case 197: case 207: case 239:
        if (ptr) r.value = *static_cast<uint8_t*>(ptr);
        break;
      case 142:
        if (ptr) {
          const auto* b = static_cast<const uint8_t*>(ptr);
          // The bytes 0x01, 0x02, 0x03 give 0x030201.
          r.value = b[0] | b[1] << 8 | b[2] << 16;
        }
        break;
      case HC_SET_SIM_STATE_RESULT:
        r.value = reinterpret_cast<int64_t>(ptr);
        break;
      case HC_REGISTER_UNIT: {
        auto* reg = static_cast<UnitRegistration*>(ptr);
        keep(reg, sizeof *reg);
        r.text = reg->expression;
        // The id comes from unitIdAt for this call's index, else from unitId: with unitIdAt {1:
        // 7}, the first registration gets unitId and the second gets 7.
        int32_t id = self->script.unitIdAt.count(self->unitCalls) ? self->script.unitIdAt[self->unitCalls]
                                                                   : self->script.unitId;
        ++self->unitCalls;
        *reg->id = id;
        r.value = id;
        break;
      }
      case HC_SET_RELEASE:
        r.text = static_cast<const char*>(ptr);
        break;
      case HC_REGISTER_MODEL_INFO: {
        auto* reg = static_cast<ModelInfoRegistration*>(ptr);
        keep(reg, sizeof *reg);
        r.text = reg->blockName;
        r.value = reg->count;
        // A refused registration is logged but not kept, so modelInfoTable() stays as it was.
        if (answer) {
          self->modelInfoTable = reg->table;
          self->modelInfoCount = reg->count;
        }
        break;
      }
      case HC_REGISTER_FROM_FILE_NAMES: case HC_REGISTER_TO_FILE_NAMES:
        r.text = static_cast<const char* const*>(ptr)[0];
        break;
      case HC_GET_SYSTEM_RAN:
        // The log keeps the value the plug-in put there before the host overwrote it.
        r.value = *static_cast<int64_t*>(ptr);
        *static_cast<int64_t*>(ptr) = self->script.systemRanPointer;
        break;
      case HC_REGISTER_DATA_MAP_INFO:
        self->dataMapInfo = ptr;
        r.value = reinterpret_cast<int64_t>(ptr);
        break;
      case HC_REGISTER_RAW_MEMORY:
        // Each registration replaces the previous list; the walk follows next links and stops at a
        // null link or after 64 regions.
        self->regions.clear();
        for (auto* reg = static_cast<const RawMemoryRegion*>(ptr); reg && self->regions.size() < 64; reg = reg->next) {
          self->regions.emplace_back(reg->size, reg->address);
          keep(reg, sizeof *reg);
        }
        r.value = static_cast<int64_t>(self->regions.size());
        break;
      default:
        break;
    }
    // These two writes happen whatever the scripted answer is; the dwork type id is also logged as
    // the value.
    if (code == HC_GET_CONTEXT_TID) *static_cast<int32_t*>(ptr) = self->script.contextTid;
    if (code == HC_REGISTER_DWORK_TYPE) r.value = *static_cast<int32_t*>(ptr) = self->script.dworkTypeId;
    self->calls.push_back(r);
    return answer;
  }

  // Fills whole records byte by byte, as a host handing over unzeroed memory would; an empty list
  // is left alone.
  static void fillPorts(std::vector<PortRecord>& ports, uint8_t byte) {
    if (!ports.empty()) std::memset(static_cast<void*>(ports.data()), byte, ports.size() * sizeof(PortRecord));
  }

  // The request is logged before it is judged. A refusal or a negative count returns 0 and leaves
  // the ports and the SimStruct untouched. Otherwise the port list is rebuilt at n records, filled
  // if a byte is scripted, and published in the SimStruct and its sizing words.
  int regPorts(SimStruct* S, int n, bool inputs) {
    calls.push_back({inputs ? "inputCount" : "outputCount", 0, n, n, "", "", false});
    if (!(inputs ? script.acceptInputCount : script.acceptOutputCount) || n < 0) return 0;
    std::vector<PortRecord>& ports = inputs ? inputPorts : outputPorts;
    ports.assign(static_cast<size_t>(n), PortRecord{});
    if (script.fill) fillPorts(ports, *script.fill);
    (inputs ? S->inputs : S->outputs) = ports.data();
    (inputs ? S->numInputs : S->numOutputs) = n;
    S->sizes[inputs ? SIZES_NUM_INPUTS : SIZES_NUM_OUTPUTS] = n;
    return 1;
  }
  // Returns 0 for the scripted refused port or for a port outside the count registered so far; for
  // example, with two inputs registered, port 2 is refused.
  int portWidth(SimStruct* S, int port, int width, bool inputs) {
    calls.push_back({inputs ? "inputWidth" : "outputWidth", port, width, width, "", "", false});
    const int refused = inputs ? script.refuseInputWidthAt : script.refuseOutputWidthAt;
    const int count = inputs ? S->numInputs : S->numOutputs;
    if (port == refused || port < 0 || port >= count) return 0;
    (inputs ? S->inputs : S->outputs)[port].width = width;
    return 1;
  }
  // These static adapters match the SimStruct's function-pointer slots and forward to the member
  // functions through of().
  static int regInputs(SimStruct* S, int n) { return of(S)->regPorts(S, n, true); }
  static int regOutputs(SimStruct* S, int n) { return of(S)->regPorts(S, n, false); }
  static int inputDim(SimStruct* S, int port, int width) { return of(S)->portWidth(S, port, width, true); }
  static int outputDim(SimStruct* S, int port, int width) { return of(S)->portWidth(S, port, width, false); }
  // Only logs the request and answers it; the count itself is not stored.
  static int dworkCount(SimStruct* S, int n) {
    Impl* self = of(S);
    self->calls.push_back({"dworkCount", 0, n, n, "", "", false});
    return self->script.acceptDWorkCount ? 1 : 0;
  }
  // The recorded size is the one allocate() uses for the model data record when work record 0 has
  // this type.
  static int typeSize(SimStruct* S, int typeId, int size) {
    Impl* self = of(S);
    self->calls.push_back({"dataTypeSize", typeId, size, size, "", "", false});
    if (!self->script.acceptDataTypeSize) return 0;
    self->typeSizes[typeId] = size;
    return 1;
  }

  static void ioVectors(void* ctx, SimStruct*, int nIn, int nOut) {
    static_cast<Impl*>(ctx)->calls.push_back({"ioVectors", nIn, nOut, 0, "", "", false});
  }
  // Answers with the child id itself unless topTids maps it elsewhere; for example, topTids {2: 0}
  // turns child 2 into 0.
  static int topTid(void* ctx, SimStruct*, int child, int isConstant) {
    Impl* self = static_cast<Impl*>(ctx);
    int top = self->script.topTids.count(child) ? self->script.topTids[child] : child;
    self->calls.push_back({"topTid", child, isConstant, top, "", "", false});
    return top;
  }
  // Keeps the last method registered under each kind, so a later registration of the same kind
  // replaces the earlier one.
  static void registerMethod(void* ctx, SimStruct*, int which, SimTidMethod fn) {
    Impl* self = static_cast<Impl*>(ctx);
    static const char* names[] = {"initialize", "reset", "periodicOutputUpdate"};
    self->calls.push_back({"register", which, 0, 0, names[which], "", false});
    if (which == REGISTERED_INITIALIZE) self->initializeMethod = fn;
    if (which == REGISTERED_RESET) self->resetMethod = fn;
    if (which == REGISTERED_PERIODIC_OUTPUT_UPDATE) self->periodicMethod = fn;
  }
  // Keeps the four checksum words, overwriting any earlier set.
  static void checksumFn(void* ctx, SimStruct*, const char* block, const uint32_t* words) {
    Impl* self = static_cast<Impl*>(ctx);
    self->checksum.assign(words, words + 4);
    self->calls.push_back({"checksum", 0, 0, 0, block, "", false});
  }
  static void eventFn(void* ctx, SimStruct*, const char* block, const char* event) {
    static_cast<Impl*>(ctx)->calls.push_back({"event", 0, 0, 0, block, event, false});
  }
  static void fxpFn(void* ctx, SimStruct*, int v) {
    static_cast<Impl*>(ctx)->calls.push_back({"fxp", 0, v, v, "", "", false});
  }

  // Must run on the Impl at its final address, before the binding call, because every pointer set
  // here points into this Impl.
  void setUpSimStruct() {
    sfcnName = name + "_msp";
    info.hostModeWord = script.hostModeWord;
    info.hostCall = script.hasHostCall ? &Impl::hostCall : nullptr;
    info.timeStepKind = 1;
    // One task past the root's last, so that a read at the bound finds a task
    // without a hit rather than stray memory.
    const int32_t tasks = std::max(4, script.rootSampleTimeCount.value_or(0) + 1);
    // With a root of six sample times this gives seven tasks; with no root, four.
    sampleHits.assign(static_cast<size_t>(tasks), 0);
    taskTimes.assign(static_cast<size_t>(tasks), 0.0);
    info.sampleHits = sampleHits.data();
    info.taskTimes = taskTimes.data();
    S.mdlInfo = &info;
    // The extension pointer is this Impl only when the script says the host has one; otherwise it
    // is null.
    S.hostExtension = script.hasHostExtension ? static_cast<void*>(this) : nullptr;
    S.root = &S;
    S.parent = nullptr;
    S.sampleTimes = sampleTimes;
    S.offsetTimes = offsetTimes;
    taskIds = script.taskIdMap;
    if (taskIds.empty()) taskIds = {0, 1, 2, 3};
    S.taskIds = taskIds.data();
    // The root is set before the parent, because the parent takes over whichever root S has by
    // then.
    if (script.rootSampleTimeCount) {
      root.sizes[SIZES_NUM_SAMPLE_TIMES] = *script.rootSampleTimeCount;
      rootTaskIds.resize(static_cast<size_t>(std::max(0, *script.rootSampleTimeCount)));
      // The root's task ids run 0, 1, 2 and so on, so task k serves sample time k.
      std::iota(rootTaskIds.begin(), rootTaskIds.end(), 0);
      root.taskIds = rootTaskIds.data();
      root.mdlInfo = &info;
      root.root = &root;
      S.root = &root;
    }
    if (script.parentSampleTimeCount) {
      parent.sizes[SIZES_NUM_SAMPLE_TIMES] = *script.parentSampleTimeCount;
      parent.mdlInfo = &info;
      parent.root = S.root;
      S.parent = &parent;
    }
    // A slot the script leaves out keeps its unset value, so the plug-in sees a host lacking that
    // function.
    if (script.hasInputCountFunction) S.regNumInputPorts = &Impl::regInputs;
    if (script.hasOutputCountFunction) S.regNumOutputPorts = &Impl::regOutputs;
    if (script.hasDimensionFunctions) {
      S.setInputPortDimension = &Impl::inputDim;
      S.setOutputPortDimension = &Impl::outputDim;
    }
    if (script.hasDWorkCountFunction) S.regNumDWork = &Impl::dworkCount;
    if (script.hasDataTypeSizeFunction) S.setDataTypeSize = &Impl::typeSize;
    S.modelName = sfcnName.c_str();
    S.sfcnName = sfcnName.c_str();
    services.context = this;
    services.initializeIOPortDataVectors = &Impl::ioVectors;
    services.getTopTidFromChildTid = &Impl::topTid;
    services.registerMethod = &Impl::registerMethod;
    services.registerSimStateChecksum = &Impl::checksumFn;
    services.runPluginEvent = &Impl::eventFn;
    services.fxpRegionCompliant = &Impl::fxpFn;
    S.services = &services;
    S.hostData = this;
    // Filling last means the script's byte covers the sizing words and flags as the plug-in first
    // finds them.
    fillRecords();
  }

  // Does nothing without a scripted byte. Otherwise it fills only the records the plug-in writes
  // into while sizing, plus the port lists as they stand.
  void fillRecords() {
    if (!script.fill) return;
    const uint8_t b = *script.fill;
    std::memset(S.sizes, b, sizeof S.sizes);
    std::memset(&S.flags, b, sizeof S.flags);
    std::memset(&S.dwork0.width, b, sizeof S.dwork0.width);
    std::memset(&S.dwork0.dataType, b, sizeof S.dwork0.dataType);
    fillPorts(inputPorts, b);
    fillPorts(outputPorts, b);
  }

  // This is the plug-in's own sizing word, so the value is whatever the block last wrote there.
  int sampleTimeCount() const { return S.sizes[SIZES_NUM_SAMPLE_TIMES]; }

  // Every task time is set to t and every hit cleared first. A block with no sample times gets a
  // hit on task 0 only. Otherwise each of the first four sample times marks its mapped task:
  // continuous (0) and inherited (-1) times always hit, infinite ones never do, and a period hits
  // when t lies on the grid offset + q*p within 1e-9 times max(1, |t|).
  void setTime(double t) {
    int n = sampleTimeCount();
    std::fill(sampleHits.begin(), sampleHits.end(), 0);
    std::fill(taskTimes.begin(), taskTimes.end(), t);
    if (n <= 0) {
      sampleHits[0] = 1;
      return;
    }
    for (int k = 0; k < n && k < 4 && k < static_cast<int>(taskIds.size()); ++k) {
      double p = sampleTimes[k];
      bool hit;
      if (p == 0.0 || p == -1.0) hit = true;
      else if (std::isinf(p)) hit = false;
      else {
        // With p 0.2 and offset 0, t 0.6 gives q 3 and a hit, while t 0.7 lands 0.1 from the
        // nearest grid point and misses.
        double q = std::round((t - offsetTimes[k]) / p);
        hit = std::fabs(q * p + offsetTimes[k] - t) <= 1e-9 * std::max(1.0, std::fabs(t));
      }
      int task = taskIds[static_cast<size_t>(k)];
      // Task ids outside the hit table are skipped rather than written.
      if (task >= 0 && task < static_cast<int>(sampleHits.size())) sampleHits[static_cast<size_t>(task)] = hit ? 1 : 0;
    }
  }
};

Plugin::Plugin(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Plugin::Plugin(Plugin&&) noexcept = default;
Plugin& Plugin::operator=(Plugin&&) noexcept = default;
// A moved-from Plugin has no Impl, so only the live one closes the library.
Plugin::~Plugin() {
  if (impl_ && impl_->handle) dlclose(impl_->handle);
}

// The Impl is created and set up before Plugin takes it, so the SimStruct address passed below is
// the one the plug-in keeps for every later call.
Plugin Plugin::load(const std::string& block, HostScript script, const std::string& dir) {
  auto impl = std::make_unique<Impl>();
  impl->name = block;
  impl->script = std::move(script);
  impl->handle = openPlugin(block, dir, impl->mexFunction);
  impl->setUpSimStruct();
  Plugin p(std::move(impl));
  Impl& m = *p.impl_;
  // Bind: the command-line call with the SimStruct's address in a three-row argument.
  ArrayGuard g;
  // The address is split into two 32-bit halves, each read as a signed int so it fits a double
  // exactly: address 0x7F0080000010 gives -2147483632 and 32512.
  auto addr = reinterpret_cast<uintptr_t>(&m.S);
  mxArray* x = g.add(mxCreateDoubleMatrix_800(3, 1, mxREAL));
  mxGetPr_800(x)[0] = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(addr & 0xFFFFFFFFu)));
  mxGetPr_800(x)[1] = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(addr >> 32)));
  mxGetPr_800(x)[2] = CMDLINE_SIMSTRUCT_TAG;
  // The second argument carries the address triple; the other three are placeholders.
  const mxArray* prhs[4] = {g.add(mxCreateDoubleScalar_800(0.0)), x, g.add(mxCreateDoubleMatrix_800(0, 0, mxREAL)),
                            g.add(mxCreateDoubleScalar_800(0.0))};
  mxArray* plhs[1] = {nullptr};
  m.mexFunction(1, plhs, 4, prhs);
  // The returned array joins the guard, so it is freed once its words are copied; a plug-in that
  // returns nothing leaves sizingWords empty.
  if (plhs[0]) {
    g.add(plhs[0]);
    const double* w = mxGetPr_800(plhs[0]);
    m.sizingWords.assign(w, w + mxGetNumberOfElements_800(plhs[0]));
  }
  return p;
}

// Loads the plug-in just for this call and closes it again, whether the call succeeds or throws.
// The empty second argument, in place of the address triple, asks for sizes without binding a
// SimStruct.
std::vector<double> Plugin::commandLineSizes(const std::string& block, const std::string& dir) {
  MexFunctionFn fn = nullptr;
  void* h = openPlugin(block, dir, fn);
  ArrayGuard g;
  const mxArray* prhs[4] = {g.add(mxCreateDoubleScalar_800(0.0)), g.add(mxCreateDoubleMatrix_800(0, 0, mxREAL)),
                            g.add(mxCreateDoubleMatrix_800(0, 0, mxREAL)), g.add(mxCreateDoubleScalar_800(0.0))};
  mxArray* plhs[1] = {nullptr};
  std::vector<double> words;
  try {
    fn(1, plhs, 4, prhs);
  } catch (...) {
    dlclose(h);
    throw;
  }
  if (plhs[0]) {
    g.add(plhs[0]);
    const double* w = mxGetPr_800(plhs[0]);
    words.assign(w, w + mxGetNumberOfElements_800(plhs[0]));
  }
  dlclose(h);
  return words;
}

const std::string& Plugin::name() const { return impl_->name; }
SimStruct* Plugin::simStruct() { return &impl_->S; }
std::vector<double> Plugin::sizingWords() const { return impl_->sizingWords; }
const std::vector<HostCallRecord>& Plugin::calls() const { return impl_->calls; }
void Plugin::clearCalls() { impl_->calls.clear(); }
void* Plugin::symbol(const char* name) const { return dlsym(impl_->handle, name); }
int Plugin::inputCount() const { return impl_->S.numInputs; }
int Plugin::outputCount() const { return impl_->S.numOutputs; }
bool Plugin::hasUpdate() const { return impl_->S.methods.mdlUpdate != nullptr; }
std::string Plugin::wrapperFamily() const {
  // The options word tells the families apart, but for PI and PIS, which differ in having an update.
  auto options = static_cast<uint32_t>(impl_->S.sizes[SIZES_OPTIONS]) & ~0x2000u;
  // The mask clears bit 0x2000 before matching, so a block maps to the same family with or without
  // that bit.
  switch (options) {
    case 0x64000022u: return hasUpdate() ? "PIS" : "PI";
    case 0x60000022u: return "PC";
    case 0x68000822u: return "B3";
    case 0x6c000822u: return "B2i";
    case 0x60000822u: return "B2c";
    default: return "?";
  }
}
bool Plugin::hasPeriodicOutputUpdate() const { return impl_->periodicMethod != nullptr; }
void* Plugin::record() const { return impl_->dwork.empty() ? nullptr : impl_->dwork.data(); }
size_t Plugin::recordSize() const { return impl_->dworkBytes; }
const void* Plugin::dataMapInfo() const { return impl_->dataMapInfo; }
const std::vector<std::pair<int32_t, void*>>& Plugin::rawMemoryRegions() const { return impl_->regions; }
const void* Plugin::modelInfoTable() const { return impl_->modelInfoTable; }
int Plugin::modelInfoCount() const { return impl_->modelInfoCount; }
const std::vector<uint32_t>& Plugin::simStateChecksum() const { return impl_->checksum; }
void Plugin::setStepSize(double h) { impl_->stepSize = h; }

// Refills only when a fill byte is scripted, and refills the port lists as they stand before the
// block registers them again. A block without mdlInitializeSizes in its method table is left as it
// was.
void Plugin::sizeAgain() {
  Impl& m = *impl_;
  m.fillRecords();
  m.unitCalls = 0;
  if (m.S.methods.mdlInitializeSizes) m.S.methods.mdlInitializeSizes(&m.S);
}

void Plugin::callMexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  impl_->mexFunction(nlhs, plhs, nrhs, prhs);
}

// A negative nlhs tells mexFunction to run a method: the flag travels in the fourth argument and
// the SimStruct pointer in plhs[1]. The call is logged before it runs, so the log shows it even if
// the method throws.
void Plugin::callFlag(int flag) {
  impl_->calls.push_back({"method", flag, 0, 0, "", "", false});
  ArrayGuard g;
  mxArray* plhs[2] = {nullptr, reinterpret_cast<mxArray*>(&impl_->S)};
  const mxArray* prhs[4] = {g.add(mxCreateDoubleScalar_800(0.0)), g.add(mxCreateDoubleMatrix_800(0, 0, mxREAL)),
                            g.add(mxCreateDoubleMatrix_800(0, 0, mxREAL)),
                            g.add(mxCreateDoubleScalar_800(static_cast<double>(flag)))};
  impl_->mexFunction(-1, plhs, 4, prhs);
}

// Returns the stored id and arguments once, then resets the diagnostic to its default, so a second
// call yields nothing until the plug-in sets a new one.
std::optional<Diagnosed> Plugin::takeError() {
  Diagnostic& d = impl_->S.error;
  if (!d.set) return std::nullopt;
  Diagnosed r{d.id, {}};
  for (int i = 0; i < d.argCount; ++i) r.args.emplace_back(d.args[i]);
  d = Diagnostic{};
  return r;
}

// Flag 117 runs after instance start and before the initialise method; the initialise step is
// skipped when no method was registered.
void Plugin::start() {
  allocate();
  startInstance();
  callFlag(117);
  initializeConditions();
}

// Flags 101 and 111 come first, because the port counts and the work record's width and type are
// only known after them.
void Plugin::allocate() {
  Impl& m = *impl_;
  callFlag(101);
  callFlag(111);
  m.inValues.assign(static_cast<size_t>(m.S.numInputs), 0.0);
  m.outValues.assign(static_cast<size_t>(m.S.numOutputs), 0.0);
  // Each port signal points at its own element of inValues or outValues; these vectors are not
  // resized again until the next allocate(), so the pointers stay valid.
  for (int i = 0; i < m.S.numInputs; ++i) m.S.inputs[i].signal = &m.inValues[static_cast<size_t>(i)];
  for (int j = 0; j < m.S.numOutputs; ++j) m.S.outputs[j].signal = &m.outValues[static_cast<size_t>(j)];
  // The model data record exists only when work record 0 has width 1 and its data type had a size
  // registered; otherwise record() stays null.
  if (m.S.dwork0.width == 1 && m.typeSizes.count(m.S.dwork0.dataType)) {
    m.dworkBytes = static_cast<size_t>(m.typeSizes[m.S.dwork0.dataType]);
    // The size is rounded up to whole doubles: 20 bytes gives three doubles, or 24 bytes, all of
    // them filled.
    m.dwork.assign((m.dworkBytes + 7) / 8, 0.0);
    // The host hands the record over as it finds it, not zeroed: a block that forgets to
    // initialise shows it.
    std::memset(m.dwork.data(), m.script.recordFill, m.dwork.size() * 8);
    m.S.dwork0.data = m.dwork.data();
  }
  // Leaves the hits and task times set for t = 0 before any method sees them.
  m.setTime(0.0);
}

void Plugin::startInstance() { callFlag(151); }

// Copies as many values as both sides have: extra inputs are dropped, and ports without a new
// value keep their previous one.
void Plugin::setInputs(const std::vector<double>& in) {
  Impl& m = *impl_;
  for (size_t i = 0; i < in.size() && i < m.inValues.size(); ++i) m.inValues[i] = in[i];
}

void Plugin::setTime(double t) { impl_->setTime(t); }
// Hits past the end of the table are dropped, and tasks past the end of the list are cleared.
void Plugin::setSampleHits(const std::vector<int32_t>& hits) {
  std::vector<int32_t>& flags = impl_->sampleHits;
  std::fill(flags.begin(), flags.end(), 0);
  std::copy_n(hits.begin(), std::min(hits.size(), flags.size()), flags.begin());
}
// timeStepKind is 1 for a major step and 0 for a minor one; step() sets it back to 1.
void Plugin::setMajorStep(bool major) { impl_->info.timeStepKind = major ? 1 : 0; }

// The task id is stored in the SimStruct before flag 104, since the plug-in reads it from there.
void Plugin::outputs(int tid) {
  impl_->S.currentTid = tid;
  callFlag(104);
}

// The methods the host calls directly leave their name in the record, as the flags leave theirs.
void Plugin::periodicOutputUpdate(int tid) {
  // Does nothing, and logs nothing, when no periodic method was registered.
  if (!impl_->periodicMethod) return;
  impl_->calls.push_back({"method", 0, tid, 0, "periodicOutputUpdate", "", false});
  impl_->periodicMethod(&impl_->S, tid);
}

void Plugin::update() { callFlag(105); }
// Skipped when no reset method was registered; the method is always passed task id 0.
void Plugin::reset() {
  if (!impl_->resetMethod) return;
  impl_->calls.push_back({"method", 0, 0, 0, "reset", "", false});
  impl_->resetMethod(&impl_->S, 0);
}
void Plugin::initializeConditions() {
  if (!impl_->initializeMethod) return;
  impl_->calls.push_back({"method", 0, 0, 0, "initialize", "", false});
  impl_->initializeMethod(&impl_->S, 0);
}
void Plugin::constantPass() {
  // The host calls mdlOutputs directly for the constant-rate pass.
  if (!impl_->S.methods.mdlOutputs) return;
  // Logged under the name mdlOutputs, with the constant-pass task id in arg.
  impl_->calls.push_back({"method", 0, TID_CONSTANT_PASS, 0, "mdlOutputs", "", false});
  impl_->S.methods.mdlOutputs(&impl_->S, TID_CONSTANT_PASS);
}

std::vector<double> Plugin::outputValues() const { return impl_->outValues; }

// The time comes from the step count, not from setTime: with step size 0.2, the third call runs at
// t = 0.4. Returns a copy of the outputs as they stand after the update.
std::vector<double> Plugin::step(const std::vector<double>& in) {
  Impl& m = *impl_;
  setInputs(in);
  m.setTime(static_cast<double>(m.stepIndex) * m.stepSize);
  m.info.timeStepKind = 1;
  outputs(0);
  periodicOutputUpdate(0);
  if (hasUpdate()) update();
  ++m.stepIndex;
  return m.outValues;
}

mxArray* Plugin::saveState() {
  // Cleared first, so that a plug-in that stores no state makes this return null rather than a
  // stale array.
  impl_->info.simState = nullptr;
  callFlag(144);
  return impl_->info.simState;
}

// The state reaches the plug-in through the model info, where flag 145 reads it.
void Plugin::restoreState(mxArray* state) {
  impl_->info.simState = state;
  callFlag(145);
}

// Flag 107 runs before 152, and both are logged like any other flag.
void Plugin::terminate() {
  callFlag(107);
  callFlag(152);
}

}  // namespace msp::host
