#include "counter/dialog_force_compte.h"

#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QDialog>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr int k_premier_libelle = IDC_LIBELLE_CLASSE_1;  // 2434..2440
constexpr int k_premier_edit = IDC_EDIT_CLASSE_1;        // 2441..2447

// The count in an edit's text: one whole number, not negative (a huge one
// stays huge, held at a bound far above any count, so sums never
// overflow); nothing for any other text.
std::optional<std::int64_t> compte_texte(const CString& texte)
{
    const std::optional<long long> v = read_whole_integer_held(texte.view(), std::int64_t{1} << 40);
    if (!v || *v < 0)
        return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

// The value an edit stands for while the user types: what it holds, 0 when
// it holds no number.
std::int64_t valeur(const CWnd& d, int id) { return compte_texte(d.GetDlgItemText(id)).value_or(0); }

CString texte(std::int64_t v) { return CString::Formatted(u"%lld", static_cast<long long>(v)); }

} // namespace

CDialog_force_compte::CDialog_force_compte(int nb_classes, const std::vector<CString>* noms_classes,
                                           long long compte_max, CWnd* parent)
    : CDialog(nb_classes <= 0 ? IDD_FORCE_COMPTE : IDD_FORCE_COMPTE_CLASSES, parent),
      m_nb_classes(std::clamp(nb_classes, 0, NB_CLASSES_FORCEES_MAX)),
      m_noms_classes(noms_classes),
      // A sample holds its counts as ints.
      m_compte_max(std::clamp<long long>(compte_max, 0, std::numeric_limits<int>::max()))
{
    if (m_nb_classes > 0) {
        for (int k = 0; k < NB_CLASSES_FORCEES_MAX; ++k)
            on_notify(static_cast<UINT>(k_premier_edit + k), EN_KILLFOCUS, [this] { sur_sortie_classe(); });
        on_notify(IDC_EDIT_TOTAL, EN_KILLFOCUS, [this] { sur_sortie_total(); });
    }
}

bool CDialog_force_compte::OnInitDialog()
{
    SetDlgItemText(IDC_EDIT_TOTAL, texte(m_total));
    SetDlgItemText(IDC_EDIT_COMMENTAIRE_FORCE, m_commentaire);
    if (m_nb_classes <= 0)
        return true;

    const int n = m_nb_classes;
    for (int k = 0; k < NB_CLASSES_FORCEES_MAX; ++k)
        SetDlgItemText(k_premier_edit + k, texte(m_comptes[static_cast<size_t>(k)]));
    for (int k = 0; k < n && m_noms_classes && k < static_cast<int>(m_noms_classes->size()); ++k)
        SetDlgItemText(k_premier_libelle + k, (*m_noms_classes)[static_cast<size_t>(k)]);

    if (QWidget* ligne = control(IDC_LIGNE_TOTAL)) {
        ligne->setFixedHeight(1);
        ligne->setAutoFillBackground(true);
        QPalette p = ligne->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        ligne->setPalette(p);
    }

    // The rows keep their places: hidden rows hold their room, and with fewer
    // than six classes the visible rows move down by (6 - n) rows, so that
    // the last one sits in the sixth row and the seventh stays empty above
    // the line.
    auto* grille = dialog() && dialog()->layout() && dialog()->layout()->count() > 0
                       ? qobject_cast<QGridLayout*>(dialog()->layout()->itemAt(0)->layout())
                       : nullptr;
    struct Rangee {
        QWidget* libelle;
        QWidget* edit;
    };
    std::array<Rangee, NB_CLASSES_FORCEES_MAX> rangees{};
    std::array<int, NB_CLASSES_FORCEES_MAX> lignes{};
    for (int k = 0; k < NB_CLASSES_FORCEES_MAX; ++k) {
        rangees[static_cast<size_t>(k)] = {control(k_premier_libelle + k), control(k_premier_edit + k)};
        for (QWidget* w : {rangees[static_cast<size_t>(k)].libelle, rangees[static_cast<size_t>(k)].edit}) {
            QSizePolicy politique = w->sizePolicy();
            politique.setRetainSizeWhenHidden(true);
            w->setSizePolicy(politique);
        }
        if (k >= n) {
            rangees[static_cast<size_t>(k)].libelle->hide();
            rangees[static_cast<size_t>(k)].edit->hide();
        }
        int ligne = 0, colonne = 0, hauteur = 0, largeur = 0;
        if (grille)
            grille->getItemPosition(grille->indexOf(rangees[static_cast<size_t>(k)].libelle), &ligne, &colonne,
                                    &hauteur, &largeur);
        lignes[static_cast<size_t>(k)] = ligne;
    }
    const int decalage = std::max(0, 6 - n);
    if (grille && decalage > 0) {
        // Slot s shows visible row s - decalage, the other slots the hidden rows.
        std::array<int, NB_CLASSES_FORCEES_MAX> place{};
        int cachee = n;
        for (int s = 0; s < NB_CLASSES_FORCEES_MAX; ++s)
            place[static_cast<size_t>(s)] = (s >= decalage && s - decalage < n) ? s - decalage : cachee++;
        for (const Rangee& r : rangees) {
            grille->removeWidget(r.libelle);
            grille->removeWidget(r.edit);
        }
        for (int s = 0; s < NB_CLASSES_FORCEES_MAX; ++s) {
            const Rangee& r = rangees[static_cast<size_t>(place[static_cast<size_t>(s)])];
            grille->addWidget(r.libelle, lignes[static_cast<size_t>(s)], 0);
            grille->addWidget(r.edit, lignes[static_cast<size_t>(s)], 1);
        }
    }
    return true;
}

