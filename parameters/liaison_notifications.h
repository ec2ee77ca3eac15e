#pragma once
// An editor's link to the run: the list notifications of its mode, the
// audit trail under the current user's name, the active document's set
// name, the instrument link and, for the counter, its active document and
// the sample record dialog's close of its sample use.

#include "model/reglages/notifications_parametres.h"
#include "parameters/edition_parametres.h"
#include "platform/core/file_lock.h"
#include "platform/core/services.h"

#include <functional>
#include <type_traits>
#include <memory>
#include <vector>

template <class Liste, class Interface = LiaisonEditeurParametre>
class LiaisonNotifications : public Interface {
public:
    struct Sources {
        std::function<CString()> utilisateur;
        std::function<CString()> nom_parametre_courant;
        std::function<void(bool)> fermeture_echantillon;  // the counter's sample use only
        std::function<DocumentCompteurEditeur*()> document_actif;  // the counter's; none: no counter document
        std::function<CCom_Zent*()> lien_instrument;                // none: no instrument
        std::function<bool()> verifie_droit_reglages;               // none: the editor's opening checked it
    };
    // `notifications` may be null in the sample use.
    LiaisonNotifications(NotificationsParametres<Liste>* notifications, AuditSink& audit, Sources sources)
        : m_notifications(notifications), m_audit(audit), m_sources(std::move(sources))
    {
    }

    void signale_modif_parametre(int indice, int nature) override
    {
        if (m_notifications)
            m_notifications->signale_modif_parametre(indice, nature);
    }
    void signale_ajout_parametre() override
    {
        if (m_notifications)
            m_notifications->signale_ajout_parametre();
    }
    void signale_renommage_parametre(int indice) override
    {
        if (m_notifications)
            m_notifications->signale_renommage_parametre(indice);
    }
    void signale_suppression_parametre(int indice) override
    {
        if (m_notifications)
            m_notifications->signale_suppression_parametre(indice);
    }
    void ferme_dialogue_parametre(int indice) override
    {
        if (m_notifications)
            m_notifications->ferme_dialogue_parametre(indice);
    }
    // A line of the user's edit of a set: a user who gives up waiting for
    // the trail's lock gives up that line (told as a failing write), never
    // the program.
    void ajoute_audit_trail(const CString& message) override
    {
        const CommandLockWait attente_commande;
        m_audit.ajoute_audit_trail(m_sources.utilisateur ? m_sources.utilisateur() : CString(), message);
    }
    bool ecrit_lignes_audit(const std::vector<CString>& messages) override
    {
        const CommandLockWait attente_commande;
        const std::unique_ptr<AuditUnit> trace = m_audit.open_unit();
        return trace && trace->write(lignes_signees(utilisateur_parametres(), messages));
    }
    bool enregistre_liste() override { return m_notifications ? m_notifications->enregistre() : true; }
    bool enregistre_changement(const ChangementParametre<Cparametre>& changement) override
    {
        return ecrit_changement(changement);
    }
    bool enregistre_changement(const ChangementParametre<Cparametre_antibio>& changement) override
    {
        return ecrit_changement(changement);
    }
    bool actualise_parametre(const Cparametre* s, Cparametre* t, const Cparametre* d) override
    {
        return actualise(s, t, d);
    }
    bool actualise_parametre(const Cparametre_antibio* s, Cparametre_antibio* t, const Cparametre_antibio* d) override
    {
        return actualise(s, t, d);
    }
    bool verifie_droit_reglages() override
    {
        return !m_sources.verifie_droit_reglages || m_sources.verifie_droit_reglages();
    }
    // A kept change's lines go to the run's trail, under the user's name.
    AuditSink& trace_parametres() override { return m_audit; }
    CString utilisateur_parametres() override { return m_sources.utilisateur ? m_sources.utilisateur() : CString(); }
    CString nom_parametre_courant() override
    {
        return m_sources.nom_parametre_courant ? m_sources.nom_parametre_courant() : CString();
    }
    void sur_fermeture_parametre(bool applique) override
    {
        if (m_sources.fermeture_echantillon)
            m_sources.fermeture_echantillon(applique);
    }
    DocumentCompteurEditeur* document_compteur_actif() override
    {
        return m_sources.document_actif ? m_sources.document_actif() : nullptr;
    }
    CCom_Zent* lien_instrument() override { return m_sources.lien_instrument ? m_sources.lien_instrument() : nullptr; }

private:
    template <class Parametre>
    bool actualise(const Parametre* set, Parametre* travail, const Parametre* debut)
    {
        if constexpr (std::is_same_v<Parametre, std::remove_pointer_t<decltype(std::declval<Liste&>().element(0))>>)
            return m_notifications ? m_notifications->actualise(set, travail, debut) : true;
        else
            return true;
    }
    template <class Parametre>
    bool ecrit_changement(const ChangementParametre<Parametre>& changement)
    {
        if constexpr (std::is_same_v<Parametre, std::remove_pointer_t<decltype(std::declval<Liste&>().element(0))>>)
            return m_notifications ? m_notifications->enregistre_changement(changement) : true;
        else
            return true;
    }
    NotificationsParametres<Liste>* m_notifications;
    AuditSink& m_audit;
    Sources m_sources;
};
