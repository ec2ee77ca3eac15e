// AutoWrap against a recording automation object: what reaches the object,
// what the user is shown, what the caller gets back.
#include "reports/automation.h"

#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

namespace {

// Records every lookup and invoke; answers the names it knows with 1, 2, ...
class RecordingDispatch final : public IDispatch {
public:
    // A snapshot of one Invoke. Invoke fills it by position in a braced list, so a field moved or
    // inserted here must be matched there.
    struct Call {
        DISPID member = 0;
        LCID lcid = 0;
        unsigned short flags = 0;
        unsigned count = 0;
        // Kept apart from count because a call with no arguments may come with or without an
        // array, and the count alone cannot tell.
        bool array_given = false;
        std::vector<DISPID> named;
        std::vector<VARIANT> in_parameter_order;  // first parameter first
    };
    // The position gives the id, counted from 1: Visible is 1, Add 2, Open 3. The tests expect
    // those numbers in message texts such as "Add"=00000002, so a new name belongs at the end.
    std::vector<CString> names{u"Visible", u"Add", u"Open"};
    std::vector<LCID> lookup_locales;
    std::vector<Call> calls;
    // What Invoke returns. A failing value also keeps it from writing the caller's result.
    HRESULT answer = S_OK;

    // The tests keep the object on the stack, so the counts are fixed and Release never deletes.
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override { return 1; }
    // Looks up n[0] alone, hence the check that one name is asked for. The locale is noted before
    // the search, so unknown names leave a trace too.
    HRESULT GetIDsOfNames(const char16_t* const* n, unsigned count, LCID lcid, DISPID* ids) override
    {
        lookup_locales.push_back(lcid);
        EXPECT_EQ(count, 1u);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == CString(n[0])) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    }
    // The arguments are copied into the record before they are overwritten with -99; in the other
    // order the record would hold the scribbles.
    HRESULT Invoke(DISPID member, LCID lcid, unsigned short flags, DISPPARAMS* p, VARIANT* result) override
    {
        Call c{member, lcid, flags, p->cArgs, p->rgvarg != nullptr, {}, {}};
        for (unsigned i = 0; i < p->cNamedArgs; ++i)
            c.named.push_back(p->rgdispidNamedArgs[i]);
        // COM hands arguments over last first, so reading from the end restores parameter order:
        // {7, "file"} is recorded as {"file", 7}. The test comes before the decrement, so a count
        // of 0 skips the loop and the unsigned index never goes below zero inside it.
        for (unsigned i = p->cArgs; i-- > 0;)
            c.in_parameter_order.push_back(p->rgvarg[i]);
        // The object may scribble on its copy; the caller's values stay.
        for (unsigned i = 0; i < p->cArgs; ++i)
            p->rgvarg[i] = VARIANT::entier(-99);
        // Recorded whatever the answer, which is why the failing invoke case counts one call.
        calls.push_back(c);
        if (result && SUCCEEDED(answer))
            *result = VARIANT::texte(u"answer");
        return answer;
    }
};

constexpr unsigned error_style = MB_OK | MB_ICONERROR | MB_SETFOREGROUND;

// Each row stops AutoWrap at a different step: before the lookup, at the lookup, and at the
// invoke.
TEST(AutoWrap, FailuresAreShownOnceAndReturned)
{
    struct Case {
        const char* what;
        bool with_object;
        const char16_t* name;
        HRESULT invoke_answer;
        HRESULT expected;
        const char16_t* text;
        const char16_t* caption;
        // Zero shows that the failure came before the object was invoked.
        std::size_t invokes;
    };
    const Case cases[] = {
        {"no object", false, u"Visible", S_OK, 1, u"NULL IDispatch passed to AutoWrap()", u"Error", 0},
        {"misspelled member", true, u"Visibel", S_OK, DISP_E_UNKNOWNNAME,
         u"IDispatch::GetIDsOfNames(\"Visibel\") failed w/err 0x80020006", u"AutoWrap()", 0},
        {"failing invoke", true, u"Add", DISP_E_TYPEMISMATCH, DISP_E_TYPEMISMATCH,
         u"IDispatch::Invoke(\"Add\"=00000002) failed w/err 0x80020005", u"AutoWrap()", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUi ui;
        RecordingDispatch object;
        object.answer = c.invoke_answer;
        // A known type and value, so that clearing the result or writing to it would show in vt or
        // lVal.
        VARIANT result = VARIANT::entier(42);
        const HRESULT hr = AutoWrap(DISPATCH_PROPERTYGET, &result, c.with_object ? &object : nullptr, c.name, 0);
        EXPECT_EQ(hr, c.expected);
        EXPECT_EQ(object.calls.size(), c.invokes);
        // An ASSERT because boxes[0] is read next. When it fails it leaves the whole test, and the
        // remaining rows do not run.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, CString(c.text));
        EXPECT_EQ(ui.boxes[0].caption, CString(c.caption));
        EXPECT_EQ(ui.boxes[0].style, error_style);
        // The caller's result is left as it was.
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, 42);
    }
}

