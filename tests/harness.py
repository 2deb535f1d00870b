"""Starts the programs as the application does, on any platform's road."""

import json
import os
import subprocess
import sys
from pathlib import Path

TESTS = Path(__file__).parent
PROJECT = TESTS.parent
APP = PROJECT / "build" / "app"
EVENT_PREFIX = "VL_DESKTOP:"


def pretend_platform(name, monkeypatch=None):
    """Makes the engine, and nothing else, see another `sys.platform`.

    Python code that imports `sys` gets the real name: soundfile and PyTorch would look for the
    other system's libraries. The engine is recognised by asking from inside a call to C++.
    """
    import dis

    real = sys.modules["sys"]
    attribute_loads = {dis.opmap["LOAD_ATTR"], dis.opmap["IMPORT_FROM"]}

    class Proxy(type(real)):
        def __getattribute__(self, attribute):
            if attribute == "platform":
                caller = real._getframe(1)
                # Once an instruction is specialised, `f_lasti` lies in its zeroed cache entries.
                opcodes = caller.f_code.co_code[: caller.f_lasti + 1 : 2].rstrip(b"\0")
                if opcodes[-1] not in attribute_loads:
                    return name
            return getattr(real, attribute)

        def __setattr__(self, attribute, value):
            setattr(real, attribute, value)

        def __delattr__(self, attribute):
            delattr(real, attribute)

    if monkeypatch:
        monkeypatch.setitem(sys.modules, "sys", Proxy("sys"))
    else:
        sys.modules["sys"] = Proxy("sys")


def program_command(program, *arguments, platform=None, prelude=""):
    """The console script; or, with a platform or some Python to run first, its equivalent."""
    if platform is None and not prelude:
        return [str(Path(sys.executable).with_name(program)), *map(str, arguments)]
    lines = ["import sys", f"sys.argv[0] = {program!r}", f"sys.path[0] = {str(TESTS)!r}", prelude]
    if platform:
        lines.append(f"import harness; harness.pretend_platform({platform!r})")
    lines.append(f"import {program}; sys.exit({program}.run())")
    return [sys.executable, "-c", "\n".join(lines), *map(str, arguments)]


def run_program(program, *arguments, platform=None, prelude="", env=None, timeout=600, **options):
    """Runs a program to its end. `env` adds to the environment; the output comes back as text."""
    return subprocess.run(
        program_command(program, *arguments, platform=platform, prelude=prelude),
        env={**os.environ, **(env or {})},
        capture_output=True,
        encoding="utf-8",
        errors="backslashreplace",
        timeout=timeout,
        **options,
    )


def events(result):
    """The desktop events that a finished program printed."""
    lines = result.stdout.splitlines()
    return [
        json.loads(line[len(EVENT_PREFIX) :]) for line in lines if line.startswith(EVENT_PREFIX)
    ]


def fuzz_rounds(count):
    """How many generated inputs a test tries; FUZZ_SCALE multiplies it for a long run."""
    return count * int(os.environ.get("FUZZ_SCALE", "1"))
