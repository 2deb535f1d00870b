"""Chooses the graphics adapter on which DirectML runs the compiled models."""

import math

import onnxruntime

DIRECTML = "DmlExecutionProvider"
PRIMARY_ADAPTER = 0


def preferred_adapter() -> int | None:
    """Return the index of the fastest DirectML adapter, or None where there is no DirectML.

    On a laptop the primary adapter is usually the integrated one, so it serves only when
    ONNX Runtime does not describe the adapters.
    """
    if DIRECTML not in onnxruntime.get_available_providers():
        return None
    adapters = [
        adapter
        for adapter in onnxruntime.get_ep_devices()
        if adapter.ep_name == DIRECTML and "device_id" in adapter.ep_options
    ]
    if not adapters:
        return PRIMARY_ADAPTER
    return int(min(adapters, key=_performance_rank).ep_options["device_id"])


def _performance_rank(adapter) -> float:
    """Windows' own ranking of the adapter, 0 being the fastest."""
    return float(adapter.device.metadata.get("DxgiHighPerformanceIndex", math.inf))
