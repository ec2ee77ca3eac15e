#pragma once
// What the results lists of both modes do alike on their widgets: the tree of
// the details and multi-line displays and, in its place for the icon display,
// a wrapping grid of pictures with their labels over the same rows and the
// same selection; the user's actions on either; the shared column layout;
// the selection kept across a refill; dropped files.

#include "model/echantillons/vignette.h"
#include "platform/core/cstring.h"
#include "platform/core/services.h"
#include "platform/core/types.h"
#include "resource_ids.h"

#include <QIcon>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CDocument;
class CNumero_echantillon;
class QColor;
class QPoint;

// What the user does on a results list, as the list's owner handles it.
struct ActionsListe {
    // Right click on a row (-1 off the rows; the row is selected first),
    // with the screen point of the menu.
    std::function<void(int ligne, const QPoint& ecran)> clic_droit;
    std::function<void(int ligne)> double_clic;
    // Right click on the header.
    std::function<void(const QPoint& ecran)> menu_entete;
    // End of a header track and of a header drag, not when the list itself
    // lays out its columns.
    std::function<void(int colonne, int largeur)> largeur;
    std::function<void(int colonne, int ancienne_place, int nouvelle_place)> deplacement;
    // The Delete key; true when it was taken.
    std::function<bool()> suppression;
};

// The key the lists handle.
inline constexpr UINT VK_DELETE = 0x2E;

// The actions of a list through its owner's handlers: OnRClick, OnDblClk,
// menu_colonnes, OnHeaderEndTrack, OnHeaderEndDrag (with or without the
// header's places) and OnKeyDown, this one only with the edit right.
template <class Liste>
ActionsListe actions_liste(Liste& liste);

// Where the selection stood before a refill.
struct EtatListe {
    int nombre = 0;
    int ligne = -1;
    int defilement = 0;
};

class AffichageResultats {
public:
    AffichageResultats();
    ~AffichageResultats();
    AffichageResultats(const AffichageResultats&) = delete;
    AffichageResultats& operator=(const AffichageResultats&) = delete;

    // Once, on the tree the dialog made for the list: the grid is made
    // beside it, in the same place of the layout.
    void initialise(QTreeWidget& arbre, bool selection_multiple, ActionsListe actions);
    QTreeWidget* arbre() const { return m_arbre; }
    QListView* grille() const { return m_grille; }
    // The widget the display shows: the grid in icon display, else the tree.
    QAbstractItemView* vue() const;

    // Empties the list and builds `nombre` rows under `titres`;
    // `remplit_ligne` gives each row its texts, data, picture and colours.
    void remplit(const std::vector<CString>& titres, int nombre,
                 const std::function<void(QTreeWidgetItem&, int ligne)>& remplit_ligne);
    // Icon display: the grid alone. Otherwise the tree with the columns in
    // `ordre` (display order) and each column's width, a width of 0 hiding it.
    void applique_colonnes(bool icones, const std::vector<int>& ordre, const std::function<int(int)>& largeur);

    // Selects and focuses one row and scrolls it into view.
    void selectionne_ligne(int ligne);
    std::vector<int> lignes_selectionnees() const;
    int nombre_lignes() const;
    void donne_focus();

    EtatListe etat() const;
    // After a refill in the same display: the last row when the number of
    // rows changed, else the row selected before at the same scroll.
    void restaure(const EtatListe& avant);

private:
    QPointer<QTreeWidget> m_arbre;
    QPointer<QListView> m_grille;
    ActionsListe m_actions;
    // Set while the list itself builds its rows or lays out its header.
    bool m_applique = false;
    // The least height of the tree's rows: its pictures' when it shows some.
    std::shared_ptr<int> m_hauteur_lignes = std::make_shared<int>(0);
    std::unique_ptr<QObject> m_filtre;
};

// The row menu that both lists share runs ID_SUPPRIMER_ECHANTILLON,
// ID_RESTAURER_ECHANTILLON and ID_COPIER_TOUT.
// The print and PDF commands of a list's record dialog.
struct CommandesFiche {
    UINT imprimer = 0;
    UINT pdf = 0;
};
// The row menu of a sample: a deleted one offers only its restoring (with
// the edit right); another, print and PDF (when the list has a record
// dialog: `fiche` not null), delete (edit right), copy all (`copie`).
std::vector<UiServices::MenuItem> menu_ligne(bool supprime, bool edition, const CommandesFiche* fiche, bool copie);
// Shows a popup menu at a screen point: the command chosen, 0 when it was
// dismissed or answered with a command it does not offer.
UINT choix_menu(const std::vector<UiServices::MenuItem>& menu, const QPoint& ecran);

