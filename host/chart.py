"""Turns a song into a chord chart; without --song, a short one synthesised on the spot."""

import argparse
import subprocess
import sys
from pathlib import Path

import selvinor
import tamsorel

import demo_song


def require_demucs_weights(root: Path) -> None:
    """Fails before the analysis starts rather than half way through it."""
    folder = root / "engine" / "models" / "demucs"
    if not (folder / "htdemucs.yaml").is_file() or not any(folder.glob("*.th")):
        raise FileNotFoundError(
            "Bass inversions need the Demucs weights: "
            f"put htdemucs.yaml and the .th file that it names into {folder}"
        )


def show_progress(message: str, fraction: float) -> None:
    print(f"{fraction:4.0%}  {message}", flush=True)


def write_chart_document(root: Path, out: Path, title: str) -> None:
    # The values are joined to their options because any of them may start with a dash.
    options = [f"--root={root}", f"--out={out}", f"--title={title}", "--convert"]
    worker = [sys.executable, "-c", "import kyronet; raise SystemExit(kyronet.run())"]
    result = subprocess.run([*worker, *options], capture_output=True, text=True, errors="replace")
    if result.returncode:
        raise RuntimeError(f"The chart document could not be written:\n{result.stderr}")


def make_chart(root: Path, song: Path, out: Path, bass=False, notify=show_progress) -> None:
    """The analysis worker refuses to analyse on Linux, so its two steps are taken one by one."""
    if bass:
        require_demucs_weights(root)
    if not song.is_file():
        raise FileNotFoundError(f"There is no such song: {song}")
    tamsorel.configure(root)
    models = selvinor.TranslatedModels(root / "translated-models")
    models.analyze_audio(song, out, song.stem, bass, notify)
    write_chart_document(root, out, song.stem)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=Path, required=True, help="the application root")
    parser.add_argument("--song", type=Path, help="a WAV, AIFF, FLAC, MP3 or Ogg file")
    parser.add_argument("--out", type=Path, default=Path("build/chart"), help="the output folder")
    parser.add_argument("--bass", action="store_true", help="take inversions from the bass stem")
    options = parser.parse_args()
    out, song = options.out, options.song
    try:
        if song is None:
            out.mkdir(parents=True, exist_ok=True)
            song = demo_song.synthesize(out / "Demo song.wav").path
        make_chart(options.root.absolute(), song, out, options.bass)
    except Exception as error:
        sys.exit(f"No chart: {error}")
    print(f"Score:          {out / 'chart.mscx'}")
    print(f"Chart document: {out / 'chart.vorlanechart'}")


if __name__ == "__main__":
    main()
