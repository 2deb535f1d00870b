/*
 * Checks a combining function against a table of timeline pairs and the texts that each result
 * must contain. The first missing text ends the check with an exception; otherwise it returns
 * silently.
 */
#include "chords/self_check.hpp"

#include <vector>

#include "support/errors.hpp"

namespace vorlane::chords {

void self_check(const Combine& combine) {
    struct Case {
        std::string_view main;
        std::string_view bass;
        std::vector<std::string_view> expected;
    };
    // C lasts 4 s here. An E that enters at 3 s covers only 1 / 4 = 0.25 of it, too little for a
    // slash.
    constexpr std::string_view kCThenG = "00:00.00  C\n00:04.00  G\n";
    const Case cases[] = {
        {"00:00.00  No Chord\n00:02.00  Gm7\n00:04.00  C/E\n00:06.00  F\n",
         "00:00.00  No Chord\n00:02.10  Bb\n00:04.00  G\n00:06.00  F\n",
         {"00:02.00  Gm7/Bb", "00:04.00  C/E", "00:06.00  F\n"}},
        {kCThenG, "00:00.00  C\n00:03.40  D\n", {"00:00.00  C\n"}},  // a passing note
        {"00:00.00  Eb\n00:04.00  Bb\n", "00:00.00  F\n", {"00:00.00  Eb/F"}},
        {kCThenG, "00:00.00  B\n", {"00:00.00  C/B"}},
        {kCThenG, "00:00.00  Db\n", {"00:00.00  C\n"}},
        {kCThenG, "00:00.00  No Chord\n00:03.00  E\n", {"00:00.00  C\n"}},  // a weak bass
        {kCThenG, "00:00.00  E\n", {"00:00.00  C/E"}},
        {"00:00.00  Am\n00:04.00  G\n", "00:00.00  C\n", {"00:00.00  Am/C"}},
    };
    for (const Case& known : cases) {
        const std::string combined = combine(known.main, known.bass);
        // A text that ends in a newline shows that no slash was added: "00:00.00  C\n" does not
        // occur in "00:00.00  C/B\n".
        for (const std::string_view text : known.expected) {
            if (combined.find(text) == combined.npos) throw AssertionError("");
        }
    }
}

}  // namespace vorlane::chords
