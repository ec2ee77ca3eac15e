#include "app/ressources_demarrage.h"

#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"

#include <exception>

bool charge_ressources_demarrage()
{
    try {
        (void)resources();
        return true;
    } catch (const std::exception& e) {
        // No string of the program is there to say it: the text is built in.
        message_box(CString::Formatted(u"ZENT cannot start: its resources in %s cannot be read.\n\n%s",
                                       from_fs_path(locate_resource_root()), CString::FromUtf8(e.what())),
                    MB_ICONERROR);
        return false;
    }
}
