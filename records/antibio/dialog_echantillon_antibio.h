#pragma once
// CDialog_echantillon_antibio: the record of one recorded inhibition-zone
// sample. It shows the plate with its discs and rings on the canvas, the
// number, standard, bacterium, one row per disc and the comment; it corrects
// a working copy of the record, walks to the other samples of the session
// through the results list, and keeps the copy, with what changed in the
// record's history and the audit trail, as one traced edit when the user
// saves or moves on. Opening it and Cancel change nothing.

#include "antibio/dialogue_echantillon_antibio.h"
#include "controls/canevas_zones.h"
#include "model/antibio/revue_antibio.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "records/dialogue_echantillon_ouvert.h"
#include "records/historique/hotes_historique.h"

#include <functional>
#include <memory>
#include <vector>

class DocumentFicheAntibio;
class CEchantillon_antibio;
class CSimple_image_DIB;
class QObject;
struct ServicesRapport;

// The application's slot of the open record dialog: the dialog puts itself
// there while its window exists, and null when the window goes.
using EnregistreDialogueOuvert = std::function<void(DialogueEchantillonOuvert*)>;

class CDialog_echantillon_antibio final : public CDialog,
                                          public DialogueEchantillonAntibio,
                                          public DialogueEchantillonOuvert,
                                          public ParentHistorique {
public:
    // `document` is the session of the list's samples: its user, rights,
    // audit trail, automatic save and LIMS write.
    CDialog_echantillon_antibio(NavigationEchantillonsAntibio& liste, DocumentFicheAntibio& document,
                                EnregistreDialogueOuvert enregistre_ouvert = {});
    ~CDialog_echantillon_antibio() override;

    // ---- the results list's face
    bool charge_echantillon(const CEchantillon_antibio& echantillon) override;
    INT_PTR DoModal() override;
    bool modifie() const override;
    void imprime() override;
    void exporte_pdf() override;
    void construit_pdf(const CString& nom, int nombre_echantillons) override;

    // ---- the application's navigation keys
    QWidget* fenetre() const override { return widget(); }
    bool navigue(int touche) override;

    // ---- the history dialog's parent
    const std::vector<CEntree_historique>& historique_courant() const override;
    int nombre_historique_courant() const override;
    // With `commentaire_seul`, one entry with `commentaire`; otherwise the
    // entries of what differs from the reference copy. Each with its audit line.
    bool ajoute_historique(bool commentaire_seul, const CString& commentaire) override;
    bool droit_edition() const override;

    // ---- window
    bool OnInitDialog() override;
    void OnOK() override { OnEnregistre(); }
    void OnCancel() override { OnAnnule(); }
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

    void OnEnregistre();
    void OnAnnule();
    void OnHistorique();
    void OnRestaure();
    void OnImprime();
    void OnExportePdf();
    void OnExporteImage();
    void OnSortieNumero();
    void OnNotifZone(const CNotif_zone& notif);
    void OnNotifDisqueDeplace(const CNotif_zone& notif);
    void OnNotifDisques(const CNotif_disques& notif);

    // A correction of the canvas applied to the working copy, its messages
    // noted; false when nothing changed.
    bool corrige(const CorrectionRevue& correction);
    void affiche_echantillon();
    void remplit_liste_zones();
    bool verifie_numero();

    // What the dialog shows and edits, its working copy, and the record it
    // is of (tests read them).
    CEchantillon_antibio* echantillon() const { return m_echantillon; }
    const CEchantillon_antibio* cible() const { return m_cible; }
    const CEchantillon_antibio* reference() const { return m_echantillon_reference.get(); }
    const CSimple_image_DIB* image() const { return m_image.get(); }
    // The zone mode's canvas, through its face (before the reference to it).
    std::unique_ptr<CanevasZones> m_canevas;
    CanevasZones& m_fenetre_image;
    CString m_commentaire_numero;

private:
    void prend_reference(const CEchantillon_antibio& echantillon);
    template <class, class>
    friend class NavigationSession;
    // The session export's step to `prochain`; false when its picture
    // cannot be read.
    bool montre_pour_export(const CEchantillon_antibio& prochain);
    // The picture of `e`, or null after the reason was shown.
    static std::unique_ptr<CSimple_image_DIB> lit_image(const CEchantillon_antibio& e);
    void libere_echantillon();
    // Shows `cible` with its picture already read, against a new reference copy.
    void passe_a(const CEchantillon_antibio& cible, std::unique_ptr<CSimple_image_DIB> image);
    // The working copy becomes the record as it now stands.
    void reprend_cible();
    // The record's print and PDF (rapport_fiche_antibio.cpp): what the
    // outputs reach of the application, and the window built hidden when the
    // results list asks without showing the dialog (false: it was shown).
    ServicesRapport services_rapport() const;
    bool cree_fenetre_cachee();
    void detruit_fenetre_cachee();
    void sortie_echantillon(bool pdf);
    void place_controles();
    void place_canevas();
    // Marked modified, saved when automatic saving is on.
    void document_modifie();
    CString numero_saisi() const;
    CString commentaire_saisi() const;
    // Back from a target that could not be shown to the record still shown.
    void revient(int touche);
    void desenregistre();

    NavigationEchantillonsAntibio& m_liste_resultats;
    DocumentFicheAntibio& m_document;
    EnregistreDialogueOuvert m_enregistre_ouvert;
    bool m_enregistre = false;
    // The session's record shown, reached as const, and the working copy the
    // dialog edits (m_echantillon points to it).
    const CEchantillon_antibio* m_cible = nullptr;
    std::unique_ptr<CEchantillon_antibio> m_copie;
    CEchantillon_antibio* m_echantillon = nullptr;
    std::unique_ptr<CEchantillon_antibio> m_echantillon_reference;
    // The record shown was changed by a traced edit of this dialog.
    bool m_garde = false;
    // Set while the comment field is filled from the record: its change
    // notification is not the user's.
    bool m_remplissage = false;
    // The user typed in the comment field since the record was shown: only
    // then is a changed comment the user's own change, with its entry.
    bool m_commentaire_tape = false;
    std::unique_ptr<CSimple_image_DIB> m_image;
    CListCtrl m_liste_zones;
    QObject* m_filtre_cadre = nullptr;
    QObject* m_filtre_dialogue = nullptr;
};

// The factory the results lists install: the record dialog on the list, for
// the document `document()` gives at that moment (none: no dialog).
FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio(std::function<DocumentFicheAntibio*()> document,
                                                          EnregistreDialogueOuvert enregistre_ouvert);
