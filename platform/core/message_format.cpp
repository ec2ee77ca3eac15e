/*
 * Fills a pattern's numbered inserts in one pass from left to right. Inserted text goes straight
 * to the output and is not scanned again, so a "%1" inside an argument stays as it is. The number
 * formatting itself is left to `CString::FormatList`.
 */
#include "platform/core/message_format.h"

#include <variant>

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An argument without a conversion of its own: text unchanged, numbers plain.
void append_plain(std::u16string& out, const FormatArg& arg)
{
    const auto& v = arg.value();
    const char16_t* spec = u"%s";
    if (std::holds_alternative<std::int64_t>(v))
        spec = u"%d";
    else if (std::holds_alternative<std::uint64_t>(v))
        spec = u"%u";
    else if (std::holds_alternative<double>(v))
        spec = u"%g";
    else if (std::holds_alternative<FormatArg::Pointer>(v))
        spec = u"%p";
    out += CString::FormatList(spec, &arg, 1);
}

} // namespace

CString format_message(const CString& pattern, std::span<const FormatArg> args)
{
    const std::u16string_view p = pattern.view();
    std::u16string out;
    out.reserve(p.size() + 32);
    for (size_t i = 0; i < p.size(); ++i) {
        const char16_t c = p[i];
        if (c != u'%' || i + 1 >= p.size()) {
            out += c;
            continue;
        }
        const char16_t next = p[i + 1];
        if (next == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        if (next == u'n') {
            out += u'\n';
            ++i;
            continue;
        }
        // Only the percent sign is copied; the next character takes its own turn in the loop. Past
        // this test `number` is at least 1, so `number - 1` below cannot wrap.
        if (!is_digit(next) || next == u'0') {
            out += c;
            continue;
        }
        size_t j = i + 1;
        size_t number = 0;
        // At most two digits: "%123" is insert 12 followed by "3".
        for (int k = 0; k < 2 && j < p.size() && is_digit(p[j]); ++k, ++j)
            number = number * 10 + static_cast<size_t>(p[j] - u'0');
        // For "%2!d!", `number` is 2, `spec` is "d" and `end` lies past the second "!". With an
        // unclosed or empty "!!", `spec` stays empty and the marks come out as text.
        std::u16string_view spec;
        size_t end = j; // one past the insert
        if (j < p.size() && p[j] == u'!') {
            const size_t close = p.find(u'!', j + 1);
            if (close != std::u16string_view::npos && close > j + 1) {
                spec = p.substr(j + 1, close - j - 1);
                end = close + 1;
            }
        }
        // An insert without an argument is copied as written: "%3" with two arguments stays "%3".
        if (number > args.size()) {
            out.append(p.substr(i, end - i));
            i = end - 1;
            continue;
        }
        if (spec.empty()) {
            append_plain(out, args[number - 1]);
        } else {
            std::u16string conversion = u"%";
            conversion += spec;
            // The arguments from this one to the last are passed, so the conversion also has the
            // following ones within reach.
            out += CString::FormatList(conversion, args.data() + (number - 1), args.size() - (number - 1));
        }
        // The loop's own increment then lands on `end`.
        i = end - 1;
    }
    return CString(std::move(out));
}

CString format_message(const CString& pattern, std::initializer_list<FormatArg> args)
{
    return format_message(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}
