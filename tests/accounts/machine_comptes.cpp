/*
 * Prepares the files that the account tests run over, reads them back, and acts on dialog controls
 * as a user would. The MachineComptes constructor points the process-wide paths at a temporary
 * root, the install functions write an account store there, and a Programme then loads that store
 * and opens the trail beside it. A store has to be installed before the Programme that should see
 * it is built. The read-back functions open the files again, so a test sees what was saved, not
 * what a running Programme holds in memory.
 */
#include "tests/accounts/machine_comptes.h"

#include "platform/ui/qt_convert.h"
#include "tests/support/resource_root.h"

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <ostream>

namespace fs = std::filesystem;

void PrintTo(const EntreeAudit& e, std::ostream* os) { *os << e.utilisateur.ToUtf8() << " | " << e.message.ToUtf8(); }

MachineComptes::MachineComptes() : horloge(local_time_point(2024, 5, 14, 9))
{
    set_paths(paths_under_root(racine.path()));
    identite.name = u"anna";
}

// This body runs before the members are destroyed, so the path override is gone before the
// temporary folder is.
MachineComptes::~MachineComptes() { set_paths(std::nullopt); }

void MachineComptes::installe_store_integre() { installe_comptes({}); }

void MachineComptes::installe_admin_bob_mia()
{
    installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                      {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE},
                      {u"mia", u"Mia-pass-00001", NIVEAU_MANAGER}});
}

void MachineComptes::installe_comptes(std::initializer_list<Compte> liste)
{
    // A store installed anew, not an edit of the one there.
    std::error_code ec;
    // With the error code overload, a store that does not exist yet does not throw.
    std::filesystem::remove(to_fs_path(chemin_comptes()), ec);
    CComptesUtilisateurs c(chemin_comptes());
    // The built-in entry takes index 0, so in the usual store admin is 1, bob 2 and mia 3.
    c.m_comptes.push_back(compte_integre(k_empreinte_integre_usine, horloge.now()));
    for (const Compte& x : liste) {
        CCompte_utilisateur compte;
        compte.m_nom_utilisateur = x.nom;
        compte.m_mot_de_passe = empreinte_mot_de_passe(x.nom, x.mot_de_passe);
        compte.m_niveau_acces = x.niveau;
        compte.m_date_mot_de_passe = x.date ? CString(x.date) : date_utc_texte(horloge.now());
        c.m_comptes.push_back(compte);
    }
    // The count is a field of its own beside the vector and includes the built-in entry: three
    // accounts give 4.
    c.m_nb_comptes = static_cast<int>(c.m_comptes.size());
    ASSERT_TRUE(c.enregistre_comptes_utilisateurs());
}

CComptesUtilisateurs MachineComptes::relit_comptes() const
{
    CComptesUtilisateurs c(chemin_comptes());
    EXPECT_TRUE(c.charge_comptes_utilisateurs());
    return c;
}

std::vector<EntreeAudit> MachineComptes::entrees_audit() const
{
    std::vector<EntreeAudit> r;
    CTextFileRead lecteur(chemin_trail());
    CString ligne;
    int n = 0;
    while (lecteur.ReadLine(ligne)) {
        // The increment comes first in the condition, so blank lines count too; the first two
        // lines are never entries.
        if (++n <= 2 || ligne.IsEmpty())
            continue;
        // date - time - user - message
        int pos = 0;
        // For "D - T - bob - Login failed", two passes move pos past D and T to the b of bob.
        for (int i = 0; i < 2 && pos >= 0; ++i) {
            pos = ligne.Find(u" - ", pos);
            if (pos >= 0)
                pos += 3;
        }
        const int fin_nom = pos >= 0 ? ligne.Find(u" - ", pos) : -1;
        if (fin_nom < 0) {
            // A line with too few separators is kept whole under "?", so a comparison shows it
            // instead of losing it.
            r.push_back({u"?", ligne});
            continue;
        }
        r.push_back({ligne.Mid(pos, fin_nom - pos), ligne.Mid(fin_nom + 3)});
    }
    return r;
}

// ctx is declared after the members it is built from, so they exist by then.
Programme::Programme(MachineComptes& m)
    : machine(m),
      trail(m.dossier_commun(), m.chemin("common/Documents/svg_at_vel.zip"), hote_trail),
      comptes(m.chemin_comptes()),
      reglages(settings_installed_at(m.racine.path())),
      ctx{{comptes, trail}, reglages, trail, etat, hote}
{
    FileTime t;
    if (!trail.trouve_audit_trail(t))
        trail.cree_audit_trail();
    store_valide = comptes.charge_comptes_utilisateurs();
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    reglages.definit_nom_utilisateur(m.identite.name);
    reglages.etablit_dossier_donnees();
    reglages.chemin_fichier_ini_donnees();
}

bool choisit(CWnd& fenetre, int id, int index)
{
    auto* box = qobject_cast<QComboBox*>(fenetre.control(id));
    if (!box || !box->isEnabled() || index < 0 || index >= box->count())
        return false;
    box->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex.
    emit box->activated(index);
    return true;
}

COLORREF couleur_texte(CWnd& fenetre, int id)
{
    QWidget* w = fenetre.control(id);
    // RGB leaves the top byte zero, so this value cannot equal a real colour.
    if (!w)
        return 0xFFFFFFFF;
    const QColor c = w->palette().color(QPalette::WindowText);
    return RGB(c.red(), c.green(), c.blue());
}

bool clique(CWnd& fenetre, int id, int rangee, int colonne)
{
    auto* t = qobject_cast<QTreeWidget*>(fenetre.control(id));
    if (!t)
        return false;
    // Let the list take the size the shown dialog gives it.
    QApplication::processEvents();
    // A cell scrolled out of view leaves an empty rectangle here.
    const QRect r = t->visualRect(t->model()->index(rangee, colonne)).intersected(t->viewport()->rect());
    if (r.isEmpty())
        return false;
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    return true;
}
