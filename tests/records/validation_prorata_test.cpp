// Validation of an automatic, surface-proportional counter record: the
// counted outline covers part of the plate, so the LIMS row receives the
// counts brought to the whole plate.

#include "tests/records/enregistrements_automatiques.h"

#include "model/compteur/enregistrement.h"
#include "model/reglages/reglages_application.h"
#include "platform/ui/controls.h"

namespace {

// The LIMS row of one sample, as written.
class LigneLims final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override { return ouvert = true; }
    bool est_a_conserver() override { return false; }
    bool IsOpen() const override { return ouvert; }
    long lit_echantillon(const CString&) override { return 1; }
    void ecrit_echantillon(const CString&, const std::function<void(CBDDCommunication&)>& modifie) override
    {
        modifie(*this);
        ufc = m_ufc_man;
        ufc_classe_1 = m_classes[0].ufc_man;
    }
    bool ouvert = false;
    int ufc = -1;
    int ufc_classe_1 = -1;
};

class ValidationProrata : public EnregistrementsAutomatiques {
protected:
    ValidationProrata() : EnregistrementsAutomatiques("zenpro")
    {
        hote.reglages().definit_mode_robot(ROBOT_HOTE);
        hote.reglages().definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
        auto lien = std::make_unique<LigneLims>();
        ligne = lien.get();
        hote.reglages().installe_lien_bdd(std::move(lien));
    }
    LigneLims* ligne = nullptr;
};

TEST_F(ValidationProrata, CountsAreScaledToTheWholeDish)
{
    automatiques({u"P1"}, [](CEchantillon_compteur& e) { e.m_prorata = true; });
    compte_de_la_fiche(0);
    enregistre_et_rouvre();
    EXPECT_EQ(doc.nombre_a_valider(), 1);
    CEchantillon_compteur& e = echantillon(0);
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        const CEchantillon_compteur& e = *d.echantillon();
        // The 70-pixel outline on a 160-pixel picture of a 90 mm field
        // counts part of the dish, not all of it.
        const float pourcentage = e.m_volume * 100.0f / e.m_parametre.m_volume_inocule;
        EXPECT_GT(pourcentage, 50.0f);
        EXPECT_LT(pourcentage, 95.0f);
        ASSERT_GT(e.m_nombre_ufc, 0);
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
        EXPECT_EQ(ligne->ufc, compte_plaque_entiere(e.m_nombre_ufc, pourcentage));
        EXPECT_EQ(ligne->ufc_classe_1, compte_plaque_entiere(e.m_ufc_classe[1], pourcentage));
        EXPECT_GT(ligne->ufc, e.m_nombre_ufc);
    });
    EXPECT_TRUE(e.m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 0);
}

} // namespace
