"""Checks a wheel as an application would meet it: check_wheel.py WHEEL APPLICATION_ROOT.

Run it with the interpreter of an environment that holds the wheel and its base dependencies only.
"""

import ast
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import numpy as np
import soundfile

PROGRAMS = {"kyronet", "dravelle", "zerrowin", "quendral", "faltrune"}
LIBRARIES = {"selvinor", "ombrisk", "gessamir", "hollimar", "vintrago"}
LIBRARIES |= {"brathmor", "plinvar", "ruskelin", "tamsorel"}


def check_contents(wheel):
    with zipfile.ZipFile(wheel) as archive:
        names = [name for name in archive.namelist() if ".dist-info/" not in name]
        found = sorted((name.partition(".")[0], Path(name).suffix) for name in names)
        wanted = sorted((m, suffix) for m in PROGRAMS | LIBRARIES for suffix in (".pyi", ".so"))
        assert found == wanted, names
        for module in PROGRAMS | LIBRARIES:
            for node in ast.parse(archive.read(f"{module}.pyi")).body:
                if isinstance(node, ast.FunctionDef | ast.ClassDef):
                    assert ast.get_docstring(node), f"{module}.{node.name} has no docstring"


def expect(status, text, program, *arguments):
    command = [Path(sys.executable).with_name(program), *arguments]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert result.returncode == status and text in result.stdout, (command, result)


def check_programs(root, folder):
    song = folder / "song.wav"
    soundfile.write(song, np.sin(np.arange(44100) / 10), 44100)
    expect(0, "", "quendral", "--self-check")
    expect(0, "", "faltrune")
    expect(0, '"torch": false', "kyronet", "--root", root, "--probe")
    expect(1, "No module named 'torch", "zerrowin", song, folder / "up.wav", "2")
    separation = ["--root", root, "--audio", song, "--out", folder, "--separate"]
    expect(1, "No module named 'torch", "dravelle", *separation)


if __name__ == "__main__":
    check_contents(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        check_programs(sys.argv[2], Path(scratch))
    print("The wheel is complete and runs.")
