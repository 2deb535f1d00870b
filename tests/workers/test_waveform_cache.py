import json
import os
import random
import subprocess
import sys

import dravelle
import pytest
import soundfile

import harness

COMPUTED = [[0.5, 1.0], [1.0, 0.25]]
PLANTED = [[0, 1], [0.75, 0.75]]


@pytest.fixture
def files(tmp_path):
    soundfile.write(tmp_path / "bäss.wav", [0.25, 0.5], 8)
    soundfile.write(tmp_path / "mix.wav", [0.5, 0.125], 4)
    (tmp_path / "link.wav").symlink_to("mix.wav")
    return [("bass", tmp_path / "bäss.wav"), ("song", tmp_path / "link.wav")]


@pytest.fixture
def cache(tmp_path, files):
    """A valid cache with levels that the audio does not have, so that reusing it shows."""
    path = tmp_path / "cache.json"
    dravelle.waveform_tracks(files, path, 2)
    saved = json.loads(path.read_text())
    for row, planted in zip(saved["waveforms"], PLANTED, strict=True):
        row["peaks"] = planted
    path.write_text(json.dumps(saved))
    return path


def levels(files, cache):
    return [track["peaks"] for track in dravelle.waveform_tracks(files, cache=cache, bins=2)]


def test_tracks_and_cache_to_the_byte(tmp_path, files):
    cache = tmp_path / "new" / "folder" / "cache.json"
    rows = [{"peaks": COMPUTED[0], "duration": 0.25}, {"peaks": COMPUTED[1], "duration": 0.5}]
    tracks = [{"id": id, "file": str(f), **row} for (id, f), row in zip(files, rows, strict=True)]
    assert repr(dravelle.waveform_tracks(files, cache, 2)) == repr(tracks)

    sources = [[id, str(f.resolve()), 48, f.stat().st_mtime_ns] for id, f in files]
    document = {"version": 1, "bins": 2, "sources": sources, "waveforms": rows}
    assert cache.read_text() == json.dumps(document, separators=(",", ":"))
    assert list(cache.parent.iterdir()) == [cache]


def test_reused_until_a_source_changes(tmp_path, files, cache):
    renamed = [files[0], ("song", tmp_path / "mix.wav")]
    song = dravelle.waveform_tracks(renamed, cache, 2)[1]
    assert (song["file"], song["peaks"]) == (str(tmp_path / "mix.wav"), PLANTED[1])

    os.utime(files[0][1], ns=(0, files[0][1].stat().st_mtime_ns + 1))
    assert levels(files, cache) == COMPUTED

    files[0][1].unlink()
    with pytest.raises(FileNotFoundError):
        levels(files, cache)


DAMAGE = {
    "version": ('"version": 1', '"version": 2'),
    "bins": ('"bins": 2', '"bins": 3'),
    "id": ('"bass"', '"drums"'),
    "missing key": ('"duration"', '"length"'),
    "extra row": ('"waveforms": [', '"waveforms": [{"peaks": [0, 0], "duration": 1}, '),
    "truncated": ("}]}", "}]"),
    "not UTF-8": ('{"version"', '{"\udcff": 0, "version"'),
    "deep": ("[0, 1]", "[" * 200_000),
    **{
        f"levels {bad}": ("[0, 1]", bad)
        for bad in ("[0]", "[0, 1.5]", "[-0.1, 1]", "[NaN, 1]", '["0", 1]', "[true, 1]", "7")
    },
    **{
        f"duration {bad[:9]}": ('"duration": 0.5', f'"duration": {bad}')
        for bad in ("-1", "NaN", "Infinity", '"1"', str(10**400))
    },
}


@pytest.mark.parametrize(("old", "new"), DAMAGE.values(), ids=DAMAGE)
def test_an_unusable_cache_is_recomputed_and_replaced(files, cache, old, new):
    cache.write_text(cache.read_text().replace(old, new), errors="surrogateescape")
    assert levels(files, cache) == COMPUTED
    assert [row["peaks"] for row in json.loads(cache.read_text())["waveforms"]] == COMPUTED


def test_fuzz_cache(files, cache):
    rng = random.Random(3)
    valid = cache.read_text()
    for _ in range(harness.fuzz_rounds(200)):
        cut = rng.randrange(len(valid))
        junk = rng.choice(["", "-", "9", "e999", "null", "[]", "{}", '"', "]", ","])
        cache.write_text(valid[:cut] + junk + valid[cut + rng.randrange(8) :])
        for row in levels(files, cache):
            assert len(row) == 2 and all(0 <= level <= 1 for level in row)


@pytest.mark.parametrize("name", [".", "mix.wav/cache.json", "loop"])
def test_a_cache_that_cannot_be_written_is_no_failure(tmp_path, files, name):
    (tmp_path / "loop").symlink_to("loop")
    before = set(tmp_path.iterdir())
    assert levels(files, tmp_path / name) == COMPUTED
    assert set(tmp_path.iterdir()) == before


def test_nothing_is_stored_if_a_file_changes_meanwhile(tmp_path, files, monkeypatch):
    close = soundfile.SoundFile.close

    def close_and_touch(stream):
        close(stream)
        os.utime(files[0][1], (1, 1))

    with monkeypatch.context() as patch:
        patch.setattr(soundfile.SoundFile, "close", close_and_touch)
        assert levels(files, tmp_path / "cache.json") == COMPUTED
    assert not (tmp_path / "cache.json").exists()


def test_workers_can_share_a_cache(tmp_path, files):
    # Each asks for bin counts of its own, so that every call rewrites the file.
    script = """if True:
        import dravelle, json, pathlib, sys
        for bins in range(20000 + int(sys.argv[1]), 20060, 3):
            [track] = dravelle.waveform_tracks([("song", "mix.wav")], "shared/cache.json", bins)
            saved = json.loads(pathlib.Path("shared/cache.json").read_text())
            assert len(track["peaks"]) == bins
            assert len(saved["waveforms"][0]["peaks"]) == saved["bins"]
    """
    workers = [subprocess.Popen([sys.executable, "-c", script, n], cwd=tmp_path) for n in "012"]
    assert [worker.wait() for worker in workers] == [0, 0, 0]
    assert os.listdir(tmp_path / "shared") == ["cache.json"]
