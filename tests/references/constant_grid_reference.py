"""The constant-tempo grid in vectorised NumPy: the yardstick for brathmor's answers and speed."""

import numpy as np


def running_sums(start, stop, step):
    """From start to stop inclusive, with the rounding of repeated addition."""
    values = []
    while (start <= stop) if step > 0 else (start >= stop):
        values.append(start)
        start += step
    return values


SHIFTS = np.array([*running_sums(-0.02, 0.02, 0.001), 0.0])


def constant_tempi(result, variable):
    sources = [np.argmax(result["output_tempo"][0], axis=-1).astype(np.float32)]
    if len(variable) >= 2:
        with np.errstate(divide="ignore"):
            sources.append((60 / np.diff([beat[0] for beat in variable])).astype(np.float32))
    ranges = []
    for source in sources:
        scaled = np.nan_to_num(source * np.float32(1.004), posinf=0)
        counts = np.bincount(np.clip(scaled, 0, 250).astype(int), minlength=251)
        for peak in sorted(range(1, 251), key=lambda bpm: (counts[bpm], bpm), reverse=True)[:3]:
            low, high = peak - 3.0, peak + 3.0
            for index, (a, b) in enumerate(ranges):
                if a <= high and low <= b:
                    ranges[index] = min(a, low), max(b, high)
                    break
            else:
                ranges.append((low, high))
    return [bpm for a, b in ranges for bpm in running_sums(a, b, 0.1) if bpm > 0]


def _train_sums(activation, firsts, period):
    """The activation under one pulse train for each first position, all trains in one pass."""
    steps = np.full((len(firsts), int(len(activation) / period) + 2), period)
    steps[:, 0] = firsts
    positions = np.cumsum(steps, axis=1)
    frames = np.trunc(positions + np.copysign(0.5, positions))
    inside = (frames >= 0) & (frames < len(activation))
    values = activation[frames[inside].astype(np.intp)]
    ends = np.cumsum(inside.sum(axis=1)).tolist()
    # Row by row: padding the rows to one length would change the order of the pairwise sum.
    return np.array([values[a:b].sum() for a, b in zip([0, *ends], ends, strict=False)])


def _best_pulse_train(activation, tempi, anchor):
    baseline = np.float32(-0.01) * activation.sum()
    best, winner = -1.0, None
    for origin in (anchor, 0.0):
        lags = origin + SHIFTS
        for tempo in tempi:
            period = 6000 / tempo
            firsts = lags * 100 - np.trunc(lags * 100 / period) * period
            pulses = _train_sums(activation, firsts, period)
            midpoints = _train_sums(activation, firsts + period * 0.5, period)
            fit = (baseline + np.float32(1.01) * pulses) - np.float32(0.04) * midpoints
            scores = (period * fit.astype(float) / len(activation)).astype(np.float32)
            scores = (scores * np.where(lags == 0, 1.05, 1.0)).astype(np.float32)
            shift = scores.argmax()
            if scores[shift] > best:
                best, winner = scores[shift], (tempo, float(lags[shift]))
    return winner


def _count_into_bars(times, downbeats, other_beats, patterns):
    numerators = np.array([numerator for numerator, _ in patterns])
    pattern_of = np.repeat(np.arange(len(patterns)), numerators)
    count = len(pattern_of)
    ends = np.cumsum(numerators) - 1
    starts = ends - numerators + 1
    is_start = np.isin(np.arange(count), starts)

    transitions = np.full((count, count), -np.inf, np.float32)
    inner = np.flatnonzero(~is_start)
    transitions[inner - 1, inner] = 0
    transitions[np.ix_(ends, starts)] = np.log(1e-5)
    transitions[ends, starts] = np.log(1 - 1e-5 * (len(patterns) - 1))

    frames = (np.array(times) * 100).astype(int)
    down, other = (
        np.log(np.clip(head[frames, None], 1e-6, 0.999999)) for head in (downbeats, other_beats)
    )
    emissions = np.where(is_start, down * (numerators[pattern_of] - 1), other).astype(np.float32)
    totals = np.full(count, -np.log(count), np.float32)
    back = []
    for emission in emissions:
        scores = totals[:, None] + transitions
        back.append(scores.argmax(axis=0))
        totals = scores.max(axis=0) + emission
    path = [totals.argmax()]
    for pointers in back[:0:-1]:
        path.append(pointers[path[-1]])
    return [
        (time, bool(is_start[state]), int(pattern_of[state]))
        for time, state in zip(times, reversed(path), strict=False)
    ]


def constant_beats(result, variable, patterns, duration):
    activation, downbeats, other_beats = (
        np.asarray(result[head], np.float32).ravel()
        for head in ("output_beats", "output_downbeats", "output_beats_no_downbeats")
    )
    tempi = constant_tempi(result, variable)
    winner = _best_pulse_train(activation, tempi, int(downbeats.argmax()) / 100)
    if winner is None:
        return []
    tempo, phase = winner
    step = 60 / tempo
    times = sorted(running_sums(phase, 0, -step) + running_sums(phase + step, duration, step))
    times = [time for time in times if time >= 0 and time * 100 < len(activation)]
    return _count_into_bars(times, downbeats, other_beats, patterns)
