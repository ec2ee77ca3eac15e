/*
 * Turns the document's samples into m_table and m_table into tree rows; the clipboard, CSV and
 * workbook outputs read that same table, not the widget. remplit drives a rebuild: it replaces the
 * table, refills the tree and the notes, then puts the selection back, and it does nothing until
 * initialise has produced a tree. Deleting and restoring act on the document's sample list after a
 * rights check, while header changes go to a column layout that the view passes on. The walk
 * between samples keeps its place in m_position_courante, a sample index and not a row number.
 */
#include "antibio/resultats_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/rapport_antibio_view.h"
#include "model/antibio/colonnes_resultats_antibio.h"
#include "model/antibio/export_resultats_antibio.h"
#include "reports/automation.h"
#include "model/antibio/modifications_antibio.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/timestamp.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// An index other than IMAGE_ANTIBIO_SUPPRIME gets the grey circle variant, so an unexpected value
// still yields an icon.
QIcon image_fixe(int indice)
{
    return indice == IMAGE_ANTIBIO_SUPPRIME ? image_ou_marque(std::to_string(IDI_SUPPRIMER), Marque::croix, Qt::red)
                                            : image_ou_marque(std::to_string(IDI_SANS_PHOTO), Marque::cercle, Qt::lightGray);
}

} // namespace

CResultats_antibio::CResultats_antibio(CRapportAntibioView& vue) : ListeResultats(MODE_MULTILIGNES), m_vue(vue) {}

CResultats_antibio::~CResultats_antibio() = default;

CAntibioDoc* CResultats_antibio::document() const { return m_vue.document(); }

void CResultats_antibio::initialise(int mode)
{
    // prepare may return no tree, hence the test. Uniform heights spare Qt from measuring each
    // row, which is valid only while all rows are equally tall.
    if (QTreeWidget* t = prepare(mode, 2, image_fixe, false, actions_liste(*this)))
        t->setUniformRowHeights(true);
}

// An image's value has two meanings: an index into m_images_fixes when the kind is FIXE, otherwise
// the index of a sample in the document. A fixed index out of range gives an empty icon; a sample
// index out of range, or a sample whose thumbnails give no icon, falls back to the no-photo image.
QIcon CResultats_antibio::icone(const ImageResultat& image)
{
    if (image.genre == ImageResultat::FIXE)
        return image.valeur >= 0 && image.valeur < static_cast<long>(m_images_fixes.size())
                   ? m_images_fixes[static_cast<size_t>(image.valeur)]
                   : QIcon();
    const auto& v = document()->echantillons();
    if (image.valeur < 0 || image.valeur >= static_cast<long>(v.size()))
        return m_images_fixes[IMAGE_ANTIBIO_SANS_PHOTO];
    const QIcon i = icone_vignettes(v[static_cast<size_t>(image.valeur)]->m_vignettes);
    return i.isNull() ? m_images_fixes[IMAGE_ANTIBIO_SANS_PHOTO] : i;
}

void CResultats_antibio::remplit(bool changement_mode)
{
    CAntibioDoc* doc = document();
    if (!arbre() || !doc)
        return;
    const EtatListe avant = m_affichage.etat();
    // Must be read before m_table is replaced: the old row number may point at another sample in
    // the new table, but the sample index behind it can still be looked up. It is -1 when no valid
    // row was selected.
    const long donnee_avant = avant.ligne >= 0 && avant.ligne < nombre_lignes() ? m_table.lignes[avant.ligne].donnee : -1;

    m_table = construit_table_resultats_antibio(doc->echantillons(), m_mode_affichage);
    remplit_arbre();
    m_vue.montre_notes(m_table.notes);

    reselectionne(avant, changement_mode, [&] {
        if (avant.ligne < 0)
            return -1;
        // In icon mode the sample index serves directly as the row number. The other modes may
        // place a sample on a different row, so the rebuilt table is asked for it.
        return m_mode_affichage == MODE_ICONES ? static_cast<int>(donnee_avant) : m_table.ligne_echantillon(donnee_avant);
    });
}

