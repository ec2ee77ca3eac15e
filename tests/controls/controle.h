#pragma once
// One control of a test dialog's template.

#include "platform/ui/dialog_template.h"

inline ControlTemplate controle(int id, const char* kind, const char* texte = "")
{
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = CString::FromUtf8(texte);
    return c;
}
