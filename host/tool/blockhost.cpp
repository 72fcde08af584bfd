// blockhost: lists, sizes and runs the block plug-ins through the stand-in engine.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/engine.hpp"

using msp::host::Plugin;

namespace {

const char* kHelp =
    "usage: blockhost [--plugins DIR] COMMAND ...\n"
    "\n"
    "Loads the block plug-ins (<block>_msp.so) and drives them through the\n"
    "S-function method protocol, as the simulation engine would.\n"
    "\n"
    "commands:\n"
    "  list                 one line per built block: name, input count,\n"
    "                       output count, wrapper family\n"
    "  sizes BLOCK          the 40 sizing words of the command-line sizing call,\n"
    "                       one per line\n"
    "  run BLOCK [--step H] [FILE]\n"
    "                       reads CSV rows from FILE (or standard input), one row\n"
    "                       per major time step and one column per input port;\n"
    "                       blank lines and lines starting with '#' are skipped, a\n"
    "                       first row that is not numeric is a header; nan, inf and\n"
    "                       -inf are accepted. Prints a header naming the outputs\n"
    "                       and one CSV row of outputs (17 significant digits) per\n"
    "                       input row. Row k is the major step at time k*H\n"
    "                       (H = 0.2 s by default).\n"
    "\n"
    "options:\n"
    "  --plugins DIR        where the plug-ins are (default: ../plugins beside\n"
    "                       this program)\n"
    "  --help               this text\n"
    "\n"
    "Bad input gets a message on standard error and exit status 2. A command\n"
    "that ends before it completes (a block's numerical library can end the\n"
    "process from inside a call) gets a message and exit status 3.\n";

// Set while a command runs: the process may end only through its answer or fail().
bool commandRunning = false;

// Among the exit handlers: reference LAPACK ends the process with status 0 on an
// illegal argument, which must not read as a completed run.
void refuseUnfinishedCommand() {
  // Normal ends clear commandRunning first: fail() does so before exit, and main does so before
  // returning. So this handler only acts when code inside a command calls exit. stdout is flushed
  // by hand because _exit skips stdio flushing and the other exit handlers, so the status stays 3.
  if (!commandRunning) return;
  std::fflush(stdout);
  std::fputs("blockhost: the process ended before the command completed\n", stderr);
  std::fflush(stderr);
  _exit(3);
}

// Clears commandRunning so refuseUnfinishedCommand lets status 2 through. Text that cmdRun has
// collected but not printed is dropped.
[[noreturn]] void fail(const std::string& msg) {
  std::cerr << "blockhost: " << msg << "\n";
  commandRunning = false;
  std::exit(2);
}

// Resolves the running program through /proc/self/exe. readlink does not terminate the string,
// hence the byte kept free and buf[n]. For /opt/t/bin/blockhost the result is
// /opt/t/bin/../plugins. If the link cannot be read, the engine's default folder is used.
std::string besideTool() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return msp::host::defaultPluginDir();
  buf[n] = '\0';
  std::string exe(buf);
  std::string dir = exe.substr(0, exe.find_last_of('/'));
  return dir + "/../plugins";
}

