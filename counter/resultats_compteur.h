#pragma once
// CResultats_compteur: the results list of a counter session (control 2274
// of the report view). It shows the rows that construit_table_resultats
// builds from the document, in details, icon or multi-line display, with the
// column layout shared by every counter document; and it carries what the
// user does on a row (Delete key, double click, row menu, header menu, width
// and order changes), the history entries of a change and the walk of the
// record dialog between samples.

#include "controls/liste_resultats.h"
#include "counter/dialogue_echantillon.h"
#include "model/compteur/colonnes_resultats.h"
#include "model/compteur/revision_compteur.h"
#include "model/compteur/table_resultats.h"

#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

class CCompteurDoc;
class DocumentFicheCompteur;
class CHorodatage;
class CRapportCompteurView;
class CTextFileWrite;
struct VARIANT;
class QPoint;

// Row menu commands of the record dialog (the others are both lists').
enum : UINT {
    ID_IMPRIMER_ECHANTILLON = 2119,
    ID_PDF_ECHANTILLON = 2334,
};

class CResultats_compteur : public ListeResultats {
public:
    explicit CResultats_compteur(CRapportCompteurView& vue);
    ~CResultats_compteur() override;

    // Once, after control 2274 was taken as this list's window.
    void initialise(int mode);
    // Rebuilds every row from the document; keeps the selection.
    void remplit(bool changement_mode) override;
    // Order and widths from the shared layout.
    void applique_colonnes();

    // The record dialog's walk: the sample reached, or null.
    const CEchantillon_compteur* premier_echantillon();
    const CEchantillon_compteur* echantillon_suivant();
    const CEchantillon_compteur* echantillon_precedent();
    const CEchantillon_compteur* dernier_echantillon();

    // History entries (with their audit line) under the current user, on
    // a record of the session.
    void ajoute_modification(const CEchantillon_compteur* echantillon, UINT id_texte);
    void ajoute_modification_revision(const CEchantillon_compteur* echantillon, const CHorodatage& moment);

    // After a change to a sample: the document is modified and, with
    // automatic saving, saved under its path.
    void apres_modification(bool sauvegarde_remplace) override;
    // The sample becomes the current one and its row the selection.
    void selectionne_courant(const CEchantillon_compteur* echantillon);

    // What the user does.
    void OnKeyDown(UINT touche);
    void OnDblClk(int ligne);
    void OnRClick(int ligne, const QPoint& point_ecran);
    void menu_colonnes(const QPoint& point_ecran);
    void OnHeaderEndTrack(int colonne, int largeur);
    void OnHeaderEndDrag(int colonne, int ancienne_place, int nouvelle_place);

    // The outputs of the rows as the list shows them: the clipboard copy
    // ("Copy all"), the CSV header and rows, the workbook header and rows
    // into a two-dimensional array from `premiere_ligne` on.
    void copie_presse_papiers();
    void exporte_csv(CTextFileWrite& fichier) const;
    void exporte_excel(VARIANT* tableau, int premiere_ligne) const;

    // The table the rows were made from.
    const TableResultats& table() const { return m_table; }
    // The sample a row stands for; null for an average row.
    const CEchantillon_compteur* echantillon_de_ligne(int ligne) const;
    CCompteurDoc* document() const;
    // The session as the record dialog reaches it; null without a document.
    DocumentFicheCompteur* document_fiche() const;

    // The record dialog (none until it is built).
    FabriqueDialogueEchantillon m_fabrique_dialogue;
    // The clipboard copy of the whole list (none: no "Copy all" item).
    std::function<void()> m_copie_presse_papiers;

private:
    friend class ListeResultats;
    // The row clicks' hooks (liste_resultats.h).
    bool restaure(const CEchantillon_compteur& e);
    std::function<void()> suite_copie() const { return m_copie_presse_papiers; }
    void avant_fiche() {}
    void numero_propose_modifie();

    void remplit_arbre();
    void remplit_ligne(QTreeWidgetItem& item, const LigneResultat& ligne, bool avec_images);
    QIcon icone(const ImageResultat& image);
    void supprime(const CEchantillon_compteur& e);
    // The record's place in the session; -1 when it is none of its records.
    int indice(const CEchantillon_compteur* e) const;
    void propage_colonnes();
    const CEchantillon_compteur* atteint(long indice);
    AuteurModification auteur() const;

    CRapportCompteurView& m_vue;
    TableResultats m_table;
    std::vector<std::pair<COLORREF, QIcon>> m_images_couleurs;
};
