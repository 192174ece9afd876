#pragma once
// A linear look over an XML document's bytes before libxml2 parses it, for the shapes on which
// libxml2 spends quadratic time: it compares each attribute of an element with every earlier one
// (40,000 attributes on one element take seconds), looks each prefix up through every namespace
// declaration in scope, applies each default of a document type's attribute lists to every element,
// and keeps every distinct name it meets (of an element, an attribute, an instruction's target or an
// entity) in a table where each new one costs more than the last (400,000 distinct element names,
// 3.9 MB, take seconds). A property list needs one attribute, no namespace, no declarations of its
// own and nine element names, so the bounds are far above what it needs and far below where the
// cost shows, and an element outside its vocabulary is refused unread, as the reader would refuse it.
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
    std::size_t maxDistinctNames = 64;          // of attributes, instruction targets and entities, in the whole document
};

// Why the document is refused ("line 3: <dict> has more than 16 attributes", "line 1: <data> is not an
// element of a property list"), or nullopt. Whatever
// else is wrong with the document is left to the parser.
std::optional<std::string> xmlShapeRefusal(std::string_view data, const XmlShapeLimits& limits = {});

}  // namespace plat::detail
