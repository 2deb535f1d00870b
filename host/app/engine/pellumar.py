"""The Windows decoder for some of what libsndfile refuses: raw AAC (.aac) and Matroska audio.

The desktop application's own module goes through Media Foundation. This one uses sphn, which comes
with Demucs and decodes the same on every platform, but does not open MP4 files (.m4a).
"""

import os


def read_media_foundation(file):
    """Decode `file` to (float32 samples of frames x channels, sample rate in Hz)."""
    import numpy as np

    path = os.fsdecode(file)
    os.stat(path)  # a missing file is reported as missing, not as undecodable
    try:
        import sphn
    except ImportError:
        raise RuntimeError(
            "This audio format needs the sphn package. "
            "Install it, or import a WAV, AIFF, FLAC or MP3 file."
        ) from None
    try:
        channels, rate = sphn.read(path)
    except ValueError as error:
        raise RuntimeError(
            "This audio format could not be decoded. Import a WAV, AIFF, FLAC or MP3 file."
        ) from error
    return np.ascontiguousarray(channels.T, dtype=np.float32), int(rate)
