/*
 * Plots a buffer of bytes as a curve in a resizable window and can save it as text. The buffer
 * starts at zero and is filled from outside through `m_donnees`; `actualise_courbe` then brings
 * the plot up to date. OK and Cancel both end in `ferme`, which deletes the object later, so it
 * must have been created with new.
 */
#include "parameters/dialog_graphe_lum.h"

#include "platform/core/chosen_kind.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QCoreApplication>
#include <QDialog>
#include <QBoxLayout>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

// The template's size, 326 x 210 dialog units, in pixels.
constexpr int k_largeur = 489;
constexpr int k_hauteur = 341;
constexpr int k_marge = 20;
constexpr int k_marge_bas = 11;

} // namespace

std::string texte_profil(const unsigned char* valeurs, int n)
{
    std::string s;
    char ligne[32];
    for (int i = 0; i < n; ++i) {
        // The longest line takes 10 digits of index, 3 of value, 4 for the separator and line end,
        // and the terminator: 18 of the 32 bytes.
        std::snprintf(ligne, sizeof ligne, "%d; %d\r\n", i, static_cast<int>(valeurs[i]));
        s += ligne;
    }
    return s;
}

CDialogGrapheLum::CDialogGrapheLum(const CString& titre, int nb_points, CWnd* parent)
    : CDialog(IDD_GRAPHE_LUMINANCE, parent),
      m_nb_points(std::max(0, nb_points)),
      m_titre(titre),
      m_tampon(new unsigned char[static_cast<size_t>(std::max(0, nb_points))]())
{
    // `m_tampon` is declared after `m_donnees` and so initialised after it: the pointer can only
    // be taken here, once the buffer exists.
    m_donnees = m_tampon.get();
}

CDialogGrapheLum::~CDialogGrapheLum()
{
    // The window goes while `m_graphe` and the other members still exist.
    DestroyWindow();
}

void CDialogGrapheLum::definit_dossier_documents(const CString& dossier, std::function<bool()> confirme,
                                                 std::function<void()> marque)
{
    m_dossier_documents = dossier;
    m_dossier_confirme = std::move(confirme);
    m_marque_dossier_confirme = std::move(marque);
}

bool CDialogGrapheLum::OnInitDialog()
{
    QDialog* d = dialog();
    QWidget* ok = control(IDOK);
    // The plot takes the room above OK, at the template's size at least, and
    // follows the window's size; OK keeps its corner.
    delete d->layout();
    d->setSizeGripEnabled(true);
    const QSize bouton = ok->sizeHint();
    m_ecart_x = k_marge + bouton.width();
    m_ecart_y = k_marge_bas + bouton.height();
    // With an OK button 24 pixels high, `m_ecart_y` is 35 and the plot runs from y = 20 to 286:
    // 266 pixels, the same height as the minimum set next.
    m_graphe.Create(CRect(k_marge, k_marge, k_largeur - k_marge, k_hauteur - m_ecart_y - k_marge), 0, this,
                    k_id_graphe);
    m_graphe.widget()->setMinimumSize(k_largeur - 2 * k_marge, k_hauteur - m_ecart_y - 2 * k_marge);
    auto* colonne = new QVBoxLayout(d);
    colonne->setContentsMargins(k_marge, k_marge, k_marge, k_marge_bas);
    colonne->setSpacing(k_marge);
    colonne->addWidget(m_graphe.widget(), 1);
    colonne->addWidget(ok, 0, Qt::AlignRight);
    d->resize(k_largeur, k_hauteur);
    return true;
}

std::vector<PointCourbe> CDialogGrapheLum::points() const
{
    std::vector<PointCourbe> p(static_cast<size_t>(m_nb_points));
    for (int i = 0; i < m_nb_points; ++i)
        p[static_cast<size_t>(i)] = {static_cast<float>(i), static_cast<float>(m_donnees[i])};
    return p;
}

void CDialogGrapheLum::actualise_courbe()
{
    // The plot throws out_of_range while it has no curve 0, which is how the first call is
    // recognised.
    try {
        (void)m_graphe.curve(0);
    } catch (const std::out_of_range&) {
        cree_courbe();
        return;
    }
    const std::vector<PointCourbe> p = points();
    // No count goes with the pointer, so `m_nb_points` must stay what it was when the curve was
    // created.
    m_graphe.SetCurveData(0, p.data());
    m_graphe.Invalidate();
}

void CDialogGrapheLum::cree_courbe()
{
    // The axis is fixed to the full range of a byte, so the scale does not depend on the values
    // plotted.
    const float bas = 0, haut = 255;
    m_graphe.SetYMin(&bas);
    m_graphe.SetYMax(&haut);
    m_graphe.m_x_divisions = 10;
    m_graphe.AddCurve(m_titre, RGB(0, 128, 0), 0, points());
}

void CDialogGrapheLum::enregistre()
{
    FileChoice choix;
    choix.open = false;
    choix.overwrite_prompt = true;
    choix.filter = load_string(IDS_FILTRE_TEXTE);
    choix.default_extension = u".txt";
    if (!m_dossier_confirme || !m_dossier_confirme())
        choix.folder = m_dossier_documents.IsEmpty() ? paths().folder(Folder::documents) : m_dossier_documents;
    std::vector<CString> choisis;
    if (!choose_file_to_save(choix, choisis))
        return;
    // Told before the write, so a confirmed choice counts even if the file then cannot be written.
    if (m_marque_dossier_confirme)
        m_marque_dossier_confirme();
    const CString& chemin = choisis.front();
    try {
        // Written whole, lines ended by CR LF as the profile files always were.
        atomic_write(chemin, texte_profil(m_donnees, m_nb_points));
    } catch (const CException&) {
        ui_services().message_box(format_message(load_string(IDS_OUVERTURE_PROFIL_IMPOSSIBLE), {chemin}),
                                  MB_OK | MB_ICONEXCLAMATION, IDS_OUVERTURE_PROFIL_IMPOSSIBLE,
                                  load_string(IDS_TITRE_ERREUR_PROFIL));
    }
}

void CDialogGrapheLum::OnOK()
{
    // The object outlives the closing until the queued deletion runs; a second OK in between must
    // not save again or queue another deletion.
    if (m_fermeture_demandee)
        return;
    // The window closes whatever comes of this: a cancelled chooser or a failed write does not
    // keep it open.
    enregistre();
    ferme();
}

void CDialogGrapheLum::OnCancel()
{
    if (m_fermeture_demandee)
        return;
    ferme();
}

void CDialogGrapheLum::ferme()
{
    m_fermeture_demandee = true;
    if (QDialog* d = dialog())
        d->hide();
    // The window's own event is still running: the object, and its window
    // with it, goes once it is over, unless the document deleted it first.
    const GuardedPtr<CDialogGrapheLum> moi(this);
    // The application object is the context, not the dialog: the call still runs if the dialog is
    // already gone, and then finds a null pointer.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [moi] {
            if (CDialogGrapheLum* d = moi.get())
                delete d;
        },
        Qt::QueuedConnection);
}
