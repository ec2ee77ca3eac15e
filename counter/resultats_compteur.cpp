/*
 * Turns the document's samples into a table of rows and shows that table in a tree widget; the
 * exports and the walk between samples work from the table, not from the widget. A rebuild starts
 * in remplit, which makes the table, then passes through remplit_arbre and remplit_ligne to the
 * column layout and the restored selection. Deletions, restorations and history entries go to the
 * document's session with the current user and the audit trail. The current position is shared by
 * selectionne_courant and the walk. Header changes are stored in a layout common to the lists and
 * then passed on through the view.
 */
#include "counter/resultats_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/compteur/export_resultats.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "platform/core/timestamp.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "platform/ui/qt_convert.h"
#include "reports/export_tableur.h"
#include "resource_ids.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

// The halo and plain-colony pictures are the list's own (RESULTATS_HALO,
// RESULTATS_COLONIES), not the record dialog's IDB_COLONIES_HALO and
// IDB_COLONIES_SIMPLES.
QIcon image_fixe(int indice)
{
    struct Image {
        std::string nom;
        Marque marque;
        QColor couleur;
    };
    // An entry's place is the index image_fixe is asked for, so reordering the entries changes the
    // picture a row gets. The array is built once, at the first call.
    static const Image images[NB_IMAGES_FIXES] = {
        {std::to_string(IDI_SANS_PHOTO), Marque::cercle, Qt::lightGray},
        {std::to_string(IDI_MOYENNE), Marque::deux_traits, QColor(0, 120, 215)},
        {std::to_string(IDI_SUPPRIMER), Marque::croix, Qt::red},
        {"RESULTATS_HALO", Marque::cercle, QColor(220, 180, 0)},
        {"RESULTATS_COLONIES", Marque::cercle, QColor(200, 80, 40)},
        {std::to_string(IDB_COLONIES_GAZ), Marque::cercle, QColor(60, 160, 220)},
    };
    // The index is used as it comes: it must lie between 0 and NB_IMAGES_FIXES - 1.
    const Image& i = images[indice];
    return image_ou_marque(i.nom, i.marque, i.couleur);
}

} // namespace

// The copy callback captures this list, so a copy obtained through suite_copie must not be called
// after the list is destroyed.
CResultats_compteur::CResultats_compteur(CRapportCompteurView& vue)
    : ListeResultats(MODE_DETAILS), m_copie_presse_papiers([this] { copie_presse_papiers(); }), m_vue(vue)
{
}

void CResultats_compteur::copie_presse_papiers() { ui_services().set_clipboard_text(texte_presse_papiers(m_table)); }

void CResultats_compteur::exporte_csv(CTextFileWrite& fichier) const { fichier << texte_csv_resultats(m_table); }

void CResultats_compteur::exporte_excel(VARIANT* tableau, int premiere_ligne) const
{
    // The array must already exist, as it is only filled here; a null argument or a VARIANT
    // without an array writes nothing.
    if (tableau && tableau->parray)
        remplit_tableau(*tableau->parray, premiere_ligne, cellules_tableur_resultats(m_table));
}

CResultats_compteur::~CResultats_compteur() = default;

CCompteurDoc* CResultats_compteur::document() const { return m_vue.document(); }

DocumentFicheCompteur* CResultats_compteur::document_fiche() const { return document(); }

void CResultats_compteur::initialise(int mode)
{
    prepare(mode, NB_IMAGES_FIXES, image_fixe, true, actions_liste(*this));
}

