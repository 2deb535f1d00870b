/*
 * Parses a score with the interpreter's XML reader and copies the result into an ElementTree.
 * parse_score hands the root to copy_tree, which opens each element before its children and closes
 * it after the last of them, so the tree receives balanced calls in document order.
 */
#include "score/parsed_score.hpp"

#include <utility>
#include <vector>

namespace vorlane::score {

using python::to_text;

ElementTree copy_tree(nb::handle root) {
    ElementTree tree;
    // One iterator for each element still open, the innermost last; it does the work of a call
    // stack.
    std::vector<nb::iterator> unread_children;
    const auto open = [&](nb::handle element) {
        Attributes attributes;
        for (nb::handle item : element.attr("items")()) {
            attributes.emplace(to_text(item[0]), to_text(item[1]));
        }
        const nb::object text = element.attr("text");
        tree.open(python::text_of(element.attr("tag")), text.is_none() ? "" : to_text(text),
                  std::move(attributes));
        unread_children.push_back(nb::iter(element));
    };

    open(root);
    while (!unread_children.empty()) {
        nb::iterator& children = unread_children.back();
        if (children == nb::iterator::sentinel()) {
            unread_children.pop_back();
            tree.close();
        } else {
            const nb::object child = nb::borrow(*children);
            // Advance before open(child): its push_back may move the vector's storage, and
            // `children` would then refer to freed memory.
            ++children;
            open(child);
        }
    }
    return tree;
}

ElementTree parse_score(nb::handle file) {
    const nb::object parse = python::import_from("xml.etree.ElementTree", "parse");
    return copy_tree(parse(file).attr("getroot")());
}

}  // namespace vorlane::score
