// The heat-loss plug-ins driven through the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "blocks/heatloss/heatloss_blocks.hpp"
#include "capsule_reference.hpp"
#include "frame/record.hpp"
#include "host/engine.hpp"

namespace {

using msp::host::Plugin;
using Bytes = std::vector<unsigned char>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double ambient = 288.15;

// The built-in wall on Tamsiko's inputs 4 to 11.
std::vector<double> tamsikoInputs(double mdot, double T, double rho, double V, double dt, double Tamb) {
    const blocks::WallLayerData w = blocks::builtInWallLayers();
    return {mdot, T, rho, V, w.innerThickness, w.innerDensity, w.innerConductivity, w.innerHeatCapacity,
            w.outerDensity, w.outerConductivity, w.outerHeatCapacity, w.outerThickness, dt, Tamb};
}
// V, a, b, m, mdot, T, rho, run, Tamb, dt
std::vector<double> orvelaInputs(double run, double T = 293.15, double dt = 1.0, double mdot = 0.0) {
    return {1.0, 0.0, 0.0, 0.0, mdot, T, 20.0, run, ambient, dt};
}
// V, m, T, rho, dt, Tamb
std::vector<double> calvoriInputs(double T = 293.15, double dt = 1.0, double m = 0.0) {
    return {1.0, m, T, 20.0, dt, ambient};
}

// The stateful layout of each block as the host sees it in the saved record.
struct Layout {
    const char* name;
    int rtbLength;
    std::vector<int> fieldLengths;  // rtdw order
    std::vector<std::string> fieldNames;
    std::vector<int> signalMapOrder;
    std::vector<double> inputs;     // a running call's inputs
    std::vector<double> firstInputs;
    size_t temperatureInput;
};

const std::vector<std::string> wallNames = {"outerTemperatures", "innerTemperatures", "outerIncrements",
                                            "innerIncrements",   "outerSpacing",      "innerSpacing",
                                            "nodePositions",     "wallProfile"};
const std::vector<int> wallLengths = {50, 50, 50, 50, 1, 1, 100, 99};

template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b, const std::vector<T>& c = {}) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> l = {
        {"Orvela", 810, wallLengths, wallNames, {7, 8, 6, 5, 3, 4, 1, 2}, orvelaInputs(1.0, 298.15, 0.05),
         orvelaInputs(0.0, 298.15, 0.05), 5},
        {"Tamsiko", 403, concat<int>({1}, wallLengths, {1}), concat<std::string>({"elapsedTime"}, wallNames, {"previousHeatFlow"}),
         {10, 1, 8, 9, 7, 6, 4, 5, 2, 3}, tamsikoInputs(0.01, 298.15, 20.0, 1.0, 0.05, ambient),
         tamsikoInputs(0.01, 298.15, 20.0, 1.0, 0.05, ambient), 1},
        {"Calvori", 411, concat<int>(wallLengths, {1, 1}), concat<std::string>(wallNames, {"elapsedTime", "previousHeatFlow"}),
         {10, 9, 7, 8, 6, 5, 3, 4, 1, 2}, calvoriInputs(298.15, 0.05, 1.0), calvoriInputs(298.15, 0.05, 1.0), 2},
    };
    return l;
}

int fieldOffset(const Layout& l, int k) {
    return std::accumulate(l.fieldLengths.begin(), l.fieldLengths.begin() + k, 0);
}
int rtdwLength(const Layout& l) { return fieldOffset(l, static_cast<int>(l.fieldLengths.size())); }

double* rtbOf(const Plugin& p) { return static_cast<double*>(p.record()); }
double* rtdwOf(const Plugin& p, const Layout& l) { return rtbOf(p) + l.rtbLength; }
Bytes signalsAndStates(const Plugin& p, const Layout& l) {
    auto* b = static_cast<const unsigned char*>(p.record());
    return Bytes(b, b + 8 * (l.rtbLength + rtdwLength(l)));
}
Bytes bytesOf(const mxArray* a) {
    if (!a) return {};
    auto* d = static_cast<const unsigned char*>(mxGetData_800(a));
    return Bytes(d, d + mxGetNumberOfElements_800(a) * mxGetElementSize_800(a));
}