QIcon CResultats_compteur::icone(const ImageResultat& image)
{
    switch (image.genre) {
    case ImageResultat::FIXE:
        // A value out of range takes the nearest picture: -3 gives picture 0, and NB_IMAGES_FIXES
        // gives the last one.
        return m_images_fixes.at(static_cast<size_t>(std::clamp<long>(image.valeur, 0, NB_IMAGES_FIXES - 1)));
    case ImageResultat::VIGNETTE: {
        CCompteurDoc* doc = document();
        const auto& v = doc->echantillons();
        // The value is the sample's position in the session; one outside it shows the no-photo
        // picture instead of reading past the samples.
        if (image.valeur < 0 || image.valeur >= static_cast<long>(v.size()))
            return m_images_fixes[IMAGE_SANS_PHOTO];
        const QIcon i = icone_vignettes(v[static_cast<size_t>(image.valeur)]->m_vignettes);
        return i.isNull() ? m_images_fixes[IMAGE_SANS_PHOTO] : i;
    }
    case ImageResultat::PASTILLE: {
        const COLORREF c = static_cast<COLORREF>(image.valeur);
        // Rows of the same colour share one icon: ten rows with the same swatch build it once and
        // find it here nine times.
        for (const auto& [cle, i] : m_images_couleurs)
            if (cle == c)
                return i;
        // A swatch that cannot be made stays an empty picture.
        const QImage q = cree_bitmap_couleur(c, 32);
        QIcon i = q.isNull() ? QIcon() : QIcon(QPixmap::fromImage(q));
        // An empty icon is kept too, so a colour whose swatch failed is not tried again for each
        // row before the next rebuild.
        m_images_couleurs.emplace_back(c, i);
        return i;
    }
    }
    return {};
}

void CResultats_compteur::remplit(bool changement_mode)
{
    CCompteurDoc* doc = document();
    if (!arbre() || !doc)
        return;
    // What to select again.
    const EtatListe avant = m_affichage.etat();
    // The selection is remembered by sample, since row numbers can change with the rebuild. It
    // must be read here, while m_table still describes the rows on screen.
    long donnee_avant = -1;
    if (avant.ligne >= 0 && avant.ligne < static_cast<int>(m_table.lignes.size())) {
        donnee_avant = m_table.lignes[avant.ligne].donnee;
        // An average row stands for no sample, so the row above it is used: with rows holding 4, 5
        // and LIGNE_MOYENNE, a selection on the third remembers sample 5.
        if (donnee_avant == LIGNE_MOYENNE && avant.ligne > 0)
            donnee_avant = m_table.lignes[avant.ligne - 1].donnee;
    }

    OptionsResultats options;
    options.robot = doc->hote().reglages().mode_robot() != ROBOT_ABSENT;
    m_table = construit_table_resultats(doc->echantillons(), m_mode_affichage, options);
    // Emptied before the rows are filled, since filling them puts the new table's colours back in;
    // the cache thus holds only colours in use.
    m_images_couleurs.clear();
    remplit_arbre();

    // The function looks rows up in the new table, so it is passed after the rebuild. In icon
    // display sample 5 is item 5; in the other displays its row is searched for. With no sample
    // remembered, icon display gets -1 and the others the former row number.
    reselectionne(avant, changement_mode, [&] {
        if (m_mode_affichage == MODE_ICONES)
            return static_cast<int>(donnee_avant);
        return donnee_avant != -1 ? m_table.ligne_echantillon(donnee_avant) : avant.ligne;
    });
}

void CResultats_compteur::remplit_arbre()
{
    // Pictures only when some sample has one.
    const bool avec_images = document()->session().m_nombre_images > 0;
    m_affichage.remplit(m_table.titres, static_cast<int>(m_table.lignes.size()),
                        [&](QTreeWidgetItem& item, int i) { remplit_ligne(item, m_table.lignes[i], avec_images); });
    // The layout comes after the filling because it depends on the number of columns the tree then
    // has.
    applique_colonnes();
}

void CResultats_compteur::remplit_ligne(QTreeWidgetItem& item, const LigneResultat& l, bool avec_images)
{
    // The text the callback is offered is ignored: the cell shows what texte_affiche_resultats
    // gives, which can differ from the table's own text.
    textes_ligne(item, l, m_table.nombre_colonnes,
                 [&l](int c, const CString&) { return texte_affiche_resultats(l, c); });
    if (avec_images)
        item.setIcon(0, icone(l.image));
    if (m_mode_affichage == MODE_ICONES)
        return;
    // Deleted rows in red; multi-line sample rows in blue; class columns of
    // the details display tinted.
    std::optional<COLORREF> fond;
    // Deletion is tested first, so a deleted sample in multi-line display is red and not blue.
    // Only rows with text in their first column get the blue; the sample's following lines stay
    // plain.
    if (l.supprime)
        fond = FOND_SUPPRIME;
    else if (m_mode_affichage == MODE_MULTILIGNES && !l.texte(0).IsEmpty())
        fond = FOND_ECHANTILLON_MULTILIGNES;
    for (int c = 0; c < m_table.nombre_colonnes; ++c) {
        // The class tint wins over the row's colour: in details display a deleted row is red up to
        // column NB_COLONNES_FIXES - 1 and keeps the class tint from there on.
        if (m_mode_affichage == MODE_DETAILS && c >= NB_COLONNES_FIXES)
            item.setBackground(c, to_qt_color(FOND_COLONNES_CLASSES));
        else if (fond)
            item.setBackground(c, to_qt_color(*fond));
    }
}

