"""Compiled models on the real ONNX Runtime. Only DirectML, which needs Windows, is simulated."""

import copy
import hashlib
import json
import os
import random
import subprocess
import sys
import textwrap
from types import SimpleNamespace

import numpy as np
import onnxruntime
import pytest
import vintrago
from onnx import TensorProto, helper

import harness

# What ONNX Runtime raises of its own, beside the errors that the manifest's reading raises.
RUNTIME_ERROR = onnxruntime.capi.onnxruntime_pybind11_state.InvalidArgument

DIRECTML, CPU = "DmlExecutionProvider", "CPUExecutionProvider"
INPUTS = {"x": np.array([[1, 4, 9]], np.float32)}


def tensor(name):
    return {"name": name, "shape": [1, 3], "dtype": "float32"}


@pytest.fixture
def contract(tmp_path):
    """A graph with the outputs -x, sqrt(x) and |x|, of which the contract asks for two."""
    outputs = {"negated": "Neg", "root": "Sqrt", "unused": "Abs"}
    x, *results = (
        helper.make_tensor_value_info(name, TensorProto.FLOAT, [1, 3]) for name in ["x", *outputs]
    )
    nodes = [helper.make_node(operation, ["x"], [name]) for name, operation in outputs.items()]
    content = helper.make_model(
        helper.make_graph(nodes, "net", [x], results),
        opset_imports=[helper.make_opsetid("", 17)],
        ir_version=8,
    ).SerializeToString()
    (tmp_path / "net.onnx").write_bytes(content)
    return {
        "file": "net.onnx",
        "sha256": hashlib.sha256(content).hexdigest(),
        "inputs": [tensor("x")],
        "outputs": [tensor("root"), tensor("negated")],
    }


@pytest.fixture
def manifest(contract, monkeypatch):
    monkeypatch.syspath_prepend(harness.PROJECT / "host" / "app" / "engine")
    models = {"chords": contract, "rhythm": {**contract, "outputs": [tensor("unused")]}}
    return {"version": 1.0, "source": "original-mil", "models": models, "note": "ignored"}


def load(folder, manifest):
    (folder / "compiled.json").write_text(json.dumps(manifest))
    return vintrago.models(root=str(folder))


@pytest.fixture
def gpu(monkeypatch):
    """A DirectML that computes on the CPU, fails as `gpu.fault` says and notes each session."""
    gpu = SimpleNamespace(fault=None, opened=[], adapters=[])

    class Session(onnxruntime.InferenceSession):
        def __init__(self, path, sess_options, providers):
            gpu.opened.append((providers, sess_options.enable_mem_pattern))
            self.on_gpu = providers[0] != CPU and gpu.fault != "absent"
            if self.on_gpu and gpu.fault == "open":
                raise MemoryError
            super().__init__(path, sess_options, [CPU])

        def get_providers(self):
            return [DIRECTML, CPU] if self.on_gpu else [CPU]

        def run(self, names, feed):
            if self.on_gpu and isinstance(gpu.fault, type):
                raise gpu.fault
            arrays = super().run(names, feed)
            return [a * np.nan for a in arrays] if self.on_gpu and gpu.fault == "nan" else arrays

    monkeypatch.setattr(onnxruntime, "InferenceSession", Session)
    monkeypatch.setattr(onnxruntime, "get_available_providers", lambda: [DIRECTML, CPU])
    monkeypatch.setattr(onnxruntime, "get_ep_devices", lambda: gpu.adapters)
    return gpu


ON_GPU = ([(DIRECTML, {"device_id": "0"}), CPU], False)
ON_CPU = ([CPU], True)


def test_session_opens_at_first_use_and_again_after_release(tmp_path, contract):
    model = vintrago.CompiledModel(tmp_path, contract)
    assert (model.file, model.device, model.session) == (tmp_path / "net.onnx", "cpu", None)

    outputs = model.predict(inputs=INPUTS)
    assert [(name, array.tolist()) for name, array in outputs.items()] == [
        ("root", [[1, 2, 3]]),
        ("negated", [[-1, -4, -9]]),
    ]
    first = model.session
    model.predict(INPUTS)
    assert model.session is first

    model.release()
    assert model.session is None
    model.predict(INPUTS)
    assert model.session not in (None, first)


