/*
 * Turns a test machine into a counter session linked to a LIMS: settings text first, then a
 * started program whose document and form are found and checked. `demarre` fills the parameter
 * list before the form reloads it, and imports the picture last.
 */
#include "tests/app/compteur_lims.h"

#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/liste_parametre.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

std::string reglages_lims(Machine& m, const SourceOdbc& source, const std::string& champs)
{
    const std::filesystem::path sca = m.racine() / "sca";
    std::filesystem::create_directories(sca);
    return "[ColonyCounter]\nBDDTableName=resultats\nSCAPath=" + sca.string() + "\nBDDDriver=" + source.nom() + "\n" +
           champs;
}

// Each ASSERT leaves this function only, so the caller must test HasFatalFailure before using
// `doc` or `vue`, which may still be null.
void CompteurLims::demarre(const std::vector<Cparametre>& jeux)
{
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.reglages().mode_fonctionnement(), MODE_SEMI_AUTOMATIQUE);
    doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    ASSERT_NE(doc, nullptr);
    vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
    ASSERT_NE(vue, nullptr);
    for (const Cparametre& j : jeux)
        liste_parametres_compteur().ajoute(std::make_unique<Cparametre>(j));
    vue->remplit_liste_parametres();
    doc->importe_fichier_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif"));
}

Cparametre jeu(const CString& nom)
{
    Cparametre p;
    p.m_nom = nom;
    return p;
}
