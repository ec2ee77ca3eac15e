/*
 * Shows one antibiotic disc sample in a modal dialog: its plate picture, the list of zones, the
 * number, the comment and the history. Gestures and typed text change only a working copy, reached
 * through m_echantillon; m_cible points to the record, and m_echantillon_reference is the state
 * that changes are measured against. charge_echantillon() sets these up and has to come before
 * DoModal() for a sample to be shown. Save and navigation pass through verifie_numero() and then
 * ajoute_historique(), which has the model keep the copy with its history; Cancel drops the copy.
 * After a kept edit reprend_cible() starts again from the record.
 */
#include "records/antibio/dialog_echantillon_antibio.h"

#include "model/fichiers/export_image_session.h"
#include "analysis/image/simple_image_dib.h"
#include "antibio/canevas_fiche.h"
#include "controls/controles_sur_image.h"
#include "model/antibio/corrections_antibio.h"
#include "model/antibio/document_fiche_antibio.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/revue_antibio.h"
#include "model/antibio/saisie_fiche_antibio.h"
#include "model/compteur/enregistrement.h"
#include "model/echantillons/entree_historique.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/event_filter.h"
#include "platform/ui/screen.h"
#include "records/compagnons/dialog_ajout_comm.h"
#include "records/historique/dialog_histo_modif.h"
#include "resource_ids.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <initializer_list>

