// A score file as the interpreter's XML reader parses it, copied into a tree of our own.
#pragma once

#include "python/interpreter.hpp"
#include "score/element_tree.hpp"

namespace vorlane::score {

/// Copies a tree of `xml.etree` elements, without recursion: a file may nest to any depth.
ElementTree copy_tree(nb::handle root);

/// Parses the file `file` and copies its tree. The reader's own errors reach the caller.
ElementTree parse_score(nb::handle file);

}  // namespace vorlane::score
