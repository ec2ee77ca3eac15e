// The zone mode starts again on the set the user chose last time: the
// program quits in that mode, and the next start opens its session with
// that set, without the notice of a standard the chosen set does not use.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"

#include <QComboBox>

namespace {

CReglagesAntibioView* reglages_zones(CZentApp& app)
{
    auto* doc = dynamic_cast<CAntibioDoc*>(app.document_actif());
    if (!doc)
        return nullptr;
    for (CView* v : doc->views())
        if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
            return r;
    return nullptr;
}

} // namespace

class ParametreRetenu : public ProgrammeDemarre {};

TEST_F(ParametreRetenu, TheZoneModeStartsOnTheSetChosenLastTime)
{
    // The default set's standard has no rules file on this machine.
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_CHANGER_MODE));
    traite_evenements();
    CReglagesAntibioView* reglages = reglages_zones(*app);
    ASSERT_NE(reglages, nullptr);
    ASSERT_TRUE(m.hote.done());

    // A set of the lab's own table (installed with the program), saved in
    // the list as every set the user makes is.
    auto propre = std::make_unique<Cparametre_antibio>();
    propre->m_nom = u"Lab table";
    propre->m_norme = NORME_PERSONNELLE;
    propre->m_persistant = true;
    liste_parametres_antibio().ajoute(std::move(propre));
    enregistre_parametres_antibio(app->reglages(), liste_parametres_antibio());
    reglages->remplit_liste_parametres();

    // The user picks it in the preset list.
    QComboBox* liste = reglages->combo().combo();
    const int position = liste->findText(QStringLiteral("Lab table"));
    ASSERT_GT(position, 0);
    liste->setCurrentIndex(position);
    emit liste->activated(position);
    auto* doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->parametre(), nullptr);
    ASSERT_EQ(doc->parametre()->m_nom, CString(u"Lab table"));

    // Quit and start again: the zone session opens on that set, and no
    // notice about the default set's standard comes.
    const size_t boites = m.hote.boxes.size();
    redemarre();
    EXPECT_FALSE(app->mode_compteur());
    doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->parametre(), nullptr);
    EXPECT_EQ(doc->parametre()->m_nom, CString(u"Lab table"));
    reglages = reglages_zones(*app);
    ASSERT_NE(reglages, nullptr);
    EXPECT_EQ(reglages->combo().combo()->currentText().toStdString(), "Lab table");
    for (size_t i = boites; i < m.hote.boxes.size(); ++i)
        EXPECT_NE(m.hote.boxes[i].string_id, IDS_REGLES_NON_INSTALLEES) << m.hote.boxes[i].text.ToUtf8();
}
