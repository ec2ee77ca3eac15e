// Pictures of the account dialogs, saved for people to look at; nothing is
// compared pixel by pixel.

#include "accounts/dialog_affichage_comptes.h"
#include "accounts/dialog_connexion.h"
#include "accounts/dialog_liste_audit_trail.h"
#include "accounts/dialog_verrouillage.h"
#include "tests/accounts/machine_comptes.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>

namespace {

// Runs as a dialog's script while DoModal is waiting. The picture has to be taken before
// close_window, and the close is what lets DoModal return to the test.
void enregistre(CDialog& d, const char* nom)
{
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // repeated calls are fine.
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    const QImage image = screenshot(d);
    EXPECT_FALSE(image.isNull());
    image.save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png");
    close_window(d);
}

TEST(GalerieComptes, LoginLockedAccountConsoleAndTrailList)
{
    MachineComptes machine;
    machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                              {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE}});
    Programme p(machine);
    p.reglages.definit_nom_utilisateur(u"admin");
    // Index 0 holds the built-in account, so admin is 1 and bob is 2. The lock is set in memory
    // and not saved here.
    p.comptes.m_comptes[2].m_verrouille = 1;
    ScriptedHost host(signale_echec);

    host.expect_dialog(CDialogConnexion::IDD, [](CDialog& d) {
        // The casts give the braced list a single element type, without which the range-for could
        // not deduce it.
        for (int bouton : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), IDC_CHANGER})
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.control(bouton))->icon().isNull()) << bouton;
        enregistre(d, "login");
    });
    CDialogConnexion connexion(p.ctx);
    connexion.DoModal();

    host.expect_dialog(CDialogVerrouillageCompteUtilisateur::IDD, [](CDialog& d) { enregistre(d, "locked_account"); });
    CDialogVerrouillageCompteUtilisateur verrou(p.ctx);
    verrou.m_utilisateur = u"bob";
    verrou.DoModal();

    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [](CDialog& d) { enregistre(d, "accounts"); });
    CDialogAffichageComptesUtilisateurs console(p.ctx);
    console.DoModal();

    // The files must exist before the dialog opens. The state shown comes from the name, not the
    // content: the first is listed as filed, the second, with _C, as corrupted.
    machine.racine.write("common/Zent_Velmorantics/zent_audit_trail_2024-04.log", "x");
    machine.racine.write("common/Zent_Velmorantics/zent_audit_trail_2024-03_C.log", "x");
    host.expect_dialog(CDialogAffichageListeAuditTrail::IDD, [](CDialog& d) { enregistre(d, "audit_trail_list"); });
    CDialogAffichageListeAuditTrail liste(machine.dossier_commun(), p.hote);
    liste.DoModal();
}

} // namespace
