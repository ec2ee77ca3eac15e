#include "counter/resultats_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/compteur/export_resultats.h"
#include "controls/grille_resultats.h"
#include "controls/image_vignette.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "platform/core/horodatage.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "platform/ui/qt_convert.h"
#include "reports/export_tableur.h"
#include "resource_ids.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The halo and plain-colony pictures are the list's own: the numbers 2517
// and 2518 name the canvas's exclusion buttons.
constexpr const char* k_pictures[NB_IMAGES_FIXES] = {"57319", "57320", "57386", "RESULTATS_HALO", "RESULTATS_COLONIES",
                                                     "2530"};

// A picture resource; a plain drawn mark when it is missing, so that every
// fixed image exists.
QIcon image_fixe(int indice)
{
    if (const auto chemin = resources().picture_path(k_pictures[indice])) {
        const QPixmap p(QString::fromStdString(chemin->string()));
        if (!p.isNull())
            return QIcon(p);
    }
    QPixmap p(32, 32);
    p.fill(Qt::white);
    QPainter dc(&p);
    dc.setRenderHint(QPainter::Antialiasing);
    static const QColor couleurs[NB_IMAGES_FIXES] = {Qt::lightGray, QColor(0, 120, 215), Qt::red,
                                                     QColor(220, 180, 0), QColor(200, 80, 40), QColor(60, 160, 220)};
    dc.setPen(QPen(couleurs[indice], 3));
    if (indice == IMAGE_SUPPRIME) {
        dc.drawLine(6, 6, 26, 26);
        dc.drawLine(26, 6, 6, 26);
    }
    else if (indice == IMAGE_MOYENNE) {
        dc.drawLine(6, 12, 26, 12);
        dc.drawLine(6, 20, 26, 20);
    }
    else
        dc.drawEllipse(6, 6, 20, 20);
    return QIcon(p);
}

// The Delete key, the row menu and the header menu of the list.
class FiltreListe final : public QObject {
public:
    explicit FiltreListe(CResultats_compteur& liste) : m_liste(liste) {}
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::KeyPress) {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            if (touche->key() == Qt::Key_Delete && m_liste.document() && m_liste.document()->hote().droit_edition()) {
                m_liste.OnKeyDown(VK_DELETE);
                return true;
            }
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    CResultats_compteur& m_liste;
};

int menu_qt(const std::vector<Element_menu>& elements, const QPoint& point)
{
    QMenu menu;
    for (const Element_menu& e : elements) {
        QAction* a = menu.addAction(to_qt(e.texte));
        a->setData(e.id);
        if (e.coche) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    const QAction* choisie = menu.exec(point);
    return choisie ? choisie->data().toInt() : 0;
}

} // namespace

CResultats_compteur::CResultats_compteur(CRapportCompteurView& vue)
    : m_choix_menu(menu_qt), m_copie_presse_papiers([this] { copie_presse_papiers(); }), m_vue(vue)
{
}

void CResultats_compteur::copie_presse_papiers() { ui_services().set_clipboard_text(texte_presse_papiers(m_table)); }

void CResultats_compteur::exporte_csv(CTextFileWrite& fichier) { fichier << texte_csv_resultats(m_table); }

void CResultats_compteur::exporte_excel(VARIANT* tableau, int premiere_ligne)
{
    if (tableau && tableau->parray)
        remplit_tableau(*tableau->parray, premiere_ligne, cellules_tableur_resultats(m_table));
}

CResultats_compteur::~CResultats_compteur()
{
    if (QTreeWidget* t = arbre())
        t->removeEventFilter(m_filtre.get());
}

QTreeWidget* CResultats_compteur::arbre() const { return qobject_cast<QTreeWidget*>(widget()); }

CCompteurDoc* CResultats_compteur::document() const { return m_vue.document(); }

