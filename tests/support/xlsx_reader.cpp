/*
 * Unpacks a zip archive into a map of file names to bytes, then walks the XML inside with libxml2
 * to fill the workbook, sheet and cell structs. read_xlsx drives it: it calls read_zip, loads
 * shared strings, number formats and sheet targets into lookup tables, and only then reads the
 * sheets, whose cells refer to those tables by index or id. The XML helpers accept missing nodes
 * and return null or empty text, so optional parts of a workbook need no special handling. The
 * remaining functions answer questions about a filled sheet, such as its extent or the columns too
 * narrow for their cells.
 */
#include "tests/support/xlsx_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

// A number of the file as a spreadsheet reads one, whatever the process
// locale: the XML number form with '.', nothing else in the text ("16,3" is
// no number in a workbook).
double xml_number(const std::string& text, const std::string& where)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (begin != end && *begin == '+')
        ++begin;
    // from_chars ignores the locale and stops at the first character it cannot use. Comparing ptr
    // with end is what rejects a partial read: "16,3" parses as 16 and stops at the comma. A value
    // out of range for a double sets ec and is rejected too.
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw std::runtime_error("xlsx: " + where + " holds \"" + text + "\", not a number");
    return v;
}

// Reads a little-endian unsigned field of up to four bytes, the byte order of zip headers. The
// loop starts at the highest byte: 50 4B 05 06 gives 0x06054b50. The range check comes first, so a
// header cut off by the end of the file throws.
std::uint32_t le(const std::string& data, std::size_t at, int bytes)
{
    if (at + static_cast<std::size_t>(bytes) > data.size())
        throw std::runtime_error("zip: truncated archive");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string inflate_raw(const std::string& in, std::size_t size)
{
    // The output is sized in advance from the archive's directory, so one inflate call with
    // Z_FINISH can do the whole job without a growing buffer.
    std::string out(size, '\0');
    z_stream z{};
    // Negative window bits select raw deflate: zip entries carry no zlib header or checksum, and a
    // positive value would make inflate look for them.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("zip: inflate init");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Both tests are needed: the stream must reach its end marker, and it must yield exactly the
    // size the directory gave. A shorter result would otherwise leave zero bytes at the tail of
    // out.
    if (r != Z_STREAM_END || z.total_out != size)
        throw std::runtime_error("zip: bad deflate stream");
    return out;
}

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The returned pointer owns the whole tree. Every xmlNode taken from it dies with it, so callers
// keep the XmlDoc in a local for as long as they walk its nodes. The flags forbid network access
// and silence libxml2's own messages, leaving the exception as the only report.
XmlDoc parse(const std::string& xml, const std::string& name)
{
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        throw std::runtime_error("xlsx: " + name + " is not well-formed XML");
    return XmlDoc(doc, xmlFreeDoc);
}

// Compares the local name only; libxml2 keeps the namespace prefix apart, so an element matches
// with or without one. Null and non-element nodes, such as whitespace text between tags, give
// false.
bool is(const xmlNode* n, const char* local)
{
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

// Returns "" both for an absent attribute and for an empty one. Names are compared without their
// prefix, which is how "id" finds r:id on a sheet element.
std::string attr(const xmlNode* n, const char* name)
{
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) {
            // libxml2 allocates this string, so it is copied into s and then released with
            // xmlFree.
            xmlChar* v = xmlNodeGetContent(a->children);
            std::string s = v ? reinterpret_cast<const char*>(v) : "";
            xmlFree(v);
            return s;
        }
    return {};
}

std::string content(const xmlNode* n)
{
    xmlChar* v = xmlNodeGetContent(n);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// Looks at direct children only and returns the first match. A null parent gives null, so calls
// can be nested, as in child(child(root, "sheets"), "sheet"), with one check at the end.
const xmlNode* child(const xmlNode* n, const char* local)
{
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (is(c, local))
            return c;
    return nullptr;
}

// The text of a shared or inline string: its <t>, or the <t> of every run.
std::string string_item(const xmlNode* si)
{
    // Runs are joined in document order with nothing between them: runs "Net" and " total" give
    // "Net total". Other children, such as phonetic hints, add nothing.
    std::string s;
    for (const xmlNode* c = si->children; c; c = c->next) {
        if (is(c, "t"))
            s += content(c);
        else if (is(c, "r"))
            if (const xmlNode* t = child(c, "t"))
                s += content(t);
    }
    return s;
}

std::string builtin_format(int id)
{
    static const std::map<int, std::string> formats = {
        {0, "General"},   {1, "0"},          {2, "0.00"},          {3, "#,##0"},         {4, "#,##0.00"},
        {9, "0%"},        {10, "0.00%"},     {11, "0.00E+00"},     {12, "# ?/?"},        {13, "# ?\?/??"},
        {14, "m/d/yyyy"}, {15, "d-mmm-yy"},  {16, "d-mmm"},        {17, "mmm-yy"},       {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},      {22, "m/d/yyyy h:mm"}, {45, "mm:ss"},
        {46, "[h]:mm:ss"}, {47, "mmss.0"},   {48, "##0.0E+0"},     {49, "@"}};
    const auto f = formats.find(id);
    return f == formats.end() ? "builtin:" + std::to_string(id) : f->second;
}

// Cell style index -> number format text.
std::vector<std::string> cell_formats(const std::map<std::string, std::string>& files)
{
    // A cell's style index is a position in cellXfs, so exactly one entry is pushed per xf, in
    // file order; skipping one would shift every later format. Without a styles file the list
    // stays empty and read_xlsx falls back to "General".
    std::vector<std::string> out;
    const auto styles = files.find("xl/styles.xml");
    if (styles == files.end())
        return out;
    const XmlDoc doc = parse(styles->second, styles->first);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    std::map<int, std::string> custom;
    if (const xmlNode* fmts = child(root, "numFmts"))
        for (const xmlNode* f = fmts->children; f; f = f->next)
            if (is(f, "numFmt"))
                custom[std::stoi(attr(f, "numFmtId"))] = attr(f, "formatCode");
    if (const xmlNode* xfs = child(root, "cellXfs"))
        for (const xmlNode* xf = xfs->children; xf; xf = xf->next)
            if (is(xf, "xf")) {
                const std::string id_text = attr(xf, "numFmtId");
                const int id = id_text.empty() ? 0 : std::stoi(id_text);
                // Formats defined by the workbook are looked up before the built-in table, so a
                // custom entry wins if both have the id.
                const auto c = custom.find(id);
                out.push_back(c != custom.end() ? c->second : builtin_format(id));
            }
    return out;
}

// "AB12" -> row 12, column 28.
void split_address(const std::string& address, int& row, int& column)
{
    column = 0;
    std::size_t i = 0;
    // Column letters are base 26 with digits 1 to 26 and no zero: for "AB", A gives 1, then 1 * 26
    // + 2 = 28.
    while (i < address.size() && address[i] >= 'A' && address[i] <= 'Z')
        column = column * 26 + (address[i++] - 'A' + 1);
    row = std::stoi(address.substr(i));
}

// Relationship targets are either absolute within the archive or relative to base_folder, while
// zip names have no leading slash. With base "xl/", both "/xl/worksheets/sheet1.xml" and
// "worksheets/sheet1.xml" become "xl/worksheets/sheet1.xml".
std::string resolve(const std::string& base_folder, const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    return base_folder + target;
}

} // namespace

std::map<std::string, std::string> read_zip(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("zip: cannot open " + path.string());
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 22 bytes is the size of the end record without a comment. The check also keeps the unsigned
    // subtraction below from wrapping.
    if (data.size() < 22)
        throw std::runtime_error("zip: not an archive: " + path.string());
    std::size_t end = std::string::npos;
    // The end record sits last but may be followed by a comment of unknown length, so the search
    // runs backwards from the last place it fits. The decrement happens inside the test, so offset
    // 0 is still tried: a 22-byte file starts with at = 1 and checks 0.
    for (std::size_t at = data.size() - 22 + 1; at-- > 0;)
        if (le(data, at, 4) == 0x06054b50u) {
            end = at;
            break;
        }
    if (end == std::string::npos)
        throw std::runtime_error("zip: no central directory in " + path.string());
    const std::uint32_t entries = le(data, end + 10, 2);
    std::size_t at = le(data, end + 16, 4);
    std::map<std::string, std::string> files;
    for (std::uint32_t e = 0; e < entries; ++e) {
        if (le(data, at, 4) != 0x02014b50u)
            throw std::runtime_error("zip: bad central directory entry");
        const std::uint32_t method = le(data, at + 10, 2);
        // Sizes come from the central directory, since a writer that streams its output may leave
        // them zero in the local header.
        const std::uint32_t packed = le(data, at + 20, 4);
        const std::uint32_t size = le(data, at + 24, 4);
        const std::uint32_t name_length = le(data, at + 28, 2);
        const std::uint32_t extra = le(data, at + 30, 2);
        const std::uint32_t comment = le(data, at + 32, 2);
        const std::uint32_t local = le(data, at + 42, 4);
        // Checked by hand because substr would quietly return a shortened name at the end of the
        // data.
        if (at + 46 + name_length > data.size())
            throw std::runtime_error("zip: truncated archive");
        const std::string name = data.substr(at + 46, name_length);
        if (le(data, local, 4) != 0x04034b50u)
            throw std::runtime_error("zip: bad local header for " + name);
        // The local header has its own name and extra lengths, and its extra field can differ from
        // the directory's, so the data offset is computed from the local ones after the 30 fixed
        // bytes.
        const std::size_t start = local + 30 + le(data, local + 26, 2) + le(data, local + 28, 2);
        if (start + packed > data.size())
            throw std::runtime_error("zip: truncated data for " + name);
        const std::string stored = data.substr(start, packed);
        if (method == 0)
            files[name] = stored;
        else if (method == 8)
            files[name] = inflate_raw(stored, size);
        else
            throw std::runtime_error("zip: unknown compression for " + name);
        // A directory entry is 46 fixed bytes followed by three variable fields. With a 15-byte
        // name and no extra or comment, the next one begins 61 bytes on.
        at += 46 + name_length + extra + comment;
    }
    return files;
}

const XlsxCell* XlsxSheet::find(const std::string& address) const
{
    const auto c = cells.find(address);
    return c == cells.end() ? nullptr : &c->second;
}

const XlsxCell& XlsxSheet::at(const std::string& address) const
{
    const XlsxCell* c = find(address);
    if (!c)
        throw std::runtime_error("xlsx: no cell " + address + " in sheet " + name);
    return *c;
}

// A formula stored without a result has the text kind and empty text, so it gives "" here just as
// an absent cell does.
std::string XlsxSheet::text(const std::string& address) const
{
    const XlsxCell* c = find(address);
    if (!c)
        return {};
    if (c->kind != XlsxCell::Kind::text)
        throw std::runtime_error("xlsx: cell " + address + " is not a text");
    return c->text;
}

namespace {

// Highest row (first) and column (second) of any cell.
std::pair<int, int> extent(const std::map<std::string, XlsxCell>& cells)
{
    // Every cell has to be visited, because the map sorts addresses as text: "A10" comes before
    // "A2", and "AB1" before "B1". The two maxima are independent, so cells A9 and C2 give {9, 3}.
    std::pair<int, int> last{0, 0};
    for (const auto& [address, cell] : cells) {
        int row = 0, column = 0;
        split_address(address, row, column);
        last = {std::max(last.first, row), std::max(last.second, column)};
    }
    return last;
}

} // namespace

// Nothing is cached: each call scans all the cells again, as does last_column.
int XlsxSheet::last_row() const { return extent(cells).first; }

int XlsxSheet::last_column() const { return extent(cells).second; }

// Stops at the first character that is not a capital letter, so the row digits are never parsed.
// An address without letters gives 0.
int column_of(const std::string& address)
{
    int column = 0;
    for (char c : address) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c - 'A' + 1);
    }
    return column;
}