Plugin started(const char* name) {
    Plugin p = Plugin::load(name);
    p.start();
    p.constantPass();
    return p;
}

TEST(HeatLossPlugins, CommandLineSizing) {
    struct Case { const char* name; double sampleTimes, options; };
    for (const Case& c : {Case{"Orvela", 3, 1744840738}, Case{"Calvori", 2, 1811949602},
                          Case{"Tamsiko", -1, 1677729826}}) {
        const std::vector<double> w = Plugin::commandLineSizes(c.name);
        ASSERT_EQ(w.size(), 40u) << c.name;
        EXPECT_EQ(w[6], c.sampleTimes) << c.name;
        EXPECT_EQ(w[23], c.options) << c.name;
    }
}

// The first major steps give exactly what the steps give on fresh records, and the
// update stores the next values.
TEST(HeatLossPlugins, FirstStepsEqualTheDirectSteps) {
    const std::vector<double> in = orvelaInputs(0.0);
    std::vector<double> rtb(blocks::orvelaRtbLength, 0.0);
    blocks::OrvelaTID2(rtb.data());
    double q = -1.0;
    blocks::Orvela(&in[0], &in[1], &in[2], &in[3], &in[4], &in[5], &in[6], &in[7], &in[8], &in[9], &q, rtb.data());
    EXPECT_NEAR(q, 29.834, 1e-3);
    EXPECT_NEAR(rtb[blocks::orvelaNextOffset + 50], 288.1519058, 1e-7);  // gas-side wall node
    EXPECT_NEAR(rtb[blocks::orvelaNextOffset + 51], 288.1673182, 1e-7);
    const double* nextWall = rtb.data() + blocks::orvelaNextOffset;

    Plugin o = started("Orvela");
    EXPECT_EQ(o.step(in), std::vector<double>{q});
    EXPECT_EQ(std::memcmp(rtdwOf(o, layouts()[0]), nextWall, 8 * blocks::wallStateLength), 0);

    Plugin t = started("Tamsiko");
    Plugin c = started("Calvori");
    const std::vector<double> tin = tamsikoInputs(0.0, 293.15, 20.0, 1.0, 1.0, ambient);
    EXPECT_EQ(t.step(tin), std::vector<double>{0.0});
    EXPECT_EQ(c.step(calvoriInputs()), std::vector<double>{0.0});
    const double* tdw = rtdwOf(t, layouts()[1]);
    const double* cdw = rtdwOf(c, layouts()[2]);
    EXPECT_EQ(tdw[0], 2.0);    // two time steps per call
    EXPECT_EQ(cdw[401], 1.0);  // one
    EXPECT_EQ(tdw[402], q);
    EXPECT_EQ(cdw[402], q);
    EXPECT_EQ(std::memcmp(tdw + 1, nextWall, 8 * blocks::wallStateLength), 0);
    EXPECT_EQ(std::memcmp(cdw, nextWall, 8 * blocks::wallStateLength), 0);
    constexpr int positions = 202;  // nodePositions in the wall state
    EXPECT_EQ(cdw[positions + 49], 0.007099999999999995);
    EXPECT_EQ(cdw[positions + 98], 0.04529999999999997);
    EXPECT_EQ(cdw[positions + 99], 0.0);
    // One update later the stored heat flow comes out.
    EXPECT_EQ(t.step(tin), std::vector<double>{q});
    EXPECT_EQ(c.step(calvoriInputs()), std::vector<double>{q});

    // Reset: the next call initialises again and the delayed heat flow starts from 0.
    t.reset();
    c.reset();
    for (int i = 0; i < 403; ++i) {
        EXPECT_EQ(tdw[i], 0.0);
        EXPECT_EQ(cdw[i], 0.0);
    }
    EXPECT_EQ(t.step(tin), std::vector<double>{0.0});
    EXPECT_EQ(c.step(calvoriInputs()), std::vector<double>{0.0});
    EXPECT_EQ(tdw[402], q);
    EXPECT_EQ(cdw[402], q);
}

