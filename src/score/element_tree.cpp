/*
 * Stores an XML tree as one array in document order, where each node records the position just
 * past its last descendant. A subtree is therefore a contiguous range, and walks over children or
 * descendants need no recursion. Building goes through matching open and close calls, which also
 * fill a per-tag list of positions; elements are light handles that read from the finished tree.
 */
#include "score/element_tree.hpp"

#include <algorithm>
#include <utility>

namespace vorlane::score {

void ElementTree::open(std::string tag, std::string text, Attributes attributes) {
    const std::size_t position = nodes_.size();
    // Positions only grow, so each tag's list stays sorted, which the binary searches rely on. The
    // tag serves as key here before it is moved into the node.
    positions_by_tag_[tag].push_back(position);
    open_.push_back(position);
    nodes_.push_back({std::move(tag), std::move(text), std::move(attributes), position + 1});
}

void ElementTree::close() {
    // Until now the node's end covered only itself; everything added since it was opened is its
    // descendant.
    nodes_[open_.back()].end = nodes_.size();
    open_.pop_back();
}

Element ElementTree::root() const {
    return {*this, 0};
}

std::string_view Element::attribute(std::string_view name) const {
    const auto found = node().attributes.find(name);
    return found == node().attributes.end() ? std::string_view() : found->second;
}

std::vector<Element> Element::children() const {
    std::vector<Element> found;
    // Jumping to a child's end skips its whole subtree: if the child at 1 has one child at 2, its
    // end is 3, where the next sibling starts.
    for (std::size_t next = position_ + 1; next < node().end; next = tree_->nodes_[next].end) {
        found.push_back({*tree_, next});
    }
    return found;
}

std::vector<Element> Element::children(std::string_view tag) const {
    std::vector<Element> found = children();
    std::erase_if(found, [&](const Element& element) { return element.tag() != tag; });
    return found;
}

std::optional<Element> Element::child(std::string_view tag) const {
    const std::vector<Element> found = children(tag);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::span<const std::size_t> Element::descendant_positions(std::string_view tag) const {
    const auto entry = tree_->positions_by_tag_.find(tag);
    if (entry == tree_->positions_by_tag_.end()) return {};
    const std::vector<std::size_t>& positions = entry->second;
    // The upper bound leaves out the element itself when it has the same tag; the lower bound
    // stops before the first node outside its subtree.
    return {std::upper_bound(positions.begin(), positions.end(), position_),
            std::lower_bound(positions.begin(), positions.end(), node().end)};
}

std::vector<Element> Element::descendants(std::string_view tag) const {
    std::vector<Element> found;
    for (const std::size_t position : descendant_positions(tag))
        found.push_back({*tree_, position});
    return found;
}

std::optional<Element> Element::descendant(std::string_view tag) const {
    const auto positions = descendant_positions(tag);
    if (positions.empty()) return std::nullopt;
    return Element(*tree_, positions.front());
}

std::string_view Element::descendant_text(std::string_view tag) const {
    const auto found = descendant(tag);
    return found ? found->text() : std::string_view();
}

}  // namespace vorlane::score
