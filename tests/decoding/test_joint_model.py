"""The stages of the beat tracker: graph, observations, path and beat placement."""

import contextlib

import brathmor
import numpy as np
import pytest
from numpy.testing import assert_allclose, assert_array_equal

import harness
import joint_problems
from references import rhythm_reference as reference

WALTZ = [(3, 4)]


def heads(beats, other, down):
    return {"output_beats": beats, "output_beats_no_downbeats": other, "output_downbeats": down}


def test_graph_of_three_tempi_in_three_four():
    states, groups = brathmor.joint_graph(minimum=8, maximum=10, patterns=WALTZ)
    assert states.shape == (81, 3)
    assert states[:11, 0].tolist() == [2, 2, 2, 0, 0, 0, 0, 0, 1, 1, 1]
    assert [(s.tolist(), d.tolist()) for s, d, _ in groups] == [
        ([7, 32, 60], [8, 33, 61]),
        ([15, 41, 70], [16, 42, 71]),
        ([23, 50, 80], [0, 24, 51]),
    ]
    assert_allclose(groups[2][2][1], [-11.58167, -0.0000395, -10.40862], rtol=1e-6, atol=1e-7)


@pytest.mark.parametrize(
    "arguments",
    [
        (16, 17, [(3, 4), (6, 8)]),
        (24, 150, [(3, 4), (4, 4), (6, 8)]),
        (5, 20, [(1, 4), (2, 2)]),
        (30, 20, [(3, 4), (6, 8)]),  # the first meter has no states
    ],
)
def test_graph_equals_the_reference(arguments):
    states, groups = brathmor.joint_graph(*arguments)
    expected_states, expected_groups = reference.joint_graph(*arguments)
    assert_array_equal(states, expected_states, strict=True)
    for group, expected in zip(groups, expected_groups, strict=True):
        for member, expected_member in zip(group, expected, strict=True):
            assert_array_equal(member, expected_member, strict=True)


def test_graph_without_meters_is_empty():
    states, [(sources, destinations, weights)] = brathmor.joint_graph(8, 10, [])
    assert states.shape == sources.shape == destinations.shape == (0,)
    assert weights.shape == (0, 0)


@pytest.mark.parametrize(
    ("arguments", "error"),
    [
        ((8, 10, [(3, 4, 1)]), ValueError),
        ((8, 10, [(0, 4)]), IndexError),
        ((8, 10, [(3, 0)]), ValueError),
        ((8.0, 10, WALTZ), TypeError),
        ((8, 30000, WALTZ), ValueError),
        ((40000, 40000, WALTZ), ValueError),
        ((10, 8, [(2**31 - 1, 4)]), ValueError),
        ((8, 2**32 + 10, WALTZ), OverflowError),
    ],
)
def test_impossible_graphs_are_refused(arguments, error):
    with pytest.raises(error):
        brathmor.joint_graph(*arguments)


@pytest.mark.parametrize(("dtype", "floor"), [(np.float32, -16.51037), (np.float64, -16.52356)])
def test_observations_are_clipped_in_the_heads_own_precision(dtype, floor):
    values = np.random.default_rng(0).random((3, 1, 200, 1)).astype(dtype)
    values[:, 0, :4, 0] = 1, 0, 0.5, np.nan
    result = heads(*values[:, :, ::-1])
    observations = brathmor.rhythm_observations(result)
    assert observations.dtype == np.float32
    assert_allclose(observations[-3:, 0], [-3.40120, -2.70805, floor], rtol=2e-6)
    # NumPy's single-precision logarithm is only good to a few units in the last place.
    assert_allclose(observations, reference.rhythm_observations(result), rtol=5e-7)
    assert brathmor.rhythm_observations(result, ratio=2)[-3, 0] == np.float32(np.log(0.5))


def test_observations_need_heads_of_one_length():
    assert brathmor.rhythm_observations(heads([], [], [])).shape == (0, 3)
    with pytest.raises(ValueError, match="differ in length"):
        brathmor.rhythm_observations(heads([0.5, 0.5], [0.5, 0.5], [0.5]))
    with pytest.raises(ValueError, match="ratio"):
        brathmor.rhythm_observations(heads([0.5], [0.5], [0.5]), 1)


def test_path_through_a_two_state_loop():
    observations = np.float32([(-1, -1, -0.5), (-0.2, -1, -3), (-1, -1, -0.1)])
    graph = {"states": [(2, 0, 0), (0, 0, 0)], "groups": [([1], [0], [[0]])]}
    path = brathmor.joint_viterbi(observations, **graph)
    assert_array_equal(path, np.int32([0, 1, 0]), strict=True)
    assert_array_equal(brathmor.joint_viterbi(observations[:0], **graph), path[:0], strict=True)


def test_the_observation_is_added_before_the_weight():
    # Beside 2**24 the two weights round away and tie; added to the start score first, they differ.
    states = np.int16([(1, 0, 0), (0, 0, 0), (0, 0, 0)])
    groups = [([1, 2], [0], np.float32([[-0.75], [0.75]]))]
    observations = np.float32([(0, -100, 0), (-1e9, -(2**24), 0)])
    assert brathmor.joint_viterbi(observations, states, groups).tolist() == [1, 0]


