#pragma once
// The zone mode of the program on a fresh machine, with box-8's photograph
// analysed and the session saved under a name the user chose (zones.bio):
// its one sample is under review. With what a test compares of its
// records: whole records with their history, as the program holds them and
// as a session file or a recovery copy holds them, against the trail.

#include "tests/app/jeu_du_labo_antibio.h"
#include "tests/app/machine.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/main_window.h"
#include "model/antibio/session_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"
#include "tests/support/results_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

inline std::filesystem::path photo_zones(const char* nom)
{
    return std::filesystem::path(ZENT_TESTDATA_DIR) / "antibiograms" / nom;
}

// A record as a whole: every field est_egal compares but the picture's
// path (a file names the copy it holds), and its history's texts.
struct FicheZones {
    CEchantillon_antibio e;
    std::vector<std::string> historique;

    explicit FicheZones(const CEchantillon_antibio& echantillon) : e(echantillon)
    {
        e.m_chemin_image.Empty();
        for (const CEntree_historique& h : echantillon.m_historique)
            historique.push_back(h.m_texte.ToUtf8());
    }
    friend bool operator==(const FicheZones& a, const FicheZones& b)
    {
        return a.e.est_egal(b.e) && b.e.est_egal(a.e) && a.historique == b.historique;
    }
    friend std::ostream& operator<<(std::ostream& o, const FicheZones& f)
    {
        o << f.e.m_numero.ToUtf8() << " zones=" << f.e.m_nombre_zones << " modifications=" << f.e.m_nombre_modifications
          << " rayons=";
        for (int i = 0; i < f.e.m_nombre_zones && i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
            o << f.e.m_rayons_zones[i] << ' ';
        o << "commentaire=\"" << f.e.m_commentaire.ToUtf8() << "\" historique=" << testing::PrintToString(f.historique);
        return o;
    }
};

template <class Echantillons>
std::vector<FicheZones> fiches_zones(const Echantillons& echantillons)
{
    std::vector<FicheZones> f;
    for (const auto& e : echantillons)
        f.emplace_back(*e);
    return f;
}

// The records of the session file (or recovery copy) at `chemin`, read as
// opening it reads them; none, and the test failed, when it does not read.
inline std::vector<FicheZones> relit_fiches_zones(const std::filesystem::path& chemin)
{
    const std::string octets = read_file(chemin);
    try {
        return fiches_zones(
            lit_session_antibio(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), false)
                .echantillons);
    } catch (...) {
        ADD_FAILURE() << chemin << " does not reopen";
        return {};
    }
}

// What the trail says of sample `numero`: the texts after "Sample N°
// <numero>. " of its lines, in order.
inline std::vector<std::string> lignes_echantillon(const Machine& m, const CString& numero)
{
    const std::string debut = "Sample N° " + numero.ToUtf8() + ". ";
    std::vector<std::string> textes;
    for (const std::string& l : m.messages())
        if (l.rfind(debut, 0) == 0)
            textes.push_back(l.substr(debut.size()));
    return textes;
}

// Each record's history holds what the trail says of it, no more, no less:
// its first entry is the analysis's diameters, a line of the analysis; the
// others are the lines about the sample, in order. A file written before
// later edits (`anterieur`) holds the first of them: nothing without its
// line.
inline void verifie_historiques_trail(const Machine& m, const std::vector<FicheZones>& fiches, const char* ou,
                                      bool anterieur = false)
{
    SCOPED_TRACE(ou);
    const std::vector<std::string> messages = m.messages();
    for (const FicheZones& f : fiches) {
        if (f.historique.empty()) {
            ADD_FAILURE() << "no analysis entry: " << f;
            continue;
        }
        EXPECT_NE(std::find(messages.begin(), messages.end(), f.historique.front()), messages.end()) << f;
        const std::vector<std::string> apres(f.historique.begin() + 1, f.historique.end());
        std::vector<std::string> lignes = lignes_echantillon(m, f.e.m_numero);
        if (anterieur && lignes.size() > apres.size())
            lignes.resize(apres.size());
        EXPECT_EQ(apres, lignes) << f;
    }
}

