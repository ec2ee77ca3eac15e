#pragma once
// CDialog_ajout_comm: asks for one line of comment, for instance the
// justification of a changed sample number; a title given by the caller
// prefixes the caption.

#include "platform/ui/dialog.h"

class CDialog_ajout_comm : public CDialog {
public:
    // `commentaire` is the edit's first text and receives it on OK; it is left
    // as it was on Cancel. `titre` may be null.
    CDialog_ajout_comm(CString* commentaire, const CString* titre, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    CString* m_commentaire;
    const CString* m_titre;
};