void CDialog_force_compte::sur_sortie_classe()
{
    std::int64_t somme = 0;
    for (int k = 0; k < m_nb_classes; ++k)
        somme += valeur(*this, k_premier_edit + k);
    if (valeur(*this, IDC_EDIT_TOTAL) < somme) {
        SetDlgItemText(IDC_EDIT_TOTAL, texte(somme));
        m_total = static_cast<int>(std::min<std::int64_t>(somme, m_compte_max));
    }
    CWnd* focus = GetFocus();
    if (focus && focus->GetDlgCtrlID() == IDC_EDIT_TOTAL)
        if (auto* edit = dynamic_cast<CEdit*>(focus))
            edit->SetSel(0, -1);
}

void CDialog_force_compte::sur_sortie_total()
{
    const std::int64_t total = valeur(*this, IDC_EDIT_TOTAL);
    std::int64_t cumul = 0;
    for (int k = 0; k < m_nb_classes; ++k) {
        std::int64_t v = valeur(*this, k_premier_edit + k);
        if (cumul + v > total) {
            v = total - cumul;
            SetDlgItemText(k_premier_edit + k, texte(v));
            m_comptes[static_cast<size_t>(k)] = static_cast<int>(std::min<std::int64_t>(v, m_compte_max));
        }
        cumul += v;
    }
}

void CDialog_force_compte::OnOK()
{
    // Every count is checked before anything is taken, as the framework's
    // data exchange does; the first bad one keeps the dialog open.
    std::vector<int> ids{IDC_EDIT_TOTAL};
    if (m_nb_classes > 0)
        for (int k = 0; k < NB_CLASSES_FORCEES_MAX; ++k)
            ids.push_back(k_premier_edit + k);
    std::vector<int> valeurs;
    for (int id : ids) {
        const CString tape = GetDlgItemText(id);
        const auto v = compte_texte(tape);
        if (!v || *v > m_compte_max) {
            // A number above the bound is told with its cause: more
            // colonies than the picture has pixels, which no session reads.
            const int id_message = v ? IDS_COMPTE_FORCE_TROP_GRAND : AFX_IDP_PARSE_INT_RANGE;
            const CString message =
                v ? format_message(load_string(id_message), {CString(tape).Trim(), texte(m_compte_max)})
                  : format_message(load_string(id_message), {CString(u"0"), texte(m_compte_max)});
            ui_services().message_box(message, MB_OK | MB_ICONEXCLAMATION, id_message);
            if (auto* edit = item<CEdit>(id))
                GotoDlgCtrl(edit);
            return;
        }
        valeurs.push_back(static_cast<int>(*v));
    }
    m_total = valeurs[0];
    for (size_t k = 1; k < valeurs.size(); ++k)
        m_comptes[k - 1] = valeurs[k];
    m_commentaire = GetDlgItemText(IDC_EDIT_COMMENTAIRE_FORCE);
    EndDialog(IDOK);
}