void CResultats_antibio::remplit_arbre()
{
    // Decided once for the whole fill: when the document holds no image, no row gets an icon, not
    // even the fixed ones.
    const bool avec_images = document()->nombre_images() > 0;
    m_affichage.remplit(m_table.titres, nombre_lignes(),
                        [&](QTreeWidgetItem& item, int i) { remplit_ligne(item, m_table.lignes[i], avec_images); });
    applique_colonnes();
}

void CResultats_antibio::remplit_ligne(QTreeWidgetItem& item, const LigneResultatAntibio& l, bool avec_images)
{
    textes_ligne(item, l, m_table.nombre_colonnes,
                 [&l](int c, const CString&) { return texte_affiche_resultats_antibio(l, c); });
    if (l.fond && m_mode_affichage != MODE_ICONES)
        for (int c = 0; c < m_table.nombre_colonnes; ++c)
            item.setBackground(c, to_qt_color(*l.fond));
    // Rows with a zone number of 0 or more carry no icon; only those with a negative zone do.
    if (avec_images && l.zone < 0)
        item.setIcon(0, icone(l.image));
}

void CResultats_antibio::applique_colonnes()
{
    QTreeWidget* t = arbre();
    if (!t)
        return;
    const int n = t->columnCount();
    m_affichage.applique_colonnes(m_mode_affichage == MODE_ICONES, ordre_colonnes_antibio(m_mode_affichage, n),
                                  [this, n](int c) {
                                      const int i = indice_largeur_antibio(m_mode_affichage, c, n);
                                      // A column for which the layout has no width slot (negative
                                      // index) is given width 0.
                                      return i >= 0 ? largeurs_colonnes_antibio[i] : 0;
                                  });
}

void CResultats_antibio::ecrit_cellule(int ligne, int colonne, const CString& texte, const ChiffreResultat& chiffre)
{
    if (ligne < 0 || ligne >= nombre_lignes() || colonne < 0 || colonne >= m_table.nombre_colonnes)
        return;
    LigneResultatAntibio& l = m_table.lignes[ligne];
    l.textes[static_cast<size_t>(colonne)] = texte;
    // The numbers may cover fewer columns than the texts, so the figure is dropped when its column
    // has no slot. The text is stored in either case.
    if (static_cast<size_t>(colonne) < l.chiffres.size())
        l.chiffres[static_cast<size_t>(colonne)] = chiffre;
    // The widget receives the display text computed from the row, which can differ from the raw
    // text, so the table has to be updated first.
    if (QTreeWidget* t = arbre(); t && ligne < t->topLevelItemCount())
        t->topLevelItem(ligne)->setText(colonne, to_qt(texte_affiche_resultats_antibio(l, colonne)));
}

const CEchantillon_antibio* CResultats_antibio::echantillon_de_ligne(int ligne) const
{
    const CAntibioDoc* doc = document();
    return doc ? echantillon_de_la_ligne(doc->echantillons(), m_table.lignes, ligne) : nullptr;
}

AuteurModification CResultats_antibio::auteur() const
{
    return auteur_a(document()->hote().reglages().nom_utilisateur(), CHorodatage());
}

void CResultats_antibio::apres_modification(bool remplace)
{
    CAntibioDoc* doc = document();
    apres_modification_document(*doc, doc->hote().reglages().sauvegarde_automatique(), remplace);
}

void CResultats_antibio::supprime(const CEchantillon_antibio& e)
{
    CAntibioDoc* doc = document();
    // The right is checked first, so a refusal leaves the list and the audit untouched. The
    // follow-up runs only when the deletion reports success.
    if (doc->hote().verifie_droit(DroitRequis::modification) &&
        supprime_echantillon_antibio(doc->liste_echantillons(), e, auteur(), doc->hote().audit()))
        suit_suppression();
}

void CResultats_antibio::OnKeyDown(UINT touche) { touche_ligne(*this, touche); }

