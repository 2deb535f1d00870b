"""The choice of the PyTorch device that the networks run on."""


def select_device():
    """Return the best device at hand: CUDA, then DirectML, then the CPU.

    CUDA comes first because it runs every operation of the networks, while DirectML (the optional
    torch-directml package) has to leave the complex-valued ones to the CPU.
    """
    import torch

    if torch.cuda.is_available():
        return torch.device("cuda")
    try:
        import torch_directml
    except (ImportError, OSError):  # OSError: installed, but built for another PyTorch
        return torch.device("cpu")
    return torch_directml.device() if torch_directml.is_available() else torch.device("cpu")
