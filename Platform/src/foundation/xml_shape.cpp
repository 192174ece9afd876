#include "xml_shape.h"

#include <algorithm>

#include "Platform/foundation/text_excerpt.h"

namespace plat::detail {
namespace {

constexpr std::string_view Space = " \t\r\n";

bool isSpace(char c) { return Space.find(c) != std::string_view::npos; }

bool isNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

class ShapeScan {
public:
    ShapeScan(std::string_view data, const XmlShapeLimits& limits) : _data(data), _limits(limits) {}

    std::optional<std::string> run() {
        constexpr std::string_view Ebcdic = "\x4C\x6F\xA7\x94";  // "<?xm"
        if (_data.substr(0, 4) == Ebcdic) return refusal(0, "text in EBCDIC; a property list is UTF-8");
        if (const auto nul = _data.find('\0'); nul != std::string_view::npos)
            return refusal(nul, "a NUL byte (text in UTF-16 or UCS-4?); a property list is UTF-8");
        std::size_t pos = 0;
        while ((pos = _data.find('<', pos)) != std::string_view::npos) {
            const std::string_view rest = _data.substr(pos);
            std::optional<std::size_t> next;
            if (rest.starts_with("<!--"))
                next = past("-->", pos + 4);
            else if (rest.starts_with("<![CDATA["))
                next = past("]]>", pos + 9);
            else if (rest.starts_with("<?"))
                next = past("?>", pos + 2);
            else if (rest.starts_with("</"))
                next = past(">", pos + 2);
            else if (rest.starts_with("<!"))
                next = declaration(pos);
            else
                next = startTag(pos);
            if (_refusal) return _refusal;
            if (!next) return std::nullopt;  // unterminated: the parser says so
            pos = *next;
        }
        return std::nullopt;
    }

private:
    std::optional<std::size_t> past(std::string_view end, std::size_t from) const {
        const std::size_t at = _data.find(end, from);
        if (at == std::string_view::npos) return std::nullopt;
        return at + end.size();
    }

    // The position after a quoted value that opens at `at`.
    std::optional<std::size_t> pastQuoted(std::size_t at) const { return past(_data.substr(at, 1), at + 1); }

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
        std::size_t attributes = 0;
        std::size_t nameStart = std::string_view::npos, nameEnd = 0;
        bool afterSpace = true;
        while (i < _data.size()) {
            const char c = _data[i];
            if (c == '>') return i + 1;
            if (c == '<') return i;  // malformed: the parser stops there
            if (c == '"' || c == '\'') {
                const auto after = pastQuoted(i);
                if (!after) return std::nullopt;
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
                if (nameStart != std::string_view::npos &&
                    isNamespaceDeclaration(_data.substr(nameStart, nameEnd - nameStart)) &&
                    ++_namespaceDeclarations > _limits.maxNamespaceDeclarations) {
                    refuse(nameStart, "more than " + std::to_string(_limits.maxNamespaceDeclarations) +
                                          " namespace declarations");
                    return std::nullopt;
                }
                nameStart = std::string_view::npos;
                afterSpace = true;
            } else if (isSpace(c)) {
                afterSpace = true;
            } else {
                if (afterSpace) nameStart = i;
                afterSpace = false;
                nameEnd = i + 1;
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
    std::optional<std::string> _refusal;
};

}  // namespace

std::optional<std::string> xmlShapeRefusal(std::string_view data, const XmlShapeLimits& limits) {
    return ShapeScan(data, limits).run();
}

}  // namespace plat::detail
