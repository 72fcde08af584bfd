// The blockhost command: its listings, its runs and its answers to bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/common/temp_dir.hpp"

namespace {

// Holds one blockhost run: its exit status, or -1 if it did not exit normally, and everything it
// wrote to stdout and stderr.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Reads a whole file into a string. A file that cannot be opened yields an empty string, because
// the failed stream gives an empty iterator range.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Each test's files go into a folder of its own, removed when the test ends.
class Blockhost : public testing::Test {
 protected:
  // Writes the input to in.csv, then runs the BLOCKHOST binary through the shell with stdin taken
  // from that file and stdout and stderr sent to files, and reads both back. The args are not
  // quoted, so the shell splits them into words. The paths are single-quoted, so the folder name
  // must not contain a quote.
  Result run(const std::string& args, const std::string& input = "") {
    const std::string in = dir / "in.csv", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << input;
    std::string cmd = std::string(BLOCKHOST) + " " + args + " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    int rc = std::system(cmd.c_str());
    // A run killed by a signal reports -1, which never equals the 0, 2 or 3 that the tests expect.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
  }

  // Writes a file into the test's folder and returns its path, for commands that read a file
  // argument instead of stdin.
  std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = dir / name;
    std::ofstream(path) << text;
    return path;
  }

  // Each run call overwrites in.csv, out.txt and err.txt in this folder.
  testcommon::TempDir dir;
};

// Comment, header and blank lines give no rows; nan and -inf pass through; 0.1 prints at 17
// significant digits as 0.10000000000000001.
TEST_F(Blockhost, RunPrintsHeaderAndRows) {
  auto r = run("run Corvanti2", "# comment\nin0,in1\n\n5,5\n5,4\nnan,3\n-inf,-inf\n0.1,0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "y0,y1\n0,5\n1,5\n1,nan\n0,-inf\n1,0.10000000000000001\n");
  EXPECT_EQ(r.err, "");
}

// A file argument replaces stdin; with --step 0.5, the rows 1,0 and 0,1 each give 1.
TEST_F(Blockhost, RunReadsAFileAndTakesAStep) {
  auto path = writeFile("bh_rows.csv", "1,0\n0,1\n");
  auto r = run("run Corvanti1 --step 0.5 " + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "y0\n1\n1\n");
}

// Expects the sizes command to print forty newline-ended lines and checks one known word in each
// of two blocks' listings.
TEST_F(Blockhost, SizesPrintsFortyWords) {
  auto r = run("sizes Corvanti3");
  ASSERT_EQ(r.status, 0);
  int lines = 0;
  std::string word23;
  size_t pos = 0;
  // Each pass takes one line, keeping the one at index 23, the 24th, and moves past its newline.
  while (pos < r.out.size()) {
    size_t nl = r.out.find('\n', pos);
    if (lines == 23) word23 = r.out.substr(pos, nl - pos);
    ++lines;
    pos = nl + 1;
  }
  EXPECT_EQ(lines, 40);
  EXPECT_EQ(word23, "1677729826");
  // Corvanti2's value must appear as a whole line, bounded by newlines on both sides.
  EXPECT_NE(run("sizes Corvanti2").out.find("\n1610620962\n"), std::string::npos);
}

// Each list line gives the name, input count, output count and family, matching that block's frame
// row.
TEST_F(Blockhost, ListNamesEveryBlockWithItsCountsAndFamily) {
  auto r = run("list");
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Corvanti2 2 2 PC\n"), std::string::npos);
  EXPECT_NE(r.out.find("Yselmo 3 1 B2c\n"), std::string::npos);
  EXPECT_NE(r.out.find("Wendrel 4 2 PIS\n"), std::string::npos);
}

// Every bad command line or bad row must end with status 2, write nothing to stdout, and name the
// problem on stderr.
TEST_F(Blockhost, BadInputExitsWithTwoAndWritesNothing) {
  struct Case {
    std::string args, input, message;
  };
  const Case cases[] = {
      {"run Nosuch", "", "unknown block 'Nosuch'; known blocks: "},
      {"run Corvanti2 /nonexistent/rows.csv", "", "cannot read '/nonexistent/rows.csv'"},
      {"run Corvanti2", "1,2\n1,2,3\n", "standard input:2: expected 2 columns for Corvanti2, found 3"},
      {"run Corvanti2", "1,2\n1,x\n", "standard input:2: column 2 is not a number: 'x'"},
      {"run Corvanti2", "1\n", "standard input:1: expected 2 columns"},
      {"run Corvanti2 --step 0", "", "--step needs a positive number"},
      {"frobnicate", "", "bad command line"},
      {"run Corvanti2 --bogus", "", "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    auto r = run(c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  // The unknown-block message goes on to list the known blocks, Corvanti1 among them.
  EXPECT_NE(run("run Nosuch").err.find("Corvanti1"), std::string::npos);
}

// A block that ends the process from inside its step (here at the second row):
// the run did not complete, so neither its rows nor a success may reach the user.
TEST_F(Blockhost, RunEndedByABlockFailsWithThree) {
  // --plugins points blockhost at the folder that holds the test-only Quitter plug-in.
  const std::string plugins = std::string("--plugins ") + ENDING_PLUGIN_DIR;
  // The second row, 6,1, makes Quitter exit, so even the first row's output must not appear, and
  // the status is 3.
  auto r = run(plugins + " run Quitter", "5,0\n6,1\n7,0\n");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "blockhost: the process ended before the command completed\n");
  // With no 1.0 in the second column, Quitter only copies its first input, so the same command
  // succeeds.
  auto whole = run(plugins + " run Quitter", "5,0\n7,0\n");
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.out, "y0\n5\n7\n");
}

// Help must exit with 0 and mention each command and option.
TEST_F(Blockhost, HelpDescribesTheCommands) {
  auto r = run("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"list", "sizes", "run", "--step", "--plugins"}) EXPECT_NE(r.out.find(word), std::string::npos);
}

}  // namespace
