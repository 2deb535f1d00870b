import os
import sys

import pytest
import tamsorel

ENGINE_FILES = ["bin/VLRhythmAnalysis", "bin/VLHarmonyAnalysis", "VLServer.pyc"]
INSTALLED = "root/engine"
STAGED = "site/.release-runtime/engine"
CHECKOUT = "repo/app-new/engine"
MARKER = "site/.release-runtime/app/runtime-security.json"
APPLICATION = ["repo/desktop/app/main.cjs", "repo/desktop/app/package.json"]


def engine(folder, files=ENGINE_FILES):
    return [f"{folder}/{name}" for name in files]


LAYOUTS = {
    "nothing anywhere": ([], INSTALLED),
    "installed first": (engine(INSTALLED) + engine(STAGED), INSTALLED),
    "staged before checkout": (engine(STAGED) + engine(CHECKOUT) + APPLICATION, STAGED),
    "marker": ([MARKER, *engine(STAGED), *engine(CHECKOUT), *APPLICATION], CHECKOUT),
    "half an application": (engine(CHECKOUT) + APPLICATION[:1], INSTALLED),
    "no engine module": (
        engine(INSTALLED, [*ENGINE_FILES[:2], "vlserver.py", "VLServer"]) + engine(STAGED),
        STAGED,
    ),
    "program is a folder": (
        engine(INSTALLED, ["bin/VLRhythmAnalysis/x", *ENGINE_FILES[1:]]) + engine(STAGED),
        STAGED,
    ),
}


@pytest.fixture
def lay_out(tmp_path, monkeypatch):
    """Creates empty files; the module seems loaded from site/, through a link into a checkout."""

    def lay_out(files):
        for name in [*files, "repo/desktop/app/tamsorel.so", "site/other"]:
            (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
            (tmp_path / name).touch()
        (tmp_path / "site/tamsorel.so").symlink_to(tmp_path / "repo/desktop/app/tamsorel.so")
        monkeypatch.setattr(tamsorel, "__file__", str(tmp_path / "site/tamsorel.so"))

    return lay_out


@pytest.mark.parametrize(("files", "chosen"), LAYOUTS.values(), ids=LAYOUTS)
def test_macos_takes_the_first_complete_engine(tmp_path, platform, lay_out, files, chosen):
    lay_out(files)
    platform("darwin")
    before = sys.path[:]
    assert tamsorel.configure(tmp_path / "root") == tmp_path / chosen
    added = dict.fromkeys([chosen, INSTALLED])
    assert sys.path == [str(tmp_path / folder) for folder in added] + before
    assert os.environ["VORLANE_MODELS_DIR"] == str(tmp_path / chosen / "models")
    assert os.environ["VORLANE_RUNTIME"] == "native"


@pytest.mark.parametrize("name", ["win32", "linux"])
def test_other_platforms_do_not_search(tmp_path, platform, lay_out, monkeypatch, name):
    lay_out(engine(STAGED))
    platform(name)
    monkeypatch.setenv("VORLANE_CHORD_SERVER", "remote")
    before = sys.path[:]
    assert tamsorel.configure(root=tmp_path / "root") == tmp_path / INSTALLED
    assert sys.path == [str(tmp_path / INSTALLED), *before]
    assert os.environ["VORLANE_RUNTIME"] == "portable"
    assert "VORLANE_CHORD_SERVER" not in os.environ


def test_work_folder(tmp_path, monkeypatch):
    root = tmp_path / "new/root"
    for work in ["", tmp_path / "some/work"]:
        monkeypatch.setenv("VORLANE_WORK_DIR", str(work))
        tamsorel.configure(root)
    assert work.is_dir()
    assert not root.exists()

    monkeypatch.delenv("VORLANE_WORK_DIR")
    tamsorel.configure(root)
    assert root.is_dir()
    assert "VORLANE_WORK_DIR" not in os.environ

    (tmp_path / "file").touch()
    with pytest.raises(FileExistsError):
        tamsorel.configure(tmp_path / "file")
