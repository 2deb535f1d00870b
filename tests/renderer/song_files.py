"""Input files for the renderer, and a quick way to run it on them."""

import json
import sys

import pytest
import quendral


class Song:
    """The input files of one chart; by default two bars of C in 4/4 at 120 bpm."""

    def __init__(self, folder):
        self.folder = folder
        self.out = folder / "chart.mscx"

    @staticmethod
    def metro(count=8, signature="4/4", **more):
        return {
            "beats": [{"t": beat / 2} for beat in range(count)],
            "time_signatures": [{"signature": signature}],
            **more,
        }

    def arguments(self, *options, **documents):
        """Writes each document (bytes, text or JSON value) and gives the command line for them."""
        arguments = ["--title", "Song", "--out", str(self.out)]
        for name, content in {"metro": self.metro(), "chords": "00:00.00  C", **documents}.items():
            if not isinstance(content, str | bytes):
                content = json.dumps(content)
            if isinstance(content, str):
                content = content.encode("utf-8", "surrogatepass")
            (self.folder / name).write_bytes(content)
            arguments += [f"--{name}", str(self.folder / name)]
        return [*arguments, *map(str, options)]

    def render(self, *options, **documents):
        """Runs the program in this process and returns the score."""
        with pytest.MonkeyPatch.context() as patch:
            patch.setattr(sys, "argv", ["quendral", *self.arguments(*options, **documents)])
            assert quendral.main() == 0
        return self.out.read_text(encoding="utf-8")