// Returns quietly when block is among the plug-ins found in dir. Otherwise it fails, listing the
// known names or noting that none were found.
void requireBlock(const std::string& block, const std::string& dir) {
  auto known = msp::host::listPlugins(dir);
  for (const auto& k : known)
    if (k == block) return;
  std::string list;
  for (const auto& k : known) {
    if (!list.empty()) list += " ";
    list += k;
  }
  fail("unknown block '" + block + "'; known blocks: " + (list.empty() ? "(none found in " + dir + ")" : list));
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// A field counts only if strtod consumes all of it after trimming, so '1.5x' and an empty field
// are rejected. 'nan', 'inf' and '-inf' pass as strtod reads them.
bool parseNumber(const std::string& field, double& v) {
  std::string f = trim(field);
  if (f.empty()) return false;
  errno = 0;
  char* end = nullptr;
  v = std::strtod(f.c_str(), &end);
  return end && *end == '\0';
}

std::vector<std::string> splitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string item;
  while (std::getline(ss, item, ',')) out.push_back(item);
  // getline drops a final empty field, so a trailing comma adds it back. 'a,b,' gives three fields
  // and ',' gives two. Quoting is not handled.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

std::string formatValue(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  // Seventeen significant digits read each finite double back exactly. Non-finite values are
  // spelled the way parseNumber accepts them, so output can be fed back as input.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

int cmdList(const std::string& dir) {
  for (const auto& name : msp::host::listPlugins(dir)) {
    // Each plug-in is loaded with an empty parameter list only to read its port counts and family.
    Plugin p = Plugin::load(name, {}, dir);
    std::cout << name << " " << p.inputCount() << " " << p.outputCount() << " " << p.wrapperFamily() << "\n";
  }
  return 0;
}

int cmdSizes(const std::string& block, const std::string& dir) {
  requireBlock(block, dir);
  for (double w : Plugin::commandLineSizes(block, dir)) std::printf("%.0f\n", w);
  return 0;
}

int cmdRun(const std::string& block, const std::string& dir, double h, const std::string& file) {
  requireBlock(block, dir);
  std::ifstream fin;
  std::istream* in = &std::cin;
  std::string source = "standard input";
  if (!file.empty() && file != "-") {
    fin.open(file);
    if (!fin) fail("cannot read '" + file + "': " + std::strerror(errno));
    in = &fin;
    source = file;
  }
  // The plug-in is loaded before reading so the input count is known for the column check.
  Plugin p = Plugin::load(block, {}, dir);
  const size_t nIn = static_cast<size_t>(p.inputCount());

  // Read and check every row before any output is written.
  std::vector<std::vector<double>> rows;
  std::string line;
  int lineNo = 0;
  bool first = true;
  while (std::getline(*in, line)) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto fields = splitCsv(t);
    std::vector<double> row;
    size_t bad = 0;
    for (size_t c = 0; c < fields.size(); ++c) {
      double v;
      if (!parseNumber(fields[c], v)) {
        if (!bad) bad = c + 1;
        continue;
      }
      row.push_back(v);
    }
    // Only the first data line can be a header, and any unparsable field marks it as one whatever
    // its column count. Later rows are checked for the column count first, then for the first bad
    // column. With two inputs, a later '1,x' fails naming column 2.
    if (first && bad) {  // a header
      first = false;
      continue;
    }
    first = false;
    if (fields.size() != nIn)
      fail(source + ":" + std::to_string(lineNo) + ": expected " + std::to_string(nIn) + " columns for " + block +
           ", found " + std::to_string(fields.size()));
    if (bad)
      fail(source + ":" + std::to_string(lineNo) + ": column " + std::to_string(bad) + " is not a number: '" +
           trim(fields[bad - 1]) + "'");
    rows.push_back(row);
  }

  // Rows run only after all have passed. Output is collected in out and written after terminate,
  // so an exception from a step leaves standard output empty.
  p.setStepSize(h);
  p.start();
  p.constantPass();
  std::string out;
  for (int j = 0; j < p.outputCount(); ++j) {
    // The header names outputs y0, y1 and so on, one per output port.
    out += j ? ",y" : "y";
    out += std::to_string(j);
  }
  out += "\n";
  for (const auto& row : rows) {
    auto y = p.step(row);
    for (size_t j = 0; j < y.size(); ++j) {
      if (j) out += ",";
      out += formatValue(y[j]);
    }
    out += "\n";
  }
  p.terminate();
  std::cout << out;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string dir;
  double h = 0.2;
  std::vector<std::string> pos;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Options may appear anywhere among the positional words. A lone '-' stays positional and
    // names standard input.
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--plugins") {
      if (i + 1 >= args.size()) fail("--plugins needs a folder");
      dir = args[++i];
    } else if (a == "--step") {
      if (i + 1 >= args.size()) fail("--step needs a number of seconds");
      double v;
      // !(v > 0.0) also rejects nan, which compares false, and isinf rejects inf.
      if (!parseNumber(args[++i], v) || !(v > 0.0) || std::isinf(v)) fail("--step needs a positive number of seconds");
      h = v;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      fail("unknown option '" + a + "' (see --help)");
    } else {
      pos.push_back(a);
    }
  }
  if (dir.empty()) dir = besideTool();
  if (pos.empty()) {
    std::cerr << kHelp;
    return 2;
  }
  // The handler is registered only after the options are parsed. From here on, commandRunning
  // decides whether an exit counts as unfinished.
  std::atexit(refuseUnfinishedCommand);
  commandRunning = true;
  try {
    const std::string& cmd = pos[0];
    int status = -1;
    if (cmd == "list" && pos.size() == 1) status = cmdList(dir);
    if (cmd == "sizes" && pos.size() == 2) status = cmdSizes(pos[1], dir);
    if (cmd == "run" && (pos.size() == 2 || pos.size() == 3)) status = cmdRun(pos[1], dir, h, pos.size() == 3 ? pos[2] : "");
    // status stays -1 when no command matched together with its argument count.
    if (status < 0) fail("bad command line (see --help)");
    std::cout.flush();
    commandRunning = false;
    return status;
  } catch (const std::exception& e) {
    // Exceptions from loading or driving a plug-in end the process with status 2 through fail().
    fail(e.what());
  }
}