// The record dialog on a sample of a row: not shown (it could not load the
// sample), closed without change, or accepted with a changed record.
enum class FinFiche { non_chargee, inchangee, modifiee };
template <class Dialogue, class Echantillon>
FinFiche ouvre_fiche(std::unique_ptr<Dialogue> dialogue, Echantillon& echantillon);
// The record dialog prints the sample or makes its PDF file.
template <class Dialogue, class Echantillon>
void sortie_fiche(std::unique_ptr<Dialogue> dialogue, Echantillon& echantillon, bool pdf);
// After the record dialog: with automatic numbering, the number proposed
// next follows a change of the last sample's number. True when it moved.
bool suit_numero_modifie(CNumero_echantillon& propose, bool automatique, bool dernier, const CString& numero);

// The sample a row stands for (its item data indexes the session); null for
// a row of no sample and out of the table.
template <class Echantillons, class Lignes>
auto echantillon_de_la_ligne(const Echantillons& echantillons, const Lignes& lignes, int ligne)
    -> decltype(std::to_address(echantillons.front()));

// Texts of a row as `affiche(colonne, texte)` shows them, centred, and its
// item data.
template <class Ligne, class Affiche>
void textes_ligne(QTreeWidgetItem& item, const Ligne& ligne, int nombre_colonnes, Affiche affiche);

// A picture resource; a plain drawn mark in `couleur` when it is missing, so
// that every fixed picture exists.
enum class Marque { cercle, croix, deux_traits };
QIcon image_ou_marque(std::string_view nom, Marque marque, const QColor& couleur);
// A sample's thumbnails as one picture; null when none can be shown.
QIcon icone_vignettes(std::span<const CVignette> vignettes);
// After a change to a sample: the document is modified and, with automatic
// saving, saved under its path (never a file chooser in the middle of an
// action on a row).
void apres_modification_document(CDocument& document, bool sauvegarde_automatique, bool remplace);

// Hands the local paths of files dropped on a widget to `depot`.
class FiltreDepotFichiers final : public QObject {
public:
    explicit FiltreDepotFichiers(std::function<void(const std::vector<CString>&)> depot);
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::function<void(const std::vector<CString>&)> m_depot;
};

// The first dropped path when it ends exactly in `extension` (as typed:
// "sca", "bio"); otherwise the "Failed to open" box and an empty text.
CString session_deposee(const std::vector<CString>& chemins, const CString& extension);

// ---- template

void texte_centre(QTreeWidgetItem& item, int colonne, const CString& texte);
void donnee_ligne(QTreeWidgetItem& item, long donnee);

template <class Ligne, class Affiche>
void textes_ligne(QTreeWidgetItem& item, const Ligne& ligne, int nombre_colonnes, Affiche affiche)
{
    for (int c = 0; c < nombre_colonnes; ++c)
        texte_centre(item, c, affiche(c, ligne.texte(c)));
    donnee_ligne(item, ligne.donnee);
}

template <class Dialogue, class Echantillon>
FinFiche ouvre_fiche(std::unique_ptr<Dialogue> dialogue, Echantillon& echantillon)
{
    if (!dialogue || !dialogue->charge_echantillon(echantillon))
        return FinFiche::non_chargee;
    return dialogue->DoModal() == IDOK && dialogue->modifie() ? FinFiche::modifiee : FinFiche::inchangee;
}

template <class Dialogue, class Echantillon>
void sortie_fiche(std::unique_ptr<Dialogue> dialogue, Echantillon& echantillon, bool pdf)
{
    if (!dialogue || !dialogue->charge_echantillon(echantillon))
        return;
    if (pdf)
        dialogue->exporte_pdf();
    else
        dialogue->imprime();
}

template <class Echantillons, class Lignes>
auto echantillon_de_la_ligne(const Echantillons& echantillons, const Lignes& lignes, int ligne)
    -> decltype(std::to_address(echantillons.front()))
{
    if (ligne < 0 || ligne >= static_cast<int>(lignes.size()))
        return nullptr;
    const long i = lignes[static_cast<size_t>(ligne)].donnee;
    return i >= 0 && i < static_cast<long>(echantillons.size()) ? std::to_address(echantillons[static_cast<size_t>(i)]) : nullptr;
}

template <class Liste>
ActionsListe actions_liste(Liste& liste)
{
    ActionsListe a;
    a.clic_droit = [&liste](int ligne, const QPoint& p) { liste.OnRClick(ligne, p); };
    a.double_clic = [&liste](int ligne) { liste.OnDblClk(ligne); };
    a.menu_entete = [&liste](const QPoint& p) { liste.menu_colonnes(p); };
    a.largeur = [&liste](int colonne, int largeur) { liste.OnHeaderEndTrack(colonne, largeur); };
    a.deplacement = [&liste](int colonne, int ancienne, int nouvelle) {
        if constexpr (requires { liste.OnHeaderEndDrag(colonne, ancienne, nouvelle); })
            liste.OnHeaderEndDrag(colonne, ancienne, nouvelle);
        else
            liste.OnHeaderEndDrag();
    };
    a.suppression = [&liste] {
        if (!liste.document() || !liste.document()->hote().droit_edition())
            return false;
        liste.OnKeyDown(VK_DELETE);
        return true;
    };
    return a;
}
