import os
import shutil
import sys

import pytest
from hypothesis import settings

import harness

settings.register_profile("engine", deadline=None, derandomize=True, database=None)
settings.load_profile("engine")


@pytest.fixture
def platform(monkeypatch):
    """`platform("win32")` puts the engine on that platform's road for the rest of the test."""
    return lambda name: harness.pretend_platform(name, monkeypatch)


@pytest.fixture
def app_root(tmp_path):
    """A private copy of the assembled application root, without any Demucs weights."""
    return shutil.copytree(harness.APP, tmp_path / "app", ignore=shutil.ignore_patterns("demucs"))


@pytest.fixture(autouse=True)
def restore_process_state():
    """The engine changes the search path and the environment, and imports the host's modules."""
    search_path, environment = sys.path[:], os.environ.copy()
    yield
    sys.path[:] = search_path
    os.environ.clear()
    os.environ.update(environment)
    for name in list(sys.modules):
        if name.partition(".")[0] in ("VLServer", "vlcompat", "pellumar", "tarsivel"):
            del sys.modules[name]
