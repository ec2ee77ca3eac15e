#pragma once
// The program as the layout tests have it: started on a fresh machine with
// the right to edit, its main window maximised as a user has it; and closed
// at the end without the questions of sessions left modified.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/ui/doc_template.h"

#include <functional>
#include <memory>

// Starts the program into `app` with `services`, between the boxes of a
// first start the dialogs `connexion` expects (the login); `avant` is given
// the program before it starts (the links' settings). False when it did not
// start.
inline bool demarre_maximise(Machine& m, std::unique_ptr<CZentApp>& app, const CZentApp::Services& services,
                             const std::function<void()>& connexion = {},
                             const std::function<void(CZentApp&)>& avant = {})
{
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
    if (connexion)
        connexion();
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    app = std::make_unique<CZentApp>(services);
    if (avant)
        avant(*app);
    if (!app->InitInstance())
        return false;
    app->definit_droit_edition(true);
    app->fenetre_principale()->widget()->window()->showMaximized();
    return true;
}

inline bool demarre_maximise(Machine& m, std::unique_ptr<CZentApp>& app)
{
    return demarre_maximise(m, app, m.services());
}

// Ends the program, every session's changes dropped.
inline void ferme_sans_enregistrer(CZentApp& app)
{
    for (CDocTemplate* t : {app.modele_compteur(), app.modele_antibio()})
        for (const auto& d : t->documents())
            d->SetModifiedFlag(false);
    app.ferme_programme();
    app.ExitInstance();
}
