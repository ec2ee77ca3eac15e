#pragma once
// The zone mode of the program on a test machine whose LIMS is a SQLite
// database (through the SQLite ODBC driver) holding the zone table, a row
// per sample number (`sample`) naming its set (`param`), into which the
// program writes the operator and the first two zones. No rules file is
// installed, which the mode says once when it opens.

#include "tests/app/application_liens.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "tests/links/source_odbc.h"
#include "tests/links/valeur_sqlite.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>

struct ZonesAvecLims {
    SourceOdbc source;
    Machine m;
    std::unique_ptr<ApplicationLiens> a;
    CAntibioDoc* doc = nullptr;
    CReglagesAntibioView* reglages = nullptr;
    CRapportAntibioView* rapport = nullptr;

    // The program started and switched to the zone mode, its panes found;
    // with `images`, the user's samples keep their pictures (their record
    // dialogs open). Call through ASSERT_NO_FATAL_FAILURE.
    void demarre(bool images = false)
    {
        source.tables_lims();
        a = std::make_unique<ApplicationLiens>(m, "[Antibio]\nBDDTableNameAntibio=antibio\nBDDDriverAntibio=" +
                                                      source.nom() +
                                                      "\nSampleNumberField=sample\nParameterNameField=param\n"
                                                      "OperatorNameField=operator\nInhibitionZoneDiameterField1=d1\n"
                                                      "InhibitionZoneSensitivityField1=s1\nAntibioticNameField1=a1\n"
                                                      "InhibitionZoneDiameterField2=d2\n"
                                                      "InhibitionZoneSensitivityField2=s2\nAntibioticNameField2=a2\n");
        if (images)
            write_file(m.ini(), "[ColonyCounter]\nRecord image option=1\n");
        ASSERT_TRUE(a->app.InitInstance());
        ASSERT_TRUE(a->app.reglages().bdd_antibio_valide());
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        execute_command(*a->app.cadre_principal(), ID_CHANGER_MODE);
        traite_evenements();
        doc = dynamic_cast<CAntibioDoc*>(a->app.document_actif());
        ASSERT_NE(doc, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(doc->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
        rapport = CRapportAntibioView::de_document(doc);
        ASSERT_NE(rapport, nullptr);
    }
    // The test plate imported and `numero` typed in the report pane, its
    // LIMS look-up done. Call through ASSERT_NO_FATAL_FAILURE.
    void importe_et_numerote(const char* numero)
    {
        m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        doc->importe_fichier_image(from_fs_path(photo_test()));
        traite_evenements();
        auto* champ = qobject_cast<QLineEdit*>(rapport->GetDlgItem(IDC_NUMERO_ANTIBIO)->widget());
        ASSERT_NE(champ, nullptr);
        champ->setText(QString::fromUtf8(numero));
        rapport->OnKillFocusNumero();
    }
    // A row for `numero`, the test plate imported, numbered and analysed:
    // the session's one sample, under review. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void analyse(const char* numero)
    {
        source.execute("INSERT INTO antibio (sample, param) VALUES ('" + std::string(numero) +
                       "', 'Default parameters')");
        ASSERT_NO_FATAL_FAILURE(importe_et_numerote(numero));
        reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
        ASSERT_TRUE(m.hote.done());
        ASSERT_EQ(doc->echantillons().size(), 1u);
    }
    // Every write of a LIMS row counted behind the link's back, read by
    // ecritures().
    void compte_ecritures() const
    {
        source.execute("CREATE TABLE ecritures (sample VARCHAR(255))");
        source.execute("CREATE TRIGGER compte AFTER UPDATE ON antibio BEGIN"
                       " INSERT INTO ecritures VALUES (new.sample); END");
    }
    std::string ecritures() const { return valeur_sqlite(source.base(), "SELECT COUNT(*) FROM ecritures"); }
    void ferme()
    {
        for (const auto& d : a->app.modele_antibio()->documents())
            d->SetModifiedFlag(false);
        a->app.ferme_programme();
        a->app.ExitInstance();
    }
    static std::filesystem::path photo_test()
    {
        return std::filesystem::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    }
};
