import os
import sys

import gessamir
import numpy as np
import pytest
import selvinor

FALLBACK = "Compiled runtime unavailable; using the original translator\n"


@pytest.fixture
def model_folder(app_root, monkeypatch):
    monkeypatch.syspath_prepend(app_root / "engine")
    return app_root / "translated-models"


@pytest.fixture
def torch():
    import torch

    threads = torch.get_num_threads()
    yield torch
    torch.set_num_threads(threads)


def test_compiled_models_need_no_pytorch(model_folder, monkeypatch, capsys):
    monkeypatch.setitem(sys.modules, "torch", None)
    models = selvinor.TranslatedModels(root=str(model_folder))
    assert (models.root, models.device) == (model_folder, "cpu")
    assert (models.chords.file.name, models.rhythm.file.name) == ("chords.onnx", "rhythm.onnx")
    assert capsys.readouterr().err == "Analysis acceleration: compiled CPU\n"


def test_damaged_manifest_is_not_hidden_by_the_translator(model_folder, capsys):
    (model_folder / "compiled.json").write_text('{"version": 2}')
    with pytest.raises(ValueError, match="Unsupported compiled model manifest"):
        selvinor.TranslatedModels(model_folder)
    assert capsys.readouterr().err == ""


@pytest.mark.torch
@pytest.mark.parametrize("missing", ["vintrago", "tarsivel"])
def test_translator_steps_in_with_the_same_answers(
    model_folder, torch, monkeypatch, capsys, missing
):
    compiled = selvinor.TranslatedModels(model_folder)
    capsys.readouterr()
    monkeypatch.setitem(sys.modules, missing, None)
    translated = selvinor.TranslatedModels(model_folder)
    assert capsys.readouterr().err == f"{FALLBACK}Analysis acceleration: {translated.device}\n"
    assert not hasattr(translated.chords, "release")

    noise = np.random.default_rng(0).uniform(-1, 1, 2 * gessamir.SAMPLE_RATE).astype(np.float32)
    for predict in (
        lambda models: models.predict_audio_window(noise, [0.5, 1.0], [0.5]),
        lambda models: models.predict_rhythm_audio(noise),
    ):
        outputs = predict(translated)
        for name, expected in predict(compiled).items():
            np.testing.assert_allclose(outputs[name], expected, atol=1e-3)


@pytest.mark.torch
@pytest.mark.parametrize(
    ("processors", "before", "after"), [(None, 12, 4), (7, 12, 4), (8, 12, 6), (16, 2, 2)]
)
def test_translator_only_lowers_the_thread_count(
    model_folder, torch, monkeypatch, capsys, processors, before, after
):
    (model_folder / "compiled.json").unlink()
    monkeypatch.setattr(os, "cpu_count", lambda: processors)
    torch.set_num_threads(before)
    selvinor.TranslatedModels(model_folder)
    assert torch.get_num_threads() == after
    assert FALLBACK not in capsys.readouterr().err
