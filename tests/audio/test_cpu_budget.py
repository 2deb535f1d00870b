import ctypes
import os

import ombrisk
import pytest
from audio_support import install_kernel32

ENOUGH = 6 << 30


@pytest.mark.parametrize(
    ("system", "processors", "free", "workers", "asks_for_memory"),
    [
        ("win32", 8, ENOUGH, 2, True),
        ("win32", 8, ENOUGH - 1, 0, True),
        ("win32", 7, ENOUGH, 0, False),
        ("win32", None, ENOUGH, 0, False),
        ("darwin", 16, ENOUGH, 0, False),
        ("linux", 16, ENOUGH, 0, False),
    ],
)
def test_segment_workers(platform, monkeypatch, system, processors, free, workers, asks_for_memory):
    lengths = install_kernel32(monkeypatch, free)
    monkeypatch.setattr(os, "cpu_count", lambda: processors)
    platform(system)
    assert ombrisk.cpu_stem_workers() == workers
    assert lengths == ([64] if asks_for_memory else [])


def test_a_failed_memory_query_reports_nothing_free(monkeypatch):
    install_kernel32(monkeypatch, ENOUGH, succeeds=False)
    assert ombrisk._available_memory() == 0
    monkeypatch.setattr(ctypes, "windll", ctypes.cdll)  # a loader that finds no kernel32
    assert ombrisk._available_memory() == 0
    monkeypatch.delattr(ctypes, "windll")
    assert ombrisk._available_memory() == 0
