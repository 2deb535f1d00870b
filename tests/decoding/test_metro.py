"""The rhythm decoding as a whole: what is searched, which grid wins and what is published."""

import contextlib
import json
from types import SimpleNamespace

import brathmor
import numpy as np
import plinvar
import pytest

import harness
from joint_problems import damaged
from references import rhythm_reference as reference

NO_GRID = "^Could not detect a beat grid in this audio.$"


def times(entries):
    return [entry["t"] for entry in entries]


@pytest.fixture
def tracker(monkeypatch):
    """`tracker(rhythm)` offers each graph to `rhythm`, in the place of a native decoder."""
    monkeypatch.setattr(plinvar, "_loaded", True)
    return lambda rhythm: monkeypatch.setattr(plinvar, "_decoder", SimpleNamespace(rhythm=rhythm))


@pytest.mark.parametrize(
    ("bpm", "beats_per_bar", "drift", "signature"),
    [(120, 4, 0, "4/4"), (93.5, 3, 0, "3/4"), (170, 6, 0, "6/8"), (100, 5, 0.25, "5/4")],
)
def test_a_song_gets_its_beats_tempo_and_meter(bpm, beats_per_bar, drift, signature):
    result, beats = reference.song_heads(20, bpm, beats_per_bar, drift=drift)
    metro = brathmor.decode_rhythm(result=result, duration=beats[-1] + 0.1)

    assert times(metro["beats"]) == pytest.approx(beats, abs=0.02)
    assert times(metro["downbeats"]) == pytest.approx(beats[::beats_per_bar], abs=0.02)
    expected = reference.metro(result, beats[-1] + 0.1)
    assert json.dumps(metro) == json.dumps(
        {
            "beats": [{"t": t} for t in times(metro["beats"])],
            "downbeats": [{"t": t} for t in times(metro["downbeats"])],
            "db_time": metro["downbeats"][0]["t"],
            "Tempo": [{"t": 0, "tempo": 60 / np.median(np.diff(times(metro["beats"])))}],
            "time_signatures": [{"t": 0, "signature": signature}],
        }
    )
    assert times(metro["beats"]) == pytest.approx(expected.beats, abs=1e-5)


def searched(tracker, tempi, meters):
    """The beat intervals and the numerators in the graph for these per-frame classes."""
    seen = []
    tracker(lambda observations, states, groups: seen.append(states))
    result, _ = reference.song_heads(3)
    result["output_tempo"] = np.eye(300, dtype=np.float32)[None, tempi]
    result["output_bpb"] = np.eye(16)[None, meters]
    with contextlib.suppress(ValueError):
        brathmor.decode_rhythm(result, 3)
    [states] = seen
    intervals = states[states[:, 2] == 0, 1]
    longest = states[states[:, 1] == intervals.max()]
    numerators = np.bincount(longest[:, 2]) // intervals.max()
    return (intervals.min(), intervals.max()), numerators.tolist(), result


@pytest.mark.parametrize(
    ("tempi", "intervals"),
    [
        ([120] * 1000, (33, 75)),
        ([0] * 100, (24, 150)),
        ([40] * 1000, (24, 150)),
        ([41] * 1000, (98, 150)),
        ([299] * 1000, (24, 150)),
        ([100] * 10, (40, 90)),
        ([100], (26, 60)),  # support below 1 never raises the bar, so the peak slides up to 151
    ],
)
def test_tempi_around_the_prevailing_one_are_searched(tracker, tempi, intervals):
    assert searched(tracker, tempi, [4])[0] == intervals


def test_near_ties_between_tempi_fall_as_in_the_reference(tracker):
    rng = np.random.default_rng(0)
    for _ in range(20):
        intervals, _, result = searched(tracker, rng.integers(70, 130, 200), [4])
        assert intervals == reference.search_space(result)[:2]


