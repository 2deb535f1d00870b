import os
import signal
import subprocess

import dravelle
import pytest

import harness


def test_an_event_is_one_ascii_line_in_the_callers_order(capsys):
    dravelle.emit("error", message='é\n"🎸"\x7f\udcff', z=[0, 1.0, 1e-5], a={"b": None, "c": True})
    assert capsys.readouterr().out == (
        r'VL_DESKTOP:{"type": "error", "message": "\u00e9\n\"\ud83c\udfb8\"\u007f\udcff", '
        '"z": [0, 1.0, 1e-05], "a": {"b": null, "c": true}}\n'
    )


@pytest.mark.parametrize("fields", [{"type": "other"}, {"fine": 1, "set": {2}}])
def test_a_refused_event_prints_nothing(capsys, fields):
    with pytest.raises(TypeError):
        dravelle.emit("progress", **fields)
    assert capsys.readouterr().out == ""


def test_an_event_is_flushed_at_once():
    die = "import os, kyronet; kyronet.emit('complete', measures=0); os._exit(0)"
    result = harness.run_program("kyronet", prelude=die, env={"PYTHONUNBUFFERED": ""})
    assert result.stdout == 'VL_DESKTOP:{"type": "complete", "measures": 0}\n'


@pytest.mark.parametrize(
    ("program", "bad_line"),
    [
        ("kyronet", ["--probe"]),
        ("dravelle", ["--root", "app", "--out", "out"]),
        ("zerrowin", ["a.wav", "b.wav", "1.5"]),
    ],
)
def test_usage_and_help_are_no_events(program, bad_line):
    refused = harness.run_program(program, *bad_line)
    assert (refused.returncode, refused.stdout) == (2, "")
    assert refused.stderr.startswith(f"usage: {program}")

    helped = harness.run_program(program, "--help")
    assert (helped.returncode, helped.stderr, harness.events(helped)) == (0, "", [])
    assert helped.stdout.startswith(f"usage: {program}")


@pytest.mark.parametrize(
    ("program", "options"),
    [("kyronet", ["--convert"]), ("dravelle", ["--audio", "bass.wav", "--cache", "analysis.json"])],
)
def test_ctrl_c_ends_a_worker_without_an_error_event(tmp_path, program, options):
    for stem in ("vocals", "drums", "bass", "other"):
        (tmp_path / f"{stem}.wav").touch()
    pipe = tmp_path / "analysis.json"  # holds the worker in the middle of its run
    os.mkfifo(pipe)
    # A test run in the background would pass on an ignored SIGINT.
    listen = "import signal; signal.signal(signal.SIGINT, signal.default_int_handler)"
    command = harness.program_command(program, "--root=.", "--out=.", *options, prelude=listen)
    with subprocess.Popen(command, cwd=tmp_path, stdout=subprocess.PIPE) as worker:
        with pipe.open("w"):
            worker.send_signal(signal.SIGINT)
        assert worker.communicate(timeout=60)[0] == b""
    assert worker.returncode == -signal.SIGINT
