#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpus: for every deliverable (the first
byte picks it, in the sorted order of the built plug-ins) a few sessions in the
byte language of the drivers. Run from the repository root; the fuzz-found inputs
merged into the corpus are kept as they are."""
import glob
import os
import random
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PLUGINS = os.path.join(HERE, "..", "..", "plugins")


def input_counts():  # in the order the drivers number the deliverables
    counts = []
    for unit in sorted(glob.glob(os.path.join(PLUGINS, "*.cpp"))):
        m = re.search(r"\.inputCount = (\d+)", open(unit).read())
        if m:
            counts.append(int(m.group(1)))
    return counts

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


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for b, n in enumerate(input_counts()):
    for i, kind in enumerate((threshold, special, ordinary)):
        write("blocks", f"seed-{b:02d}-{i}", blocks_session(b, n, kind))
    for i, data in enumerate(simstate_seeds(b, n)):
        write("simstate", f"seed-{b:02d}-{i}", data)
