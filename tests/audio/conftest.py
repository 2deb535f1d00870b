import pytest


@pytest.fixture
def torch():
    """PyTorch on one thread, and its own count again afterwards."""
    import torch

    threads = torch.get_num_threads()
    torch.set_num_threads(1)
    yield torch
    torch.set_num_threads(threads)
