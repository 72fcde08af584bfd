// Every built deliverable presents the parameter row of its block to the host.
#include <cstring>

#include "host_fixture.hpp"
#include "tests/common/plugin_checks.hpp"

using namespace testhost;

namespace {

struct OutputException {
  int port;
  uint32_t bits8to9;
  uint32_t options;
};

struct Row {
  const char* name;
  int inputs, outputs;
  const char* family;
  std::vector<int> stepInputs;  // empty: every input
  int contextSystems;
  int modelInfoEntries;
  std::vector<OutputException> exceptions;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {"Istrane", 4, 4, "PC", {}, 3, 50, {}},
      {"Kestrin", 3, 3, "PC", {}, 3, 45, {}},
      {"Ombrisk", 3, 1, "PC", {}, 3, 45, {}},
      {"Rostavi", 3, 1, "PC", {}, 3, 45, {}},
      {"Fennick", 12, 5, "PC", {}, 4, 57, {{4, 2, 3}}},
      {"Gorvash", 13, 4, "PI", {}, 5, 60, {}},
      {"Halvetro", 8, 4, "PC", {}, 3, 50, {}},
      {"Brunetta", 8, 6, "PI", {}, 3, 60, {}},
      {"Dessaro", 11, 6, "PC", {}, 3, 60, {}},
      {"Jurmela", 7, 2, "PI", {}, 3, 49, {}},
      {"Palvero", 5, 2, "PI", {}, 3, 44, {}},
      {"Orvela", 10, 1, "B3", {}, 3, 42, {}},
      {"Tamsiko", 14, 1, "PIS", {}, 3, 41, {{0, 3, 3}}},
      {"Calvori", 6, 1, "B2i", {}, 3, 41, {{0, 3, 3}}},
      {"Lovanth", 11, 6, "PI", {}, 3, 39, {}},
      {"Morvane", 11, 6, "PI", {}, 3, 39, {}},
      {"Selmarn", 10, 4, "PI", {}, 3, 39, {}},
      {"Quenmar", 11, 3, "PC", {0, 1, 4, 7, 8, 10}, 5, 40, {{1, 2, 3}}},
      {"Tirvallo1", 3, 1, "PI", {1, 2}, 3, 39, {}},
      {"Tirvallo2", 8, 1, "PI", {0, 1, 2, 4, 5, 6, 7}, 3, 39, {}},
      {"Tirvallo3", 7, 3, "PI", {}, 3, 39, {}},
      {"Nexilo", 9, 5, "PC", {}, 3, 40, {}},
      {"Varnesk", 6, 3, "PC", {}, 3, 40, {}},
      {"Fulmira", 2, 2, "PI", {}, 3, 39, {}},
      {"Ulmoris", 7, 2, "PIS", {2, 4, 5}, 4, 41, {{1, 2, 0}}},
      {"Wendrel", 4, 2, "PIS", {}, 3, 41, {{1, 2, 3}}},
      {"Xantiro", 5, 1, "PIS", {}, 3, 41, {}},
      {"Yselmo", 3, 1, "B2c", {}, 3, 42, {}},
      {"Corvanti2", 2, 2, "PC", {}, 3, 40, {}},
      {"Dulmesk", 2, 2, "PC", {}, 3, 40, {}},
      {"Ervanto", 2, 2, "PC", {}, 3, 40, {}},
      {"Corvanti3", 2, 1, "PI", {}, 3, 39, {}},
      {"Corvanti1", 2, 1, "PI", {}, 3, 39, {}},
      {"Zarvith", 6, 1, "PC", {1}, 3, 40, {}},
      {"Abrenth", 6, 1, "PC", {1}, 3, 40, {}},
      {"Gastrevo", 2, 2, "PI", {}, 3, 39, {}},
      {"Belquan", 3, 3, "PI", {}, 4, 39, {{2, 2, 3}}},
      {"Hiloran", 2, 1, "PC", {}, 3, 40, {}},
      {"Ivrenko", 2, 1, "PC", {}, 3, 40, {}},
  };
  return r;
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
  EXPECT_EQ(callsOf(p, HC_SET_RELEASE).size(), 1u);

  SimStruct* S = p.simStruct();
  for (int j = 0; j < row.outputs; ++j) {
    uint32_t bits89 = 1, options = 3;
    for (const auto& e : row.exceptions)
      if (e.port == j) bits89 = e.bits8to9, options = e.options;
    EXPECT_EQ((S->outputs[j].attributes >> 8) & 3u, bits89) << "output " << j;
    EXPECT_EQ(S->outputs[j].attributes & 3u, options) << "output " << j;
  }

  p.start();
  const msp::StaticMap* map = staticMapOf(p);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->loggingInfo->contextSystemCount, row.contextSystems);
  if (row.family == std::string("PI") || row.family == std::string("PC")) {
    const int sizes[] = {0, 0, 0, 168, 176, 192};
    EXPECT_EQ(registeredRecordSize(p), sizes[row.contextSystems]);
  }

  // Ports outside stepInputs are never fetched: a missing signal there goes unnoticed,
  // while a missing signal on a read port raises the host's diagnostic.
  for (int i = 0; i < row.inputs; ++i) {
    bool read = row.stepInputs.empty() ||
                std::find(row.stepInputs.begin(), row.stepInputs.end(), i) != row.stepInputs.end();
    void* saved = S->inputs[i].signal;
    S->inputs[i].signal = nullptr;
    if (read) {
      EXPECT_THROW(p.outputs(TID_NONE), msp::host::MexError) << "input " << i;
    } else {
      EXPECT_NO_THROW(p.outputs(TID_NONE)) << "input " << i;
    }
    S->inputs[i].signal = saved;
  }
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
