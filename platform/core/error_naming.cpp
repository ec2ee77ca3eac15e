/*
 * Makes an exception's description name its file, without repeating a path already in it.
 */
#include "platform/core/error_naming.h"

CString error_message_naming(const CException& e, const CString& path)
{
    CString detail = e.GetErrorMessage();
    if (!path.IsEmpty() && detail.Find(path) < 0)
        detail = path + u": " + detail;
    return detail;
}
