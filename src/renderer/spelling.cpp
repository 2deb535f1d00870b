/*
 * Turns note names, keys and chord labels into the numbers and spellings that notation needs. One
 * scan for a leading note name serves both to cut a chord label into root, suffix and bass and to
 * check the bass. Keys become distances on the line of fifths, whose sign then decides between
 * flats and sharps for sung notes and slashes. Nashville names work in semitones instead,
 * measuring root and bass from the tonic. The functions share no state.
 */
#include "renderer/spelling.hpp"

#include <algorithm>
#include <span>

#include "renderer/chord_grid.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"

namespace vorlane::renderer {
namespace {

constexpr std::int64_t semitones_per_octave = 12;

// The floored remainder keeps notes below the tonic inside the twelve-entry tables: -1 becomes 11,
// where % would leave -1 and the cast would make it a huge index.
std::size_t within_octave(std::int64_t semitones) {
    return static_cast<std::size_t>(floor_mod(semitones, semitones_per_octave));
}

std::optional<int> look_up(std::span<const std::pair<std::string_view, int>> table,
                           std::string_view name) {
    for (const auto& entry : table) {
        if (entry.first == name) return entry.second;
    }
    return std::nullopt;
}

/// The letter and optional accidental that `text` starts with; empty when there is none.
std::string_view leading_note_name(std::string_view text) {
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return {};
    const bool altered = text.size() > 1 && (text[1] == 'b' || text[1] == '#');
    return text.substr(0, altered ? 2 : 1);
}

std::string_view tonic_of(std::string_view key) {
    return key.ends_with('m') ? key.substr(0, key.size() - 1) : key;
}

}  // namespace

std::optional<ChordParts> split_chord(std::string_view label) {
    // As with `$` and `.` in a Python pattern, one final line break is ignored and any other makes
    // the label unreadable.
    if (label.ends_with('\n')) label.remove_suffix(1);
    const std::string_view root = leading_note_name(label);
    if (root.empty() || label.find('\n') != std::string_view::npos) return std::nullopt;

    const std::string_view rest = label.substr(root.size());
    // Only the last slash can set off a bass, and only when a bare note name follows it: C6/9
    // keeps the suffix 6/9, while C6/9/E gives 6/9 and E.
    if (const std::size_t slash = rest.rfind('/'); slash != std::string_view::npos) {
        const std::string_view bass = rest.substr(slash + 1);
        if (!bass.empty() && leading_note_name(bass) == bass) {
            return ChordParts{root, rest.substr(0, slash), bass};
        }
    }
    return ChordParts{root, rest, {}};
}

std::optional<int> root_tpc(std::string_view name) {
    return look_up(root_tpcs, name);
}

std::optional<int> key_fifths(std::string_view key) {
    constexpr int most_accidentals = 7;
    constexpr int enharmonic_step = 12;  // fifths

    const auto place = [](std::string_view name) {
        return std::find(line_of_fifths.begin(), line_of_fifths.end(), name);
    };
    const auto tonic = place(tonic_of(key));
    if (tonic == line_of_fifths.end()) return std::nullopt;

    // A minor key is measured from A, as a major key is from C, since neither Am nor C has
    // accidentals. C# lies four fifths above A, so C#m gives 4.
    const auto fifths = static_cast<int>(tonic - place(key.ends_with('m') ? "A" : "C"));
    // Twelve fifths away lies the same pitch under another name: G# major would need 8 sharps and
    // becomes Ab with 4 flats, -4.
    if (fifths < -most_accidentals) return fifths + enharmonic_step;
    if (fifths > most_accidentals) return fifths - enharmonic_step;
    return fifths;
}

int melody_tpc(std::int64_t midi, std::optional<int> key_fifths) {
    // An unknown key counts as C and so takes sharps. MIDI 61 gives 9 (Db) in F but 21 (C#) in G.
    return (key_fifths.value_or(0) < 0 ? flat_tpcs : sharp_tpcs)[within_octave(midi)];
}

SpelledNote slash_spelling(std::optional<int> key_fifths, Clef clef) {
    const int fifths = key_fifths.value_or(0);
    if (clef == Clef::bass) {
        // D is the fourth flat and the fourth sharp.
        if (fifths <= -4) return {49, 9};
        if (fifths >= 4) return {51, 23};
        return {50, 16};
    }
    // B is the first flat and the seventh sharp.
    if (fifths <= -1) return {70, 12};
    if (fifths >= 7) return {72, 26};
    return {71, 19};
}

std::optional<int> pitch_class(std::string_view note) {
    const auto natural = look_up(natural_pitch_classes, note.substr(0, 1));
    if (!natural) return std::nullopt;
    const auto sharps = std::count(note.begin(), note.end(), '#');
    const auto flats = std::count(note.begin(), note.end(), 'b');
    return static_cast<int>(within_octave(*natural + sharps - flats));
}

std::string nashville_name(std::string_view chord, std::string_view key) {
    const auto tonic = pitch_class(strip(tonic_of(key)));
    const auto parts = split_chord(chord);
    if (!tonic || !parts) return std::string(chord == no_chord ? no_chord_symbol : chord);

    // Both notes come from `split_chord`, so they start with a letter from A to G. In Eb, the root
    // of Bbm7/Ab lies 7 semitones above the tonic and its bass 5, which gives 5m7/4.
    const auto degree = [&](std::string_view note) {
        return nashville_degrees[within_octave(pitch_class(note).value() - *tonic)];
    };
    std::string name(degree(parts->root));
    name += parts->suffix;
    if (!parts->bass.empty()) name.append("/").append(degree(parts->bass));
    return name;
}

}  // namespace vorlane::renderer