namespace {

// A picture larger than this on a side is no picture the program wrote.
constexpr int COTE_IMAGE_MAX = 16384;

// RAII of the wait cursor.
struct CurseurAttente {
    CurseurAttente() { ui_services().wait_cursor(true); }
    ~CurseurAttente() { ui_services().wait_cursor(false); }
    // A copy would run the destructor a second time for a single wait_cursor(true) and unbalance
    // the pairs.
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// The controls of the three exports, with their labels.
constexpr int k_exports[] = {IDC_FA_IMPRIME, IDC_FA_LIBELLE_IMPRIME, IDC_FA_PDF,
                             IDC_FA_LIBELLE_PDF, IDC_FA_EXPORTE_IMAGE, IDC_FA_LIBELLE_IMAGE};

} // namespace

// m_fenetre_image is built on *m_canevas, so m_canevas has to be declared before it in the class:
// members are built in the order of their declaration, whatever the order written here.
CDialog_echantillon_antibio::CDialog_echantillon_antibio(NavigationEchantillonsAntibio& liste,
                                                         DocumentFicheAntibio& document,
                                                         EnregistreDialogueOuvert enregistre_ouvert)
    : CDialog(IDD_ECHANTILLON_ANTIBIO), m_canevas(cree_canevas_zones()), m_fenetre_image(*m_canevas),
      m_liste_resultats(liste), m_document(document), m_enregistre_ouvert(std::move(enregistre_ouvert))
{
    on_command(IDC_FA_HISTORIQUE, [this] { OnHistorique(); });
    on_command(IDC_FA_RESTAURE, [this] { OnRestaure(); });
    on_command(IDC_FA_IMPRIME, [this] { OnImprime(); });
    on_command(IDC_FA_PDF, [this] { OnExportePdf(); });
    on_command(IDC_FA_EXPORTE_IMAGE, [this] { OnExporteImage(); });
    on_notify(IDC_FA_NUMERO, EN_KILLFOCUS, [this] { OnSortieNumero(); });
    on_notify(IDC_FA_COMMENTAIRE, EN_CHANGE, [this] {
        // m_remplissage is set while remplit_liste_zones() writes the comment. Without this test
        // that write could count as typing, and garde_copie_fiche() would be told that the user
        // had entered the comment.
        if (!m_remplissage)
            m_commentaire_tape = true;
    });
    EnvironnementCanevasAntibio& e = m_fenetre_image.environnement();
    // A call and not a stored value, so the canvas gets the right as the host gives it at the
    // moment of the gesture.
    e.droit_edition = [this] { return droit_edition(); };
    // A resized zone and a moved disc arrive through the same call and are told apart by their
    // code; any other code is ignored.
    e.sur_zone = [this](const CNotif_zone& n) {
        if (n.code == NOTIF_ZONE_DIAMETRE)
            OnNotifZone(n);
        else if (n.code == NOTIF_DISQUE_DEPLACE)
            OnNotifDisqueDeplace(n);
    };
    e.sur_disques = [this](const CNotif_disques& n) { OnNotifDisques(n); };
}

CDialog_echantillon_antibio::~CDialog_echantillon_antibio()
{
    // DoModal() has usually given the slot back already; m_enregistre is then false and this does
    // nothing. It comes before the window is destroyed, so that the slot never names a dialog
    // without its window.
    desenregistre();
    // Destroyed here, while the members still exist: the destroyed signal of the canvas's widget
    // calls m_fenetre_image, and the event filters use this object too. Left to the base class, it
    // would come after those members are gone.
    DestroyWindow();
}

void CDialog_echantillon_antibio::desenregistre()
{
    // Only the dialog that took the slot gives it back.
    if (m_enregistre && m_enregistre_ouvert)
        m_enregistre_ouvert(nullptr);
    m_enregistre = false;
}

// ---- loading

std::unique_ptr<CSimple_image_DIB> CDialog_echantillon_antibio::lit_image(const CEchantillon_antibio& e)
{
    // The callers take a null picture as a reason not to show the sample: charge_echantillon()
    // returns false, and navigue() stays on its record.
    if (e.m_chemin_image.IsEmpty()) {
        ui_services().message_box(load_string(IDS_ECHANTILLON_SANS_IMAGE), MB_OK | MB_ICONINFORMATION,
                                  IDS_ECHANTILLON_SANS_IMAGE, load_string(IDS_ATTENTION));
        return nullptr;
    }
    // Sizes from a damaged file never become a huge allocation.
    if (e.m_largeur_image <= 0 || e.m_hauteur_image <= 0 || e.m_largeur_image > COTE_IMAGE_MAX ||
        e.m_hauteur_image > COTE_IMAGE_MAX) {
        // A side of 0 or of 16385 ends here, while 16384 still passes. At that limit the pixels
        // alone take 16384 * 16384 * 3 = 805306368 bytes at 24 bits each.
        ui_services().message_box(load_string(IDS_DIMENSIONS_IMAGE), MB_OK | MB_ICONEXCLAMATION, IDS_DIMENSIONS_IMAGE,
                                  load_string(IDS_ERREUR_SYSTEME));
        return nullptr;
    }
    // The buffer gets the size noted in the record before the file is read into it. If the reading
    // fails, null is returned and no message is shown from here.
    auto image = std::make_unique<CSimple_image_DIB>(e.m_largeur_image, e.m_hauteur_image, 24);
    if (!image->lit_png(e.m_chemin_image))
        return nullptr;
    return image;
}

// What a Cancel goes back to and the history is told against; the comment
// shown is then not yet the user's.
void CDialog_echantillon_antibio::prend_reference(const CEchantillon_antibio& e)
{
    // The reference is an object of its own: modifie() compares the working copy with it and not
    // with the record.
    m_echantillon_reference = std::make_unique<CEchantillon_antibio>(e);
    m_commentaire_tape = false;
}

bool CDialog_echantillon_antibio::charge_echantillon(const CEchantillon_antibio& echantillon)
{
    // Only the address is kept, so the record must stay in place for as long as the dialog shows
    // it.
    m_cible = &echantillon;
    m_garde = false;
    reprend_cible();
    m_image = lit_image(echantillon);
    // The copy and the reference are in place even when this is false; false says only that there
    // is no picture.
    return m_image != nullptr;
}

void CDialog_echantillon_antibio::reprend_cible()
{
    // Corrections not yet kept are dropped here, as the copy is made anew from the record. The
    // assignment destroys the copy that m_copie held, so m_echantillon is set again at once, and a
    // reference a caller took to the former copy must not be used after this call.
    m_copie = std::make_unique<CEchantillon_antibio>(*m_cible);
    m_echantillon = m_copie.get();
    prend_reference(*m_cible);
}

void CDialog_echantillon_antibio::libere_echantillon()
{
    // m_copie and m_echantillon are not touched: passe_a(), which calls this, replaces them itself
    // through reprend_cible().
    m_echantillon_reference.reset();
    m_image.reset();
}

bool CDialog_echantillon_antibio::modifie() const
{
    // m_garde stays true once an edit has been kept, so the sample still counts as changed after
    // reprend_cible() has made copy and reference equal again. Only charge_echantillon() and
    // passe_a() clear it, when they take a record.
    return m_garde || (m_echantillon && m_echantillon_reference && !m_echantillon->est_egal(*m_echantillon_reference));
}

// ---- window

INT_PTR CDialog_echantillon_antibio::DoModal()
{
    const INT_PTR resultat = CDialog::DoModal();
    // The slot is free as soon as the modal loop ends, even if the object itself lives on for a
    // while.
    desenregistre();
    return resultat;
}

bool CDialog_echantillon_antibio::OnInitDialog()
{
    m_liste_zones.SubclassDlgItem(IDC_FA_ZONES, this);
    if (auto* arbre = qobject_cast<QTreeWidget*>(m_liste_zones.widget())) {
        // A column dragged elsewhere moves only on the screen: Qt keeps its logical number, so the
        // cells are still filled by the numbers 0 to 3.
        arbre->header()->setSectionsMovable(true);
        arbre->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Widths follow the screen's, and never hide a heading.
    const int W = primary_screen_width();
    const struct {
        int texte, largeur;
    } colonnes[] = {{IDS_COLONNE_ANTIBIOTIQUE, 78}, {IDS_COLONNE_DIAMETRE_CALCULE, 82},
                    {IDS_COLONNE_DIAMETRE_RETENU, 82}, {IDS_COLONNE_CATEGORIE, 95}};
    int largeur_liste = 0;
    for (int c = 0; c < 4; ++c) {
        // The table's widths hold for a screen 1280 pixels wide. On one of 1920 the first column
        // gets 1920 * 78 / 1280 = 117; multiplying first matters, as 1920 / 1280 is 1 in whole
        // numbers and would leave 78. The heading's own need plus 8 then wins if it is larger.
        m_liste_zones.InsertColumn(c, load_string(colonnes[c].texte), LVCFMT_CENTER, W * colonnes[c].largeur / 1280);
        if (auto* arbre = qobject_cast<QTreeWidget*>(m_liste_zones.widget()))
            m_liste_zones.SetColumnWidth(c, std::max(m_liste_zones.GetColumnWidth(c),
                                                     arbre->header()->sectionSizeHint(c) + 8));
        largeur_liste += m_liste_zones.GetColumnWidth(c);
    }
    if (QWidget* liste = m_liste_zones.widget())
        liste->setMinimumWidth(largeur_liste + 24);

    // The canvas takes the place of the frame and stays square in it.
    m_fenetre_image.definit_image(m_image.get(), m_echantillon ? m_echantillon->m_champ_mm : 0.0f, false, false);
    // Looked up before Create(), because the canvas is created with the same number and a later
    // search could find either of the two.
    QWidget* cadre = control(IDC_FA_IMAGE);
    m_fenetre_image.Create(this, CRect(0, 0, 100, 100), IDC_FA_IMAGE);
    // The canvas's window goes with the dialog's: the canvas must not delete
    // it a second time.
    QObject::connect(m_fenetre_image.widget(), &QObject::destroyed, [this] { m_fenetre_image.oublie_fenetre(); });
    if (cadre) {
        // The frame gives up its number, so from here on IDC_FA_IMAGE means the canvas alone.
        // place_controles() therefore reaches the frame as the canvas's parent and not by number.
        cadre->setObjectName(QString());
        m_fenetre_image.widget()->setParent(cadre);
        // setParent() hides the widget it moves, so it has to be shown again.
        m_fenetre_image.widget()->show();
    }
    place_controles();

    if (m_enregistre_ouvert) {
        m_enregistre_ouvert(this);
        m_enregistre = true;
    }
    affiche_echantillon();

    // affiche_echantillon() only shows or hides Save and Restore. Without the right they are
    // disabled here, and stay so for the samples reached by navigation.
    const bool edition = droit_edition();
    for (int id : std::initializer_list<int>{IDC_FA_NUMERO, IDC_FA_RESTAURE, IDC_FA_COMMENTAIRE, IDOK})
        if (CWnd* w = GetDlgItem(id); w && !edition)
            w->EnableWindow(false);
    return true;
}

void CDialog_echantillon_antibio::place_controles()
{
    QDialog* d = dialog();
    // A widget holds one layout at a time, and Qt would not install the new one over the old.
    // Deleting a layout leaves its widgets alive, and they are added again below.
    delete d->layout();
    const auto ajoute = [this](QBoxLayout* l, int id, int etirement = 0) {
        if (QWidget* w = control(id))
            l->addWidget(w, etirement);
    };
    auto* principal = new QHBoxLayout(d);

    auto* gauche = new QVBoxLayout;
    // The frame goes into the layout and the canvas does not: place_canevas() sizes it inside the
    // frame. With no frame the canvas sits elsewhere and this part is skipped.
    QWidget* cadre = m_fenetre_image.widget() ? m_fenetre_image.widget()->parentWidget() : nullptr;
    if (cadre && cadre != d) {
        // 55 percent of the screen's height, but at least 360: a height of 1080 gives 594, while
        // 600 would give 330 and so gets 360.
        const int cote = std::max(360, primary_screen_height() * 55 / 100);
        cadre->setMinimumSize(cote, cote);
        gauche->addWidget(cadre, 1);
        m_filtre_cadre = new EventFilter(cadre, [this](QEvent* e) {
            if (e->type() == QEvent::Resize)
                place_canevas();
            // False lets the frame handle the event itself as well.
            return false;
        });
    }
    auto* exports = new QHBoxLayout;
    exports->addStretch(1);
    for (int id : k_exports)
        ajoute(exports, id);
    exports->addStretch(1);
    gauche->addLayout(exports);
    ajoute(gauche, IDC_FA_NOTE_SUPPRIME);
    // The width is shared 3 to 2 between the plate's side and the data's side, as far as their
    // minimum sizes allow.
    principal->addLayout(gauche, 3);

    auto* droite = new QVBoxLayout;
    auto* grille = new QGridLayout;
    const int libelles[][2] = {{IDC_FA_LIBELLE_NUMERO, IDC_FA_NUMERO},
                               {IDC_FA_LIBELLE_NORME, IDC_FA_NORME},
                               {IDC_FA_LIBELLE_BACTERIE, IDC_FA_BACTERIE}};
    for (int i = 0; i < 3; ++i) {
        if (QWidget* l = control(libelles[i][0]))
            grille->addWidget(l, i, 0);
        if (QWidget* c = control(libelles[i][1]))
            grille->addWidget(c, i, 1);
    }
    droite->addLayout(grille);
    ajoute(droite, IDC_FA_ZONES, 1);
    if (auto* libelle = qobject_cast<QLabel*>(control(IDC_FA_LIBELLE_HISTORIQUE)))
        libelle->setWordWrap(false);
    auto* historique = new QHBoxLayout;
    ajoute(historique, IDC_FA_LIBELLE_HISTORIQUE);
    ajoute(historique, IDC_FA_HISTORIQUE);
    historique->addStretch(1);
    droite->addLayout(historique);
    ajoute(droite, IDC_FA_LIBELLE_COMMENTAIRE);
    ajoute(droite, IDC_FA_COMMENTAIRE);
    ajoute(droite, IDC_FA_RESTAURE);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    ajoute(boutons, IDOK);
    ajoute(boutons, IDCANCEL);
    droite->addLayout(boutons);
    principal->addLayout(droite, 2);

    // The window never gets smaller than it was first laid out.
    d->setSizeGripEnabled(true);
    d->adjustSize();
    d->setMinimumSize(d->size());
    // Placed once directly for the size the frame has now; later changes come through the frame's
    // resize filter.
    place_canevas();

    // The wheel anywhere in the dialog zooms the plate.
    m_filtre_dialogue = new EventFilter(d, [this](QEvent* e) {
        if (e->type() != QEvent::Wheel || !m_fenetre_image.widget())
            return false;
        const auto* roue = static_cast<QWheelEvent*>(e);
        // The event's own position is relative to the widget it reached, so the screen position is
        // mapped into the canvas instead. With the pointer over another control the result lies
        // outside the canvas and can be negative.
        const QPoint p = m_fenetre_image.widget()->mapFromGlobal(roue->globalPosition().toPoint());
        m_fenetre_image.zoom_molette(roue->angleDelta().y(), CPoint(p.x(), p.y()));
        return true;
    });
}

void CDialog_echantillon_antibio::place_canevas()
{
    QWidget* canevas = m_fenetre_image.widget();
    QWidget* cadre = canevas ? canevas->parentWidget() : nullptr;
    // A canvas lying directly in the dialog is left as it is: a square taken from the whole dialog
    // would cover the other controls.
    if (!cadre || cadre == dialog())
        return;
    // The shorter side decides: a frame of 600 by 480 gives a canvas of 480 by 480 in its top left
    // corner.
    const int cote = std::min(cadre->width(), cadre->height());
    if (canevas->width() != cote || canevas->height() != cote)
        canevas->setGeometry(0, 0, cote, cote);
}

bool CDialog_echantillon_antibio::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    // The end of a gesture on the plate hands the keyboard to Save.
    if (!ui && id == static_cast<UINT>(IDC_FA_IMAGE) && code == CMD_FIN_ACTION) {
        if (CWnd* enregistre = GetDlgItem(IDOK))
            GotoDlgCtrl(enregistre);
        return true;
    }
    return CDialog::OnCmdMsg(id, code, ui);
}

bool CDialog_echantillon_antibio::droit_edition() const { return m_document.hote().droit_edition(); }

CString CDialog_echantillon_antibio::numero_saisi() const { return GetDlgItemText(IDC_FA_NUMERO); }

CString CDialog_echantillon_antibio::commentaire_saisi() const { return GetDlgItemText(IDC_FA_COMMENTAIRE); }

// ---- display

void CDialog_echantillon_antibio::affiche_echantillon()
{
    if (!m_echantillon || !widget())
        return;
    CurseurAttente attente;
    CEchantillon_antibio& e = *m_echantillon;
    SetDlgItemText(IDC_FA_NUMERO, e.m_numero);
    // A reason typed for the number of the sample shown before must not justify a change on this
    // one.
    m_commentaire_numero.Empty();
    SetDlgItemText(IDC_FA_NORME, e.m_norme + e.m_libelle_regles);
    SetDlgItemText(IDC_FA_BACTERIE, e.m_parametre.m_bacterie);

    const int antibiotiques = nombre_antibiotiques_fiche(e);
    m_fenetre_image.definit_disques(e.m_disques, e.m_rayon_disques, antibiotiques);
    m_fenetre_image.copie_indicateurs_disques(e.m_disques, antibiotiques);
    // The canvas labels a disc with the antibiotic's short code, as at analysis.
    for (int i = 0; i < antibiotiques; ++i)
        m_fenetre_image.definit_textes_zone(i, e.m_codes_antibiotiques[i], e.m_seuils_bas[i], e.m_seuils_haut[i],
                                            e.m_seuils_bas_2[i], e.m_seuils_haut_2[i], e.m_notes_regles[i],
                                            e.m_remarques[i]);
    m_fenetre_image.definit_standard(e.m_parametre.m_norme);
    // The canvas is only lent the picture: m_image stays its owner and has to keep it until the
    // canvas has been given another.
    m_fenetre_image.definit_image(m_image.get(), e.m_champ_mm, true, false);

    // A sample marked as deleted can be read but not edited: the exports, Save and Cancel give way
    // to the restore button and its note. Each control is set in both directions, because the same
    // window goes on to show other samples.
    const bool supprime = e.m_supprime;
    const bool edition = droit_edition();
    for (int id : k_exports)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(supprime ? SW_HIDE : SW_SHOW);
    for (int id : std::initializer_list<int>{IDOK, IDCANCEL})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(supprime ? SW_HIDE : SW_SHOW);
    // Without a picture there is nothing to export.
    if (CWnd* w = GetDlgItem(IDC_FA_EXPORTE_IMAGE))
        w->EnableWindow(m_image != nullptr);
    for (int id : std::initializer_list<int>{IDC_FA_ZONES, IDC_FA_LIBELLE_COMMENTAIRE, IDC_FA_LIBELLE_NUMERO})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!supprime);
    for (int id : std::initializer_list<int>{IDC_FA_COMMENTAIRE, IDC_FA_NUMERO})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!supprime && edition);
    for (int id : std::initializer_list<int>{IDC_FA_RESTAURE, IDC_FA_NOTE_SUPPRIME})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(supprime ? SW_SHOW : SW_HIDE);
    remplit_liste_zones();
    m_fenetre_image.redessine();
}