@pytest.mark.parametrize(("processors", "threads"), [(None, 1), (4, 4), (32, 6)])
def test_session_leaves_cores_free(tmp_path, contract, monkeypatch, processors, threads):
    monkeypatch.setattr(os, "cpu_count", lambda: processors)
    model = vintrago.CompiledModel(tmp_path, contract)
    model._open()
    options = model.session.get_session_options()
    assert (options.intra_op_num_threads, options.inter_op_num_threads) == (threads, 1)
    assert options.get_session_config_entry("session.intra_op.allow_spinning") == "0"
    assert options.get_session_config_entry("optimization.enable_gelu_approximation") == "0"


@pytest.mark.parametrize(
    ("change", "error", "message"),
    [
        ({"file": "sub/net.onnx"}, ValueError, "Invalid compiled model path"),
        ({"file": "../net.onnx"}, ValueError, "Invalid compiled model path"),
        ({"file": "/net.onnx"}, ValueError, "Invalid compiled model path"),
        ({"file": "net.ONNX"}, ValueError, "Invalid compiled model path"),
        ({"file": "other.onnx"}, FileNotFoundError, "other.onnx"),
        ({"sha256": "0" * 64}, ValueError, "Compiled model integrity check failed"),
    ],
)
def test_unverified_file_is_refused(tmp_path, contract, change, error, message):
    with pytest.raises(error, match=message):
        vintrago.CompiledModel(tmp_path, contract | change)


@pytest.mark.parametrize(
    ("inputs", "message"),
    [
        ({}, "Unexpected model inputs"),
        (INPUTS | {"y": INPUTS["x"]}, "Unexpected model inputs"),
        ({"x": [[1.0, 4.0, 9.0]]}, "Incorrect model input shape or dtype"),
        ({"x": INPUTS["x"][0]}, "Incorrect model input shape or dtype"),
    ],
)
def test_bad_inputs_are_refused_before_a_session_opens(tmp_path, contract, inputs, message):
    model = vintrago.CompiledModel(tmp_path, contract, adapter=0)
    with pytest.raises(ValueError, match=message):
        model.predict(inputs)
    assert (model.session, model.device) == (None, "directml")


@pytest.mark.parametrize(
    ("change", "x"), [({}, -1), ({}, np.inf), ({"shape": [3]}, 1), ({"dtype": "float64"}, 1)]
)
def test_bad_output_on_the_cpu_is_an_error(tmp_path, contract, change, x):
    contract["outputs"][0] |= change
    model = vintrago.CompiledModel(tmp_path, contract)
    with pytest.raises(ValueError, match="Invalid model output"):
        model.predict({"x": np.array([[1, x, 1]], np.float32)})
    assert not model.cpu_operations


@pytest.mark.parametrize(
    ("fault", "sessions", "diagnostic"),
    [
        (None, [ON_GPU, ON_GPU], ""),
        ("absent", [ON_GPU, ON_CPU, ON_CPU], ""),
        ("open", [ON_GPU, ON_CPU, ON_CPU], "GPU session uses CPU fallback: MemoryError\n"),
        (OSError, [ON_GPU, ON_CPU, ON_CPU], "GPU inference uses CPU fallback: OSError\n"),
        ("nan", [ON_GPU, ON_CPU, ON_CPU], "GPU inference uses CPU fallback: ValueError\n"),
    ],
)
def test_failing_gpu_is_left_for_good(tmp_path, contract, gpu, capsys, fault, sessions, diagnostic):
    gpu.fault = fault
    model = vintrago.CompiledModel(tmp_path, contract, 0)
    for _ in range(2):
        assert model.predict(INPUTS)["root"].tolist() == [[1, 2, 3]]
        model.release()
    assert gpu.opened == sessions
    assert capsys.readouterr().err == diagnostic
    assert model.device == ("cpu" if fault else "directml")
    assert model.cpu_operations == ({"compiled-session"} if diagnostic else set())


def test_cpu_gets_only_one_try(tmp_path, contract, gpu):
    model = vintrago.CompiledModel(tmp_path, contract, 0)
    with pytest.raises(ValueError, match="Invalid model output"):
        model.predict({"x": -INPUTS["x"]})
    assert gpu.opened == [ON_GPU, ON_CPU]

    model = vintrago.CompiledModel(tmp_path, contract, 0)
    model.file.write_bytes(b"damaged after the check")
    with pytest.raises(Exception, match="INVALID_PROTOBUF"):
        model.predict(INPUTS)
    assert (model.session, model.cpu_operations) == (None, {"compiled-session"})