@pytest.mark.parametrize(
    ("frames_by_meter", "numerators"),
    [
        ({0: 500, 1: 400, 5: 100}, [3, 4]),
        ({0: 899, 5: 101}, [3, 5]),
        ({3: 10}, [3]),
        ({2: 40, 6: 45, 12: 7, 15: 8}, [2, 3, 6, 12]),
    ],
)
def test_meters_heard_in_over_a_tenth_of_the_song_are_searched(
    tracker, frames_by_meter, numerators
):
    meters = np.repeat(list(frames_by_meter), list(frames_by_meter.values()))
    assert searched(tracker, [120] * 50, meters)[1] == numerators


def test_a_closing_bar_line_is_kept_just_past_the_end():
    result, _ = reference.song_heads(20, drift=0.3)
    last = brathmor.decode_rhythm(result, 20)["downbeats"][-1]
    for overhang, as_beat, as_downbeat in [
        (-0.0002, True, True),
        (-0.00005, False, True),
        (0.049, False, True),
        (0.051, False, False),
    ]:
        metro = brathmor.decode_rhythm(result, last["t"] - overhang)
        assert (last in metro["beats"], last in metro["downbeats"]) == (as_beat, as_downbeat)


def test_any_length_bounds_the_grid_but_nan_is_refused():
    result, _ = reference.song_heads(6)
    whole = brathmor.decode_rhythm(result, 6)
    before = brathmor.decode_rhythm(result, -1)
    assert (before["beats"], before["downbeats"]) == ([], [])
    assert before["Tempo"] == whole["Tempo"] and before["db_time"] == whole["db_time"]
    endless = brathmor.decode_rhythm(result, np.inf)["beats"]
    assert endless[: len(whole["beats"])] == whole["beats"]
    with pytest.raises(ValueError, match="duration"):
        brathmor.decode_rhythm(result, np.nan)


def test_a_grid_without_downbeats_starts_at_its_first_beat_and_ties_go_to_the_shorter_bar(tracker):
    result, beats = reference.song_heads(3.5, drift=1, noise=0)
    result["output_downbeats"][:] = 0

    def only_weak_beats(observations, states, groups):
        path = np.full(len(observations), np.flatnonzero(states[:, 0] == 0)[0])
        for index, time in enumerate(beats[1:7]):
            weak = (states[:, 0] == 1) & (states[:, 2] == (index < 3))
            path[round(time * 100)] = weak.argmax()
        return path

    tracker(only_weak_beats)
    metro = brathmor.decode_rhythm(result, 3.5)
    assert times(metro["beats"]) == pytest.approx(beats[1:7], abs=0.01)
    assert (metro["downbeats"], metro["db_time"]) == ([], metro["beats"][0]["t"])
    assert metro["time_signatures"][0]["signature"] == "3/4"


@pytest.mark.parametrize("constant_beats", [0, 1])
def test_a_constant_grid_too_short_for_a_tempo_gives_way_to_the_tracked_one(constant_beats):
    result, _ = reference.song_heads(8)
    if constant_beats:
        result["output_downbeats"][0, 25] = 1
    else:
        result["output_beats"][:] = result["output_downbeats"][:] = 0
    duration = 0.3 * constant_beats
    assert len(brathmor.constant_beats(result, [], [(4, 4)], duration)) == constant_beats
    assert brathmor.decode_rhythm(result, duration)["Tempo"][0]["tempo"] == pytest.approx(
        120, abs=3
    )


@pytest.mark.parametrize("frames", [0, 30])
def test_fewer_than_two_beats_are_no_grid(frames):
    result = {name: head[:, :frames] for name, head in reference.song_heads(2)[0].items()}
    with pytest.raises(ValueError, match=NO_GRID):
        brathmor.decode_rhythm(result, frames / 100)


def grid(step, pattern=0, count=2):
    return [(index * step, index == 0, pattern) for index in range(count)]


