"""Untrained stand-ins for the application's chord and rhythm networks.

They take and return the same tensors as the trained networks, but inside they are plain signal
processing: a baseline that lets the whole engine run and be measured.
"""

import hashlib
import json
from pathlib import Path

import onnx

from . import chords, rhythm, vocabulary

TRANSLATOR_FOLDERS = {
    "chords": "VLChordClassifier.mlmodelc",
    "rhythm": "DownbeatTrackerCondMPS.mlmodelc",
}


def _tensor_specs(tensors) -> list[dict]:
    return [
        {
            "name": tensor.name,
            "shape": [size.dim_value for size in tensor.type.tensor_type.shape.dim],
            "dtype": onnx.helper.tensor_dtype_to_np_dtype(tensor.type.tensor_type.elem_type).name,
        }
        for tensor in tensors
    ]


def write_models(folder: Path | str) -> None:
    """Fills an analysis model folder, for both the compiled runners and the translator."""
    folder = Path(folder)
    contracts = {}
    for name, model in (("chords", chords.build()), ("rhythm", rhythm.build())):
        content = model.SerializeToString()
        translator_folder = folder / TRANSLATOR_FOLDERS[name]
        translator_folder.mkdir(parents=True, exist_ok=True)
        (translator_folder / "model.mil").write_bytes(content)
        (folder / f"{name}.onnx").write_bytes(content)
        contracts[name] = {
            "file": f"{name}.onnx",
            "sha256": hashlib.sha256(content).hexdigest(),
            "inputs": _tensor_specs(model.graph.input),
            "outputs": _tensor_specs(model.graph.output),
        }
    manifest = {"version": 1, "source": "original-mil", "models": contracts}
    decoder = vocabulary.decoder_tables() | chords.WINDOWING
    (folder / "compiled.json").write_text(json.dumps(manifest, indent=2), encoding="utf-8")
    (folder / "chord-decoder.json").write_text(json.dumps(decoder), encoding="utf-8")