// The saved arrays hold the record's bytes, rtb and each state from its place in rtdw;
// the saved state's shape is checked for every block in the frame tests.
TEST(HeatLossPlugins, SavedRecordHoldsTheRecordBytes) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        Plugin p = started(l.name);
        p.step(l.firstInputs);
        mxArray* st = p.saveState();
        ASSERT_NE(st, nullptr);
        const mxArray* dw = mxGetFieldByNumber_800(st, 0, 1);
        ASSERT_NE(dw, nullptr);
        const Bytes rtb = bytesOf(mxGetFieldByNumber_800(dw, 0, 0));
        ASSERT_EQ(rtb.size(), 8u * static_cast<size_t>(l.rtbLength));
        EXPECT_EQ(std::memcmp(rtb.data(), p.record(), rtb.size()), 0);
        const mxArray* inner = mxGetFieldByNumber_800(dw, 0, 1);
        ASSERT_NE(inner, nullptr);
        for (size_t k = 0; k < l.fieldLengths.size(); ++k) {
            const Bytes f = bytesOf(mxGetFieldByNumber_800(inner, 0, static_cast<int>(k)));
            ASSERT_EQ(f.size(), 8u * static_cast<size_t>(l.fieldLengths[k]));
            EXPECT_EQ(std::memcmp(f.data(), rtdwOf(p, l) + fieldOffset(l, static_cast<int>(k)), f.size()), 0);
        }
        mxDestroyArray_800(st);
    }
}

// Save, step on with other inputs, restore: the record comes back byte for byte and
// the block continues as it would have from the saved point.
TEST(HeatLossPlugins, SaveStepOnRestore) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        Plugin p = started(l.name);
        p.step(l.firstInputs);
        p.step(l.inputs);
        p.step(l.inputs);
        mxArray* saved = p.saveState();
        const Bytes before = signalsAndStates(p, l);
        std::vector<double> after = l.inputs;
        after[l.temperatureInput] = 310.0;  // a warmer gas
        const std::vector<double> y1 = p.step(after);
        const std::vector<double> y2 = p.step(after);
        p.step(l.inputs);
        ASSERT_NE(signalsAndStates(p, l), before);
        p.restoreState(saved);
        mxDestroyArray_800(saved);
        EXPECT_EQ(signalsAndStates(p, l), before);
        EXPECT_EQ(p.step(after), y1);
        EXPECT_EQ(p.step(after), y2);
    }
}

TEST(HeatLossPlugins, SignalMapOrder) {
    for (const Layout& l : layouts()) {
        SCOPED_TRACE(l.name);
        Plugin p = started(l.name);
        auto* info = static_cast<const msp::DataMapInfo*>(p.dataMapInfo());
        ASSERT_NE(info, nullptr);
        auto* map = static_cast<const msp::StaticMap*>(info->staticMap);
        ASSERT_EQ(map->numStates, l.signalMapOrder.size());
        for (size_t k = 0; k < l.signalMapOrder.size(); ++k) {
            const int field = l.signalMapOrder[k] - 1;
            EXPECT_EQ(info->dataAddress[k], rtdwOf(p, l) + fieldOffset(l, field)) << k;
            EXPECT_EQ(map->loggedStateIdxList[k], field) << k;
        }
    }
}