void CDialog_echantillon_antibio::remplit_liste_zones()
{
    if (!m_echantillon || !widget())
        return;
    const CEchantillon_antibio& e = *m_echantillon;
    m_fenetre_image.definit_nombre_antibiotiques(e.m_parametre.m_nombre_antibiotiques);
    m_remplissage = true;
    SetDlgItemText(IDC_FA_COMMENTAIRE, e.m_commentaire);
    m_remplissage = false;
    m_liste_zones.DeleteAllItems();
    for (int i = 0; i < nombre_disques_fiche(e); ++i) {
        const CDisque_antibiotique& d = e.m_disques[i];
        const CString retenu = CString::Formatted(u"%d", diametre_retenu(e.m_rayons_zones[i])) + u" (" +
                               load_string(d.drapeaux[DISQUE_ZONE_EDITEE] ? IDS_ZONE_MANUELLE : IDS_ZONE_AUTO) + u")";
        // A disc without an interpretation is listed by its place counted from 1, so index 4 reads
        // "5", and its category stays empty.
        const bool present = d.drapeaux[DISQUE_INTERPRETE] != 0;
        const int rangee = m_liste_zones.InsertItem(i, present ? e.m_noms_antibiotiques[i] : CString::Formatted(u"%d", i + 1));
        m_liste_zones.SetItemText(rangee, 1, texte_diametre(e.m_rayons_zones[i], current_locale()));
        m_liste_zones.SetItemText(rangee, 2, retenu);
        m_liste_zones.SetItemText(rangee, 3, present ? e.m_interpretations[i] : CString());
    }
    // Antibiotic names are read whole.
    if (auto* arbre = qobject_cast<QTreeWidget*>(m_liste_zones.widget())) {
        // Fitting to the contents can also make the column narrower, so the larger width is put
        // back: 117 before and 90 after gives 117.
        const int largeur = m_liste_zones.GetColumnWidth(0);
        arbre->resizeColumnToContents(0);
        m_liste_zones.SetColumnWidth(0, std::max(largeur, m_liste_zones.GetColumnWidth(0)));
    }
}

