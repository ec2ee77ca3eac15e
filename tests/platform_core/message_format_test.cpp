#include "platform/core/message_format.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageFormat, Inserts)
{
    const struct {
        const char16_t* pattern;
        CString want;
    } cases[] = {
        {u"Quit ZENT software S/N %1", u"Quit ZENT software S/N K40-17"},
        {u"%2 before %1", u"7 before K40-17"},                        // order follows the numbers
        {u"%1%1", u"K40-17K40-17"},                                    // an insert may repeat
        {u"n=%2!d! x=%3!.2f! w=%2!04d!", u"n=7 x=2.50 w=0007"},        // printf conversions
        {u"%1!s!|%1!-8s!|", u"K40-17|K40-17  |"},
        {u"line%nnext", u"line\nnext"},                                // %n is a line break
        {u"100%% of %3", u"100% of 2.5"},                              // %% and a plain double
        {u"%12", u"%12"},                                              // two digits: insert 12, missing
        {u"%4 and %9!d! stay", u"%4 and %9!d! stay"},                  // missing arguments untouched
        {u"%0 %x %", u"%0 %x %"},                                      // other sequences untouched
        {u"%2!d", u"7!d"},                                             // unclosed spec: plain insert
        {u"%2!!", u"7!!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_message(c.pattern, {CString(u"K40-17"), 7, 2.5}), c.want) << CString(c.pattern).ToUtf8();
}

TEST(MessageFormat, TwoDigitInsertsAndStarWidths)
{
    std::vector<FormatArg> args;
    for (int i = 1; i <= 12; ++i)
        args.emplace_back(i * 10);
    EXPECT_EQ(format_message(u"%12 %10 %1", args), CString(u"120 100 10"));
    // A '*' takes the next argument as the width, as printf does.
    EXPECT_EQ(format_message(u"[%1!*d!]", {5, 42}), CString(u"[   42]"));
}

TEST(MessageFormat, TextWithPercentSignsIsNotReinterpreted)
{
    // Inserted text is never scanned again: a user's "%1" stays as typed.
    EXPECT_EQ(format_message(u"User %1 logged in", {CString(u"%2 50%")}), CString(u"User %2 50% logged in"));
}

} // namespace
