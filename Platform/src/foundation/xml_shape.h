#pragma once
// A linear look over an XML document's bytes before libxml2 parses it, for the shapes on which
// libxml2 spends quadratic time: it compares each attribute of an element with every earlier one
// (40,000 attributes on one element take seconds), looks each prefix up through every namespace
// declaration in scope, and applies each default of a document type's attribute lists to every
// element. A property list needs one attribute, no namespace and no declarations of its own, so the
// bounds are far above what it needs and far below where the cost shows.
//
// The look is exact for the bytes libxml2 reads as long as it reads them as UTF-8 (the caller tells
// it to ignore a declared encoding): bytes holding a NUL, as UTF-16 and UCS-4 text does, and the
// EBCDIC signature, which libxml2 would decode otherwise, are refused here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plat::detail {

struct XmlShapeLimits {
    std::size_t maxAttributes = 16;             // on one element, namespace declarations included
    std::size_t maxNamespaceDeclarations = 16;  // in the whole document
};

// Why the document is refused ("line 3: <dict> has more than 16 attributes"), or nullopt. Whatever
// else is wrong with the document is left to the parser.
std::optional<std::string> xmlShapeRefusal(std::string_view data, const XmlShapeLimits& limits = {});

}  // namespace plat::detail