// ---- the sample number

bool CDialog_echantillon_antibio::verifie_numero()
{
    // Needs both the copy and the reference, which reprend_cible() sets together. False means that
    // the change of number was not justified and the copy has its reference number back; the
    // caller then writes that number into the field and stops.
    CEchantillon_antibio& e = *m_echantillon;
    if (!numero_a_justifier(e, *m_echantillon_reference))
        return true;
    // A reason already given on leaving the field is used again, so the user is not asked twice.
    if (m_commentaire_numero.IsEmpty()) {
        const CString titre = format_message(load_string(ID_NUMERO_ECHANTILLON_CHANGE),
                                             {m_echantillon_reference->m_numero, e.m_numero});
        CDialog_ajout_comm saisie(&m_commentaire_numero, &titre);
        saisie.DoModal();
        // Spaces alone are no reason: once trimmed to nothing they count as a refusal.
        m_commentaire_numero.Trim();
    }
    if (!m_commentaire_numero.IsEmpty())
        return true;
    prend_numero_fiche(e, m_echantillon_reference->m_numero);
    return false;
}

void CDialog_echantillon_antibio::OnSortieNumero()
{
    if (!m_echantillon || !m_echantillon_reference)
        return;
    // No focus widget means that the keyboard has left the program, and focus on Cancel means that
    // the entry is being given up. In neither case is a reason asked for.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == control(IDCANCEL))
        return;
    CString saisi = numero_saisi();
    saisi.Trim();
    CEchantillon_antibio& e = *m_echantillon;
    // Neither the number the copy holds nor the reference's needs a new reason. The copy is not
    // changed here when the reference's number is typed back: the field is read again on Save or
    // on moving on.
    if (saisi == e.m_numero || saisi == m_echantillon_reference->m_numero)
        return;
    CDialog_ajout_comm saisie(&m_commentaire_numero, nullptr);
    saisie.DoModal();
    m_commentaire_numero.Trim();
    // What comes back is the copy's number, which can be one justified earlier and not the
    // reference's.
    if (m_commentaire_numero.IsEmpty())
        SetDlgItemText(IDC_FA_NUMERO, e.m_numero);
    else
        prend_numero_fiche(e, saisi);
}

