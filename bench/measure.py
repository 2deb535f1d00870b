"""Timing and reporting for the benchmarks. Import it before NumPy: it asks for one thread."""

import os
import sys
import time

for variable in ("OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(variable, "1")


def best_time(work, repeats=3):
    """Seconds of the quickest run, which is the one that other processes disturbed least."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def peak_memory_gb():
    """The most resident memory that this process has held, on Linux."""
    with open("/proc/self/status") as status:
        line = next(line for line in status if line.startswith("VmHWM"))
    return int(line.split()[1]) * 1024 / 1e9


class Report:
    """Prints each figure beside its target; `finish` exits with status 1 if one was missed."""

    def __init__(self):
        self.missed = False

    def at_least(self, name, value, target, unit="x"):
        self._row(name, value, unit, f"at least {target}{unit}", value >= target)

    def at_most(self, name, value, target, unit="x"):
        self._row(name, value, unit, f"at most {target}{unit}", value <= target)

    def finish(self):
        sys.exit(int(self.missed))

    def _row(self, name, value, unit, target, met):
        self.missed |= not met
        print(f"{name:58} {value:8.2f}{unit:4} {target}{'' if met else '  MISSED'}", flush=True)
