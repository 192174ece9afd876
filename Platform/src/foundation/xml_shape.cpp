#include "xml_shape.h"

#include <algorithm>
#include <unordered_set>

#include "Platform/foundation/text_excerpt.h"
#include "plist_vocabulary.h"

namespace plat::detail {
namespace {

constexpr std::string_view Space = " \t\r\n";

bool isSpace(char c) { return Space.find(c) != std::string_view::npos; }

bool isNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

// Where a name that follows `from` ends: at white space, markup or the end of the text.
std::size_t nameEnd(std::string_view data, std::size_t from) {
    while (from < data.size() && !isSpace(data[from]) && data[from] != '/' && data[from] != '>' && data[from] != '<' &&
           data[from] != '?' && data[from] != ';' && data[from] != '&' && data[from] != '=')
        ++from;
    return from;
}

class ShapeScan {
public:
    ShapeScan(std::string_view data, const XmlShapeLimits& limits) : _data(data), _limits(limits) {}

    std::optional<std::string> run() {
        constexpr std::string_view Ebcdic = "\x4C\x6F\xA7\x94";  // "<?xm"
        if (_data.substr(0, 4) == Ebcdic) return refusal(0, "text in EBCDIC; a property list is UTF-8");
        if (const auto nul = _data.find('\0'); nul != std::string_view::npos)
            return refusal(nul, "a NUL byte (text in UTF-16 or UCS-4?); a property list is UTF-8");
        std::size_t pos = 0;
        while (true) {
            const std::size_t lt = _data.find('<', pos);
            entityReferences(pos, lt == std::string_view::npos ? _data.size() : lt);
            if (_refusal) return _refusal;
            if (lt == std::string_view::npos) return std::nullopt;
            pos = lt;
            const std::string_view rest = _data.substr(pos);
            std::optional<std::size_t> next;
            if (rest.starts_with("<!--"))
                next = past("-->", pos + 4);
            else if (rest.starts_with("<![CDATA["))
                next = past("]]>", pos + 9);
            else if (rest.starts_with("<?"))
                next = instruction(pos);
            else if (rest.starts_with("</"))
                next = endTag(pos);
            else if (rest.starts_with("<!"))
                next = declaration(pos);
            else
                next = startTag(pos);
            if (_refusal) return _refusal;
            if (!next) return std::nullopt;  // unterminated: the parser says so
            pos = *next;
        }
    }

private:
    std::optional<std::size_t> past(std::string_view end, std::size_t from) const {
        const std::size_t at = _data.find(end, from);
        if (at == std::string_view::npos) return std::nullopt;
        return at + end.size();
    }

    // The position after a quoted value that opens at `at`.
    std::optional<std::size_t> pastQuoted(std::size_t at) const { return past(_data.substr(at, 1), at + 1); }

    // <?target …?>: the target is a name the parser keeps.
    std::optional<std::size_t> instruction(std::size_t pos) {
        if (!name(pos + 2, _data.substr(pos + 2, nameEnd(_data, pos + 2) - pos - 2))) return std::nullopt;
        return past("?>", pos + 2);
    }

    // </name>: only an element of the vocabulary can close.
    std::optional<std::size_t> endTag(std::size_t pos) {
        if (!knownElement(pos, "/", _data.substr(pos + 2, nameEnd(_data, pos + 2) - pos - 2))) return std::nullopt;
        return past(">", pos + 2);
    }

    // The entity references (&name;) in text or a value, [from, to): character references (&#…;) name
    // nothing.
    void entityReferences(std::size_t from, std::size_t to) {
        const std::string_view span = _data.substr(0, to);  // a search stops at the end of the span
        for (std::size_t at = span.find('&', from); at != std::string_view::npos; at = span.find('&', at + 1)) {
            if (at + 1 < to && span[at + 1] == '#') continue;
            if (!name(at, span.substr(at + 1, nameEnd(span, at + 1) - at - 1))) return;
        }
    }

    // An element's name: one of the vocabulary. The parser keeps every distinct name it meets, and
    // each new one costs more than the last, so a name outside it is refused here, unread.
    bool knownElement(std::size_t at, std::string_view slash, std::string_view element) {
        if (plist::isElement(element)) return true;
        std::string message = "<";
        message += slash;
        message += excerpt(element);
        message += "> is not an element of a property list";
        refuse(at, message);
        return false;
    }