// ---- Save, Cancel, navigation

void CDialog_echantillon_antibio::document_modifie()
{
    m_document.marque_session_modifiee(true);
    // Without a path there is nowhere to write yet, so such a session is only marked as changed.
    if (m_document.hote().reglages().sauvegarde_automatique() && !m_document.chemin_session().IsEmpty())
        m_document.enregistre_session();
}

void CDialog_echantillon_antibio::OnEnregistre()
{
    if (!m_echantillon || m_echantillon->m_supprime)
        return;
    CEchantillon_antibio& e = *m_echantillon;
    // The fields are read into the copy before anything is judged: both verifie_numero() and the
    // comparison below look at the copy, which does not follow each key typed.
    prend_saisie_fiche(e, numero_saisi(), commentaire_saisi());
    if (!verifie_numero()) {
        SetDlgItemText(IDC_FA_NUMERO, e.m_numero);
        return;
    }
    if (!e.est_egal(*m_echantillon_reference)) {
        // Edits that cannot be traced keep the dialog open.
        if (!ajoute_historique(false, CString()))
            return;
        // The record is sent and not e: after a kept edit ajoute_historique() has replaced the
        // working copy through reprend_cible(), and e refers to the destroyed one.
        if (m_document.hote().reglages().lien_bdd_antibio())
            m_document.enregistre_echantillon_bdd(*m_cible);
    }
    EndDialog(IDOK);
}