// A wall held at its steady state stays there through the block, and the block's heat
// flow is the one flux through the gas film, the liner, the shell and 8 W/(m2 K) of
// ambient air. Gas at 288.15 K and 40.2 kg/m3 over a 263.15 K ambient, so the wall is
// colder than the gas and the Rayleigh number negative. Heat capacity, viscosity and
// conductivity are the reference values of data/hydrogen-reference-values.csv at that
// state; radius, film coefficient and wall temperature are solved here in long double.
TEST(HeatLossPlugins, SteadyWallGivesTheSeriesFluxUnderEachLaw) {
    constexpr long double Tg = 288.15L, rho = 40.2L;
    constexpr long double cp = 15029.494965065029L, eta = 1.0947163633992099e-05L,
                          lambda = 0.24593423569666858L;
    constexpr double Tamb = 263.15, V = 0.3, dt = 1.0;
    const blocks::WallLayerData builtIn = blocks::builtInWallLayers();
    const blocks::WallLayerData other{0.005, 900.0, 0.45, 1900.0, 1500.0, 0.9, 1000.0, 0.025};
    struct Case {
        size_t layout;
        std::vector<double> inputs;
        long double c, e;  // Nu = c Ra^e
        blocks::WallLayerData wall;
    };
    auto tamsiko = [&](const blocks::WallLayerData& w) {
        return std::vector<double>{0.0, 288.15, 40.2, V, w.innerThickness, w.innerDensity, w.innerConductivity,
                                   w.innerHeatCapacity, w.outerDensity, w.outerConductivity, w.outerHeatCapacity,
                                   w.outerThickness, dt, Tamb};
    };
    const Case cases[] = {
        {0, {V, 2.0, 2.0, 1.0, 0.0, 288.15, 40.2, 1.0, Tamb, dt}, 0.1L, 0.333L, builtIn},
        {0, {V, 2.0, 3.0, 1.0, 0.0, 288.15, 40.2, 1.0, Tamb, dt}, 0.104L, 0.352L, builtIn},
        {1, tamsiko(other), 0.104L, 0.352L, other},
        {2, {V, 0.0, 288.15, 40.2, dt, Tamb}, 0.104L, 0.352L, builtIn},
        {2, {V, 1.0, 288.15, 40.2, dt, Tamb}, 0.1L, 0.33L, builtIn},
    };
    const long double D = 2.0L * heatloss_reference::independentRadius(V);
    const long double area = 2.0L * heatloss_reference::piL * (D / 2) * 1.82L + heatloss_reference::piL * D * D;
    for (const Case& c : cases) {
        const Layout& l = layouts()[c.layout];
        SCOPED_TRACE(std::string(l.name) + " Nu = " + std::to_string(static_cast<double>(c.c)) + " Ra^" +
                     std::to_string(static_cast<double>(c.e)));
        const long double s1 = c.wall.innerThickness, s2 = c.wall.outerThickness;
        const long double l1 = c.wall.innerConductivity, l2 = c.wall.outerConductivity;
        const long double wallAndAir = s1 / l1 + s2 / l2 + 1.0L / 8.0L;
        auto film = [&](long double Tw) {  // W/(m2 K)
            const long double Ra = 9.81L / Tg * D * D * D * cp * rho * rho * (Tw - Tg) / (eta * lambda);
            return c.c * std::pow(std::fabs(Ra), c.e) * std::cos(c.e * heatloss_reference::piL) * lambda / D;
        };
        long double lo = Tamb, hi = Tg;  // film flux minus wall flux falls from + to - across
        for (int i = 0; i < 200; ++i) {
            const long double Tw = (lo + hi) / 2;
            (film(Tw) * (Tg - Tw) > (Tw - Tamb) / wallAndAir ? lo : hi) = Tw;
        }
        const long double Tw = lo, q = (Tw - Tamb) / wallAndAir;  // W/m2
        std::vector<double> profile(99);
        for (int i = 0; i < 50; ++i) profile[static_cast<size_t>(i)] = static_cast<double>(Tw - q * (i * (s1 / 49)) / l1);
        for (int j = 1; j < 50; ++j)
            profile[static_cast<size_t>(49 + j)] = static_cast<double>(Tw - q * s1 / l1 - q * (j * (s2 / 49)) / l2);

        Plugin p = started(l.name);
        std::vector<double> first = c.inputs;
        if (c.layout == 0) first[7] = 0.0;  // Orvela's run flag
        p.step(first);  // builds the grid and stores it
        double* rtdw = rtdwOf(p, l);
        auto field = [&](const char* name) {
            const auto k = std::find(l.fieldNames.begin(), l.fieldNames.end(), name) - l.fieldNames.begin();
            return rtdw + fieldOffset(l, static_cast<int>(k));
        };
        double* outer = field("outerTemperatures");
        double* inner = field("innerTemperatures");
        for (int i = 0; i < 50; ++i) inner[i] = profile[static_cast<size_t>(i)];
        outer[0] = profile[49];
        for (int j = 1; j < 50; ++j) outer[j] = profile[static_cast<size_t>(49 + j)];
        std::copy(profile.begin(), profile.end(), field("wallProfile"));
        const double expected = static_cast<double>(q * area);
        if (c.layout == 0) {
            EXPECT_NEAR(p.step(c.inputs)[0], expected, 1e-7 * expected);
        } else {
            *field("elapsedTime") = 5.0;
            *field("previousHeatFlow") = -1.0;
            EXPECT_EQ(p.step(c.inputs), std::vector<double>{-1.0});  // the flow held from before
            EXPECT_NEAR(p.step(c.inputs)[0], expected, 1e-7 * expected);
        }
        const double* stored = field("wallProfile");
        for (size_t i = 0; i < profile.size(); ++i) EXPECT_NEAR(stored[i], profile[i], 1e-8) << i;
    }
}