void CResultats_compteur::initialise(int mode)
{
    QTreeWidget* t = arbre();
    if (!t)
        return;
    m_mode_affichage = mode;
    for (int i = 0; i < NB_IMAGES_FIXES; ++i)
        m_images_fixes.push_back(image_fixe(i));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setIconSize(QSize(32, 32));
    QHeaderView* entete = t->header();
    entete->setSectionsMovable(true);
    entete->setStretchLastSection(false);
    entete->setDefaultAlignment(Qt::AlignCenter);
    entete->setContextMenuPolicy(Qt::CustomContextMenu);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(entete, &QHeaderView::customContextMenuRequested,
                     [this, entete](const QPoint& p) { menu_colonnes(entete->mapToGlobal(p)); });
    QObject::connect(t, &QTreeWidget::customContextMenuRequested, [this, t](const QPoint& p) {
        QTreeWidgetItem* item = t->itemAt(p);
        const int ligne = item ? t->indexOfTopLevelItem(item) : -1;
        // A right click selects the row it is on.
        if (ligne >= 0)
            selectionne_ligne(ligne);
        OnRClick(ligne, t->viewport()->mapToGlobal(p));
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked,
                     [this, t](QTreeWidgetItem* item, int) { OnDblClk(t->indexOfTopLevelItem(item)); });
    QObject::connect(entete, &QHeaderView::sectionResized, [this](int colonne, int, int largeur) {
        if (!m_applique)
            OnHeaderEndTrack(colonne, largeur);
    });
    QObject::connect(entete, &QHeaderView::sectionMoved, [this](int colonne, int ancienne, int nouvelle) {
        if (!m_applique)
            OnHeaderEndDrag(colonne, ancienne, nouvelle);
    });
    m_filtre = std::make_unique<FiltreListe>(*this);
    t->installEventFilter(m_filtre.get());
}

QIcon CResultats_compteur::icone(const Image_resultat& image)
{
    switch (image.genre) {
    case Image_resultat::FIXE:
        return m_images_fixes.at(static_cast<size_t>(std::clamp<long>(image.valeur, 0, NB_IMAGES_FIXES - 1)));
    case Image_resultat::VIGNETTE: {
        CCompteurDoc* doc = document();
        const auto& v = doc->m_session.m_echantillons;
        if (image.valeur < 0 || image.valeur >= static_cast<long>(v.size()))
            return m_images_fixes[IMAGE_SANS_PHOTO];
        const CEchantillon_compteur& e = *v[static_cast<size_t>(image.valeur)];
        QIcon i;
        for (const CVignette& vignette : e.m_vignettes)
            if (const QImage q = image_vignette(vignette.get()); !q.isNull())
                i.addPixmap(QPixmap::fromImage(q));
        return i.isNull() ? m_images_fixes[IMAGE_SANS_PHOTO] : i;
    }
    case Image_resultat::PASTILLE: {
        const COLORREF c = static_cast<COLORREF>(image.valeur);
        for (const auto& [cle, i] : m_images_couleurs)
            if (cle == c)
                return i;
        // A swatch that cannot be made stays an empty picture.
        const QImage q = cree_bitmap_couleur(c, 32);
        QIcon i = q.isNull() ? QIcon() : QIcon(QPixmap::fromImage(q));
        m_images_couleurs.emplace_back(c, i);
        return i;
    }
    }
    return {};
}

void CResultats_compteur::remplit(bool changement_mode)
{
    QTreeWidget* t = arbre();
    CCompteurDoc* doc = document();
    if (!t || !doc)
        return;
    // What to select again.
    const int nombre_avant = t->topLevelItemCount();
    const std::vector<int> selection = lignes_selectionnees();
    const int ligne_avant = selection.empty() ? -1 : selection.front();
    long donnee_avant = -1;
    if (ligne_avant >= 0 && ligne_avant < static_cast<int>(m_table.lignes.size())) {
        donnee_avant = m_table.lignes[ligne_avant].donnee;
        if (donnee_avant == LIGNE_MOYENNE && ligne_avant > 0)
            donnee_avant = m_table.lignes[ligne_avant - 1].donnee;
    }
    const int defilement = t->verticalScrollBar() ? t->verticalScrollBar()->value() : 0;

    Options_resultats options;
    options.robot = doc->hote().reglages().m_mode_robot != ROBOT_ABSENT;
    m_table = construit_table_resultats(doc->m_session.m_echantillons, m_mode_affichage, options);
    m_images_couleurs.clear();
    remplit_arbre();

    const int n = t->topLevelItemCount();
    if (n == 0)
        return;
    if (!changement_mode) {
        if (n != nombre_avant)
            selectionne_ligne(n - 1);
        else if (ligne_avant >= 0) {
            selectionne_ligne(ligne_avant);
            if (t->verticalScrollBar())
                t->verticalScrollBar()->setValue(defilement);
        }
        return;
    }
    int cible = -1;
    if (m_mode_affichage == MODE_ICONES)
        cible = static_cast<int>(donnee_avant);
    else if (donnee_avant != -1)
        cible = m_table.ligne_echantillon(donnee_avant);
    else
        cible = ligne_avant;
    if (cible >= 0 && cible < n)
        selectionne_ligne(cible);
}

void CResultats_compteur::remplit_arbre()
{
    QTreeWidget* t = arbre();
    m_applique = true;
    t->clear();
    const bool icones = m_mode_affichage == MODE_ICONES;
    t->setColumnCount(m_table.nombre_colonnes);
    QStringList titres;
    for (const CString& titre : m_table.titres)
        titres << to_qt(titre);
    t->setHeaderLabels(titres);
    t->setIconSize(icones ? QSize(64, 64) : QSize(32, 32));
    // Pictures only when some sample has one.
    const bool avec_images = document()->m_session.m_nombre_images > 0;
    QList<QTreeWidgetItem*> items;
    for (const Ligne_resultat& l : m_table.lignes) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < m_table.nombre_colonnes; ++c) {
            item->setText(c, to_qt(l.texte(c)));
            item->setTextAlignment(c, Qt::AlignCenter);
        }
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(l.donnee));
        if (avec_images)
            item->setIcon(0, icone(l.image));
        if (!icones) {
            // Deleted rows in red; multi-line sample rows in blue; class
            // columns of the details display tinted.
            std::optional<COLORREF> fond;
            if (l.supprime)
                fond = FOND_SUPPRIME;
            else if (m_mode_affichage == MODE_MULTILIGNES && !l.texte(0).IsEmpty())
                fond = FOND_ECHANTILLON_MULTILIGNES;
            for (int c = 0; c < m_table.nombre_colonnes; ++c) {
                if (m_mode_affichage == MODE_DETAILS && c >= NB_COLONNES_FIXES)
                    item->setBackground(c, to_qt_color(FOND_COLONNES_CLASSES));
                else if (fond)
                    item->setBackground(c, to_qt_color(*fond));
            }
        }
        items << item;
    }
    t->addTopLevelItems(items);
    m_applique = false;
    applique_colonnes();
}

