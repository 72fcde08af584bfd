#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpus: for every deliverable (the first
byte picks it, in the sorted order of the built plug-ins) a few sessions in the
byte language of the drivers. Run from the repository root; the fuzz-found inputs
merged into the corpus are kept as they are."""
import os
import random
import struct

BLOCKS = 39
HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20240601)


def threshold():  # an entry of the drivers' threshold table, exact or one step off
    return bytes([0x50 + rng.randrange(0x50), rng.randrange(256)])


def special():
    return bytes([rng.randrange(0x50)])


def ordinary():  # a 16-bit mantissa times 10^(k % 16 - 10)
    return bytes([0xD0 + rng.randrange(0x30)]) + struct.pack("<h", rng.randrange(-32768, 32768))


def raw(x):
    return bytes([0xA0]) + struct.pack("<d", x)


def values(kind, n=16):  # more values than any block reads; the rest start the next operation
    return b"".join(kind() for _ in range(n))


def step(kind):
    return bytes([0x00]) + values(kind)


def blocks_session(b, kind):
    s = bytes([b])
    s += b"".join(step(kind) for _ in range(6))
    s += bytes([0x0C]) + b"".join(step(kind) for _ in range(3))      # save to slot 0, steps
    s += bytes([0x0D]) + values(kind)                                # restore slot 0, checked step
    s += bytes([0x0B]) + step(kind) + bytes([0x0A]) + values(kind)   # reset, step, minor step
    s += bytes([0x09, 0x04]) + values(kind) + bytes([0x0E])          # off-grid step, constant pass
    return s


def simstate_seeds(b):
    steps = bytes([2]) + values(threshold, 16) + values(ordinary, 16)
    return [
        bytes([b]) + steps + bytes([0x01]),                          # the block's own state
        bytes([b]) + steps + bytes([0x04, 1, 1, 1, 1, 1, 1]) + b"".join(bytes([0x01]) for _ in range(6)),
        bytes([b, 0]) + bytes([0x02, 0, 1, 9, 0]) + bytes(range(40)),  # a bare uint8 array
        bytes([b, 1]) + values(special, 16) + bytes([0x04, 1, 1, 1, 1, 1, 1, 0x05, 1, 1, 0x02, 0, 1, 1, 9, 0]),
    ]


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for b in range(BLOCKS):
    for i, kind in enumerate((threshold, special, ordinary)):
        write("blocks", f"seed-{b:02d}-{i}", blocks_session(b, kind))
    for i, data in enumerate(simstate_seeds(b)):
        write("simstate", f"seed-{b:02d}-{i}", data)
