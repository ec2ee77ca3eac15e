#pragma once
// CResultats_antibio: the results grid of an inhibition-zone session
// (control 163 of the report view). It shows the table that
// construit_table_resultats_antibio builds from the document, in details,
// icon or multi-line display, with the column layout shared by every
// inhibition-zone document; it carries what the user does on a row (Delete
// key, double click, row menu, copy all, header menu, width and order
// changes), the history entries of a change and the record dialog's walk
// between samples.

#include "antibio/dialogue_echantillon_antibio.h"
#include "controls/liste_resultats.h"
#include "model/antibio/table_resultats_antibio.h"
#include "model/compteur/revision_compteur.h"

#include <QIcon>

#include <memory>
#include <vector>

class CAntibioDoc;
class CTextFileWrite;
struct SAFEARRAY;
class CRapportAntibioView;
class QPoint;

// Row menu commands.
enum : UINT {
    ID_IMPRIMER_ECHANTILLON_ANTIBIO = 113,
    ID_PDF_ECHANTILLON_ANTIBIO = 418,
    ID_SUPPRIMER_ECHANTILLON_ANTIBIO = ID_SUPPRIMER_ECHANTILLON,
    ID_RESTAURER_ECHANTILLON_ANTIBIO = ID_RESTAURER_ECHANTILLON,
    ID_COPIER_TOUT_ANTIBIO = ID_COPIER_TOUT,
};

class CResultats_antibio : public ListeResultats, public NavigationEchantillonsAntibio {
public:
    explicit CResultats_antibio(CRapportAntibioView& vue);
    ~CResultats_antibio() override;

    // Once, after control 163 was taken as this grid's window.
    void initialise(int mode);
    // Rebuilds every row from the document; keeps selection and scroll.
    bool restaure(const CEchantillon_antibio& e) override;
    void remplit(bool changement_mode) override;
    // Order and widths from the shared layout (nothing in icon mode).
    void applique_colonnes();

    // The record dialog's walk: the sample reached, or null.
    const CEchantillon_antibio* premier_echantillon() override;
    const CEchantillon_antibio* echantillon_suivant() override;
    const CEchantillon_antibio* echantillon_precedent() override;
    const CEchantillon_antibio* dernier_echantillon() override;

    // What the user does.
    void OnKeyDown(UINT touche);
    void OnDblClk(int ligne);
    void OnRClick(int ligne, const QPoint& point_ecran);
    void menu_colonnes(const QPoint& point_ecran);
    void OnHeaderEndTrack(int colonne, int largeur);
    void OnHeaderEndDrag();
    void copie_presse_papiers();
    // The session exports' grid writers: the CSV lines, and the workbook's
    // header at `premiere_ligne` with the rows below it.
    void exporte_csv(CTextFileWrite& fichier, char16_t separateur) const;
    void exporte_excel(SAFEARRAY& tableau, int premiere_ligne) const;

    // A cell rewritten in place (the table and the widget).
    void ecrit_cellule(int ligne, int colonne, const CString& texte, const ChiffreResultat& chiffre = {});
    int nombre_lignes() const { return static_cast<int>(m_table.lignes.size()); }
    const TableResultatsAntibio& table() const { return m_table; }
    const CEchantillon_antibio* echantillon_de_ligne(int ligne) const;
    CAntibioDoc* document() const;

    // The record dialog (none: no print, PDF or record).
    FabriqueDialogueEchantillonAntibio m_fabrique_dialogue;

private:
    friend class ListeResultats;
    // The row clicks' hooks (liste_resultats.h).
    std::function<void()> suite_copie() { return [this] { copie_presse_papiers(); }; }
    void avant_fiche();
    void numero_propose_modifie();

    void remplit_arbre();
    void remplit_ligne(QTreeWidgetItem& item, const LigneResultatAntibio& ligne, bool avec_images);
    QIcon icone(const ImageResultat& image);
    void supprime(const CEchantillon_antibio& e);
    void apres_modification(bool remplace) override;
    const CEchantillon_antibio* atteint(long indice);
    bool qualifie(long indice) const;
    AuteurModification auteur() const;

    CRapportAntibioView& m_vue;
    TableResultatsAntibio m_table;
};
