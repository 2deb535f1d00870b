/*
 * Takes one song from audio to an editable chart with the loaded networks. AnalysisRun finds the
 * beats first, because the chord step needs them, then the chords, with a second pass over the
 * separated bass if asked. The score is rendered from the finished timeline, and the summary is
 * written last. Each result goes to the output folder as soon as it is known, and later steps read
 * some of those files, so the order matters.
 */
#include "pipeline/analysis_run.hpp"

#include "pipeline/slices.hpp"
#include "python/json.hpp"
#include "python/process.hpp"
#include "python/renderer_command.hpp"
#include "python/replace_file.hpp"
#include "support/numbers.hpp"

namespace vorlane::pipeline {
namespace {

using python::import_from;
using python::Path;

constexpr int rhythm_rate = 44100;  // Hz
constexpr int chord_rate = 22050;   // Hz

// The length is kept apart from the samples, so that the samples can be released while the length
// is still needed.
struct MonoAudio {
    nb::object samples;
    double seconds;
};

class AnalysisRun {
public:
    AnalysisRun(nb::handle models, const AnalysisRequest& request)
        : models_(models),
          request_(request),
          model_folder_(models.attr("root")),
          out_(request.out) {}

    // The same steps, texts and files as the macOS road (macos/native_analysis.cpp), which has the
    // application's native programs hear the beats and chords.
    void run() const {
        out_.make_folders();
        // Read before the networks run, so that a missing or broken description fails at once.
        const nb::object decoder = read_decoder_description();

        report("Detecting tempo and measures", 0.12);
        const nb::object metro = find_beats();
        write("metro.json", python::to_json(metro));

        report("Identifying chords and key", 0.35);
        nb::object timeline = find_chords(request_.audio, metro, decoder);
        write("chords.model.txt", timeline);

        if (python::truthy(request_.bass)) {
            report("Separating bass for chord inversions", 0.5);
            // The stem is heard against the same beats as the full song, so the two timelines can
            // be combined.
            const nb::object bass_timeline = find_chords(separate_bass(), metro, decoder);
            write("bass-chords.model.txt", bass_timeline);
            timeline = import_from("VLServer", "combine_chord_timelines")(timeline, bass_timeline);
        }
        // Written with or without the bass, and before the score, whose key is inferred from this
        // file. chords.model.txt keeps the timeline as it was before the bass was added.
        write("chords.txt", timeline);

        report("Preparing your editable chart", 0.8);
        render_score();
        write("analysis.json", python::to_json(summary(metro)));
    }

private:
    void report(const char* message, double fraction) const {
        // None is allowed and means that nobody is listening.
        if (!request_.notify.is_none()) request_.notify(message, fraction);
    }

    /// UTF-8 on every platform: the readers expect it, and a Windows code page has no flat sign.
    /// Written whole, so that a failed run leaves the earlier analysis of the song readable.
    void write(const char* name, nb::handle text) const {
        python::replace_text(out_ / name, text, python::Encoding::utf8);
    }

    nb::object read_decoder_description() const {
        const Path file = model_folder_ / "chord-decoder.json";
        return python::parse_json(import_from("selvinor", "read_text")(file.object()));
    }

    // The decoder returns frames by channels, and column 0 makes them one-dimensional. The length
    // uses the rate that came back with the audio: 441000 frames at 44100 Hz last 10 seconds.
    MonoAudio read_mono(nb::handle file, int rate) const {
        const nb::object decoded = read_audio_(file, rate, 1);
        const nb::object frames = decoded[0];
        return {
            .samples = frames[nb::make_tuple(whole_axis(), 0)],
            .seconds = divide(static_cast<double>(nb::len(frames)), python::to_float(decoded[1]))};
    }

    nb::object find_beats() const {
        MonoAudio song = read_mono(request_.audio, rhythm_rate);
        const nb::object outputs = models_.attr("predict_rhythm_audio")(song.samples);
        // Drops this function's reference only; the memory is freed if nothing else holds the
        // samples.
        song.samples.reset();  // makes room for the decoder's tables
        return decode_rhythm_(outputs, song.seconds);
    }

    nb::object find_chords(nb::handle file, nb::handle metro, nb::handle decoder) const {
        return models_.attr("_harmony")(read_mono(file, chord_rate).samples, metro, decoder);
    }

    /// The file of the bass stem. Separation needs all the memory that the networks can give up.
    nb::object separate_bass() const {
        // Not every kind of runner can be released, hence the test. The chord network is needed
        // again for the stem, so a released runner must be able to start anew.
        for (const char* name : {"chords", "rhythm"}) {
            const nb::object runner = models_.attr(name);
            if (nb::hasattr(runner, "release")) runner.attr("release")();
        }
        // The engine lies beside the model folder: /x/models leads to /x/engine/models/demucs.
        const Path weights = model_folder_.parent() / "engine/models/demucs";
        const nb::object stems = separate_stems_(request_.audio, out_.object(), weights.object());
        return stems["bass"];
    }

    void render_score() const {
        const Path script = model_folder_.parent() / "engine/engine/VLNimbraGridRenderer.py";
        const nb::object infer_key = import_from("VLServer", "infer_key");
        // Passed as a function, so chords.txt is read only if and when the key is asked for.
        const auto key = [&] { return infer_key((out_ / "chords.txt").object()); };
        python::run_child(python::renderer_command(script, out_, request_.title, key));
    }

    nb::dict summary(nb::handle metro) const {
        const nb::object chords = models_.attr("chords");
        const nb::object rhythm = models_.attr("rhythm");
        // The union names an operation once even if both networks run it on the CPU. Sorting below
        // turns it into a list, which JSON can hold, in a stable order.
        const nb::object fallbacks = chords.attr("cpu_operations") | rhythm.attr("cpu_operations");

        nb::dict summary;
        summary["bpm"] = detected_tempo_(metro);
        summary["meter"] = metro["time_signatures"][0]["signature"];
        summary["backend"] = "windows-original-mil";
        summary["models"] = "original-MIL";
        summary["bassInversions"] = request_.bass;
        summary["acceleration"] = python::to_str(python::text_of(chords.attr("device")));
        // The presence of release() is what tells the two kinds of runner apart, here as in
        // separate_bass().
        summary["execution"] = nb::hasattr(chords, "release") ? "compiled" : "translated";
        summary["cpuFallbackOperations"] = python::builtin("sorted")(fallbacks);
        return summary;
    }

    // Looked up first, so that a broken installation fails before any work is done.
    nb::object read_audio_ = import_from("ombrisk", "read_audio");
    nb::object separate_stems_ = import_from("ombrisk", "separate_stems");
    nb::object decode_rhythm_ = import_from("brathmor", "decode_rhythm");
    nb::object detected_tempo_ = import_from("tamsorel", "detected_tempo");

    // Borrowed, so the caller must keep the models alive for the run. Members are set up in the
    // order of declaration, which puts the imports above ahead of the first look at the models.
    nb::handle models_;
    AnalysisRequest request_;
    Path model_folder_;
    Path out_;
};

}  // namespace

// The run object lives for this one call, so nothing carries over from song to song but the
// models.
void run_analysis(nb::handle models, const AnalysisRequest& request) {
    AnalysisRun(models, request).run();
}

}  // namespace vorlane::pipeline