int shown_characters(const XlsxCell& cell)
{
    if (cell.kind == XlsxCell::Kind::number) {
        // A format with a year counts as ten characters whatever the value, so 1/1/2026 needs as
        // much room as 12/31/2026.
        if (cell.format.find('y') != std::string::npos)
            return 10;
        if (cell.format == "hh:mm:ss")
            return 8;
        char text[32];
        // snprintf returns the length written, which is the answer: 1234.5 gives 6. The cell's own
        // format, such as thousands separators, is not applied.
        return std::snprintf(text, sizeof text, "%.10g", cell.number);
    }
    // UTF-16 units of the longest line.
    int longest = 0, units = 0;
    // The index runs one past the end so that the last line, which has no newline after it, is
    // also compared with the longest.
    for (size_t i = 0; i <= cell.text.size(); ++i) {
        if (i == cell.text.size() || cell.text[i] == '\n') {
            longest = std::max(longest, units);
            units = 0;
            continue;
        }
        const auto c = static_cast<unsigned char>(cell.text[i]);
        // UTF-8 continuation bytes are skipped, so each character counts once, at its lead byte.
        // Lead bytes from 0xF0 start four-byte characters, which take a surrogate pair in UTF-16
        // and count as 2; a two-byte "é" counts as 1.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return longest;
}

std::vector<std::string> cells_wider_than_their_column(const XlsxSheet& sheet, double cap)
{
    std::vector<std::string> wider;
    // The cap limits what a column is asked for: with 58, an 80-character text is accepted at
    // width 58 and reported at 50. A column with no stored width is measured at the default, so a
    // 9-character text there is reported.
    for (const auto& [address, cell] : sheet.cells)
        if (sheet.width(column_of(address)) < std::min<double>(shown_characters(cell), cap))
            wider.push_back(address);
    return wider;
}

double XlsxSheet::width(int column) const
{
    const auto it = widths.find(column);
    // A spreadsheet's default column: 8.43 characters of its default font.
    return it == widths.end() ? 8.43 : it->second;
}

XlsxWorkbook read_xlsx(const std::filesystem::path& path)
{
    const auto files = read_zip(path);
    const auto workbook_xml = files.find("xl/workbook.xml");
    if (workbook_xml == files.end())
        throw std::runtime_error("xlsx: no xl/workbook.xml in " + path.string());

    std::vector<std::string> shared;
    if (const auto sst = files.find("xl/sharedStrings.xml"); sst != files.end()) {
        const XmlDoc doc = parse(sst->second, sst->first);
        // Cells refer to shared strings by position, so an empty item is stored too.
        for (const xmlNode* si = xmlDocGetRootElement(doc.get())->children; si; si = si->next)
            if (is(si, "si"))
                shared.push_back(string_item(si));
    }
    const std::vector<std::string> formats = cell_formats(files);

    std::map<std::string, std::string> targets;  // relationship id -> part
    if (const auto rels = files.find("xl/_rels/workbook.xml.rels"); rels != files.end()) {
        const XmlDoc doc = parse(rels->second, rels->first);
        for (const xmlNode* r = xmlDocGetRootElement(doc.get())->children; r; r = r->next)
            if (is(r, "Relationship"))
                targets[attr(r, "Id")] = resolve("xl/", attr(r, "Target"));
    }

    XlsxWorkbook workbook;
    const XmlDoc doc = parse(workbook_xml->second, workbook_xml->first);
    // Starts at the first sheet element and follows its siblings, which keeps workbook order. doc
    // must outlive the loop, since s points into it.
    for (const xmlNode* s = child(child(xmlDocGetRootElement(doc.get()), "sheets"), "sheet"); s; s = s->next) {
        if (!is(s, "sheet"))
            continue;
        XlsxSheet sheet;
        sheet.name = attr(s, "name");
        // A sheet names its file indirectly: its relationship id leads to a target path, and that
        // path is the key in files.
        const auto part = files.find(targets[attr(s, "id")]);
        if (part == files.end())
            throw std::runtime_error("xlsx: no part for sheet " + sheet.name);
        const XmlDoc sheet_doc = parse(part->second, part->first);
        for (const xmlNode* col = child(child(xmlDocGetRootElement(sheet_doc.get()), "cols"), "col"); col;
             col = col->next) {
            if (!is(col, "col"))
                continue;
            const std::string width = attr(col, "width");
            if (width.empty())
                continue;
            // One col element can cover a range of columns: min 2, max 4 and width 12 set columns
            // 2, 3 and 4.
            for (int k = std::stoi(attr(col, "min")); k <= std::stoi(attr(col, "max")); ++k)
                sheet.widths[k] = xml_number(width, "a column width");
        }
        for (const xmlNode* row = child(child(xmlDocGetRootElement(sheet_doc.get()), "sheetData"), "row"); row;
             row = row->next) {
            if (!is(row, "row"))
                continue;
            for (const xmlNode* c = row->children; c; c = c->next) {
                if (!is(c, "c"))
                    continue;
                XlsxCell cell;
                const std::string style = attr(c, "s");
                // A cell without a style attribute uses style 0, the first cellXfs entry.
                const std::size_t style_index = style.empty() ? 0 : std::stoul(style);
                cell.format = style_index < formats.size() ? formats[style_index] : "General";
                const std::string type = attr(c, "t");
                const xmlNode* v = child(c, "v");
                // The formula is kept beside the value, not instead of it: v holds the result
                // stored with the formula and is read by type below.
                if (const xmlNode* f = child(c, "f"))
                    cell.formula = content(f);
                // The type attribute decides how v is read: "s" is an index into shared,
                // "inlineStr" keeps its text in the cell, and "str" is a formula's text result.
                // These three leave kind at its default, text.
                if (type == "s") {
                    const std::size_t index = std::stoul(content(v));
                    if (index >= shared.size())
                        throw std::runtime_error("xlsx: shared string out of range");
                    cell.text = shared[index];
                } else if (type == "inlineStr") {
                    if (const xmlNode* is_node = child(c, "is"))
                        cell.text = string_item(is_node);
                } else if (type == "str") {
                    cell.text = v ? content(v) : "";
                } else if (type == "b") {
                    cell.kind = XlsxCell::Kind::boolean;
                    cell.number = v ? xml_number(content(v), "cell " + attr(c, "r")) : 0;
                } else if (type == "e") {
                    cell.kind = XlsxCell::Kind::error;
                    cell.text = v ? content(v) : "";
                } else if (v) {
                    cell.kind = XlsxCell::Kind::number;
                    cell.number = xml_number(content(v), "cell " + attr(c, "r"));
                } else if (cell.formula.empty()) {
                    continue;  // a formatted blank holds no value
                }
                // The address is the key, so a repeated address replaces the earlier cell.
                sheet.cells[attr(c, "r")] = std::move(cell);
            }
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}