def test_ctrl_c_is_no_gpu_failure(tmp_path, contract, gpu):
    gpu.fault = KeyboardInterrupt
    model = vintrago.CompiledModel(tmp_path, contract, 0)
    with pytest.raises(KeyboardInterrupt):
        model.predict(INPUTS)
    assert model.device == "directml"


def test_manifest_gives_the_chord_model_then_the_rhythm_model(tmp_path, manifest, capsys):
    chords, rhythm = load(tmp_path, manifest)
    assert list(chords.predict(INPUTS)) == ["root", "negated"]
    assert list(rhythm.predict(INPUTS)) == ["unused"]
    assert capsys.readouterr().err == "Analysis acceleration: compiled CPU\n"


@pytest.mark.parametrize(("ranks", "chosen"), [([], 0), (["1", "0"], 1), ([None, "2", "1"], 2)])
def test_both_models_get_the_fastest_adapter(tmp_path, manifest, gpu, capsys, ranks, chosen):
    gpu.adapters += [
        SimpleNamespace(
            ep_name=DIRECTML,
            ep_options={"device_id": str(index)},
            device=SimpleNamespace(metadata={"DxgiHighPerformanceIndex": rank} if rank else {}),
        )
        for index, rank in enumerate(ranks)
    ]
    assert [model.adapter for model in load(tmp_path, manifest)] == [chosen, chosen]
    assert capsys.readouterr().err == "Analysis acceleration: compiled DirectML + CPU\n"


@pytest.mark.parametrize(
    ("change", "error", "message"),
    [
        ({"version": "1"}, ValueError, "Unsupported compiled model manifest"),
        ({"version": 2}, ValueError, "Unsupported compiled model manifest"),
        ({"source": "original-MIL"}, ValueError, "Unsupported compiled model manifest"),
        ({"models": {}}, KeyError, "chords"),
        ({"models": {"chords": {"file": "a/b.onnx"}}}, ValueError, "Invalid compiled model path"),
    ],
)
def test_bad_manifest_is_refused(tmp_path, manifest, capsys, change, error, message):
    with pytest.raises(error, match=message):
        load(tmp_path, manifest | change)
    assert capsys.readouterr().err == ""


def test_missing_adapter_module_is_noticed_before_any_file(tmp_path, monkeypatch):
    monkeypatch.setitem(sys.modules, "tarsivel", None)
    with pytest.raises(ImportError, match="tarsivel"):
        vintrago.models(tmp_path)


def test_missing_onnx_runtime_is_an_import_error():
    code = textwrap.dedent("""
        import sys
        sys.modules["onnxruntime"] = None
        try:
            import vintrago
        except ImportError:
            print("unavailable")
    """)
    assert subprocess.check_output([sys.executable, "-c", code], text=True) == "unavailable\n"


def test_fuzz_damaged_manifest_gives_an_error_or_a_right_result(tmp_path, manifest):
    rng = random.Random(6)
    junk = [None, True, -1, 1e300, "", "\0.onnx", "\udc80.onnx", "..", [], [[]], {}, {"name": []}]
    outcomes = set()
    for _ in range(harness.fuzz_rounds(150)):
        damaged = node = copy.deepcopy(manifest)
        while True:
            key = rng.choice(list(node) if isinstance(node, dict) else range(len(node)))
            if not isinstance(node[key], dict | list) or rng.random() < 0.25:
                break
            node = node[key]
        node[key] = rng.choice(junk)
        try:
            outputs = load(tmp_path, damaged)[0].predict(INPUTS)
        except (ValueError, TypeError, KeyError, OSError, RUNTIME_ERROR):
            outcomes.add("error")
        else:
            outcomes.add("result")
            assert not outputs or outputs["root"].tolist() == [[1, 2, 3]]
    assert outcomes == {"error", "result"}

    # The runtime itself refuses an output without a name, and that is the whole report.
    manifest["models"]["chords"]["outputs"][0]["name"] = ""
    with pytest.raises(RUNTIME_ERROR, match="Invalid output name"):
        load(tmp_path, manifest)[0].predict(INPUTS)