void CDialog_echantillon_antibio::OnAnnule()
{
    // A cancel while the canvas has a move to abandon ends only that move; the dialog stays open
    // until the next one.
    if (m_fenetre_image.abandonne_deplacement())
        return;
    // The working copy goes: the record is as the traced edits left it.
    if (m_cible)
        reprend_cible();
    EndDialog(IDCANCEL);
}

// True tells the caller that the key was dealt with, and that includes the refusals that leave the
// dialog on its record. False comes back only when no sample is loaded or the key is none of the
// four. Whatever can refuse comes before passe_a(), so a refusal never leaves the next sample half
// shown.
bool CDialog_echantillon_antibio::navigue(int touche)
{
    if (!m_echantillon || !m_echantillon_reference)
        return false;
    CEchantillon_antibio& e = *m_echantillon;
    // Noted because prend_saisie_fiche() puts the typed number into the copy. If there turns out
    // to be no other sample to go to, the copy gets this one back and the field keeps what was
    // typed.
    const CString numero = e.m_numero;
    // A comment typed before moving on stays with its record.
    prend_saisie_fiche(e, numero_saisi(), commentaire_saisi());
    if (!verifie_numero()) {
        SetDlgItemText(IDC_FA_NUMERO, e.m_numero);
        return true;
    }
    const CEchantillon_antibio* cible = nullptr;
    // Asking the list for a sample also moves its selection, so the refusals further down call
    // revient() to bring it back.
    switch (touche) {
    case VK_UP: cible = m_liste_resultats.echantillon_precedent(); break;
    case VK_DOWN: cible = m_liste_resultats.echantillon_suivant(); break;
    case VK_PRIOR: cible = m_liste_resultats.premier_echantillon(); break;
    case VK_NEXT: cible = m_liste_resultats.dernier_echantillon(); break;
    default: break;
    }
    // At either end of the list there is no neighbour, or the first or last sample is the one
    // already shown.
    if (!cible || cible == m_cible) {
        prend_numero_fiche(e, numero);
        return touche == VK_UP || touche == VK_DOWN || touche == VK_PRIOR || touche == VK_NEXT;
    }
    // The target is shown only with its picture; else this record stays.
    std::unique_ptr<CSimple_image_DIB> image = lit_image(*cible);
    if (!image) {
        revient(touche);
        return true;
    }
    // Edits that cannot be traced keep the dialog on this record.
    const bool change = modifie();
    if (!ajoute_historique(false, CString())) {
        revient(touche);
        return true;
    }
    // change was read before ajoute_historique(), since a copy the model refuses is replaced there
    // and modifie() could then say no. It is also true for edits kept earlier on this sample,
    // through m_garde, so the list is refreshed for those too.
    if (change) {
        m_liste_resultats.remplit(false);
        document_modifie();
    }
    passe_a(*cible, std::move(image));
    return true;
}