void CResultats_compteur::change_mode_affichage(int mode)
{
    if (mode == m_mode_affichage)
        return;
    m_mode_affichage = mode;
    remplit(true);
    if (QTreeWidget* t = arbre())
        t->setFocus();
}

void CResultats_compteur::applique_colonnes()
{
    QTreeWidget* t = arbre();
    if (!t)
        return;
    m_applique = true;
    applique_colonnes_arbre(*t, m_mode_affichage == MODE_ICONES, ordre_colonnes(m_mode_affichage, t->columnCount()),
                            [this](int c) { return largeurs_colonnes[indice_largeur(m_mode_affichage, c)]; });
    m_applique = false;
}

void CResultats_compteur::selectionne_ligne(int ligne)
{
    if (QTreeWidget* t = arbre())
        selectionne_ligne_arbre(*t, ligne);
}

std::vector<int> CResultats_compteur::lignes_selectionnees() const
{
    std::vector<int> lignes;
    if (QTreeWidget* t = arbre())
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->isSelected())
                lignes.push_back(i);
    return lignes;
}

CEchantillon_compteur* CResultats_compteur::echantillon_de_ligne(int ligne) const
{
    CCompteurDoc* doc = document();
    if (!doc || ligne < 0 || ligne >= static_cast<int>(m_table.lignes.size()))
        return nullptr;
    const long i = m_table.lignes[ligne].donnee;
    const auto& v = doc->m_session.m_echantillons;
    return i >= 0 && i < static_cast<long>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

Auteur_modification CResultats_compteur::auteur() const
{
    const CHorodatage maintenant;
    return {document()->hote().reglages().m_nom_utilisateur, maintenant.date_texte(), maintenant.heure_texte()};
}

void CResultats_compteur::ajoute_modification(CEchantillon_compteur* echantillon, UINT id_texte)
{
    if (!echantillon || !document())
        return;
    ::ajoute_modification(*echantillon, load_string(static_cast<int>(id_texte)), auteur(), document()->hote().audit());
}

void CResultats_compteur::ajoute_modification_revision(CEchantillon_compteur* echantillon, const CHorodatage& moment)
{
    if (!echantillon || !document())
        return;
    const Auteur_modification a{document()->hote().reglages().m_nom_utilisateur, moment.date_texte(),
                                moment.heure_texte()};
    ::ajoute_modification_revision(*echantillon, a, document()->hote().audit());
}

void CResultats_compteur::apres_modification(bool sauvegarde_remplace)
{
    CCompteurDoc* doc = document();
    doc->SetModifiedFlag(true);
    // The automatic save goes through the document's own save (its rights
    // rule), under the path it already has.
    if (doc->hote().reglages().m_sauvegarde_automatique && !doc->GetPathName().IsEmpty())
        doc->DoSave(doc->GetPathName(), sauvegarde_remplace);
}

void CResultats_compteur::selectionne_courant(const CEchantillon_compteur* echantillon)
{
    if (!document())
        return;
    const auto& v = document()->m_session.m_echantillons;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == echantillon) {
            m_position_courante = static_cast<long>(i);
            selectionne_ligne(m_table.ligne_echantillon(m_position_courante));
            return;
        }
}

