#include "clipboard/ClipboardPayload.h"

#include <cstdint>
#include <cstring>

#include "Platform/foundation/base64.h"
#include "Platform/foundation/xml_writer.h"

namespace kivo::detail {

namespace {

constexpr std::size_t Base64LineLength = 64;
constexpr std::string_view DataPlaceholder = "REPLACE_WITH_ENCODED_DATA";

void element(plat::XmlWriter& writer, std::string_view name, std::string_view text) {
    writer.startElement(name);
    writer.writeText(text);
    writer.endElement();
}

}  // namespace

std::string tabSeparatedText(const std::vector<std::vector<std::string>>& rows) {
    std::size_t size = 0;
    for (const auto& row : rows)
        for (const auto& cell : row) size += cell.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) text += "\r\n";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c) text += '\t';
            text += rows[r][c];
        }
    }
    return text;
}

std::string htmlTable(const std::vector<std::vector<std::string>>& rows) {
    plat::XmlWriter writer;
    writer.startElement("table");
    for (const auto& row : rows) {
        writer.startElement("tr");
        for (const auto& cell : row) element(writer, "td", cell);
        writer.endElement();
    }
    // A table with no rows still closes as a pair of tags, as a browser expects.
    if (rows.empty()) writer.writeText("");
    return writer.finish();
}

std::string webArchive(std::string_view html) {
    plat::XmlWriter writer;
    writer.writeDeclaration("1.0", "UTF-8");
    writer.writeDocumentType("plist", "-//Apple//DTD PLIST 1.0//EN", "http://www.apple.com/DTDs/PropertyList-1.0.dtd");
    writer.startElement("plist");
    writer.writeAttribute("version", "1.0");
    writer.startElement("dict");
    element(writer, "key", "WebMainResource");
    writer.startElement("dict");
    element(writer, "key", "WebResourceData");
    writer.startElement("data");
    // The data goes in after the writer is done: a page of a large copy is megabytes of Base64, which
    // needs no escaping and would only be copied through the writer's buffers.
    writer.writeRaw(DataPlaceholder);
    writer.endElement();
    element(writer, "key", "WebResourceFrameName");
    element(writer, "string", "");
    element(writer, "key", "WebResourceMIMEType");
    element(writer, "string", "text/html");
    element(writer, "key", "WebResourceTextEncodingName");
    element(writer, "string", "UTF-8");
    element(writer, "key", "WebResourceURL");
    element(writer, "string", "about:blank");
    const std::string frame = writer.finish();
    const std::size_t at = frame.find(DataPlaceholder);
    const std::string data = plat::base64Encode(html, {Base64LineLength, "\r\n"});
    std::string archive;
    archive.reserve(frame.size() + data.size());
    archive.append(frame, 0, at).append(data).append(frame, at + DataPlaceholder.size());
    return archive;
}

namespace {

// Where the line that holds `from` ends (its CR or LF), or npos. The rest of a line too wide to read
// may be megabytes: two byte searches pass over it at memory speed, where a search for either
// character would test every byte against both.
std::size_t lineEnd(std::string_view text, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const char* begin = text.data() + from;
    const std::size_t length = text.size() - from;
    const void* lf = std::memchr(begin, '\n', length);
    const std::size_t limit = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : length;
    const void* cr = std::memchr(begin, '\r', limit);
    if (cr) return from + static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    return lf ? from + limit : std::string_view::npos;
}

}  // namespace

PastedBlock splitPastedText(std::string_view text, std::size_t maxRows, std::size_t maxCells) {
    PastedBlock block;
    std::size_t start = 0;
    while (start < text.size()) {
        if (block.rows.size() == maxRows) {
            block.moreRows = true;
            break;
        }
        auto& cells = block.rows.emplace_back();
        // Each cell ends at a tab or the line's end, whichever comes first: a search for the next tab
        // alone would run on through the lines below.
        std::size_t at = start, stop = start;
        for (;;) {
            if (cells.size() == maxCells) {
                block.moreCells = true;
                if (block.rows.size() == maxRows) return block;
                stop = lineEnd(text, at);
                break;
            }
            stop = text.find_first_of("\t\r\n", at);
            cells.emplace_back(text.substr(at, stop == std::string_view::npos ? stop : stop - at));
            if (stop == std::string_view::npos || text[stop] != '\t') break;
            at = stop + 1;
        }
        if (stop == std::string_view::npos) break;
        start = stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
    }
    return block;
}

std::vector<std::vector<std::string>> splitPastedText(std::string_view text) {
    return splitPastedText(text, SIZE_MAX, SIZE_MAX).rows;
}

}  // namespace kivo::detail
