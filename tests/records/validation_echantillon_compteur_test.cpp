// Validation of counter records into the LIMS with a robot configured: the
// row written, the count of records awaiting validation, the move to the
// next record, and the database's failures.

#include "tests/records/session_echantillons.h"

#include "model/reglages/reglages_application.h"
#include "platform/ui/controls.h"

#include <map>

namespace {

// A LIMS table in memory: one row of values per sample number.
class LienFactice final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override
    {
        ++ouvertures;
        if (injoignable)
            throw CDBException(u"server unreachable");
        ouvert = true;
        return true;
    }
    bool est_a_conserver() override { return false; }
    bool IsOpen() const override { return ouvert; }
    long lit_echantillon(const CString& numero) override { return lignes.count(numero) ? 1 : 0; }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunication&)>& modifie) override
    {
        auto ligne = lignes.find(numero);
        if (ligne == lignes.end())
            throw CDBException(u"no row for " + numero);
        modifie(*this);
        ligne->second = {m_ufc_man, m_ufc_ml_man, m_operateur_validation, m_volume, m_classes[0].ufc_man,
                         m_heure_validation.GetTime()};
        ++ecritures;
    }
    struct Ligne {
        int ufc = -1;
        float ufc_ml = 0;
        CString operateur;
        float volume = 0;
        int classe_1 = -1;
        std::int64_t heure = 0;
    };
    std::map<CString, Ligne> lignes;
    bool injoignable = false;
    bool ouvert = false;
    int ouvertures = 0;
    int ecritures = 0;
};

class Validation : public SessionEchantillons {
protected:
    Validation() : SessionEchantillons("zenval")
    {
        hote.reglages().definit_mode_robot(ROBOT_HOTE);
        hote.reglages().definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
        hote.reglages().definit_nom_utilisateur(u"op1");
        auto lien = std::make_unique<LienFactice>();
        base = lien.get();
        hote.reglages().installe_lien_bdd(std::move(lien));
        echantillons({u"A1", u"A2", u"A3"}, [this](CEchantillon_compteur& e) {
            e.m_nombre_ufc = 40;
            e.m_nombre_classes = 1;
            e.m_ufc_classe[1] = 30;
            e.m_prorata = false;
            e.m_parametre.m_volume_inocule = 1.0f;
            base->lignes[e.m_numero] = {};
        });
        enregistre_et_rouvre();
        EXPECT_EQ(doc.nombre_a_valider(), 3);
    }

    LienFactice* base = nullptr;
};

TEST_F(Validation, TheRowIsWrittenAndTheDialogMovesToTheNext)
{
    // A forced record's volume is the set's: the count is the plate's.
    echantillon(1).m_prorata = true;
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.enregistre(), &echantillon(1));
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_EQ(d.enregistre(), &echantillon(2));
        // Twice the same record: the count goes down once.
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
    });
    EXPECT_EQ(base->ouvertures, 1);
    EXPECT_EQ(base->lignes[u"A1"].ufc, 40);
    EXPECT_EQ(base->lignes[u"A1"].classe_1, 30);
    EXPECT_EQ(base->lignes[u"A1"].operateur, CString(u"op1"));
    EXPECT_NE(base->lignes[u"A1"].heure, 0);
    EXPECT_EQ(base->lignes[u"A2"].ufc, 40);
    EXPECT_EQ(base->lignes[u"A2"].classe_1, 30);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(echantillon(i).m_valide) << i;
    EXPECT_EQ(doc.nombre_a_valider(), 0);
    // Validated records show "Validate" disabled.
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        close_window(d);
    });
    // The validation is each record's one entry: none twice.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(echantillon(i).m_historique.size(), 1u) << i;
        EXPECT_EQ(echantillon(i).m_historique[0].m_texte, CString(u"Validated: results written to the LIMS")) << i;
    }
}

TEST_F(Validation, DatabaseFailures)
{
    // Unreachable: 2518, not validated, the dialog still moves on.
    base->injoignable = true;
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_CONNEXION_BDD_ECHOUEE, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_EQ(d.enregistre(), &echantillon(1));
        close_window(d);
    });
    EXPECT_FALSE(echantillon(0).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 3);

    // A sample without a row: the writing error, not validated.
    base->injoignable = false;
    base->lignes.erase(u"A2");
    ouvre(1, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_EQ(d.enregistre(), &echantillon(2));
        close_window(d);
    });
    EXPECT_FALSE(echantillon(1).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 3);
    EXPECT_EQ(ui.boxes.back().caption, CString(u"DataBase writing Error"));
}

} // namespace
