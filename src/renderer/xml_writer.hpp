// The score's text layout: one element a line, closing tags indented like the children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::renderer {

/// `text` without what XML 1.0 cannot hold: most control characters, surrogates, U+FFFE and U+FFFF.
std::string xml_characters(std::string_view text);

class XmlWriter {
public:
    /// `indent` is the number of spaces before the outermost tags.
    explicit XmlWriter(std::size_t indent) : indent_(indent) {}

    /// `tag` must outlive the writer. `attributes` are written as they stand.
    XmlWriter& open(std::string_view tag, std::string_view attributes = {});

    /// Closes the innermost open element.
    XmlWriter& close();

    /// An element on one line. Any text is safe: it is escaped.
    XmlWriter& text(std::string_view tag, std::string_view content,
                    std::string_view attributes = {});
    XmlWriter& number(std::string_view tag, std::int64_t value);

    /// Lines that are laid out already.
    XmlWriter& append(std::string_view lines);

    /// Closes all open elements and hands the text over.
    std::string finish();

private:
    void begin_line();
    void opening_tag(std::string_view tag, std::string_view attributes);
    void closing_tag(std::string_view tag);

    std::size_t indent_;
    std::vector<std::string_view> open_tags_;
    std::string xml_;
};

}  // namespace vorlane::renderer