TEST(HeatLossPlugins, OrvelaHandsOverItsHeldCopies) {
    const Layout& l = layouts()[0];
    Plugin p = started("Orvela");
    const auto& regions = p.rawMemoryRegions();
    // The host follows the next pointers: eight records means the eighth one's is null.
    ASSERT_EQ(regions.size(), 8u);
    int total = 0;
    for (int i = 0; i < 8; ++i) {
        const int field = 7 - i;  // last field first
        EXPECT_EQ(regions[static_cast<size_t>(i)].first, 8 * l.fieldLengths[static_cast<size_t>(field)]) << i;
        EXPECT_EQ(regions[static_cast<size_t>(i)].second, rtbOf(p) + fieldOffset(l, field)) << i;
        total += regions[static_cast<size_t>(i)].first;
    }
    EXPECT_EQ(total, 3208);
    for (const char* other : {"Tamsiko", "Calvori"}) EXPECT_TRUE(started(other).rawMemoryRegions().empty()) << other;
}

// The constant pass writes the eight wall parameters and nothing else; task id -2
// changes nothing.
TEST(HeatLossPlugins, ConstantPassWritesOnlyTheWallData) {
    const blocks::WallLayerData w = blocks::builtInWallLayers();
    struct Case { int layout; int wallAt; };  // wallAt < 0: no constant rate
    for (const Case& c : {Case{0, blocks::orvelaWallDataOffset}, Case{1, -1}, Case{2, 0}}) {
        const Layout& l = layouts()[static_cast<size_t>(c.layout)];
        SCOPED_TRACE(l.name);
        Plugin p = Plugin::load(l.name);
        p.start();
        p.setInputs(l.inputs);
        const std::vector<double> y0 = p.outputValues();
        const Bytes before = signalsAndStates(p, l);
        p.outputs(TID_NONE);
        EXPECT_EQ(signalsAndStates(p, l), before);
        p.constantPass();
        Bytes expected = before;
        if (c.wallAt >= 0) std::memcpy(expected.data() + 8 * c.wallAt, &w, sizeof w);
        EXPECT_EQ(signalsAndStates(p, l), expected);
        EXPECT_EQ(p.outputValues(), y0);
    }
}

// Before the constant pass both thicknesses are 0: the steps still end and read 0.
TEST(HeatLossPlugins, StepsBeforeTheConstantPassEnd) {
    Plugin o = Plugin::load("Orvela");
    o.start();
    EXPECT_EQ(o.step(orvelaInputs(0.0)), std::vector<double>{0.0});
    EXPECT_EQ(o.step(orvelaInputs(1.0)), std::vector<double>{0.0});
    Plugin c = Plugin::load("Calvori");
    c.start();
    c.step(calvoriInputs());
    EXPECT_EQ(c.step(calvoriInputs()), std::vector<double>{0.0});
}

