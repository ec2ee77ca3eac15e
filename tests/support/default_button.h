#pragma once
// Whether the push button of a form's control `id` is the one Enter presses,
// as the user sees it.

#include "platform/ui/wnd.h"

#include <QPushButton>

inline bool is_default_button(const CWnd& form, int id)
{
    const CWnd* control = form.GetDlgItem(id);
    const auto* button = control ? qobject_cast<const QPushButton*>(control->widget()) : nullptr;
    return button && button->isDefault();
}
