// The stages are called through the module, so that an installation is checked as its callers see
// it, conversions and defaults included.
#include "renderer/self_check.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "renderer/beats.hpp"
#include "renderer/conversions.hpp"

namespace vorlane::renderer {

using namespace python;
using namespace nb::literals;

namespace {

using Lengths = std::vector<double>;
using Timeline = std::vector<TimelineRow>;
using Events = std::vector<ChordEvent>;
using Segments = std::vector<ChordSegment>;
using Melody = std::vector<MelodyEvent>;
using Lyrics = std::vector<LyricEvent>;

// Looked up by name at each call, so a check runs whatever the installed module holds under that
// name.
nb::object stage(const char* name) {
    return import_from("quendral", name);
}

// Arguments become Python objects first, which sends them through the same conversions as a call
// from Python.
template <typename... Arguments>
nb::object call(const char* name, Arguments... arguments) {
    return stage(name)(to_python(std::move(arguments))...);
}

// `result` is what the message shows as received; its text is built only when the check fails.
void require(bool holds, std::string_view check, nb::handle result) {
    if (!holds) {
        throw AssertionError("self-check failed: " + std::string(check) + "; got " +
                             to_text(nb::repr(result)));
    }
}

template <typename Expected>
void require_equal(std::string_view check, const nb::object& result, Expected expected) {
    // The comparison is Python's own equality between two Python objects, so the expected value is
    // converted before it is compared or printed.
    const nb::object wanted = to_python(std::move(expected));
    require(result.equal(wanted), std::string(check) + " should give " + to_text(nb::repr(wanted)),
            result);
}

// The call itself names the check, as in duration_parts(4.0, 0.0). The arguments are taken by
// reference and not moved, because they are converted twice: for that name and for the call.
template <typename Expected, typename... Arguments>
void expect(Expected expected, const char* name, const Arguments&... arguments) {
    const std::string check = name + to_text(nb::repr(nb::make_tuple(to_python(arguments)...)));
    require_equal(check, call(name, arguments...), std::move(expected));
}

/// A piece of score text and what it should hold.
class Markup {
public:
    Markup(const char* name, nb::object text) : name_(name), text_(std::move(text)) {}

    // Returns the object itself, as `has_exactly` does, so that checks on one text can be chained;
    // the chain ends at the first that fails.
    const Markup& has(const char* literal, int least = 1) const {
        const int found = count(literal);
        require(found >= least,
                name_ + " should have at least " + std::to_string(least) + " of " + literal,
                nb::int_(found));
        return *this;
    }
    const Markup& has_exactly(int times, const char* literal) const {
        require_equal("counting " + std::string(literal) + " in " + name_, nb::int_(count(literal)),
                      times);
        return *this;
    }
    const Markup& lacks(const char* literal) const { return has_exactly(0, literal); }

private:
    // This is a plain text search: a tag written with its closing bracket is not found where the
    // element has attributes.
    int count(const char* literal) const { return from_python<int>(text_.attr("count")(literal)); }