// Steps of 0.05 s: the wall moves at the hits of the 0.2 s rate only. A hit loads
// the state stored at the hit before and stores the next one; between hits equal
// inputs give the hit's output again from the same held copies.
TEST(HeatLossPlugins, OrvelaAdvancesAtHitsOfItsDelayRate) {
    const Layout& l = layouts()[0];
    Plugin p = started("Orvela");
    p.setStepSize(0.05);
    for (int k = 0; k < 4; ++k) p.step(orvelaInputs(0.0, 293.15, 0.05));  // t = 0 .. 0.15: initialise
    const std::vector<double> running = orvelaInputs(nan, 303.15, 0.05);  // NaN run flag: a running call
    const double* rtdw = rtdwOf(p, l);
    auto states = [&] { return std::vector<double>(rtdw, rtdw + rtdwLength(l)); };
    const std::vector<double> y1 = p.step(running);  // t = 0.2: from the built grid
    EXPECT_GT(y1[0], 0.0);
    const std::vector<double> stored = states();
    for (int k = 0; k < 3; ++k) {  // t = 0.25 .. 0.35
        EXPECT_EQ(p.step(running), y1);
        EXPECT_EQ(states(), stored);
    }
    const std::vector<double> y2 = p.step(running);  // t = 0.4: from the wall stored at 0.2
    EXPECT_NE(y2, y1);
    EXPECT_GT(y2[0], 0.0);
    EXPECT_NE(states(), stored);
}

// A major step without a hit of sample time 0 keeps the output; the periodic output
// update runs the step all the same, and a minor step runs it without reloading.
TEST(HeatLossPlugins, OrvelaBaseRateGate) {
    Plugin p = started("Orvela");
    p.step(orvelaInputs(0.0));
    const std::vector<double> y = p.step(orvelaInputs(1.0, 303.15));  // t = 0.2
    SimStruct* S = p.simStruct();
    p.setInputs(orvelaInputs(1.0, 320.0));
    p.setTime(0.3);  // no hit of the 0.2 s rate
    S->mdlInfo->sampleHits[S->taskIds[0]] = 0;
    p.outputs(0);
    EXPECT_EQ(p.outputValues(), y);
    p.setMajorStep(false);
    p.outputs(0);
    const std::vector<double> minor = p.outputValues();
    EXPECT_NE(minor, y);
    p.setMajorStep(true);
    p.setInputs(orvelaInputs(1.0, 303.15));
    p.periodicOutputUpdate(0);
    EXPECT_EQ(p.outputValues(), y);
    p.setInputs(orvelaInputs(1.0, 320.0));
    p.periodicOutputUpdate(1);  // only task id 0 runs the step
    EXPECT_EQ(p.outputValues(), y);
    p.periodicOutputUpdate(0);
    EXPECT_EQ(p.outputValues(), minor);
}


