"""The chord path in vectorised NumPy: the yardstick for brathmor's answers and speed."""

import numpy as np


def chord_path(rows, config):
    rows = np.asarray(rows, np.float32)
    transitions = np.ascontiguousarray(np.asarray(config["chordTransitions"], np.float32).T)
    transitions = transitions * np.float32(config["transitionWeight"])
    classes = np.arange(rows.shape[1])
    back = np.zeros(rows.shape, np.int32)
    scores = np.empty_like(transitions)
    totals = rows[0]
    for position in range(1, len(rows)):
        np.add(totals, transitions, out=scores)
        back[position] = scores.argmax(axis=1)
        totals = scores[classes, back[position]] + rows[position]
    path = [totals.argmax()]
    for pointers in back[:0:-1]:
        path.append(pointers[path[-1]])
    return np.array(path[::-1], np.int32)