    // A name of an attribute, an instruction's target or an entity: counted once however often it
    // appears, up to the bound on distinct names.
    bool name(std::size_t at, std::string_view text) {
        if (_names.size() < _limits.maxDistinctNames || _names.count(text)) {
            _names.insert(text);
            return true;
        }
        refuse(at, "more than " + std::to_string(_limits.maxDistinctNames) +
                       " distinct names of attributes, instructions and entities");
        return false;
    }

    // <!DOCTYPE …>: an internal subset ("[" outside quoted identifiers) is where entities and attribute
    // defaults are declared.
    std::optional<std::size_t> declaration(std::size_t pos) {
        for (std::size_t i = pos + 2; i < _data.size();) {
            const char c = _data[i];
            if (c == '"' || c == '\'') {
                const auto after = pastQuoted(i);
                if (!after) return std::nullopt;
                i = *after;
            } else if (c == '[') {
                refuse(i, "a document type with declarations of its own");
                return std::nullopt;
            } else if (c == '>') {
                return i + 1;
            } else {
                ++i;
            }
        }
        return std::nullopt;
    }

    // <name attr="value" …>: counts the attributes (one "=" outside quotes each) and the namespace
    // declarations among them.
    std::optional<std::size_t> startTag(std::size_t pos) {
        std::size_t i = pos + 1;
        while (i < _data.size() && !isSpace(_data[i]) && _data[i] != '/' && _data[i] != '>' && _data[i] != '<') ++i;
        const std::string_view element = _data.substr(pos + 1, i - pos - 1);
        if (!knownElement(pos, "", element)) return std::nullopt;
        std::size_t attributes = 0;
        std::size_t nameStart = std::string_view::npos, lastNameEnd = 0;
        bool afterSpace = true;
        while (i < _data.size()) {
            const char c = _data[i];
            if (c == '>') return i + 1;
            if (c == '<') return i;  // malformed: the parser stops there
            if (c == '"' || c == '\'') {
                const auto after = pastQuoted(i);
                if (!after) return std::nullopt;
                entityReferences(i + 1, *after - 1);
                if (_refusal) return std::nullopt;
                i = *after;
                nameStart = std::string_view::npos;
                afterSpace = true;
                continue;
            }
            if (c == '=') {
                if (++attributes > _limits.maxAttributes) {
                    // Built by appending: GCC 12 at -O2 takes "<" + a moved string for an overflow.
                    std::string message = "<";
                    message += excerpt(element);
                    message += "> has more than " + std::to_string(_limits.maxAttributes) + " attributes";
                    refuse(pos, message);
                    return std::nullopt;
                }
                if (nameStart != std::string_view::npos && !name(nameStart, _data.substr(nameStart, lastNameEnd - nameStart)))
                    return std::nullopt;
                if (nameStart != std::string_view::npos &&
                    isNamespaceDeclaration(_data.substr(nameStart, lastNameEnd - nameStart)) &&
                    ++_namespaceDeclarations > _limits.maxNamespaceDeclarations) {
                    refuse(nameStart,
                           "more than " + std::to_string(_limits.maxNamespaceDeclarations) + " namespace declarations");
                    return std::nullopt;
                }
                nameStart = std::string_view::npos;
                afterSpace = true;
            } else if (isSpace(c)) {
                afterSpace = true;
            } else {
                if (afterSpace) nameStart = i;
                afterSpace = false;
                lastNameEnd = i + 1;
            }
            ++i;
        }
        return std::nullopt;
    }

    void refuse(std::size_t at, const std::string& what) { _refusal = refusal(at, what); }

    std::string refusal(std::size_t at, const std::string& what) const {
        const auto before = _data.substr(0, at);
        return "line " + std::to_string(1 + std::count(before.begin(), before.end(), '\n')) + ": " + what;
    }

    std::string_view _data;
    const XmlShapeLimits& _limits;
    std::size_t _namespaceDeclarations = 0;
    std::unordered_set<std::string_view> _names;
    std::optional<std::string> _refusal;
};

}  // namespace

std::optional<std::string> xmlShapeRefusal(std::string_view data, const XmlShapeLimits& limits) {
    return ShapeScan(data, limits).run();
}

}  // namespace plat::detail
