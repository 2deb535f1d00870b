"""Assembles an application root from the stand-ins: assemble.py ROOT [DECODER_LIBRARY]."""

import shutil
import sys
from pathlib import Path

import reference_models

TEMPLATE = Path(__file__).with_name("app")


def pin_interpreter(program):
    """Makes a script run in this environment, whatever is on the caller's PATH."""
    source = program.read_text(encoding="utf-8").removeprefix("#!/usr/bin/env python3\n")
    # A "#!" line cannot hold a path with spaces; this one is both a shell and a Python statement.
    launcher = f"#!/bin/sh\n'''exec' \"{sys.executable}\" \"$0\" \"$@\"\n'''\n"
    program.write_text(launcher + source, encoding="utf-8")
    program.chmod(0o755)


def assemble(root, decoder_library=None):
    """Writes over what `root` holds and removes nothing: a user's Demucs weights live there."""
    shutil.copytree(
        TEMPLATE, root, dirs_exist_ok=True, ignore=shutil.ignore_patterns("__pycache__")
    )
    for program in TEMPLATE.glob("engine/bin/VL*"):
        pin_interpreter(root / program.relative_to(TEMPLATE))
    if decoder_library:
        (root / "native").mkdir(exist_ok=True)
        # Renamed into place: a process that has the old library loaded keeps its pages.
        target = root / "native" / decoder_library.name
        staged = target.with_name(f".{target.name}.new")
        shutil.copy(decoder_library, staged)
        staged.replace(target)
    (root / "translated-models").mkdir(exist_ok=True)
    reference_models.write_models(root / "translated-models")


if __name__ == "__main__":
    assemble(*map(Path, sys.argv[1:]))
