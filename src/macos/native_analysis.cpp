#include "macos/native_analysis.hpp"

#include <initializer_list>
#include <string>
#include <utility>

#include "macos/metro_document.hpp"
#include "python/json.hpp"
#include "python/process.hpp"
#include "python/renderer_command.hpp"
#include "python/replace_file.hpp"
#include "support/errors.hpp"

namespace vorlane::macos {
namespace {

using python::Encoding;
using python::Path;

constexpr int kChildTimeoutSeconds = 1800;

/// The application's side: its engine module, its two programs and its renderer script.
class NativeEngine {
public:
    /// `module` is VLServer; its folders are read only once the output folder exists.
    explicit NativeEngine(nb::object module)
        : module_(std::move(module)),
          runtime_root_(module_.attr("RUNTIME_ROOT")),
          children_{python::environment().attr("copy")(), kChildTimeoutSeconds} {
        children_.environment["DYLD_FRAMEWORK_PATH"] = (runtime_root_ / "Frameworks").str();
    }

    void write_beat_grid(const Path& audio, const Path& metro) const {
        cli("VLRhythmAnalysis", {audio, metro});
    }

    nb::object chord_timeline(const Path& audio) const { return cli("VLHarmonyAnalysis", {audio}); }

    Path separate_bass(const Path& audio, const Path& out) const {
        return Path(module_.attr("separate_stems")(audio.object(), out.object())["bass"]);
    }

    nb::object combine(nb::handle timeline, nb::handle bass_timeline) const {
        return module_.attr("combine_chord_timelines")(timeline, bass_timeline);
    }

    void render_score(const Path& out, nb::handle title) const {
        const Path script = folder() / "engine/VLNimbraGridRenderer.py";
        const auto key = [&] { return module_.attr("infer_key")((out / "chords.txt").object()); };
        python::run_child(python::renderer_command(script, out, title, key), children_);
    }

private:
    /// Runs one of the engine's programs and returns what it printed.
    nb::str cli(const std::string& name, std::initializer_list<Path> files) const {
        const Path program = folder() / "bin" / name;
        if (!program.is_file()) throw RuntimeError("Missing original native engine: " + name);
        nb::list command;
        command.append(program.str());
        command.append(runtime_root_.str());
        for (const Path& file : files) command.append(file.str());
        return python::child_output(command, children_);
    }

    /// The native engine's application folder, where its programs and renderer script lie.
    Path folder() const { return Path(module_.attr("APP")); }

    nb::object module_;
    Path runtime_root_;
    python::ChildOptions children_;
};

void write_summary(const Path& out, bool bass) {
    const nb::object metro = python::read_json(out / "metro.json", Encoding::platform_default);
    const nb::object meter = opening_meter(metro);
    nb::dict summary;
    summary["bpm"] = detected_tempo(metro);
    summary["meter"] = meter;
    summary["backend"] = "macos-native";
    summary["models"] = "original-CoreML";
    summary["bassInversions"] = bass;
    python::replace_text(out / "analysis.json", python::to_json(summary),
                         Encoding::platform_default);
}

}  // namespace

// The steps of the Windows road (pipeline/analysis_run.cpp), with the native programs in place of
// the networks and decoders.
void analyze(const Path& audio, const Path& out, nb::handle title, bool bass,
             const Progress& notify) {
    nb::object module = python::import_module("VLServer");
    out.make_folders();
    const NativeEngine engine(std::move(module));

    notify("Detecting tempo and measures", 0.15);
    engine.write_beat_grid(audio, out / "metro.json");

    // Timelines are UTF-8 whatever the locale, because that is how the renderer reads them. Every
    // file is written whole, so that a failed run leaves the earlier analysis of the song readable.
    notify("Identifying chords and key", 0.35);
    nb::object timeline = engine.chord_timeline(audio);
    python::replace_text(out / "chords.model.txt", timeline, Encoding::utf8);

    if (bass) {
        notify("Separating bass for chord inversions", 0.5);
        const nb::object bass_timeline = engine.chord_timeline(engine.separate_bass(audio, out));
        python::replace_text(out / "bass-chords.model.txt", bass_timeline, Encoding::utf8);
        timeline = engine.combine(timeline, bass_timeline);
    }
    python::replace_text(out / "chords.txt", timeline, Encoding::utf8);

    notify("Preparing your editable chart", 0.8);
    engine.render_score(out, title);
    write_summary(out, bass);
}

}  // namespace vorlane::macos
