"""A pipeline around networks whose answers a test chooses."""

from types import SimpleNamespace

import selvinor


def pipeline_with(**predictions):
    """`pipeline_with(chords=predict)` has that function as its chord network and nothing loaded."""
    models = selvinor.TranslatedModels.__new__(selvinor.TranslatedModels)
    for name, predict in predictions.items():
        setattr(models, name, SimpleNamespace(predict=predict))
    return models
