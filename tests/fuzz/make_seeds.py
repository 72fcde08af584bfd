#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpus: for every deliverable (the first
byte picks it, in the sorted order of the built plug-ins) a few sessions in the
byte language of the drivers; and the regression inputs, one per fault mended so
far, that ctest replays from regressions/<target>/. A regression input begins
"block:<name>\n", so that a plug-in added or renamed cannot retarget it; the replay
fails on an input that names no built block. Run from the repository root; the
fuzz-found inputs merged into the corpus are kept as they are."""
import glob
import os
import random
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PLUGINS = os.path.join(HERE, "..", "..", "plugins")


def deliverables():  # (name, input count) in the order the drivers number them
    found = []
    for unit in sorted(glob.glob(os.path.join(PLUGINS, "*.cpp"))):
        m = re.search(r"\.inputCount = (\d+)", open(unit).read())
        if m:
            found.append((os.path.splitext(os.path.basename(unit))[0], int(m.group(1))))
    return found


def input_counts():
    return [n for _, n in deliverables()]

rng = random.Random(20240601)


def threshold():  # an entry of the drivers' threshold table, exact or one step off
    return bytes([0x50 + rng.randrange(0x50), rng.randrange(256)])


def special():
    return bytes([rng.randrange(0x50)])


def ordinary():  # a 16-bit mantissa times 10^(k % 16 - 10)
    return bytes([0xD0 + rng.randrange(0x30)]) + struct.pack("<h", rng.randrange(-32768, 32768))


def raw(x):
    return bytes([0xA0]) + struct.pack("<d", x)


def values(kind, n):
    return b"".join(kind() for _ in range(n))


def blocks_session(b, n, kind):
    step = lambda: bytes([0x00]) + values(kind, n)
    s = bytes([b])
    s += b"".join(step() for _ in range(6))
    s += bytes([0x0C]) + b"".join(step() for _ in range(3))         # save to slot 0, steps
    s += bytes([0x0D]) + values(kind, n)                            # restore slot 0, checked step
    s += bytes([0x0B]) + step() + bytes([0x0A]) + values(kind, n)   # reset, step, minor step
    s += bytes([0x09, 0x04]) + values(kind, n) + bytes([0x0E])      # off-grid step, constant pass
    return s


def simstate_seeds(b, n):
    steps = bytes([2]) + values(threshold, n) + values(ordinary, n)
    # 0xAB reads as "the template here" wherever a kind is read; a run of it is also the other bytes.
    ab = bytes([0xAB] * 600)
    other = bytes([0x02, 0, 0, 9, 1, 1, 2, 0])  # a uint8 array of the template's length, bytes from the input
    keep = bytes([0x04, 1])                     # a structure of the template's shape
    outer = keep + bytes([0x01]) + keep        # localX as saved; mdlrefDW of its shape
    return [
        bytes([b]) + steps + bytes([0x01]),                          # the block's own state
        bytes([b]) + steps + outer + other + ab,                     # other rtb bytes
        bytes([b]) + steps + outer + bytes([0x01]) + keep + other + ab,  # other bytes of the first state field
        bytes([b, 0]) + bytes([0x02, 0, 1, 9, 0]) + bytes(range(40)),  # a bare uint8 array
        bytes([b, 1]) + values(special, n) + bytes([0x04, 1, 1, 1, 1, 1, 1, 0x05, 1, 1, 0x02, 0, 1, 1, 9, 0]),
    ]


def write(target, name, data, folder="corpus"):
    d = os.path.join(HERE, folder, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for b, n in enumerate(input_counts()):
    for i, kind in enumerate((threshold, special, ordinary)):
        write("blocks", f"seed-{b:02d}-{i}", blocks_session(b, n, kind))
    for i, data in enumerate(simstate_seeds(b, n)):
        write("simstate", f"seed-{b:02d}-{i}", data)


# Regression inputs: each shows a fault mended so far, replayed by ctest one by one
# (fuzz/run_regressions.sh); a fault put back makes the driver abort or time out.
BLOCKS = deliverables()
COUNT = dict(BLOCKS)


def key(name):  # the block a regression input drives, by name
    assert name in COUNT, name
    return b"block:" + name.encode() + b"\n"
NAN, INF = float("nan"), float("inf")


def regression(target, name, data):
    write(target, name, data, folder="regressions")


def raws(xs):
    return b"".join(raw(x) for x in xs)


# Every port NaN, +inf, -inf and the other special values at once, through steps,
# a save and restore, a reset, minor, off-grid and constant passes (the special
# table of the drivers: 0 +0, 1 -0, 2 inf, 3 -inf, 4 NaN, 6 signalling NaN,
# 7 NaN with a payload, 9 smallest denormal, 14 largest double).
def specials(k, n):
    return bytes([k] * n)


for name, n in BLOCKS:
    s = key(name)
    for k in (4, 2, 3):
        s += bytes([0x00]) + specials(k, n)
    s += bytes([0x0C]) + bytes([0x00]) + specials(1, n) + bytes([0x00]) + specials(7, n)
    s += bytes([0x0D]) + specials(6, n)
    s += bytes([0x0B]) + bytes([0x00]) + specials(14, n) + bytes([0x0A]) + specials(3, n)
    s += bytes([0x09, 0x04]) + specials(9, n) + bytes([0x0E]) + bytes([0x00]) + specials(5, n)
    regression("blocks", f"nonfinite-{name}", s)

# Pipe friction factor: relative roughness and Reynolds number pairs at which the
# Colebrook-White fixed point settles into a two-value cycle wider than its tolerance;
# the iteration must still end. The pairs were found by running the fixed point in
# double arithmetic from its Moody start, keeping those whose iterates settle on two
# adjacent doubles, checked with a plain loop of a million evaluations; the
# friction-factor tests (tests/gas/pipe_fitting_test.cpp) hold the same pairs. Diameter 1 m makes the roughness k/1000 the pair's exactly; the
# mass flow was found by bisection so that the block's Reynolds number at 300 K and
# 1 MPa is the pair's, or the double next to it, which cycles as well. Inputs:
# length, diameter, roughness [mm], start-up gate, T, mass flow, inlet pressure;
# the same flow reversed follows.
for i, (k, m) in enumerate([("0x1.cfbff9d06795fp+11", "0x1.6f4377ccc8c07p-5"),
                            ("0x1.cfbff7fad677p+11", "0x1.43b75c006a4f1p-3"),
                            ("0x1.cfbffff7476c6p+11", "0x1.356601d42f586p-4"),
                            ("0x1.cfbffbd904c0ep+11", "0x1.8d43a51b2b268p-4")]):
    k, m = float.fromhex(k), float.fromhex(m)
    s = key("Jurmela")
    for flow in (m, -m):
        s += bytes([0x00]) + raws([1.0, 1.0, k, 10.0, 300.0, flow, 1.0e6])
    regression("blocks", f"colebrook-cycle-{i}", s)

# Tamsiko takes its wall from its inputs: a layer of zero, tiny, infinite, NaN or
# negative thickness must neither run the grid past its 100 positions nor keep the
# grid loop from ending. Inputs: mass flow, T, density, volume, s1, rho1, lambda1,
# c1, rho2, lambda2, c2, s2, time step, ambient temperature; the first call and
# every call after a reset build the grid.
WALL = [0.0, 293.15, 20.0, 1.0, 0.0071, 953.0, 0.38, 2090.0, 1010.0, 0.54, 1490.0, 0.0382, 1.0, 288.15]
for tag, s1, s2 in [("outer-zero", 0.0071, 0.0), ("both-zero", 0.0, 0.0), ("inner-zero", 0.0, 0.0382),
                    ("outer-tiny", 0.0071, 1e-300), ("outer-denormal", 0.0071, 5e-324),
                    ("outer-absorbed", 1.0, 1e-17), ("inner-infinite", INF, 0.0382),
                    ("outer-infinite", 0.0071, INF), ("inner-nan", NAN, 0.0382), ("outer-negative", 0.0071, -0.0382)]:
    wall = WALL[:4] + [s1] + WALL[5:11] + [s2] + WALL[12:]
    s = key("Tamsiko")
    s += bytes([0x00]) + raws(wall) + bytes([0x00]) + raws(wall)
    s += bytes([0x0B, 0x00]) + raws(wall)
    regression("blocks", f"wall-grid-{tag}", s)

# Malformed saved states, in the language of the saved-state driver: after the block's
# name, a count of steps (one, all inputs 1.0), then the state built field by field;
# where the input ends, the rest is the block's own state. Byte counts of the saved
# arrays per stateful block: rtb (None: the block has none) and the state fields.
SAVED = {
    "Orvela": (6480, [400, 400, 400, 400, 8, 8, 800, 792]),
    "Tamsiko": (3224, [8, 400, 400, 400, 400, 8, 8, 800, 792, 8]),
    "Calvori": (3288, [400, 400, 400, 400, 8, 8, 800, 792, 8, 8]),
    "Ulmoris": (None, [8]),
    "Wendrel": (16, [8, 8]),
    "Xantiro": (8, [8]),
    "Yselmo": (16, [8]),
}
KEEP = b"\x01"            # this array as the block saved it
STRUCT = b"\x04\x01"      # a structure of the saved shape; its fields follow


def state_prefix(name):
    return key(name) + bytes([1]) + bytes([0x17] * COUNT[name])  # one step, all inputs 1.0


def near(saved, off, fill):
    # A uint8 array of saved + off bytes (off in -2..2), filled with fill rather than the saved bytes:
    # 1 x n near the saved length where the driver allows it, else m x n with both up to 255.
    count = saved + off
    if saved + 2 <= 4096:
        return bytes([0x02, 0, 0, 0, 1, 1, off + 2, 0]) + bytes([fill] * count)
    m = next(m for m in range(255, 0, -1) if count % m == 0 and count // m <= 255)
    n = count // m
    return bytes([0x02, 0xF0 + m // 16, m % 16, 0xF0 + n // 16, n % 16, 9, 1, 0, 0]) + bytes([fill] * count)


def array(cls, n, complex_, data):  # a 1 x n array of the class id, with the given bytes
    return bytes([0x02, 1, n, cls, 0 if complex_ else 1, 0, 0]) + data


def scalar(x):
    return b"\x07" + raw(x)


def top(tnext=KEEP, tid=KEEP, dw=KEEP):
    return STRUCT + KEEP + dw + KEEP + tnext + tid


# The time fields and the structure around them, for one block of each family and every stateful block.
for name in ["Istrane", "Jurmela", "Orvela", "Tamsiko", "Calvori", "Ulmoris", "Wendrel", "Xantiro", "Yselmo"]:
    cases = {
        "tid-minus-3e9": top(tid=scalar(-3.0e9)),           # below every task id
        "tid-below-int32": top(tid=scalar(-2147483649.0)),  # the first double below the int32 range
        "tid-above-int32": top(tid=scalar(2147483648.0)),
        "tid-nan": top(tid=scalar(NAN)),
        "tid-inf": top(tid=scalar(-INF)),
        "tid-complex": top(tid=array(6, 1, True, struct.pack("<dd", 0.0, 1.0))),
        "tid-int32": top(tid=array(12, 1, False, struct.pack("<i", 0))),
        "tnext-string": top(tnext=b"\x06\x03abc"),
        "tnext-two-values": top(tnext=array(6, 2, False, struct.pack("<dd", 0.0, 0.2))),
        "four-fields": bytes([0x04, 0x00, 1, 1, 4]) + KEEP * 8,
        "not-a-structure": scalar(0.0),
        "missing": b"\x00",
    }
    for tag, built in cases.items():
        regression("simstate", f"{tag}-{name}", state_prefix(name) + built)

# The saved record of each stateful block: arrays one byte short, of the wrong class,
# a field short after the others were given other bytes, missing fields and parts.
for name, (rtb, fields) in SAVED.items():
    rtb_given = KEEP if rtb is None else near(rtb, 0, 0x3C)
    given = [near(n, 0, 0x40 + k) for k, n in enumerate(fields)]  # other bytes in each field
    cases = {
        "dw-not-a-structure": top(dw=scalar(1.0)),
        "dw-missing": top(dw=b"\x00"),
        "first-field-short": top(dw=STRUCT + KEEP + STRUCT + near(fields[0], -1, 0x3E)),
        "last-field-short": top(dw=STRUCT + rtb_given + STRUCT + b"".join(given[:-1]) + near(fields[-1], -1, 0x3E)),
        "field-of-doubles": top(dw=STRUCT + KEEP + STRUCT + array(6, 1, False, bytes(8))),
        "field-missing": top(dw=STRUCT + KEEP + bytes([0x04, 0x00, 1, 1, len(fields) - 1]) +
                             KEEP * (2 * (len(fields) - 1))),
        "fields-given": top(dw=STRUCT + rtb_given + STRUCT + b"".join(given)),  # sound: taken whole
    }
    if rtb is not None:
        cases["rtb-short"] = top(dw=STRUCT + near(rtb, -1, 0x3E))
        cases["rtb-of-doubles"] = top(dw=STRUCT + array(6, 1, False, bytes(8)))
    for tag, built in cases.items():
        regression("simstate", f"{tag}-{name}", state_prefix(name) + built)