// Automation requires the new value of a property put to be named DISPID_PROPERTYPUT; the lookup
// and the invoke must also use the same locale.
TEST(AutoWrap, PropertyPutCarriesItsNamedArgument)
{
    RecordingUi ui(true);
    RecordingDispatch object;
    const VARIANT one = VARIANT::entier(1);
    EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYPUT, nullptr, &object, u"Visible", 1, one), S_OK);
    ASSERT_EQ(object.calls.size(), 1u);
    const auto& call = object.calls[0];
    EXPECT_EQ(call.member, 1);
    EXPECT_EQ(call.lcid, 1033u);
    EXPECT_EQ(object.lookup_locales, std::vector<LCID>{1033u});
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(call.count, 1u);
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    ASSERT_EQ(call.in_parameter_order.size(), 1u);
    EXPECT_EQ(call.in_parameter_order[0].lVal, 1);
    // The object's changes to its copy do not reach the caller.
    EXPECT_EQ(one.lVal, 1);
}

TEST(AutoWrap, ArgumentsGivenLastFirstArriveInParameterOrder)
{
    RecordingUi ui(true);
    RecordingDispatch object;
    VARIANT result;
    // Open(file, mode): the caller lists mode first, then file.
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, &result, &object, u"Open", 2, VARIANT::entier(7), VARIANT::texte(u"file")),
              S_OK);
    ASSERT_EQ(object.calls.size(), 1u);
    const auto& call = object.calls[0];
    EXPECT_TRUE(call.named.empty());
    ASSERT_EQ(call.in_parameter_order.size(), 2u);
    EXPECT_EQ(call.in_parameter_order[0].bstrVal, CString(u"file"));
    EXPECT_EQ(call.in_parameter_order[1].lVal, 7);
    EXPECT_EQ(result.bstrVal, CString(u"answer"));
}

TEST(AutoWrap, NoArgumentsStillPassAnArrayAndACountOfZero)
{
    RecordingUi ui(true);
    RecordingDispatch object;
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, &object, u"Add", 0), S_OK);
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0].count, 0u);
    EXPECT_TRUE(object.calls[0].array_given);
    EXPECT_EQ(object.calls[0].flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
}

// Two values are announced and one is given. The message already carries id 3, so the name was
// looked up first, yet the object sees no Invoke.
TEST(AutoWrap, ACountThatDoesNotMatchTheValuesIsRefusedBeforeTheCall)
{
    RecordingUi ui;
    RecordingDispatch object;
    EXPECT_EQ(AutoWrap(DISPATCH_METHOD, nullptr, &object, u"Open", 2, VARIANT::entier(7)), DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(object.calls.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, CString(u"IDispatch::Invoke(\"Open\"=00000003) failed w/err 0x8002000e"));
}

// Whole days are counted from 30 December 1899 and the time is the fraction of a day. 1 January
// 1900 is 2, and 31 + 28 days later 1 March is 61, as 1900 has no leap day; 18:00 adds 0.75.
TEST(AutomationValues, DateSerialsCountFromTheLastDaysOf1899)
{
    EXPECT_DOUBLE_EQ(date_ole(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(date_ole(1900, 3, 1), 61.0);
    EXPECT_DOUBLE_EQ(date_ole(2024, 2, 29), 45351.0);
    EXPECT_DOUBLE_EQ(date_ole(2026, 12, 13, 18, 0, 0), 46369.75);
    EXPECT_DOUBLE_EQ(date_ole(1899, 12, 30, 12, 30, 0), 0.5208333333333334);
}

} // namespace