// The gate of mdlOutputs, through a host whose task-id map names other tasks than
// the sample times' own and whose tasks differ in their hits: the step runs unless
// a major step finds no hit of the task that slot 0 names. A slot naming a task at
// or past the root's sample-time count, or a parent without sample times, always
// runs it. The base word names sample time 2, so that a gate going through it reads
// the wrong slot; the delay word names no task, so that every major step loads the
// held copies, and a skipped step must not. Whether the step ran shows in the
// output and the record; the constant pass of the same step is never gated.
TEST(HeatLossPlugins, OrvelaBaseRateGateCases) {
    struct Case {
        const char* what;
        std::vector<int32_t> slots;  // the block's task per sample time
        std::vector<int32_t> hits;   // per task
        int stepKind;                // 1 major, 0 minor
        bool runs;
        std::optional<int32_t> root = std::nullopt, parent = std::nullopt;  // their sample-time counts
    };
    const Case cases[] = {
        {"slot 0's task hit", {0, 1, 2}, {1, 0, 0, 0}, 1, true},
        {"only the other tasks hit", {0, 1, 2}, {0, 1, 1, 1}, 1, false},
        {"slot 0 names a task with a hit (any flag but 0), its neighbours tasks without", {1, 0, 2}, {0, 2, 0, 0}, 1, true},
        {"slot 0 names a task without a hit, its neighbours tasks with", {2, 0, 1}, {1, 1, 0, 0}, 1, false},
        {"slot 0 names the task at the root's count", {3, 0, 1}, {0, 0, 0, 0}, 1, true},
        {"slot 0 names the root's last task", {2, 3, 3}, {1, 1, 0, 1}, 1, false},
        {"past a root of 2 sample times", {3, 0, 1}, {1, 1, 1, 0}, 1, true, 2},
        {"at a root's count of 2, below the block's own", {2, 0, 1}, {1, 1, 0, 0}, 1, true, 2},
        {"below a root's count of 4, at the block's own", {3, 0, 1}, {1, 1, 1, 0}, 1, false, 4},
        {"at the root's count, below the parent's", {2, 0, 1}, {1, 1, 0, 0}, 1, true, 2, 5},
        {"below the root's count, at the parent's", {3, 0, 1}, {1, 1, 1, 0}, 1, false, 4, 2},
        {"a parent without sample times", {0, 1, 2}, {0, 0, 0, 0}, 1, true, std::nullopt, 0},
        {"a parent with a negative count", {0, 1, 2}, {0, 0, 0, 0}, 1, true, std::nullopt, -1},
        {"a parent of one sample time", {0, 1, 2}, {0, 1, 1, 1}, 1, false, std::nullopt, 1},
        {"minor step without a hit", {0, 1, 2}, {0, 0, 0, 0}, 0, true},
        {"minor step, slot 0 names a task without a hit", {2, 0, 1}, {1, 1, 0, 0}, 0, true},
        {"a step kind neither major nor minor, with hits", {0, 1, 2}, {1, 1, 1, 1}, 2, false},
    };
    const Layout& l = layouts()[0];
    const blocks::WallLayerData wall = blocks::builtInWallLayers();
    const std::vector<double> initialising = orvelaInputs(0.0);
    const double heatFlow = started("Orvela").step(initialising)[0];
    ASSERT_GT(heatFlow, 0.0);
    constexpr double untouched = -1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msp::host::HostScript s;
        s.topTids = {{0, 2}, {1, -1}};
        s.taskIdMap = c.slots;
        s.rootSampleTimeCount = c.root;
        s.parentSampleTimeCount = c.parent;
        Plugin p = Plugin::load("Orvela", s);
        p.start();
        rtdwOf(p, l)[0] = 1.0;  // a stored value that a load would copy
        p.setSampleHits(c.hits);
        p.simStruct()->mdlInfo->timeStepKind = c.stepKind;
        p.constantPass();
        EXPECT_EQ(std::memcmp(rtbOf(p) + blocks::orvelaWallDataOffset, &wall, sizeof wall), 0);
        p.setInputs(initialising);
        *static_cast<double*>(p.simStruct()->outputs[0].signal) = untouched;
        const Bytes before = signalsAndStates(p, l);
        p.outputs(0);
        EXPECT_EQ(p.outputValues()[0], c.runs ? heatFlow : untouched);
        EXPECT_EQ(signalsAndStates(p, l) == before, !c.runs);
    }
    // The other blocks gate nothing: they run in a major step in which no task has a hit.
    for (const Layout& other : {layouts()[1], layouts()[2], Layout{"Yselmo", 2, {1}, {}, {}, {1.0, 0.0, 1.0}, {}, 0}}) {
        SCOPED_TRACE(other.name);
        Plugin p = started(other.name);
        p.setSampleHits({});
        p.setInputs(other.inputs);
        *static_cast<double*>(p.simStruct()->outputs[0].signal) = untouched;
        p.outputs(0);
        EXPECT_NE(p.outputValues()[0], untouched);
    }
}

}  // namespace
