#pragma once
// The counter record dialog as a user opens it: a double click on a
// sample's row of the results list, the dialog then run by the scripted
// host with the test's `conduite` as the user.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "counter/resultats_compteur.h"
#include "resource_ids.h"
#include "tests/support/results_list.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The dialog's end code; a failure when no record dialog opened.
inline INT_PTR ouvre_fiche_ligne(ScriptedHost& ui, const CResultats_compteur& liste, int echantillon,
                                 const std::function<void(CDialog_echantillon_compteur&)>& conduite)
{
    bool ouverte = false;
    INT_PTR fin = IDCANCEL;
    ui.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
        ouverte = true;
        auto* fiche = dynamic_cast<CDialog_echantillon_compteur*>(&d);
        if (!fiche) {
            ADD_FAILURE() << "not the counter record dialog";
            d.EndDialog(IDCANCEL);
            return;
        }
        conduite(*fiche);
        fin = d.ended() ? d.result() : INT_PTR{IDCANCEL};
    });
    double_click_row(*liste.arbre(), liste.table().ligne_echantillon(echantillon));
    EXPECT_TRUE(ouverte) << "no record dialog on sample " << echantillon;
    return fin;
}

// The figures the record dialog's own engine counts on sample `echantillon`
// (the dialog opened on it, then cancelled), as a record counted when it was
// recorded holds them: what a fixture gives record `cible`, so that the
// dialog keeps only what its user changes, with its lines.
inline void compte_comme_la_fiche(ScriptedHost& ui, const CResultats_compteur& liste, int echantillon,
                                  CEchantillon_compteur& cible)
{
    std::optional<CEchantillon_compteur> compte;
    ouvre_fiche_ligne(ui, liste, echantillon, [&](CDialog_echantillon_compteur& d) {
        compte.emplace(*d.echantillon());
        d.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(compte.has_value());
    cible = *compte;
}
