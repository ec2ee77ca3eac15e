#pragma once
// The counter mode on a test machine whose settings name a LIMS (a SQLite
// database through the SQLite ODBC driver) and no robot: the program starts
// in the semi-automatic mode, the lab's parameter sets are put in the
// session form's list and a plate picture is imported, ready for a sample
// number typed into the form.

#include "tests/app/application_liens.h"
#include "tests/links/source_odbc.h"

#include "model/parametre.h"

#include <string>
#include <vector>

class CCompteurDoc;
class CReglagesCompteurView;

// The machine's settings of that LIMS: the table `resultats` of `source` and
// the journal in the machine root's `sca` folder (made here), then `champs`,
// the column keys, one line each.
std::string reglages_lims(Machine& m, const SourceOdbc& source, const std::string& champs);

struct CompteurLims {
    // `connexion` expects the login of a machine with accounts.
    CompteurLims(Machine& m, const SourceOdbc& source, const std::string& champs,
                 const std::function<void(ScriptedHost&)>& connexion = {})
        : a(m, reglages_lims(m, source, champs), std::nullopt, {}, connexion)
    {
    }
    // Starts and reaches the form with `jeux` in its list and the picture
    // imported; a fatal failure stops the test's next ASSERT.
    void demarre(const std::vector<Cparametre>& jeux);

    ApplicationLiens a;
    CZentApp& app = a.app;
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
};

// A parameter set of that name, otherwise as a new set is.
Cparametre jeu(const CString& nom);
