"""Inputs for both joint decoders, as (observations, states, groups): odd, unsound or damaged."""

import numpy as np

from references import rhythm_reference as reference


def small_problem(scores=((0, 0, 0),) * 5, labels=(2, 0, 1, 0), groups=None, **first_group):
    """Two beats of two frames each; the keywords replace parts of it."""
    first = {"sources": [1], "destinations": [2], "weights": [[0]]} | first_group
    if groups is None:
        groups = [tuple(first.values()), ([3], [0], [[0]])]
    return (
        np.float32(scores),
        np.int16(labels).repeat(3).reshape(-1, 3),
        [(np.array(s, int), np.array(d, int), np.float32(w)) for s, d, w in groups],
    )


UNSOUND = {
    "NaN score": small_problem(scores=[(0, np.nan, 0)]),
    "infinite score": small_problem(scores=[(0, 0, -np.inf)]),
    "four columns": small_problem(scores=[(0, 0, 0, 0)]),
    "no states": small_problem(labels=[]),
    "label 3": small_problem(labels=[2, 0, 3, 0]),
    "label -1": small_problem(labels=[2, -1, 1, 0]),
    "no groups": small_problem(groups=[]),
    "no sources": small_problem(sources=[], weights=np.zeros((0, 1))),
    "source past the end": small_problem(sources=[4]),
    "source that wraps to a state": small_problem(sources=[2**32 + 1]),
    "negative destination": small_problem(destinations=[-1]),
    "transposed weights": small_problem(sources=[1, 3], weights=[[0, 0]]),
    "infinite weight": small_problem(weights=[[-np.inf]]),
    "destination of two groups": small_problem(destinations=[0]),
    "destination twice in a group": small_problem(destinations=[2, 2], weights=[[0, 0]]),
    "state 0 unreachable": small_problem(groups=[([1], [2], [[0]])]),
}


# Sound graphs with groups that lead nowhere: the array decoder passes over them, but the native
# library takes no group without sources or destinations.
HOLLOW = {
    # 3/4 needs beats of 40 frames or more, but the range ends at 30: its two beat groups are empty.
    "meter without tempi": (
        reference.rhythm_observations(reference.song_heads(3)[0]),
        *reference.joint_graph(40, 30, [(3, 4), (6, 8)]),
    ),
    "empty group": small_problem(
        groups=[([], [], np.zeros((0, 0))), ([1], [2], [[0]]), ([3], [0], [[0]])]
    ),
    "no destinations": small_problem(destinations=[], weights=[[]]),
}


def tangled_problem(rng):
    """Sound but unmusical: labels anywhere, sources repeated or in mid-beat, and many ties."""
    shortest = rng.choice([1, 7, 8, 15, 16])
    lengths = shortest + rng.integers(0, 5, rng.integers(1, 7))
    starts = np.cumsum(lengths) - lengths
    states = np.zeros((lengths.sum(), 3), np.int16)
    states[:, 0] = rng.integers(0, 3, len(states)) * (rng.random(len(states)) < rng.random())
    late_states = np.concatenate(
        [np.arange(a + shortest - 1, a + n) for a, n in zip(starts, lengths, strict=True)]
    )
    groups = []
    for destinations in np.array_split(rng.permutation(starts), rng.integers(len(starts)) + 1):
        sources = rng.choice(late_states, rng.choice([1, 2, 5, 300]))
        weights = -rng.integers(0, 3, (len(sources), len(destinations))).astype(np.float32)
        weights[256:] += rng.integers(0, 2)
        groups.append((sources.astype(np.int32), destinations.astype(np.int32), weights))
    scale = rng.choice([0.1, 1, 3e6])
    return np.float32(scale * rng.integers(-3, 1, (rng.integers(1, 90), 3))), states, groups


def damaged(rng, array):
    """The array with another shape, type or layout, or with one wild value."""
    match rng.integers(7):
        case 0:
            return array[: rng.integers(len(array) + 1)]
        case 1:
            return array[..., :-1]
        case 2:
            return array.ravel() if array.ndim > 1 else array[None]
        case 3:
            return array.astype(rng.choice(["f2", "f8", "i1", "u8", ">f4"]))[::-1]
    array = array.copy()
    wild = [np.nan, np.inf, -3e38, 3e38] if array.dtype.kind == "f" else [-1, 0, 3, 30000]
    array.flat[rng.integers(array.size)] = rng.choice(wild)
    return array


def damaged_problem(rng):
    observations, states, groups = tangled_problem(rng)
    parts = [observations, states, *groups[0]]
    victim = rng.integers(len(parts))
    parts[victim] = damaged(rng, parts[victim])
    return parts[0], parts[1], [tuple(parts[2:]), *groups[1:]]
