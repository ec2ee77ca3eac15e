/*
 * Each overload settles the final text, then passes it to `ui_services()` with its string id, or 0
 * where the text came from no string.
 */
#include "platform/core/message_box.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"

int message_box(const CString& text, unsigned style) { return ui_services().message_box(text, style, 0); }

int message_box(int string_id, unsigned style) { return ui_services().message_box(load_string(string_id), style, string_id); }

int message_box(int string_id, unsigned style, std::initializer_list<FormatArg> inserts)
{
    return ui_services().message_box(format_message(load_string(string_id), inserts), style, string_id);
}
