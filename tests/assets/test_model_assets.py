import os

import hollimar
import pytest


def test_only_regular_files_exist(tmp_path):
    (tmp_path / "model").touch()
    (tmp_path / "folder").mkdir()
    os.mkfifo(tmp_path / "pipe")
    (tmp_path / "link").symlink_to("model")
    (tmp_path / "dangling").symlink_to("missing")
    names = ["model", "folder", "pipe", "link", "dangling", "missing", "model/below", "model/"]
    assert [name for name in names if hollimar.exists(f"{tmp_path}/{name}")] == ["model", "link"]


def test_a_lookup_that_fails_is_not_taken_for_a_missing_file(tmp_path):
    (tmp_path / "loop").symlink_to("loop")
    with pytest.raises(OSError, match="too long"):
        hollimar.exists(tmp_path / ("x" * 5000))
    with pytest.raises(OSError, match="links"):
        hollimar.exists(tmp_path / "loop")
    with pytest.raises(ValueError, match="null"):
        hollimar.exists(tmp_path / "a\0b")


def test_content_comes_back_untouched_and_uncached(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    name = os.fsdecode(b"not utf-8 \xff.json")
    for text in ["\ufeffB♭\r\n\0", ""]:
        (tmp_path / name).write_bytes(text.encode())
        assert hollimar.read_bytes(file=name) == text.encode()
        assert hollimar.read_text(file=name) == text


def test_read_errors_pass_unchanged(tmp_path):
    for read in (hollimar.read_bytes, hollimar.read_text):
        with pytest.raises(FileNotFoundError):
            read(tmp_path / "missing")
        with pytest.raises(IsADirectoryError):
            read(tmp_path)
        with pytest.raises(NotADirectoryError):
            read(f"{__file__}/")
    (tmp_path / "latin").write_bytes(b"caf\xe9")
    with pytest.raises(UnicodeDecodeError):
        hollimar.read_text(tmp_path / "latin")
