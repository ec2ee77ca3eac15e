#pragma once
// A session document as the sample record of either mode reaches it, below
// the modes' windows: the application's services and the session's file
// names (the printed record's header). Each mode's face adds its own.

#include "model/session/hote_session.h"
#include "platform/core/cstring.h"

class DocumentFiche {
public:
    virtual ~DocumentFiche() = default;
    virtual HoteSession& hote() const = 0;
    virtual CString chemin_session() const = 0;
    virtual CString titre_session() const = 0;
};
