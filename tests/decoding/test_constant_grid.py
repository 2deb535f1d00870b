"""The constant-tempo grid: its candidate tempi, its pulse search and its bar counting."""

import contextlib

import brathmor
import numpy as np
import pytest

import harness
from references import constant_grid_reference as reference

THREE_AND_FOUR = [(3, 4), (4, 4)]


def tempo_head(classes):
    return np.eye(300, dtype=np.float32)[None, np.asarray(classes, int)]


def outputs(beats, downbeats, other_beats, tempo_classes=(120, 120, 119, 121)):
    return {
        "output_beats": np.float32(beats).reshape(1, -1, 1),
        "output_downbeats": np.float32(downbeats).reshape(1, -1, 1),
        "output_beats_no_downbeats": np.float32(other_beats).reshape(1, -1, 1),
        "output_tempo": tempo_head(tempo_classes),
    }


def click_track(bars, first_frame=0):
    """Bars of the given lengths at 120 bpm."""
    beats, downbeats = np.zeros((2, first_frame + 50 * sum(bars)))
    beats[first_frame::50] = 0.9
    downbeats[first_frame + 50 * np.cumsum([0, *bars[:-1]])] = 0.9
    beats, downbeats = (np.convolve(head, [0.5, 1, 0.5], "same") for head in (beats, downbeats))
    return outputs(beats, downbeats, beats - downbeats)


def grid_at(times):
    return [(float(time), False, 0) for time in times]


@pytest.mark.parametrize(
    ("classes", "times", "count", "first", "last"),
    [
        ([120], [0, 0.5], 132, 117.0, 252.9999999999996),
        ([120] * 50 + [121] * 10 + [119] * 5, [0], 81, 116.0, pytest.approx(124)),
        ([1, 1, 1, 2, 2, 3], [], 61, pytest.approx(6.4e-16, rel=0.01, abs=0), pytest.approx(6)),
        ([], [], 81, 245.0, pytest.approx(253)),
    ],
)
def test_candidates_cover_the_commonest_tempi(classes, times, count, first, last):
    result = {"output_tempo": tempo_head(classes)}
    tempi = brathmor.constant_tempi(result=result, variable=grid_at(times))
    assert (len(tempi), tempi[0], tempi[-1]) == (count, first, last)


def test_candidates_match_the_reference():
    """Few values from a narrow band, so that counts tie and ranges touch and overlap."""
    rng = np.random.default_rng(0)
    for _ in range(200):
        slowest = rng.choice([0, 100, 240])
        result = {"output_tempo": tempo_head(slowest + rng.integers(20, size=rng.integers(8)))}
        intervals = [*(60 / (slowest + rng.uniform(0.1, 20, 5))), 0, -0.5]
        tracked = grid_at(np.cumsum(rng.choice(intervals, rng.integers(8))))
        assert brathmor.constant_tempi(result, tracked) == reference.constant_tempi(result, tracked)


@pytest.mark.parametrize("fields", [lambda time: (time, True), lambda time: (time, False, None)])
def test_only_the_times_of_the_tracked_beats_are_read(fields):
    result = click_track([4, 3, 3])
    times = 0.03 + 0.47 * np.arange(9)
    tracked, plain = [fields(float(time)) for time in times], grid_at(times)
    assert brathmor.constant_tempi(result, tracked) == brathmor.constant_tempi(result, plain)
    arguments = THREE_AND_FOUR, 5.0
    assert brathmor.constant_beats(result, tracked, *arguments) == brathmor.constant_beats(
        result, plain, *arguments
    )
    # A single beat makes no interval, so it is not read at all.
    assert brathmor.constant_tempi(result, [None]) == brathmor.constant_tempi(result, [])


def test_click_track_gets_its_tempo_its_phase_and_its_change_of_meter():
    bars = [4] * 8 + [3] * 8
    grid = brathmor.constant_beats(
        result=click_track(bars, first_frame=20), variable=[], patterns=THREE_AND_FOUR, duration=28
    )
    times, is_downbeat, patterns = zip(*grid, strict=True)
    np.testing.assert_allclose(times, 0.2 + 0.5 * np.arange(56), atol=0.0051)
    assert is_downbeat == tuple(beat == 0 for length in bars for beat in range(length))
    assert patterns == (1,) * 32 + (0,) * 24
    assert [type(field) for field in grid[0]] == [float, bool, int]


