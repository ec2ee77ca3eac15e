// The counter document's answers to the batch COUNT's steps (LotCompteur):
// the set chosen in the form, what the plates are counted from, each counted
// plate shown and recorded through SAVE, the stop between plates, the
// session saved at the end. They are the document's own: a class local to
// its batch command, which no other code can name or define.

#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/lot_compteur.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/file_lock.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/system_memory.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"

#include <memory>

void CCompteurDoc::compte_lot(const CString& choisi)
{
    class PasLotDoc final : public PasLotCompteur {
    public:
        explicit PasLotDoc(CCompteurDoc& doc) : m_doc(doc) {}
        void choisit_parametre(int indice) override
        {
            const Cliste_parametre& liste = m_doc.m_hote.parametres();
            m_doc.m_index_parametre = indice;
            m_doc.choisit_parametre(liste.element(indice));
            if (auto* vue = dynamic_cast<CReglagesCompteurView*>(m_doc.m_vue_reglages))
                vue->selectionne_parametre(indice);
        }

        void parametre_inconnu(const CString& nom_dossier) override
        {
            message_box(IDS_ERREUR_NOM_REGLAGE, MB_OK, {nom_dossier});
        }

        std::optional<EtatLot> etat_lot() override
        {
            const Cparametre* parametre = m_doc.parametre_courant();
            auto* vue = dynamic_cast<CReglagesCompteurView*>(m_doc.m_vue_reglages);
            if (!vue || !parametre)
                return std::nullopt;
            // As before a new picture's COUNT: no count shown.
            m_doc.set_preview(false);
            const CReglages_application& reglages = m_doc.m_hote.reglages();
            EtatLot etat;
            etat.parametre = *parametre;
            etat.echantillon = m_doc.m_echantillon;
            etat.mire = m_doc.m_mire;
            etat.zone = {roi_centre_x, roi_centre_y, roi_taille_x, roi_taille_y};
            etat.largeur = m_doc.image_affichee()->largeur();
            auto exclusions = std::make_shared<CListe_exclusions>();
            exclusions->copie(m_doc.m_session.m_exclusions);
            etat.exclusions = std::move(exclusions);
            etat.modele_k40 = reglages.modele() == u"K40";
            etat.calcul_mire_automatique = m_doc.m_hote.calcul_mire_automatique();
            etat.prorata = m_doc.m_hote.concentration_surface();
            etat.robot = reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT;
            return etat;
        }

        bool numero_pris(const CString& numero) const override { return numero_tenu(m_doc.echantillons(), numero); }

        bool enregistre(PlaqueLot& plaque, const CString& commentaire) override
        {
            CCompteurDoc& doc = m_doc;
            // The picture shown as its import shows it, under the plate's number.
            doc.m_hote.marque_dossier_documents_propose();
            doc.prend_images_importees(std::move(plaque.image), std::move(plaque.image_b));
            doc.m_hote.active_image_camera();
            doc.m_numero_echantillon.decompose(plaque.numero);
            // The lane's count becomes the working sample's, as COUNT leaves it.
            doc.m_echantillon = std::move(plaque.echantillon);
            doc.mire() = plaque.mire;
            doc.m_diametre_mesure = plaque.diametre_mesure;
            if (doc.m_image_travail)
                *doc.m_image_travail = std::move(plaque.travail);
            if (doc.m_image_travail_b && !plaque.travail_b.est_vide())
                *doc.m_image_travail_b = std::move(plaque.travail_b);
            if (doc.m_image_resultat)
                *doc.m_image_resultat = std::move(plaque.resultat);
            if (const Cparametre* courant = doc.parametre_courant())
                doc.enregistre_images_travail(doc.m_echantillon, *courant);
            doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);
            if (plaque.comptage.compte) {
                doc.set_preview(true);
                if (doc.vue_image())
                    doc.vue_image()->canvas().definit_totaux(doc.m_echantillon.m_nombre_ufc, doc.m_echantillon.m_concentration);
            }
            for (const CString& erreur : plaque.comptage.erreurs)
                message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {erreur});
            doc.note_compte_enregistre(false);

            FormulaireEnregistrement formulaire;
            formulaire.confirme_numero_vide = confirme_numero_vide;
            formulaire.montre_numero = [&doc](const CString& numero) {
                doc.m_numero_echantillon.decompose(numero);
                doc.UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);
            };
            formulaire.recompte = [&doc] {
                if (doc.m_vue_reglages)
                    doc.m_vue_reglages->compte_et_affiche();
            };
            const int avant = doc.nombre_echantillons();
            doc.sauvegarde_travail(plaque.numero, commentaire, plaque.comptage.refuse, formulaire);
            return doc.nombre_echantillons() > avant;
        }

        void trace_import(const CString& chemin) override
        {
            m_doc.m_hote.audit().ajoute_audit_trail(m_doc.m_hote.reglages().nom_utilisateur(),
                                                    format_message(load_string(IDS_AUDIT_IMPORT_IMAGE), {chemin}));
        }

        void image_illisible(const CString& chemin, const CString& cause) override
        {
            // The file's fault, told with its cause as the import of one picture
            // tells it; not an error of the system.
            ui_services().message_box(format_message(load_string(IDS_ECHEC_OUVERTURE_IMAGE),
                                                     {cause.IsEmpty() ? chemin : chemin + u"\n" + cause}),
                                      MB_ICONINFORMATION, IDS_ECHEC_OUVERTURE_IMAGE, load_string(IDS_TITRE_FICHIER_IMAGE_ILLISIBLE));
        }

        bool arret_demande() override
        {
            return !m_doc.m_hote.traite_evenements_lot() || m_doc.m_hote.document_actif() != &m_doc;
        }

        void enregistre_session() override { m_doc.DoSave(CString(), true); }

    private:
        CCompteurDoc& m_doc;
    };

    // Every plate takes the form's dilution: judged first, as COUNT does,
    // while the field still holds what was typed (choosing the folder's set
    // shows the working sample's rate there again).
    if (auto* vue = dynamic_cast<CReglagesCompteurView*>(m_vue_reglages))
        vue->signale_dilution_saisie();
    PasLotDoc pas(*this);
    LotCompteur lot(pas, available_memory());
    // The lanes are learnt per machine, in its data folder beside FFTW's
    // wisdom.
    if (const CReglages_application& reglages = m_hote.reglages(); reglages.dossier_donnees_valide())
        lot.mesure_dans(join_path(reglages.dossier_donnees(), u"lanes.dat"));
    // The batch is one command: a lock taken by another process after the
    // check and given up refuses what the batch was doing, never the
    // program (whose end would drop the pictures not yet recorded).
    const CommandLockWait attente_commande;
    lot.execute(choisi, m_hote.parametres());
}
