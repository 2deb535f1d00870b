"""Stand-in for the application's model translator.

A model folder holds one ONNX graph, ``model.mil``, which runs on the CPU in ONNX Runtime.
"""

from collections.abc import Mapping
from pathlib import Path

import numpy as np

GRAPH_FILE = "model.mil"


class MLModel:
    """The network of one model folder.

    Args:
        path: The folder, such as ``VLChordClassifier.mlmodelc``.
        precision: Only ``"fp32"`` is supported.
        max_tensor_elements: The largest input tensor that ``predict`` accepts.
        device: Where the caller would like the network to run. With any device but the CPU,
            ``cpu_operations`` records that the whole graph stayed on the CPU.
    """

    def __init__(self, path, *, precision="fp32", max_tensor_elements=250_000_000, device="cpu"):
        # Stem separation imports this package for its device choice alone.
        import onnxruntime

        if precision != "fp32":
            raise ValueError(f"Unsupported model precision: {precision}")
        self.device = device
        self.cpu_operations = set() if str(device) == "cpu" else {"graph"}
        self._max_tensor_elements = max_tensor_elements
        self._session = onnxruntime.InferenceSession(
            (Path(path) / GRAPH_FILE).read_bytes(), providers=["CPUExecutionProvider"]
        )

    def predict(self, inputs: Mapping[str, np.ndarray]) -> dict[str, np.ndarray]:
        """Run the network on one window and return all its outputs by name."""
        feed = {name: np.asarray(value) for name, value in inputs.items()}
        for name, tensor in feed.items():
            if tensor.size > self._max_tensor_elements:
                raise ValueError(f"Model input {name} is too large: {tensor.size} elements")
        names = [output.name for output in self._session.get_outputs()]
        return dict(zip(names, self._session.run(names, feed), strict=True))
