/*
 * Builds XML text line by line in one string, with a stack of open tags that sets the indentation
 * and supplies the names for closing tags. Text content is filtered and escaped on its way in,
 * while tags, attributes and appended lines go in as they are. Finishing closes whatever is still
 * on the stack and empties the writer.
 */
#include "renderer/xml_writer.hpp"

#include <algorithm>
#include <utility>

#include "support/text.hpp"

namespace vorlane::renderer {
namespace {

constexpr std::size_t indent_step = 2;

bool forbidden_in_xml(char32_t c) {
    if (c < 0x20) return c != U'\t' && c != U'\n' && c != U'\r';
    return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
}

void append_escaped(std::string& xml, std::string_view text) {
    // Filtering comes first, on whole characters. Escaping can then go byte by byte, because UTF-8
    // never uses these five ASCII bytes inside a longer character.
    for (const char c : xml_characters(text)) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            case '"':
                xml += "&quot;";
                break;
            case '\'':
                xml += "&#x27;";
                break;
            default:
                xml += c;
        }
    }
}

}  // namespace

std::string xml_characters(std::string_view text) {
    std::u32string characters = decode_utf8(text);
    std::erase_if(characters, forbidden_in_xml);
    return encode_utf8(characters);
}

XmlWriter& XmlWriter::open(std::string_view tag, std::string_view attributes) {
    begin_line();
    opening_tag(tag, attributes);
    xml_ += '\n';
    // The tag goes on the stack only after its own line is written, so that it is indented less
    // than its children.
    open_tags_.push_back(tag);
    return *this;
}

XmlWriter& XmlWriter::close() {
    // The line is begun before the pop, which puts the closing tag at the children's depth. An
    // element must be open.
    begin_line();
    closing_tag(open_tags_.back());
    open_tags_.pop_back();
    return *this;
}

XmlWriter& XmlWriter::text(std::string_view tag, std::string_view content,
                           std::string_view attributes) {
    begin_line();
    opening_tag(tag, attributes);
    append_escaped(xml_, content);
    closing_tag(tag);
    return *this;
}

XmlWriter& XmlWriter::number(std::string_view tag, std::int64_t value) {
    return text(tag, std::to_string(value));
}

XmlWriter& XmlWriter::append(std::string_view lines) {
    // Neither escaped nor indented; the lines must end in a line break, or the next tag continues
    // the last one.
    xml_ += lines;
    return *this;
}

std::string XmlWriter::finish() {
    while (!open_tags_.empty()) close();
    return std::exchange(xml_, {});
}

void XmlWriter::begin_line() {
    xml_.append(indent_ + indent_step * open_tags_.size(), ' ');
}

void XmlWriter::opening_tag(std::string_view tag, std::string_view attributes) {
    xml_.append("<").append(tag);
    if (!attributes.empty()) xml_.append(" ").append(attributes);
    xml_ += '>';
}

void XmlWriter::closing_tag(std::string_view tag) {
    xml_.append("</").append(tag).append(">\n");
}

}  // namespace vorlane::renderer
