import platform as system

import pytest

import harness

MODEL_FOLDERS = ["VLChordClassifier.mlmodelc", "DownbeatTrackerCondMPS.mlmodelc"]
TRANSLATOR = {
    **{name: f"translated-models/{name}/model.mil" for name in MODEL_FOLDERS},
    "chord-decoder.json": "translated-models/chord-decoder.json",
}
COMPILED = {name: f"translated-models/{name}" for name in ("chords.onnx", "rhythm.onnx")}
MANIFEST = "translated-models/compiled.json"
NATIVE = [
    "bin/VLRhythmAnalysis",
    "bin/VLHarmonyAnalysis",
    "models/VLModelRuntimeResources.bundle/Contents/Resources/VLChordClassifier.mlmodelc",
    "frameworks/VLModelRuntime.framework/Versions/A/Resources/DownbeatTrackerCondMPS.mlmodelc",
]
PACKAGES = ["numpy", "torch", "scipy", "soundfile", "music21", "demucs", "torchaudio"]


def create(root, *files):
    for file in files:
        (root / file).parent.mkdir(parents=True, exist_ok=True)
        (root / file).touch()


@pytest.fixture
def root(tmp_path):
    """Every package can be found in its engine folder, and none survives being imported."""
    (tmp_path / "engine").mkdir()
    for name in [*PACKAGES, "onnxruntime"]:
        (tmp_path / "engine" / f"{name}.py").write_text("raise RuntimeError('imported')")
    return tmp_path


def probe(root, platform, prelude=""):
    result = harness.run_program(
        "kyronet", "--root", root, "--probe", "--convert", platform=platform, prelude=prelude
    )
    assert result.returncode == 0, result.stderr
    [event] = harness.events(result)
    return event


@pytest.mark.parametrize(
    ("platform", "compiled", "backend", "execution", "assets"),
    [
        ("win32", False, "windows-original-mil", "translated", [*TRANSLATOR]),
        ("win32", True, "windows-original-mil", "compiled", [*TRANSLATOR, *COMPILED]),
        ("linux", True, "windows-original-mil", "compiled", [*TRANSLATOR, *COMPILED]),
        ("darwin", True, "macos-native", "native", NATIVE),
    ],
)
def test_a_whole_installation(root, platform, compiled, backend, execution, assets):
    create(root, *TRANSLATOR.values(), *COMPILED.values(), *[MANIFEST] * compiled)
    for name in NATIVE:
        (root / "engine" / name).mkdir(parents=True)
    packages = PACKAGES + ["onnxruntime"] * (execution == "compiled")
    expected = {
        "type": "diagnostics",
        "python": system.python_version(),
        "backend": backend,
        "execution": execution,
        "ready": platform != "linux",
        "assets": dict.fromkeys(assets, True),
        "dependencies": dict.fromkeys(packages, True),
        "limitation": "Linux audio analysis is not implemented." if platform == "linux" else None,
    }
    assert repr(probe(root, platform)) == repr(expected)  # the order too


def test_what_is_missing_is_named_and_spoils_readiness(root):
    create(root, *TRANSLATOR.values())
    event = probe(root, "win32", prelude="sys.modules['demucs'] = None")
    assert event["ready"] is False
    assert [name for name, found in event["dependencies"].items() if not found] == ["demucs"]

    create(root, MANIFEST, COMPILED["chords.onnx"])
    (root / COMPILED["rhythm.onnx"]).mkdir()
    event = probe(root, "win32")
    assert (event["execution"], event["ready"]) == ("compiled", False)
    assert [name for name, found in event["assets"].items() if not found] == ["rhythm.onnx"]