void CDialog_echantillon_antibio::passe_a(const CEchantillon_antibio& cible, std::unique_ptr<CSimple_image_DIB> image)
{
    // The canvas reads the picture it shows when it is given the next one:
    // the former goes only after that.
    const std::unique_ptr<CSimple_image_DIB> ancienne = std::move(m_image);
    // The former copy also lives to the end of this function, by which time affiche_echantillon()
    // has given the canvas the new sample's discs and texts.
    const std::unique_ptr<CEchantillon_antibio> copie = std::move(m_copie);
    libere_echantillon();
    m_cible = &cible;
    // The flag belongs to the sample being left; carried over, it would make the new one count as
    // changed.
    m_garde = false;
    reprend_cible();
    // Set before affiche_echantillon(), which lends m_image to the canvas and enables the picture
    // export by it.
    m_image = std::move(image);
    affiche_echantillon();
}

void CDialog_echantillon_antibio::revient(int touche)
{
    // The list walks back toward the record shown until it selects it again
    // (or has nothing further that way).
    const bool vers_le_haut = touche == VK_DOWN || touche == VK_NEXT;
    // For example, the last-sample key pressed on the third of ten selects the tenth; seven steps
    // back up then bring the list to the third again. A null from the list ends the walk, which
    // could otherwise go on for ever.
    for (;;) {
        const CEchantillon_antibio* s =
            vers_le_haut ? m_liste_resultats.echantillon_precedent() : m_liste_resultats.echantillon_suivant();
        if (!s || s == m_cible)
            return;
    }
}

// ---- history

const std::vector<CEntree_historique>& CDialog_echantillon_antibio::historique_courant() const
{
    // A reference is returned, so the empty list has to outlive the call; a temporary would not.
    static const std::vector<CEntree_historique> vide;
    return m_echantillon ? m_echantillon->m_historique : vide;
}

int CDialog_echantillon_antibio::nombre_historique_courant() const
{
    return m_echantillon ? m_echantillon->m_nombre_modifications : 0;
}

// True means that the caller may go on, which also holds when there was nothing to keep or when
// the model refused the copy and it was dropped. False means that nothing was kept and the copy
// still holds the user's edits, so the caller must stay on this sample.
bool CDialog_echantillon_antibio::ajoute_historique(bool commentaire_seul, const CString& commentaire)
{
    if (!m_echantillon || !m_echantillon_reference)
        return true;
    HoteSession& hote = m_document.hote();
    const CEntree_historique modele =
        entree_historique(clock_service().now(), hote.reglages().nom_utilisateur(), CString());
    if (commentaire_seul) {
        // The entry alone: what the copy holds unkept stays unkept.
        if (ajoute_commentaire_fiche(m_document.liste_echantillons(), *m_cible, commentaire, modele, hote.audit()) !=
            IssueModification::faite)
            return false;
        // Only the history is brought over from the record. reprend_cible() would not do here, as
        // it would replace the copy and lose the corrections still waiting in it.
        prend_historique_fiche(*m_echantillon, *m_cible);
        m_garde = true;
        document_modifie();
        return true;
    }
    if (!modifie())
        return true;
    // The right as the account store holds it now: refused and told, the
    // copy stays the dialog's.
    if (!hote.verifie_droit(DroitRequis::modification))
        return false;
    // The model tells the copy's changes from the difference; a copy whose
    // difference it cannot tell is not kept, and the dialog goes back to the
    // record.
    const IssueModification issue = garde_copie_fiche(m_document.liste_echantillons(), *m_cible, *m_echantillon,
                                                      m_commentaire_numero, m_commentaire_tape, modele, hote.audit());
    if (issue == IssueModification::refusee) {
        reprend_cible();
        return true;
    }
    // With any other result the copy is left as it is, so the user can try again or cancel.
    if (issue != IssueModification::faite)
        return false;
    // Kept: a Cancel now goes back to the record as it stands.
    reprend_cible();
    m_garde = true;
    return true;
}

