#pragma once
// The counter-mode scene of the traced-edit tests: the trail in each of its
// states, the figures compared of a record, a session file read back, and a
// fresh machine with one plate counted and recorded into a session file.

#include "tests/app/clic_formulaire.h"
#include "tests/app/machine.h"
#include "tests/app/trail_dans_etat.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/compteur/session_compteur.h"
#include "platform/core/paths.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"
#include "tests/support/held_lock.h"
#include "tests/support/outside_files.h"
#include "tests/support/results_list.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace scene_trail {

// The trail's states, shared with the zone scenes.
using ::Etat;
using ::EtatTrail;
using ::k_etats;
using ::TrailDansEtat;

// What is compared of a record: its figures, state and history.
struct Figures {
    CString numero;
    int ufc = 0;
    bool supprime = false;
    int statut = 0;
    int modifications = 0;
    size_t historique = 0;
    CString commentaire;
    float volume = 0;
    long double dilution = 0;
    float debris = 0;
    friend bool operator==(const Figures&, const Figures&) = default;
};

inline std::ostream& operator<<(std::ostream& o, const Figures& f)
{
    return o << f.numero.ToUtf8() << " ufc=" << f.ufc << " supprime=" << f.supprime << " statut=" << f.statut
             << " modifications=" << f.modifications << " historique=" << f.historique << " commentaire=\""
             << f.commentaire.ToUtf8() << "\" volume=" << f.volume << " dilution=" << f.dilution
             << " debris=" << f.debris;
}

inline Figures figures(const CEchantillon_compteur& e)
{
    return {e.m_numero, e.m_nombre_ufc, e.m_supprime, e.m_statut_revision, e.m_nombre_modifications,
            e.m_historique.size(), e.m_commentaire, e.m_parametre.m_volume_inocule, e.m_taux_dilution.applique(1.0f),
            e.m_parametre.m_diametre_debris};
}

inline std::vector<Figures> figures(const ListeEchantillonsCompteur& echantillons)
{
    std::vector<Figures> f;
    for (const auto& e : echantillons)
        f.push_back(figures(*e));
    return f;
}

// The samples of the session file at `chemin`, read as opening it does.
inline std::vector<Figures> relit(const std::filesystem::path& chemin)
{
    const std::string octets = read_file(chemin);
    CSession_compteur session;
    try {
        lit_session_compteur(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), session);
    } catch (...) {
        ADD_FAILURE() << chemin << " does not reopen";
        return {};
    }
    return figures(session.echantillons());
}

// A file's bytes, or nothing when absent.
inline std::optional<std::string> contenu(const std::filesystem::path& chemin)
{
    if (!std::filesystem::exists(chemin))
        return std::nullopt;
    return read_file(chemin);
}

// The counter mode on a fresh machine, with one plate counted and
// recorded (saved sample by sample into essai.sca).
struct SceneCompteur {
    Machine m;
    std::unique_ptr<CZentApp> app;
    CompteurImporte plaque;
    std::filesystem::path fichier;
    bool boucles_arretees = false;

    // Saved by Save session (or by each SAVE, with `sauvegarde_auto`), under
    // a name the user chooses.
    void demarre(bool sauvegarde_auto = false)
    {
        std::filesystem::create_directories(m.ini().parent_path());
        write_file(m.ini(), std::string("[ColonyCounter]\nAutomatic save option=") + (sauvegarde_auto ? "1" : "0") +
                                "\nFreeFileName=1\nRecord image option=1\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp::Services services = m.services();
        // The end asked by the system stops no loop of the test's own.
        services.arrete_boucles = [this] { boucles_arretees = true; };
        app = std::make_unique<CZentApp>(std::move(services));
        ASSERT_TRUE(app->InitInstance());
        plaque = importe_plaque(m, *app, "plate-A.tif");
        ASSERT_NE(plaque.vue, nullptr);
        choisit_milieu_des_plaques(*plaque.doc);
        fichier = m.racine() / "essai.sca";
        clique(*plaque.vue, IDC_COMPTER);
        m.hote.expect_file({from_fs_path(fichier)});
        if (sauvegarde_auto)
            clique(*plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
        else {
            clique(*plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
            execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION);
        }
        ASSERT_EQ(plaque.doc->nombre_echantillons(), 1);
        ASSERT_TRUE(std::filesystem::exists(fichier));
        ASSERT_TRUE(m.hote.done());
    }
    void ferme()
    {
        for (const auto& d : app->modele_compteur()->documents())
            d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
    }
    CRapportCompteurView& liste() const { return *CRapportCompteurView::de_document(plaque.doc); }
    void selectionne(int rang) const
    {
        QTreeWidget* arbre = liste().resultats().arbre();
        arbre->clearSelection();
        arbre->topLevelItem(liste().resultats().table().ligne_echantillon(rang))->setSelected(true);
    }
    // Deletes the first sample by the Delete key of its row.
    void supprime_premier() const
    {
        selectionne(0);
        QTest::keyClick(liste().resultats().arbre(), Qt::Key_Delete);
    }
};


// The rows of a record dialog opened on the first sample by a double click.
inline void ouvre_fiche(SceneCompteur& s, ScriptedHost::Driver conduite)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, std::move(conduite));
    double_click_row(*s.liste().resultats().arbre(), s.liste().resultats().table().ligne_echantillon(0));
}

} // namespace scene_trail
