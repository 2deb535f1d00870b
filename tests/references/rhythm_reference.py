"""The rhythm decoding in plain NumPy: the yardstick for brathmor's answers and speed."""

from types import SimpleNamespace

import numpy as np

from references.constant_grid_reference import constant_beats


def song_heads(seconds, bpm=120.0, beats_per_bar=4, *, drift=0.0, noise=0.03, start=0.25, seed=0):
    """What a good rhythm model says about a song whose tempo grows by `drift` from end to end.

    Returns the heads and the true beat times; the first beat is a downbeat.
    """
    rng = np.random.default_rng(seed)
    frames = round(seconds * 100)
    times = [start]
    while (t := times[-1] + 60 / (bpm * (1 + drift * times[-1] / seconds))) < seconds - 0.1:
        times.append(t)
    down, other = np.zeros((2, frames))
    for index, t in enumerate(times):
        near = np.arange(max(round(t * 100) - 5, 0), min(round(t * 100) + 6, frames))
        head = other if index % beats_per_bar else down
        head[near] = 0.9 * np.exp(-0.5 * ((near - t * 100) / 1.5) ** 2)

    def activation(values):
        return (values + noise * rng.random(frames)).astype(np.float32).reshape(1, -1, 1)

    def classes(count, best):
        scores = np.zeros((1, frames, count), np.float32)
        scores[0, :, best] = 1
        return scores

    heads = {
        "output_beats": activation(down + other),
        "output_downbeats": activation(down),
        "output_beats_no_downbeats": activation(other),
        "output_tempo": classes(300, round(bpm)),
        "output_bpb": classes(13, beats_per_bar),
    }
    return heads, np.array(times)


