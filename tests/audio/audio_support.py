"""Test signals, and what the audio tests use in place of macOS's and Windows's own services."""

import ctypes
import io
import os
import struct
import subprocess
import sys
from types import SimpleNamespace

import numpy as np
import soundfile

import harness

HOST_ENGINE = harness.PROJECT / "host" / "app" / "engine"
INVALID = r"^The audio is empty or contains invalid samples\.$"


def noise(frames, channels, level=0.5):
    return np.random.default_rng(0).uniform(-level, level, (frames, channels)).astype(np.float32)


def write_float(path, samples, rate=44100):
    soundfile.write(path, samples, rate, subtype="FLOAT")
    return path


def write_matroska(path, pcm, rate):
    """Up to 4096 frames of int16 as FLAC in Matroska: real audio that libsndfile refuses."""

    def element(identifier, *parts):
        body = b"".join(parts)
        return bytes.fromhex(identifier) + (len(body) | 1 << 56).to_bytes(8) + body

    def whole(identifier, value):
        return element(identifier, value.to_bytes(4))

    def real(identifier, value):
        return element(identifier, struct.pack(">d", value))

    flac = io.BytesIO()
    soundfile.write(flac, pcm, rate, format="FLAC")
    stream, audio_start, last = flac.getvalue(), 4, False
    while not last:
        last = stream[audio_start] & 0x80
        audio_start += 4 + int.from_bytes(stream[audio_start + 1 : audio_start + 4])

    info = element("1549a966", whole("2ad7b1", 1_000_000), real("4489", 1000 * len(pcm) / rate))
    layout = element("e1", real("b5", rate), whole("9f", pcm.shape[1]))
    codec = element("86", b"A_FLAC") + element("63a2", stream[:audio_start])
    track = element("ae", whole("d7", 1), whole("73c5", 1), whole("83", 2), codec, layout)
    block = element("a3", b"\x81\0\0\x80", stream[audio_start:])
    segment = info + element("1654ae6b", track) + element("1f43b675", whole("e7", 0), block)
    path.write_bytes(
        element("1a45dfa3", element("4282", b"matroska")) + element("18538067", segment)
    )
    return path


AFCONVERT = """
import argparse, soundfile, pellumar
parser = argparse.ArgumentParser()
parser.add_argument("source")
parser.add_argument("target")
parser.add_argument("-f", choices=["WAVE"], required=True)
parser.add_argument("-d", choices=["LEF32"], required=True)
options = parser.parse_args()
print("converting", options.source)
soundfile.write(options.target, *pellumar.read_media_foundation(options.source), subtype="FLOAT")
"""


def install_afconvert(monkeypatch):
    """Has a real child process answer for /usr/bin/afconvert."""
    run = subprocess.run

    def redirected(command, **options):
        assert command[0] == "/usr/bin/afconvert"
        environment = {**os.environ, "PYTHONPATH": str(HOST_ENGINE)}
        return run([sys.executable, "-c", AFCONVERT, *command[1:]], env=environment, **options)

    monkeypatch.setattr(subprocess, "run", redirected)


def install_kernel32(monkeypatch, free_bytes, succeeds=True):
    """A foreign GlobalMemoryStatusEx. Returns the record length given in each call so far."""
    lengths = []

    @ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)
    def query(address):
        record = (ctypes.c_char * 64).from_address(address)
        lengths.append(struct.unpack_from("<I", record)[0])
        struct.pack_into("<I7Q", record, 4, 50, 1 << 40, free_bytes, 1, 2, 3, 4, 5)
        return succeeds

    windll = SimpleNamespace(kernel32=SimpleNamespace(GlobalMemoryStatusEx=query))
    monkeypatch.setattr(ctypes, "windll", windll, raising=False)
    return lengths
