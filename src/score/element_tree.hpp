// The parsed score, as the reader looks things up in it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::score {

using Attributes = std::map<std::string, std::string, std::less<>>;

class Element;

/// An XML tree laid out flat in document order and indexed by tag, so that neither a look-up nor
/// the clean-up recurses or slows down, however deeply a file nests its elements.
class ElementTree {
public:
    /// Starts an element inside the one that is still open.
    void open(std::string tag, std::string text, Attributes attributes);
    void close();

    /// The outermost element, once it is closed. Elements live as long as their tree.
    Element root() const;

private:
    friend class Element;

    struct Node {
        std::string tag;
        std::string text;
        Attributes attributes;
        std::size_t end;  ///< position after the last descendant
    };

    std::vector<Node> nodes_;
    std::vector<std::size_t> open_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> positions_by_tag_;
};

/// A handle on one element. Every list comes in document order.
class Element {
public:
    std::string_view tag() const { return node().tag; }
    /// The characters before the first child.
    std::string_view text() const { return node().text; }
    /// Empty when the attribute is missing.
    std::string_view attribute(std::string_view name) const;

    std::vector<Element> children() const;
    std::vector<Element> children(std::string_view tag) const;
    std::optional<Element> child(std::string_view tag) const;

    std::vector<Element> descendants(std::string_view tag) const;
    std::optional<Element> descendant(std::string_view tag) const;
    /// Empty when there is no such descendant.
    std::string_view descendant_text(std::string_view tag) const;

private:
    friend class ElementTree;

    Element(const ElementTree& tree, std::size_t position) : tree_(&tree), position_(position) {}
    const ElementTree::Node& node() const { return tree_->nodes_[position_]; }
    std::span<const std::size_t> descendant_positions(std::string_view tag) const;

    const ElementTree* tree_;
    std::size_t position_;
};

}  // namespace vorlane::score