void CResultats_compteur::supprime(CEchantillon_compteur& e)
{
    if (!::supprime_echantillon(e, auteur(), document()->hote().audit()))
        return;
    remplit(false);
    apres_modification(false);
}

void CResultats_compteur::OnKeyDown(UINT touche)
{
    CCompteurDoc* doc = document();
    if (touche != VK_DELETE || !doc || !doc->hote().droit_edition())
        return;
    const std::vector<int> selection = lignes_selectionnees();
    CEchantillon_compteur* e = selection.empty() ? nullptr : echantillon_de_ligne(selection.front());
    if (!e)
        return;
    m_position_courante = m_table.lignes[selection.front()].donnee;
    supprime(*e);
}

void CResultats_compteur::OnDblClk(int ligne)
{
    CEchantillon_compteur* e = echantillon_de_ligne(ligne);
    CCompteurDoc* doc = document();
    if (!e || !doc || !m_fabrique_dialogue)
        return;
    m_position_courante = m_table.lignes[ligne].donnee;
    std::unique_ptr<DialogueEchantillonCompteur> dialogue = m_fabrique_dialogue(*this);
    if (!dialogue || !dialogue->charge_echantillon(*e))
        return;
    if (dialogue->DoModal() == IDOK && dialogue->modifie()) {
        apres_modification(true);
        remplit(false);
    }
    // The number proposed next follows a change of the last sample's number.
    const auto& v = doc->m_session.m_echantillons;
    if (doc->hote().numerotation_automatique() && !v.empty() && v.back().get() == e &&
        e->m_numero != doc->m_numero_echantillon.m_numero_complet) {
        doc->m_numero_echantillon.decompose(e->m_numero);
        doc->m_numero_echantillon.incremente();
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);
    }
}