void CResultats_compteur::applique_colonnes()
{
    QTreeWidget* t = arbre();
    if (!t)
        return;
    // Order and widths are read from the shared layout at each call, so calling this again is
    // enough to take up a change made in another list.
    m_affichage.applique_colonnes(m_mode_affichage == MODE_ICONES, ordre_colonnes(m_mode_affichage, t->columnCount()),
                                  [this](int c) { return largeurs_colonnes[indice_largeur(m_mode_affichage, c)]; });
}

const CEchantillon_compteur* CResultats_compteur::echantillon_de_ligne(int ligne) const
{
    const CCompteurDoc* doc = document();
    return doc ? echantillon_de_la_ligne(doc->echantillons(), m_table.lignes, ligne) : nullptr;
}

int CResultats_compteur::indice(const CEchantillon_compteur* e) const
{
    const CCompteurDoc* doc = document();
    return doc ? doc->echantillons().indice(e) : -1;
}

AuteurModification CResultats_compteur::auteur() const
{
    // The document is used without a test, so a caller must already have one.
    return auteur_a(document()->hote().reglages().nom_utilisateur(), CHorodatage());
}

void CResultats_compteur::ajoute_modification(const CEchantillon_compteur* echantillon, UINT id_texte)
{
    if (!echantillon || !document())
        return;
    document()->edition_session().ajoute_modification(indice(echantillon), load_string(static_cast<int>(id_texte)), auteur(), document()->hote().audit());
}

// Unlike ajoute_modification, the entry takes its time from the caller and carries no text of its
// own.
void CResultats_compteur::ajoute_modification_revision(const CEchantillon_compteur* echantillon,
                                                       const CHorodatage& moment)
{
    if (!echantillon || !document())
        return;
    document()->edition_session().ajoute_modification_revision(indice(echantillon), auteur_a(document()->hote().reglages().nom_utilisateur(), moment),
                                   document()->hote().audit());
}

void CResultats_compteur::apres_modification(bool sauvegarde_remplace)
{
    CCompteurDoc* doc = document();
    apres_modification_document(*doc, doc->hote().reglages().sauvegarde_automatique(), sauvegarde_remplace);
}

void CResultats_compteur::selectionne_courant(const CEchantillon_compteur* echantillon)
{
    if (!document())
        return;
    // A sample that is not in the session leaves both the current position and the selection as
    // they were.
    if (const int i = indice(echantillon); i >= 0) {
        m_position_courante = i;
        selectionne_ligne(m_table.ligne_echantillon(m_position_courante));
    }
}

void CResultats_compteur::supprime(const CEchantillon_compteur& e)
{
    // The right is checked first, so a refusal leaves the session untouched; the list follows up
    // only when the session reports the deletion done.
    if (document()->hote().verifie_droit(DroitRequis::modification) &&
        document()->edition_session().supprime_echantillon(indice(&e), auteur(), document()->hote().audit()))
        suit_suppression();
}

void CResultats_compteur::OnKeyDown(UINT touche) { touche_ligne(*this, touche); }

void CResultats_compteur::OnDblClk(int ligne) { double_clic_ligne(*this, ligne); }

void CResultats_compteur::numero_propose_modifie()
{
    // A null sender excludes no view, so every view of the document receives the hint.
    document()->UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);
}

void CResultats_compteur::OnRClick(int ligne, const QPoint& point_ecran)
{
    clic_droit_ligne(*this, ligne, {ID_IMPRIMER_ECHANTILLON, ID_PDF_ECHANTILLON}, point_ecran);
}