    std::string name_;
    nb::object text_;
};

/// The score of `events` in 4/4 with chord symbols; `options` are keywords of `render`.
template <typename... Options>
Markup score(const char* name, Events events, double end_beat, Options&&... options) {
    // No bar length is passed on, so the bars are those of the module's default.
    const nb::object segments = call("split_segments", std::move(events), end_beat);
    return {name, stage("render")("Test", segments, false, std::forward<Options>(options)...)};
}

void check_chord_grid() {
    // Beats come every half second from 0.5. Seen from the anchor, 0.5 is beat 0, 1.0 is beat 1,
    // and 1.25 lies halfway to the next beat, at 1.5.
    const Lengths beats{0.5, 1.0, 1.5};
    const nb::object anchor = call("raw_beat_coord", 0.5, beats);
    for (const auto& [time, beat] : {std::pair{0.5, 0.0}, {1.0, 1.0}, {1.25, 1.5}}) {
        const nb::object found = call("beat_coord", time, beats, anchor);
        require(same_position(to_float(found), beat), "beat_coord of " + std::to_string(time),
                found);
    }

    // Time 0.6 is beat 0.2, so both chords land on beat 0, where the later one wins.
    expect(Events{{0.0, "F"}}, "quantized_events", Timeline{{0.5, "C"}, {0.6, "F"}}, beats, 1.0,
           0.0);
    // F holds for half a beat between two Cs: it is dropped and the Cs become one event. In the
    // next case another chord follows, and an equally short F stays.
    expect(Events{{0.0, "C"}}, "quantized_events", Timeline{{0.5, "C"}, {1.0, "F"}, {1.25, "C"}},
           beats, 0.5, 0.0);
    expect(Events{{0.0, "C"}, {1.0, "F"}, {1.5, "G"}}, "quantized_events",
           Timeline{{0.5, "C"}, {1.0, "F"}, {1.25, "G"}}, beats, 0.5, 0.0);
}

// One label for each outcome: Cb has no spelling as a root and falls back to staff text, while
// F#m7 becomes a real chord symbol.
void check_chord_symbols() {
    Markup("harmony_xml of Cb", call("harmony_xml", "Cb")).has("<StaffText>");
    Markup("harmony_xml of F#m7", call("harmony_xml", "F#m7")).has("<Harmony>");
}

void check_bars() {
    // A held chord is repeated every two bars, at 8 and 16. In the next case the count starts
    // again at the change on beat 4, which puts the repeat at 12.
    expect(Events{{0.0, "E"}, {8.0, "E"}, {16.0, "E"}}, "add_periodic_bar_events",
           Events{{0.0, "E"}}, 20.0);
    expect(Events{{0.0, "E"}, {4.0, "C#m"}, {12.0, "C#m"}}, "add_periodic_bar_events",
           Events{{0.0, "E"}, {4.0, "C#m"}}, 16.0);
    // The change falls inside the bar that starts at 4, so the old chord is restated there, and
    // the new one is repeated two bars after that bar line, at 12.
    expect(Events{{0.0, "E"}, {4.0, "E"}, {6.0, "C#m"}, {12.0, "C#m"}}, "add_periodic_bar_events",
           Events{{0.0, "E"}, {6.0, "C#m"}}, 16.0);

    // Segments are cut at bar lines. The bar at 4 merely continues E and has no label; the event
    // at 8 names the chord again.
    expect(Segments{{0.0, 4.0, "E", "E"}, {4.0, 4.0, "E", std::nullopt}, {8.0, 4.0, "E", "E"}},
           "split_segments", Events{{0.0, "E"}, {8.0, "E"}}, 12.0);
    expect(Segments{{0.0, 3.0, "E", "E"}, {3.0, 3.0, "E", std::nullopt}}, "split_segments",
           Events{{0.0, "E"}}, 6.0, 3);
}

void check_slashes() {
    expect(Lengths{1.0, 1.0, 1.0, 1.0}, "duration_parts", 4.0, 0.0);
    expect(Lengths{1.0, 0.75}, "duration_parts", 1.75, 0.0);
    // The first piece only fills up the beat begun at 0.5; the rest starts on a beat.
    expect(Lengths{0.5, 1.0}, "duration_parts", 1.5, 0.5);
    expect(NoteValue{"eighth", 1}, "duration_xml", 0.75);

    Segments pushed{{3.5, 0.5, "E", "E"}, {4.0, 4.0, "E", std::nullopt}};
    const nb::object found = call("expand_notes", pushed);
    auto notes = from_python<std::vector<GridNote>>(found);
    // From 3.5 to 4.0 is half a beat but crosses a bar line: one measure on, then 3.5 beats back,
    // which is -7/8 of a whole note. The other end mirrors both signs.
    require_equal("the start of a slur", to_python(notes.at(0).slurs.next),
                  SpannerLocation{1, {-7, 8}});
    require(!notes.at(0).slurs.id.value_or("").empty(), "a slur should have an id", found);
    require_equal("the end of a slur", to_python(notes.at(1).slurs.prev),
                  SpannerLocation{-1, {7, 8}});

    // With a label set, a missing symbol can come only from the rule for chords held over a bar
    // line, not from an empty label.
    pushed[1].label = "E";
    notes = from_python<std::vector<GridNote>>(call("expand_notes", pushed));
    require(!notes.at(1).chord, "a chord slurred over a bar line should print no symbol",
            to_python(notes));
}

void check_chord_charts() {
    const Events c{{0.0, "C"}};
    // Three quarters in total also prove that no further bar was added after the first.
    Markup("a waltz",
           stage("render")("Test", call("split_segments", c, 3.0, 3), true, "beats_per_bar"_a = 3))
        .has("<sigN>3</sigN>")
        .has_exactly(3, "<durationType>quarter</durationType>");
    score("one bar", c, 4.0)
        .has_exactly(4, "<head>slash</head>")
        .has("<Harmony>")
        .lacks("<StaffText>");
    // Twelve beats make three bars, of which two are kept. In 4/4 a measure has no attributes, so
    // searching for the bare tag counts them all.
    score("a shortened score", c, 12.0, "max_measures"_a = 2).has_exactly(2, "<Measure>");

    // The word before beat 0 joins the first slash and precedes its word although it is listed
    // last; the word at 1.2 joins the slash of beat 1. The angle brackets test escaping.
    const Lyrics words{{0.0, "Ho"}, {1.0, "la"}, {1.2, "<mun>"}, {-0.4, "pick"}};
    score("a bar with lyrics", c, 4.0, "lyrics"_a = to_python(words))
        .has_exactly(2, "<Lyrics>")
        .has("<text>pick Ho</text>")
        .has("<text>la &lt;mun&gt;</text>");
}

void check_sung_notes() {
    // Unlike slashes, sung notes may last longer than a beat: three beats from 0 stay whole. Two
    // beats from 3.0 are cut at the bar line.
    expect(Lengths{3.0}, "melody_parts", 3.0, 0.0);
    expect(Lengths{0.5, 1.0}, "melody_parts", 1.5, 0.5);
    expect(Lengths{1.0, 1.0}, "melody_parts", 2.0, 3.0);

    // Half a beat lies on either side of the bar line at 4.
    const nb::object found = call("expand_melody", Melody{{3.5, 1.0, 70}});
    const auto parts = from_python<std::vector<MelodyPart>>(found);
    require(parts.size() == 2 && parts[0].start == 3.5 && parts[0].duration == 0.5 &&
                parts[1].start == 4.0 && parts[1].duration == 0.5 && parts[0].slurs.next,
            "a note should be slurred over the bar line", found);

    // The first bar has no melody and gets the four slashes. In the second, the notes end at 5.5
    // and the remaining 2.5 beats take three rests. Pitch 70 is spelled as B flat, tpc 12, which
    // the key of one flat already covers, hence no accidental.
    score("a sung bar", {{0.0, "C"}}, 8.0,
          "melody"_a = to_python(Melody{{4.0, 1.0, 72}, {5.0, 0.5, 70}}), "key_fifths"_a = -1,
          "lyrics"_a = to_python(Lyrics{{4.0, "la"}, {5.0, "si"}}))
        .has("<concertKey>-1</concertKey>")
        .has_exactly(4, "<head>slash</head>")
        .has("<pitch>72</pitch>")
        .has("<pitch>70</pitch>")
        .has("<tpc>12</tpc>")
        .has_exactly(3, "<Rest>")
        .has("<text>la</text>")
        .has("<text>si</text>")
        .has("<Harmony>")
        .lacks("<accidental");
}

void check_melody_cleanup() {
    // The two notes of pitch 55 merge and reach to the next note at 1.0, while the full beat of
    // silence before 2.5 stays. The whole phrase moves up an octave, from 55, 57 and 59 to 67, 69
    // and 71.
    expect(Melody{{0.0, 1.0, 67}, {1.0, 0.5, 69}, {2.5, 1.0, 71}}, "polish_melody",
           Melody{{0.0, 0.25, 55}, {0.5, 0.25, 55}, {1.0, 0.5, 57}, {2.5, 1.0, 59}});
    expect(Melody{}, "polish_melody", Melody{});
    // Notes far apart are shifted separately: 53 goes up an octave, 70 stays.
    expect(Melody{{0.0, 1.0, 65}, {10.0, 1.0, 70}}, "polish_melody",
           Melody{{0.0, 1.0, 53}, {10.0, 1.0, 70}});
    // With the last argument false, low notes keep their octave.
    const Melody low{{0.0, 1.0, 38}, {2.0, 1.0, 43}};
    expect(low, "polish_melody", low, false);
}

void check_bass_clef() {
    // Pitch 48 is the sung note; 50 is the D that the slashes of the first bar stand on.
    score("a bass part", {{0.0, "C"}}, 8.0, "melody"_a = to_python(Melody{{4.0, 1.0, 48}}),
          "key_fifths"_a = -1, "clef"_a = "bass")
        .has("<defaultClef>F</defaultClef>")
        .has("<pitch>48</pitch>")
        .has("<pitch>50</pitch>")
        .lacks("<accidental");
    // The slash keeps its place on D and takes the alteration of the key: D flat with four flats,
    // D sharp with four sharps. It therefore needs no accidental.
    expect(SpelledNote{49, 9}, "slash_spelling", -4, "bass");
    expect(SpelledNote{51, 23}, "slash_spelling", 4, "bass");
}

void check_key_signatures() {
    // Minor keys count as their relative major. Gbm, Dbm and G# are read as F#m, C#m and Ab,
    // whereas C# keeps its seven sharps. An empty name and an unknown one give no key.
    const std::initializer_list<std::pair<const char*, std::optional<int>>> keys{
        {"A", 3},   {"C", 0},   {"F", -1},  {"Am", 0},          {"Ebm", -6},        {"C#", 7},
        {"Gbm", 3}, {"Dbm", 4}, {"G#", -4}, {"", std::nullopt}, {"H", std::nullopt}};
    for (const auto& [key, fifths] : keys) expect(fifths, "key_fifths", key);
}

void check_cleanup_options() {
    // The first note is cut from 1.4 beats to 0.5; the second keeps its start at 1.4 even though
    // the note before it now ends sooner.
    expect(Melody{{0.0, 1.4, 40}, {1.4, 0.5, 43}}, "polish_melody",
           Melody{{0.0, 0.5, 40}, {1.4, 0.5, 43}}, false, 0.5, 1.0);
}

void check_nashville_numbers() {
    struct Case {
        const char* chord;
        const char* key;
        const char* number;
    };
    // Degrees count from the tonic of the key, in minor too, so G in Am is b7. Suffixes are kept
    // as written, a bass after the slash gets its own number, and without a key the chord name
    // stays.
    const std::initializer_list<Case> cases{{"C", "C", "1"},
                                            {"Am", "C", "6m"},
                                            {"Am", "Am", "1m"},
                                            {"G", "Am", "b7"},
                                            {"Bb", "C", "b7"},
                                            {"F#", "C", "#4"},
                                            {"G(maj7)", "C", "5(maj7)"},
                                            {"Dm7", "C", "2m7"},
                                            {"C/E", "C", "1/3"},
                                            {"No Chord", "C", "N.C."},
                                            {"C", "", "C"}};
    for (const Case& c : cases) expect(c.number, "nashville_name", c.chord, c.key);
}

void check_chords_over_melody() {
    const Melody held{{0.0, 4.0, 40}};
    // The held note covers beats 0 to 4 and the chord changes at 2, which cuts it into two pieces.
    const nb::object found = call("expand_melody", held, 4, Lengths{2.0});
    const auto parts = from_python<std::vector<MelodyPart>>(found);
    require(
        parts.size() == 2 && hundredths(parts[0].start) == 0.0 && hundredths(parts[1].start) == 2.0,
        "a note should be cut at a chord change", found);
    require(parts[0].slurs.next && parts[1].slurs.prev,
            "the pieces of a cut note should be slurred", found);
    // A change at beat 8 lies outside the note, so the result has to equal the one without any
    // changes.
    expect(call("expand_melody", held, 4), "expand_melody", held, 4, Lengths{8.0});

    // The note lasts through both bars. The symbol for F can be printed only if a piece of the
    // note starts at beat 2.
    score("a chord change under a held note", {{0.0, "C"}, {2.0, "F"}}, 8.0,
          "melody"_a = to_python(Melody{{0.0, 8.0, 48}}), "key_fifths"_a = 0, "clef"_a = "bass")
        .has("<Harmony>", 2);
    score("a bass part with lyrics", {{0.0, "C"}}, 8.0,
          "melody"_a = to_python(Melody{{4.0, 1.0, 48}}), "key_fifths"_a = -1, "clef"_a = "bass",
          "lyrics"_a = to_python(Lyrics{{4.0, "la"}}))
        .has("<text>la</text>")
        .has("<longName>Bajo</longName>");
}

}  // namespace

// `check_bars` tries `split_segments` before `score` builds on it, so a wrong result there is
// reported at its source.
void self_check() {
    check_chord_grid();
    check_chord_symbols();
    check_bars();
    check_slashes();
    check_chord_charts();
    check_sung_notes();
    check_melody_cleanup();
    check_bass_clef();
    check_key_signatures();
    check_cleanup_options();
    check_nashville_numbers();
    check_chords_over_melody();
}

}  // namespace vorlane::renderer