def joint_graph(minimum, maximum, patterns):
    def group(sources, destinations, values):
        a, b = values[:, None], values[None, :]
        w = 0.5 * (np.exp(-100 * abs(a / b - 1)) + np.exp(-100 * abs(b / a - 1)))
        w = np.maximum(w, 1e-20)
        weights = np.log(w / w.sum(axis=1, keepdims=True)).astype(np.float32)
        return sources.astype(np.int32), destinations.astype(np.int32), weights

    bars, groups, bar_lines, offset = [], [], [], 0
    for index, (beats, note) in enumerate(patterns):
        intervals = np.arange(max(minimum // 2 if note == 8 else minimum, 8), maximum + 1)
        for interval in intervals:
            bar = np.full((beats, interval, 3), (0, interval, index), np.int16)
            bar[:, :3, 0] = 1
            bar[0, :3, 0] = 2
            bars.append(bar.reshape(-1, 3))
        starts = offset + beats * (np.cumsum(intervals) - intervals)
        for beat in range(1, beats):
            groups.append(
                group(starts + beat * intervals - 1, starts + beat * intervals, intervals)
            )
        bar_lines.append((starts + beats * intervals - 1, starts, intervals * 4 // note))
        offset += beats * intervals.sum()
    groups.append(group(*map(np.concatenate, zip(*bar_lines, strict=True))))
    return np.concatenate(bars), groups


def rhythm_observations(result, ratio=16):
    beats, other, down = (
        np.clip(np.ravel(result[name]), 1e-6, 0.999999)
        for name in ("output_beats", "output_beats_no_downbeats", "output_downbeats")
    )
    no_beat = (1 - beats.astype(np.float64)) / (ratio - 1)
    return np.column_stack([np.log(no_beat), np.log(other), np.log(down)]).astype(np.float32)


def joint_viterbi(observations, states, groups):
    labels = states[:, 0].astype(np.intp)
    targets = np.concatenate([destinations for _, destinations, _ in groups])
    lookup = np.full(len(states), -1)
    lookup[targets] = np.arange(len(targets))
    prepared = [
        (s.astype(np.intp), d.astype(np.intp), w.T.copy(), np.arange(len(d)), lookup[d])
        for s, d, w in groups
    ]
    back = np.empty((len(observations), len(targets)), np.int32)
    previous = np.full(len(states), -np.log(len(states)), np.float32)
    for frame, row in enumerate(observations):
        emitted = row.take(labels)
        current = np.empty_like(previous)
        np.add(previous[:-1], emitted[1:], out=current[1:])
        for sources, destinations, weights, rows, columns in prepared:
            scores = previous[sources] + emitted[destinations, None]
            scores += weights
            winners = scores.argmax(axis=1)
            current[destinations] = scores[rows, winners]
            back[frame, columns] = sources[winners]
        previous = current
    path = np.empty(len(observations), np.int32)
    state = previous.argmax()
    for frame in reversed(range(len(path))):
        path[frame] = state
        state = back[frame, lookup[state]] if lookup[state] >= 0 else state - 1
    return path


def placed_beats(observations, states, path):
    labels = states[path, 0]
    edges = np.flatnonzero(np.diff(labels != 0, prepend=False, append=False))
    beats = []
    for start, end in edges.reshape(-1, 2):
        scores = observations[:, labels[start]]
        peak = start + scores[start:end].argmax()
        time = peak / 100
        if 0 < peak < len(path) - 1:
            values = scores[peak - 1 : peak + 2]
            moment = (values * np.arange(peak - 1, peak + 2, dtype=np.float32)).sum()
            time = float(moment) / (float(values.sum()) * 100)
        beats.append((float(time), bool(labels[start] == 2), int(states[path[end - 1], 2])))
    return beats


def search_space(result):
    """The shortest and the longest beat interval and the meters that are worth decoding."""
    tempi = np.bincount(np.minimum(result["output_tempo"][0].argmax(axis=1), 250), minlength=251)
    best = peak = 0
    for candidate in range(1, 251):
        window = np.arange(max(2 * candidate // 3, 1), min(3 * candidate // 2, 250) + 1)
        score = np.average(tempi[window], weights=1 / (abs(window - candidate) + 1))
        if score > best:
            best, peak = int(score), candidate
    slow, fast = 40, 250
    if slow < peak < fast:
        slow, fast = max(2 * peak // 3, slow), min(3 * peak // 2, fast)
    bars = np.bincount(np.minimum(result["output_bpb"][0].argmax(axis=1), 12), minlength=13)
    meters = {m for m in range(2, 13) if bars[m] > bars.sum() // 10} or {4}
    return 6000 // fast, 6000 // slow, [(m, 8 if m == 6 else 4) for m in sorted(meters | {3})]


def metro(result, duration):
    """The published beat times, downbeat times, tempo and meter."""
    shortest, longest, patterns = search_space(result)
    states, groups = joint_graph(shortest, longest, patterns)
    observations = rhythm_observations(result)
    tracked = placed_beats(observations, states, joint_viterbi(observations, states, groups))
    constant = constant_beats(result, tracked, patterns, duration)

    def describe(grid):
        times, down, pattern = map(np.array, zip(*grid, strict=True))
        frames = np.clip((times * 100).astype(int), 0, len(observations) - 1)
        heard = np.where(
            down, *(result[h][0, frames, 0] for h in ("output_downbeats", "output_beats"))
        )
        return SimpleNamespace(
            beats=times[times < duration - 0.0001].tolist(),
            downbeats=times[down & (times <= duration + 0.05)].tolist(),
            bpm=60 / np.median(np.diff(times)),
            meter=patterns[np.bincount(pattern).argmax()],
            confidence=float(heard.mean()),
        )

    grids = describe(tracked), describe(constant)
    slow, fast = sorted(grids, key=lambda grid: grid.bpm)
    double_time = 1.9 <= fast.bpm / slow.bpm <= 2.1 and 50 <= fast.bpm <= 200
    if (
        double_time
        and fast.meter == slow.meter
        and fast.confidence >= max(0.9 * slow.confidence, 0.15)
    ):
        return fast
    return grids[grids[1].confidence >= 0.9 * grids[0].confidence]