void CResultats_antibio::OnDblClk(int ligne) { double_clic_ligne(*this, ligne); }

// Closes the review of the last sample before its record opens.
void CResultats_antibio::avant_fiche() { document()->annule_zoom(false); }

void CResultats_antibio::numero_propose_modifie() { m_vue.ecrit_numero(document()->numero_echantillon().m_numero_complet); }

void CResultats_antibio::OnRClick(int ligne, const QPoint& point_ecran)
{
    clic_droit_ligne(*this, ligne, {ID_IMPRIMER_ECHANTILLON_ANTIBIO, ID_PDF_ECHANTILLON_ANTIBIO}, point_ecran);
}

bool CResultats_antibio::restaure(const CEchantillon_antibio& e)
{
    CAntibioDoc* doc = document();
    // False means either that the right was refused or that the restoration failed. The grid is
    // not rebuilt here.
    return doc->hote().verifie_droit(DroitRequis::modification) &&
           restaure_echantillon_antibio(doc->liste_echantillons(), e, auteur(), doc->hote().audit());
}

void CResultats_antibio::copie_presse_papiers() { ui_services().set_clipboard_text(texte_copie_resultats_antibio(m_table)); }

void CResultats_antibio::exporte_csv(CTextFileWrite& fichier, char16_t separateur) const
{
    ecrit_csv_resultats_antibio(fichier, m_table, separateur);
}

void CResultats_antibio::exporte_excel(SAFEARRAY& tableau, int premiere_ligne) const
{
    const std::vector<int> colonnes = colonnes_exportees_antibio(m_table);
    const auto place = [&](long ligne, long colonne, VARIANT v) {
        // Cells outside the array's bounds are dropped silently, so a table larger than the array
        // is cut rather than written out of range.
        if (tableau.contient(ligne, colonne))
            tableau.at(ligne, colonne) = std::move(v);
    };
    // Array columns count from 1 while the exported list counts from 0, hence the + 1 here and for
    // the rows below.
    for (size_t i = 0; i < colonnes.size(); ++i)
        place(premiere_ligne, static_cast<long>(i) + 1, VARIANT::texte(m_table.titres[static_cast<size_t>(colonnes[i])]));
    // Deleted samples are skipped without leaving a gap.
    long ligne = premiere_ligne;
    for (int r = 0; r < nombre_lignes(); ++r) {
        if (m_table.lignes[static_cast<size_t>(r)].supprime)
            continue;
        // Advances only for kept rows. With premiere_ligne 5 and the second of three rows deleted,
        // the titles go to 5 and the kept rows to 6 and 7.
        ++ligne;
        for (size_t i = 0; i < colonnes.size(); ++i) {
            const CelluleClasseur c = cellule_classeur_antibio(m_table, r, colonnes[i]);
            // Stays a default VARIANT when the cell is neither text, number nor date.
            VARIANT v;
            if (c.genre == CelluleClasseur::texte)
                v = VARIANT::texte(c.chaine);
            else if (c.genre == CelluleClasseur::nombre)
                v = VARIANT::reel(c.valeur);
            else if (c.genre == CelluleClasseur::date)
                v = VARIANT::date_ole(c.valeur);
            place(ligne, static_cast<long>(i) + 1, std::move(v));
        }
    }
}

void CResultats_antibio::menu_colonnes(const QPoint& point_ecran)
{
    if (m_mode_affichage == MODE_ICONES)
        return;
    std::vector<UiServices::MenuItem> menu;
    for (const ElementColonneAntibio& m : menu_colonnes_antibio(m_mode_affichage, m_table.titres))
        menu.push_back({static_cast<UINT>(m.id), m.titre, m.coche});
    const UINT choix = choix_menu(menu, point_ecran);
    // A choice of 0, or a toggle that reports no change, leaves the layout alone and spares the
    // other grids a refresh.
    if (choix == 0 || !bascule_colonne_antibio(m_mode_affichage, m_table.nombre_colonnes, static_cast<int>(choix)))
        return;
    m_vue.applique_colonnes();
    m_vue.propage_colonnes_resultats();
}