bool CResultats_compteur::restaure(const CEchantillon_compteur& e)
{
    // Same order of checks as supprime, but nothing is refreshed here: the caller must act on the
    // result.
    return document()->hote().verifie_droit(DroitRequis::modification) &&
           document()->edition_session().restaure_echantillon(indice(&e), auteur(), document()->hote().audit());
}

void CResultats_compteur::menu_colonnes(const QPoint& point_ecran)
{
    if (m_mode_affichage == MODE_ICONES)
        return;
    const bool robot = document() && document()->hote().reglages().mode_robot() != ROBOT_ABSENT;
    const int n = arbre() ? arbre()->columnCount() : NB_COLONNES_FIXES;
    std::vector<UiServices::MenuItem> menu;
    // The :: is needed: the member of the same name would otherwise hide the function that builds
    // the entries.
    for (const ElementMenuColonne& m : ::menu_colonnes(m_mode_affichage, n, robot))
        menu.push_back({static_cast<UINT>(m.id), m.titre, m.coche});
    const int choix = static_cast<int>(choix_menu(menu, point_ecran));
    // Zero or less means nothing was chosen. The same mode, column count and robot flag must serve
    // the menu and the toggle, so that an id means the same column in both.
    if (choix <= 0 || !bascule_colonne(m_mode_affichage, n, robot, choix))
        return;
    m_vue.applique_colonnes();
    propage_colonnes();
}

void CResultats_compteur::propage_colonnes() { m_vue.propage_colonnes_resultats(); }

void CResultats_compteur::OnHeaderEndTrack(int colonne, int largeur)
{
    if (m_mode_affichage == MODE_ICONES)
        return;
    stocke_largeur(m_mode_affichage, colonne, largeur);
    propage_colonnes();
}

void CResultats_compteur::OnHeaderEndDrag(int colonne, int ancienne_place, int nouvelle_place)
{
    if (m_mode_affichage == MODE_ICONES || nouvelle_place < 0)
        return;
    if (m_mode_affichage == MODE_MULTILIGNES)
        deplace_colonne(m_mode_affichage, colonne, nouvelle_place);
    else {
        // The order as it was before the header moved the column.
        std::vector<int> ordre = ordre_colonnes(MODE_DETAILS, arbre()->columnCount());
        (void)ancienne_place;
        // The place is worked out against the order before the move. A negative target refuses it:
        // nothing is stored or passed on to the other lists.
        const int cible = cible_glissement_details(ordre, colonne, nouvelle_place);
        if (cible < 0)
            return;
        deplace_colonne(MODE_DETAILS, colonne, cible);
    }
    if (arbre())
        arbre()->viewport()->update();
    propage_colonnes();
}

const CEchantillon_compteur* CResultats_compteur::atteint(long indice)
{
    if (indice < 0)
        return nullptr;
    // The rebuild comes first so that the row is looked up in a table matching the session's
    // present samples. The returned pointer stays owned by the session.
    remplit(false);
    selectionne_ligne(m_table.ligne_echantillon(indice));
    return document()->echantillons()[static_cast<size_t>(indice)].get();
}

const CEchantillon_compteur* CResultats_compteur::premier_echantillon()
{
    if (!document())
        return nullptr;
    // The navigator lives for this call only and is made from the present samples, table and
    // position, so changes between two steps are taken into account.
    NavigationEchantillons n(document()->echantillons(), m_table, m_position_courante);
    return atteint(n.premier());
}

const CEchantillon_compteur* CResultats_compteur::echantillon_suivant()
{
    if (!document())
        return nullptr;
    NavigationEchantillons n(document()->echantillons(), m_table, m_position_courante);
    return atteint(n.suivant());
}

const CEchantillon_compteur* CResultats_compteur::echantillon_precedent()
{
    if (!document())
        return nullptr;
    NavigationEchantillons n(document()->echantillons(), m_table, m_position_courante);
    return atteint(n.precedent());
}

// As with the other three steps, null means no document or no sample reached, and the caller must
// test for it.
const CEchantillon_compteur* CResultats_compteur::dernier_echantillon()
{
    if (!document())
        return nullptr;
    NavigationEchantillons n(document()->echantillons(), m_table, m_position_courante);
    return atteint(n.dernier());
}