@pytest.mark.parametrize(
    ("tracked", "constant", "scores", "winner"),
    [
        (grid(0.5), grid(0.5), (0.5, 0.45), "constant"),
        (grid(0.5), grid(0.5), (0.5, 0.449), "tracked"),
        (grid(0.5), grid(0.5), (np.nan, 0.5), "tracked"),
        (grid(0.5), [], (0, 0), "constant"),
        (grid(1.0), grid(0.5), (0.5, 0.44), "tracked"),
        (grid(1.0), grid(0.5), (np.nan, 0.15), "constant"),
        (grid(0.5), grid(1.0), (0.55, 0.6), "tracked"),
        (grid(0.5), grid(1.0), (0.53, 0.6), "constant"),
        (grid(0.5), grid(1.0, pattern=1), (0.55, 0.6), "constant"),
        (grid(0.5), grid(1.0), (0.15, 0.14), "tracked"),
        (grid(0.5), grid(1.0), (0.149, 0.14), "constant"),
        (grid(0.3), grid(0.57), (1, 1), "tracked"),
        (grid(0.3), grid(0.63), (1, 1), "tracked"),
        (grid(0.3), grid(0.567), (1, 1), "constant"),
        (grid(0.3), grid(0.633), (1, 1), "constant"),
        (grid(0.29), grid(0.58), (1, 1), "constant"),
        (grid(1.2), grid(2.4), (1, 1), "tracked"),
        (grid(1.21), grid(2.42), (1, 1), "constant"),
        (grid(0.0), grid(1.0), (1, 1), "constant"),
    ],
)
def test_the_more_readable_grid_is_chosen(tracked, constant, scores, winner):
    chosen = brathmor.readable_beats(
        tracked, constant, [(3, 4), (4, 4)], lambda beats: scores[beats is constant]
    )
    assert chosen is {"tracked": tracked, "constant": constant}[winner]


def test_both_grids_are_rated_before_either_score_is_read():
    rated = []

    def confidence(beats):
        rated.append(beats)
        return None

    tracked, constant = grid(0.5), grid(1.0)
    with pytest.raises(TypeError):
        brathmor.readable_beats(tracked, constant, [(4, 4)], confidence)
    assert rated == [tracked, constant]


@pytest.mark.parametrize(
    ("tracked", "constant", "patterns", "winner"),
    [
        # A grid of one beat has no tempo, and its beat is never read.
        (grid(0.5), [None], [(4, 4)], "constant"),
        ([("one", "beat")], grid(0.5), [(4, 4)], "constant"),
        # Only the dominant meters are looked up, and compared as they are.
        (grid(0.5, 1), grid(1.0, 1), [(3,), (4, 4)], "tracked"),
        (grid(0.5, 1), grid(1.0, 1, count=3), [None, "4/4"], "tracked"),
        (grid(0.5, 0), grid(1.0, 1), [(4, 4), (4, 4)], "tracked"),
        # ... and only once the tempi are in double time: arrays cannot say if they are equal.
        (grid(0.5, 0), grid(0.5, 1), [np.array([4, 4]), np.array([3, 4])], "constant"),
        # Whether a beat is a downbeat is never asked.
        ([(t, np.array([1, 2]), p) for t, _, p in grid(0.5)], grid(1.0), [(4, 4)], "tracked"),
    ],
)
def test_only_what_the_choice_needs_is_read(tracked, constant, patterns, winner):
    scores = {id(tracked): 0.55, id(constant): 0.6}
    chosen = brathmor.readable_beats(tracked, constant, patterns, lambda beats: scores[id(beats)])
    assert chosen is {"tracked": tracked, "constant": constant}[winner]


@pytest.mark.parametrize("pattern", [-1, 1])
def test_a_grid_in_an_unknown_meter_is_refused(pattern):
    with pytest.raises(IndexError):
        brathmor.readable_beats(grid(0.5), grid(0.5, pattern), [(3, 4)], len)


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_fuzz_decode_rhythm():
    rng = np.random.default_rng(4)
    song, _ = reference.song_heads(2)
    for _ in range(harness.fuzz_rounds(150)):
        name = rng.choice(list(song))
        result = song | {name: damaged(rng, song[name])}
        duration = rng.choice([2, 2, 2, 0, -1, 1e300, np.inf, np.nan])
        with contextlib.suppress(ValueError, OverflowError):
            metro = brathmor.decode_rhythm(result, duration)
            assert 0 < metro["Tempo"][0]["tempo"] < np.inf
            assert (np.diff(times(metro["beats"])) > 0).all()