@pytest.mark.parametrize(
    "graph",
    [
        (24, 150, [(3, 4), (4, 4), (6, 8)]),
        (33, 75, [(3, 4), (4, 4)]),
        (16, 17, [(1, 4)]),
        (15, 20, [(2, 4), (5, 4)]),
        (8, 12, [(3, 4), (6, 8)]),
    ],
)
def test_path_equals_the_reference_on_songs_noise_and_ties(graph):
    states, groups = brathmor.joint_graph(*graph)
    rng = np.random.default_rng(1)
    song, _ = reference.song_heads(6.03, drift=0.2)
    for observations in (
        brathmor.rhythm_observations(song),
        np.log(rng.random((411, 3), np.float32)),
        -rng.integers(0, 2, (400, 3)).astype(np.float32),
        -1e5 * rng.random((333, 3), np.float32),  # scores as coarse as after hours of audio
        np.zeros((5, 3), np.float32),
    ):
        expected = reference.joint_viterbi(observations, states, groups)
        assert_array_equal(brathmor.joint_viterbi(observations, states, groups), expected)


def test_path_equals_the_reference_on_any_sound_graph():
    rng = np.random.default_rng(2)
    for _ in range(harness.fuzz_rounds(300)):
        problem = joint_problems.tangled_problem(rng)
        assert_array_equal(brathmor.joint_viterbi(*problem), reference.joint_viterbi(*problem))


@pytest.mark.parametrize("case", joint_problems.HOLLOW)
def test_groups_that_lead_nowhere_add_nothing(case):
    observations, states, groups = joint_problems.HOLLOW[case]
    leading = [group for group in groups if len(group[1])]
    assert len(leading) < len(groups)
    expected = reference.joint_viterbi(observations, states, leading)
    assert_array_equal(brathmor.joint_viterbi(observations, states, groups), expected, strict=True)


@pytest.mark.parametrize("fault", joint_problems.UNSOUND)
def test_unsound_graphs_are_refused(fault):
    with pytest.raises(ValueError):
        brathmor.joint_viterbi(*joint_problems.UNSOUND[fault])


@pytest.mark.parametrize(
    ("path", "scores", "beats"),
    [
        ([], [], []),
        ([0, 0], [-1, -1], []),
        ([2, 0, 1], [-1, -9, -1], [(0.0, True, 7), (0.2, False, 5)]),  # no refinement at the ends
        ([0, 1, 0], [-2, -0.5, -1], [(2.5 / 35, False, 5)]),
        ([0, 1, 2, 0], [-2, -1, -1, -9], [(3 / 40, False, 7)]),  # the earlier of two equal peaks
        ([0, 1, 0], [0, 0, 0], [(0.1, False, 5)]),
    ],
)
def test_each_run_of_labelled_frames_is_one_beat(path, scores, beats):
    states = np.int16([(0, 8, 0), (1, 8, 5), (2, 8, 7)])
    observations = np.float32(scores).repeat(3).reshape(-1, 3)
    assert brathmor.placed_beats(observations, states, path, fps=10) == beats


def test_beats_of_a_song_equal_the_reference():
    observations = brathmor.rhythm_observations(reference.song_heads(20, 97, 3, drift=0.1)[0])
    states, groups = brathmor.joint_graph(40, 80, [(2, 4), (3, 4)])
    path = brathmor.joint_viterbi(observations, states, groups)
    beats = brathmor.placed_beats(observations, states, path)
    assert len(beats) > 30
    assert beats == reference.placed_beats(observations, states, path)


@pytest.mark.parametrize(("label", "path"), [(1, [1]), (1, [-1]), (1, [0, 0, 0]), (3, [0])])
def test_placement_refuses_indices_out_of_range(label, path):
    with pytest.raises(IndexError):
        brathmor.placed_beats(np.zeros((2, 3), np.float32), [(label, 8, 0)], path)


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_fuzz_joint_model():
    rng = np.random.default_rng(3)
    for _ in range(harness.fuzz_rounds(600)):
        observations, states, groups = joint_problems.damaged_problem(rng)
        with contextlib.suppress(ValueError):
            path = brathmor.joint_viterbi(observations, states, groups)
            assert len(path) == len(observations)
            assert ((path >= 0) & (path < len(states))).all()
        with contextlib.suppress(ValueError, IndexError):
            path = joint_problems.damaged(rng, rng.integers(0, 8, 9))
            beats = brathmor.placed_beats(observations, states, path)
            assert all(np.isfinite(time) for time, _, _ in beats)
        with contextlib.suppress(ValueError, IndexError):
            low, high, beats, note = rng.choice([-(2**31), -1, 0, 1, 4, 8, 20, 2**31 - 1], 4)
            states, _ = brathmor.joint_graph(low, high, [(beats, note)])
            assert (states >= 0).all()