void CResultats_antibio::OnHeaderEndTrack(int colonne, int largeur)
{
    if (m_mode_affichage == MODE_ICONES)
        return;
    stocke_largeur_antibio(m_mode_affichage, colonne, m_table.nombre_colonnes, largeur);
    m_vue.propage_colonnes_resultats();
}

void CResultats_antibio::OnHeaderEndDrag()
{
    QTreeWidget* t = arbre();
    if (m_mode_affichage == MODE_ICONES || !t)
        return;
    QHeaderView* entete = t->header();
    std::vector<int> ordre;
    // Entry v is the logical column shown at visual position v: dragging the last of three columns
    // to the front gives 2, 0, 1.
    for (int v = 0; v < entete->count(); ++v)
        ordre.push_back(entete->logicalIndex(v));
    stocke_ordre_antibio(m_mode_affichage, m_table.nombre_colonnes, ordre);
    t->viewport()->update();
    m_vue.propage_colonnes_resultats();
}

// ---- the record dialog's walk

bool CResultats_antibio::qualifie(long indice) const
{
    const auto& v = document()->echantillons();
    if (indice < 0 || indice >= static_cast<long>(v.size()))
        return false;
    const CEchantillon_antibio& e = *v[static_cast<size_t>(indice)];
    // The walk stops only at samples that are not deleted and have an image path.
    return !e.m_supprime && !e.m_chemin_image.IsEmpty();
}

// The caller must pass a valid index, as the final access is unchecked. The row is looked up after
// remplit because it has to come from the rebuilt table. Reaching a sample also marks the document
// modified.
const CEchantillon_antibio* CResultats_antibio::atteint(long indice)
{
    m_position_courante = indice;
    document()->SetModifiedFlag(true);
    remplit(false);
    selectionne_ligne(m_table.ligne_echantillon(indice));
    return document()->echantillons()[static_cast<size_t>(indice)];
}

const CEchantillon_antibio* CResultats_antibio::premier_echantillon()
{
    CAntibioDoc* doc = document();
    // Null at position 0 means the walk is already at the start, not that the document is empty.
    if (!doc || doc->echantillons().empty() || m_position_courante == 0)
        return nullptr;
    const CEchantillon_antibio* e = atteint(0);
    // The position moves to 0 even if that sample does not qualify, so the forward search starts
    // at 1. If samples 0 and 1 are deleted and 2 qualifies, the walk visits 0 and then returns 2;
    // if none qualifies it returns null but stays on 0.
    return qualifie(0) ? e : echantillon_suivant();
}

const CEchantillon_antibio* CResultats_antibio::echantillon_suivant()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return nullptr;
    const long n = static_cast<long>(doc->echantillons().size());
    // A negative position, before any sample was reached, makes the search begin at 0.
    for (long i = std::max(m_position_courante + 1, 0L); i < n; ++i)
        if (qualifie(i))
            return atteint(i);
    return nullptr;
}

const CEchantillon_antibio* CResultats_antibio::echantillon_precedent()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return nullptr;
    const long n = static_cast<long>(doc->echantillons().size());
    // Clamping to n keeps the search inside the list when the position lies beyond its end:
    // position 9 with 4 samples starts at 3.
    for (long i = std::min(m_position_courante, n) - 1; i >= 0; --i)
        if (qualifie(i))
            return atteint(i);
    return nullptr;
}

const CEchantillon_antibio* CResultats_antibio::dernier_echantillon()
{
    CAntibioDoc* doc = document();
    if (!doc || doc->echantillons().empty())
        return nullptr;
    const long dernier = static_cast<long>(doc->echantillons().size()) - 1;
    if (m_position_courante == dernier)
        return nullptr;
    const CEchantillon_antibio* e = atteint(dernier);
    // Mirror of premier_echantillon: an unqualified last sample still becomes the position, and
    // the search goes backwards from it.
    return qualifie(dernier) ? e : echantillon_precedent();
}