@pytest.mark.parametrize(("duration", "count"), [(3.2, 7), (1e300, 32), (np.inf, 32), (np.nan, 1)])
def test_grid_ends_with_the_audio_or_the_activation(duration, count):
    result = click_track([4] * 8)
    result = {name: head[:, :1590] for name, head in result.items()}
    assert len(brathmor.constant_beats(result, [], [(4, 4)], duration)) == count


@pytest.mark.parametrize("seed", range(24))
def test_grid_matches_the_reference(seed):
    """On flat activation the trains differ only by rounding: the order of additions decides."""
    rng = np.random.default_rng(seed)
    frames = [1, 3, 180, 700, 2500, 9000][seed % 6]
    beats = [
        rng.random(frames),
        rng.choice([0, 0.5], frames),
        np.full(frames, 0.1),
        np.zeros(frames),
    ][seed // 6]
    downbeats, other_beats = rng.choice([0, 0.3, 1], (2, frames + 60))
    downbeats[rng.choice([0, 1, 2, frames // 2, frames + 59])] = 1.5
    result = outputs(beats, downbeats, other_beats, rng.integers(30, 260, 2))
    patterns = [[(4, 4)], THREE_AND_FOUR, [(2, 4), (3, 4), (6, 8), (12, 4)]][rng.integers(3)]
    arguments = result, grid_at([0, 0.47, 0.95]), patterns, frames / rng.choice([90, 100, 300])
    assert brathmor.constant_beats(*arguments) == reference.constant_beats(*arguments)


@pytest.mark.parametrize("level", [-10, np.nan])
def test_no_fitting_pulse_train_gives_no_grid(level):
    result = outputs(np.full(500, level), np.zeros(500), np.zeros(500))
    assert brathmor.constant_beats(result, [], THREE_AND_FOUR, 5.0) == []
    # Without a pulse there are no bars to count: what only counting needs is never read.
    del result["output_beats_no_downbeats"]
    assert brathmor.constant_beats(result, [], [(3, "x")], "long") == []


@pytest.mark.parametrize(
    ("changes", "patterns", "error"),
    [
        ({"output_beats": np.zeros((1, 0, 1))}, THREE_AND_FOUR, ValueError),
        ({"output_downbeats": np.zeros((1, 199, 1))}, THREE_AND_FOUR, ValueError),
        ({"output_beats_no_downbeats": np.zeros((1, 199, 1))}, THREE_AND_FOUR, ValueError),
        ({"output_tempo": np.zeros((1, 200, 0))}, THREE_AND_FOUR, ValueError),
        ({"output_tempo": np.zeros(200)}, THREE_AND_FOUR, (ValueError, IndexError)),
        ({}, [], ValueError),
        ({}, [(0, 4)], ValueError),
        ({}, [(2**31 - 1, 4)], ValueError),
        ({}, [(4,)], ValueError),
    ],
)
def test_malformed_input_is_refused(changes, patterns, error):
    with pytest.raises(error):
        brathmor.constant_beats(click_track([4]) | changes, [], patterns, 2.0)


def test_fuzz_constant_grid():
    rng = np.random.default_rng(7)
    extremes = [0, 1e-30, 0.5, 1, -1, 3e38, np.inf, -np.inf, np.nan]

    def junk(count):
        return rng.choice(rng.choice(extremes, 2), count)

    for _ in range(harness.fuzz_rounds(150)):
        heads = [junk(rng.choice([0, 1, 150, 150, 150, 400])) for _ in range(3)]
        result = outputs(*heads, rng.choice([0, 1, 2, 120, 299], 3))
        patterns = [(int(beats), 4) for beats in rng.integers(0, 13, rng.integers(4))]
        with contextlib.suppress(ValueError):
            grid = brathmor.constant_beats(result, grid_at(junk(3)), patterns, rng.choice(extremes))
            for time, _, pattern in grid:
                assert 0 <= time * 100 < len(heads[0]) and 0 <= pattern < len(patterns)