void CResultats_compteur::OnRClick(int ligne, const QPoint& point_ecran)
{
    CEchantillon_compteur* e = echantillon_de_ligne(ligne);
    CCompteurDoc* doc = document();
    if (!e || !doc)
        return;
    m_position_courante = m_table.lignes[ligne].donnee;
    const bool edition = doc->hote().droit_edition();
    std::vector<Element_menu> menu;
    if (e->m_supprime) {
        if (edition)
            menu.push_back({ID_RESTAURER_ECHANTILLON, load_string(IDS_MENU_RESTAURER)});
    }
    else {
        if (m_fabrique_dialogue) {
            menu.push_back({ID_IMPRIMER_ECHANTILLON, load_string(IDS_MENU_IMPRIMER_ECHANTILLON)});
            menu.push_back({ID_PDF_ECHANTILLON, load_string(IDS_MENU_PDF_ECHANTILLON)});
        }
        if (edition)
            menu.push_back({ID_SUPPRIMER_ECHANTILLON, load_string(IDS_MENU_SUPPRIMER_ECHANTILLON)});
        if (m_copie_presse_papiers)
            menu.push_back({ID_COPIER_TOUT, load_string(IDS_MENU_COPIER_TOUT)});
    }
    if (menu.empty())
        return;
    const int choix = m_choix_menu(menu, point_ecran);
    // The entry chosen must be one the menu offered.
    if (std::none_of(menu.begin(), menu.end(), [choix](const Element_menu& m) { return m.id == choix; }))
        return;
    switch (choix) {
    case ID_IMPRIMER_ECHANTILLON:
    case ID_PDF_ECHANTILLON:
        if (std::unique_ptr<DialogueEchantillonCompteur> dialogue = m_fabrique_dialogue(*this);
            dialogue && dialogue->charge_echantillon(*e)) {
            if (choix == ID_IMPRIMER_ECHANTILLON)
                dialogue->imprime();
            else
                dialogue->exporte_pdf();
        }
        break;
    case ID_SUPPRIMER_ECHANTILLON:
        supprime(*e);
        break;
    case ID_RESTAURER_ECHANTILLON:
        if (::restaure_echantillon(*e, auteur(), doc->hote().audit())) {
            remplit(false);
            apres_modification(false);
        }
        break;
    case ID_COPIER_TOUT:
        m_copie_presse_papiers();
        break;
    default:
        break;
    }
}

void CResultats_compteur::menu_colonnes(const QPoint& point_ecran)
{
    if (m_mode_affichage == MODE_ICONES)
        return;
    const bool robot = document() && document()->hote().reglages().m_mode_robot != ROBOT_ABSENT;
    const int n = arbre() ? arbre()->columnCount() : NB_COLONNES_FIXES;
    std::vector<Element_menu> menu;
    for (const Element_menu_colonne& m : ::menu_colonnes(m_mode_affichage, n, robot))
        menu.push_back({m.id, m.titre, m.coche});
    const int choix = m_choix_menu(menu, point_ecran);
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
        const int cible = cible_glissement_details(ordre, colonne, nouvelle_place);
        if (cible < 0)
            return;
        deplace_colonne(MODE_DETAILS, colonne, cible);
    }
    if (arbre())
        arbre()->viewport()->update();
    propage_colonnes();
}

CEchantillon_compteur* CResultats_compteur::atteint(long indice)
{
    if (indice < 0)
        return nullptr;
    remplit(false);
    selectionne_ligne(m_table.ligne_echantillon(indice));
    return document()->m_session.m_echantillons[static_cast<size_t>(indice)].get();
}

CEchantillon_compteur* CResultats_compteur::premier_echantillon()
{
    if (!document())
        return nullptr;
    Navigation_echantillons n(document()->m_session.m_echantillons, m_table, m_position_courante);
    return atteint(n.premier());
}

CEchantillon_compteur* CResultats_compteur::echantillon_suivant()
{
    if (!document())
        return nullptr;
    Navigation_echantillons n(document()->m_session.m_echantillons, m_table, m_position_courante);
    return atteint(n.suivant());
}

CEchantillon_compteur* CResultats_compteur::echantillon_precedent()
{
    if (!document())
        return nullptr;
    Navigation_echantillons n(document()->m_session.m_echantillons, m_table, m_position_courante);
    return atteint(n.precedent());
}

CEchantillon_compteur* CResultats_compteur::dernier_echantillon()
{
    if (!document())
        return nullptr;
    Navigation_echantillons n(document()->m_session.m_echantillons, m_table, m_position_courante);
    return atteint(n.dernier());
}