void CDialog_echantillon_antibio::OnHistorique()
{
    CDialog_histo_modif historique(*this, this);
    historique.DoModal();
}

void CDialog_echantillon_antibio::OnRestaure()
{
    if (!m_echantillon || !m_echantillon->m_supprime)
        return;
    // One traced edit, the list's own: refused (and told), nothing changes.
    if (!m_liste_resultats.restaure(*m_cible))
        return;
    // Kept with its line: a Cancel after it goes back to the restored record.
    reprend_cible();
    m_garde = true;
    SetDlgItemText(IDC_FA_NUMERO, m_echantillon->m_numero);
    // The session is marked, and saved if that is automatic, only now that the list has accepted
    // the restoration.
    document_modifie();
    m_liste_resultats.remplit(false);
    affiche_echantillon();
}

// ---- exports

void CDialog_echantillon_antibio::OnExporteImage()
{
    if (!m_image)
        return;
    exporte_image_session(m_document.hote(), *m_image);
}

// ---- the canvas's corrections
// Each changes the working copy and notes the messages the session's canvas
// writes for the same gesture; they are kept with the copy.

bool CDialog_echantillon_antibio::corrige(const CorrectionRevue& correction)
{
    // The entries are read from the copy's difference when it is kept; a
    // correction that no entry would tell changes nothing.
    std::vector<CString> textes;
    // False, which is also the answer with no sample loaded, makes the three handlers below return
    // without refreshing anything.
    return m_echantillon &&
           corrige_copie(*m_echantillon, correction, nombre_antibiotiques_fiche(*m_echantillon), textes);
}

void CDialog_echantillon_antibio::OnNotifDisqueDeplace(const CNotif_zone& n)
{
    if (!corrige([&](CEchantillon_antibio& e, OrigineDisques&) { return applique_disque_deplace(e, n.index, n.x, n.y); }))
        return;
    const CEchantillon_antibio& e = *m_echantillon;
    // The discs go back to the canvas from the copy, so that both hold the same positions after
    // the move.
    m_fenetre_image.definit_disques(e.m_disques, e.m_rayon_disques, nombre_antibiotiques_fiche(e));
}

void CDialog_echantillon_antibio::OnNotifZone(const CNotif_zone& n)
{
    if (!corrige([&](CEchantillon_antibio& e, OrigineDisques&) { return applique_rayon_zone(e, n.index, n.rayon); }))
        return;
    const CEchantillon_antibio& e = *m_echantillon;
    // The list shows diameters, which follow from the zone's radius, so it is filled again here; a
    // disc that has only moved does not need it.
    remplit_liste_zones();
    m_fenetre_image.definit_disques(e.m_disques, e.m_rayon_disques, nombre_antibiotiques_fiche(e));
}

void CDialog_echantillon_antibio::OnNotifDisques(const CNotif_disques& n)
{
    const bool fait = corrige([&](CEchantillon_antibio& e, OrigineDisques& origine) {
        // Worked out before applique_disques() changes the copy: it sets the discs held until now
        // against those of the notification, and afterwards the former ones would be gone.
        origine = origine_disques(e.m_disques, n.disques, nombre_antibiotiques_fiche(e));
        applique_disques(e, n.disques, n.changement, m_fenetre_image.table_disques());
        return true;
    });
    if (!fait)
        return;
    Invalidate(false);
    // remplit_liste_zones() writes the copy's comment over the field, so the text typed there is
    // taken into the copy first; otherwise it would be lost.
    prend_commentaire_fiche(*m_echantillon, commentaire_saisi());
    remplit_liste_zones();
}

FabriqueDialogueEchantillonAntibio fabrique_fiche_antibio(std::function<DocumentFicheAntibio*()> document,
                                                          EnregistreDialogueOuvert enregistre_ouvert)
{
    // The function returned can be called many times: each dialog gets its own copy of
    // enregistre_ouvert, while the one captured here stays for the next.
    return [document = std::move(document), enregistre_ouvert = std::move(enregistre_ouvert)](
               NavigationEchantillonsAntibio& liste) -> std::unique_ptr<DialogueEchantillonAntibio> {
        // The document is asked for when a dialog is wanted and not when the factory is made, so
        // the current one is used. Without one the result is null, which the caller has to expect.
        DocumentFicheAntibio* doc = document ? document() : nullptr;
        if (!doc)
            return nullptr;
        return std::make_unique<CDialog_echantillon_antibio>(liste, *doc, enregistre_ouvert);
    };
}
