#pragma once
// CDialog_histo_modif: the history of changes of the record shown by a
// sample record dialog, with "Add comments" for users with the edit right.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "records/historique/hotes_historique.h"

class CDialog_histo_modif : public CDialog {
public:
    explicit CDialog_histo_modif(ParentHistorique& parent, CWnd* fenetre_parent = nullptr);

    bool OnInitDialog() override;
    void remplit_liste();
    void OnAjouteCommentaire();

private:
    ParentHistorique& m_parent;
    CListCtrl m_liste;
};