struct SceneZones {
    Machine m;
    std::unique_ptr<CZentApp> app;
    CAntibioDoc* doc = nullptr;
    CReglagesAntibioView* reglages = nullptr;
    std::filesystem::path fichier;
    // Set before demarre: the program installed with the lab's own rules
    // table of four antibiotics, and the lab's set of them (six places, the
    // four on the first four) chosen before the first ANALYSE, so that the
    // discs carry antibiotics.
    bool avec_regles = false;
    // Set before demarre: the automatic save option on, so that each
    // ANALYSE saves its sample (the first asks the session's name).
    bool sauvegarde_auto = false;

    // Started, switched to the zone mode, box-8 imported and analysed, the
    // session saved by Save session (or by the ANALYSE itself) under
    // zones.bio. Call through ASSERT_NO_FATAL_FAILURE.
    void demarre()
    {
        if (sauvegarde_auto) {
            std::filesystem::create_directories(m.ini().parent_path());
            write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\n");
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            std::optional<ResourceRootOverride> installation;
            if (avec_regles) {
                installe_regles();
                installation.emplace(m.racine());
            }
            app = std::make_unique<CZentApp>(m.services());
        }
        ASSERT_TRUE(app->InitInstance());
        if (avec_regles)
            cree_jeu_du_labo();
        doc = passe_en_zones(m, *app);
        ASSERT_NE(doc, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(doc->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
        if (avec_regles) {
            ASSERT_NO_FATAL_FAILURE(choisit_jeu_du_labo());
        }
        fichier = m.racine() / "zones.bio";
        ASSERT_NO_FATAL_FAILURE(analyse("box-8.jpg", [this] {
            if (sauvegarde_auto)
                m.hote.expect_file({from_fs_path(fichier)});
        }));
        if (!sauvegarde_auto) {
            m.hote.expect_file({from_fs_path(fichier)});
            ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION));
        }
        ASSERT_TRUE(std::filesystem::exists(fichier));
        ASSERT_TRUE(doc->occupe());
        ASSERT_TRUE(m.hote.done());
    }
    // Another photograph imported and analysed: one more sample, under
    // review; `attentes` expects what the ANALYSE shows. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void analyse(const char* nom, const std::function<void()>& attentes = {})
    {
        const size_t avant = doc->echantillons().size();
        m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        doc->importe_fichier_image(from_fs_path(photo_zones(nom)));
        if (attentes)
            attentes();
        ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
        ASSERT_EQ(doc->echantillons().size(), avant + 1);
    }
    // The program closed without a question, whatever it still holds.
    void ferme()
    {
        if (!app)
            return;
        for (const auto& d : app->modele_antibio()->documents())
            d->SetModifiedFlag(false);
        for (const auto& d : app->modele_compteur()->documents())
            d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
    }
    static constexpr const char16_t* k_jeu_du_labo = jeu_du_labo::k_nom;
    void installe_regles() const { jeu_du_labo::installe_regles(m); }
    void cree_jeu_du_labo() const { jeu_du_labo::cree(*app); }
    void choisit_jeu_du_labo() const
    {
        ASSERT_NE(reglages, nullptr);
        ASSERT_NE(doc, nullptr);
        jeu_du_labo::choisit(*reglages, *doc);
    }
    const CResultats_antibio& grille() const { return CRapportAntibioView::de_document(doc)->resultats(); }
    // The record of sample `rang` opened by a double click on its row.
    void ouvre_fiche(long rang = 0) const { double_click_row(*grille().arbre(), grille().table().ligne_echantillon(rang)); }
    SourisCanevasAntibio souris() const { return SourisCanevasAntibio{doc->vue_image()->fenetre()}; }
};
