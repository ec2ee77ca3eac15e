#include "parameters/couleurs/rgb_color_control.h"

#include "analysis/image/espaces_couleur.h"
#include "model/saisie_nombre.h"
#include "platform/core/number_text.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr int k_edits[6] = {IDC_EDIT_ROUGE, IDC_EDIT_VERT, IDC_EDIT_BLEU,
                            IDC_EDIT_TEINTE, IDC_EDIT_LUMINOSITE, IDC_EDIT_SATURATION};

// The names of the six values in what the user is told.
constexpr int k_champs[6] = {IDS_CHAMP_ROUGE, IDS_CHAMP_VERT, IDS_CHAMP_BLEU,
                             IDS_CHAMP_TEINTE, IDS_CHAMP_LUMINOSITE, IDS_CHAMP_SATURATION};

// A colour's value as typed: the text as one whole number (one far beyond
// the range held there, so that it is brought back to the range's end),
// nothing for any other text ("86,5", "1e-3", letters, an empty field).
std::optional<int> entier_texte(const CString& texte)
{
    const std::optional<long long> v = read_whole_integer_held(texte.view(), INT_MAX);
    if (!v)
        return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*v, INT_MIN, INT_MAX));
}

CString nombre(int v) { return CString::Formatted(u"%d", v); }

// The size of the picker: the share of the dialog's outer size the picker
// takes on the original layout (285 x 201 dialog units).
constexpr int k_largeur_picker = 316;
constexpr int k_hauteur_picker = 151;

} // namespace

CRGBcolorcontrol::CRGBcolorcontrol(CWnd* parent) : CDialog(IDD_PLAGE_COULEUR, parent), m_hote(parent)
{
    for (int k = 0; k < 3; ++k)
        on_notify(static_cast<UINT>(k_edits[k]), EN_CHANGE, [this, k] {
            note_entree(k);
            garde_cascade(k, [this, k] { sur_canal(k); });
        });
    for (int k = 3; k < 6; ++k)
        on_notify(static_cast<UINT>(k_edits[k]), EN_CHANGE, [this, k] {
            note_entree(k);
            garde_cascade(k, [this, k] { sur_tsl(k); });
        });
    for (int k = 0; k < 6; ++k)
        on_notify(static_cast<UINT>(k_edits[k]), EN_KILLFOCUS, [this, k] {
            // Judged when the focus goes to another control of the window;
            // a text left while the user works in another window waits for
            // the return or for OK.
            const QWidget* suivant = QApplication::focusWidget();
            if (dialog() && suivant && suivant->window() == dialog())
                juge_champ(k);
        });
    on_notify(ColorPicker::k_id, ColorPicker::k_notification, [this] { sur_picker(); });
}

CRGBcolorcontrol::~CRGBcolorcontrol()
{
    // The picker's window is a child of the dialog's: let it go first.
    m_picker.Attach(nullptr);
    DestroyWindow();
}

void CRGBcolorcontrol::definit_couleur(int r, int g, int b)
{
    m_rouge = static_cast<BYTE>(r);
    m_vert = static_cast<BYTE>(g);
    m_bleu = static_cast<BYTE>(b);
    m_picker.definit_couleur(donne_couleur());
    m_apercu.definit_couleur(r, g, b);
}

void CRGBcolorcontrol::affiche_couleur()
{
    m_entree.reset();
    m_textes[rouge] = nombre(m_rouge);
    m_textes[vert] = nombre(m_vert);
    m_textes[bleu] = nombre(m_bleu);
    CComposantes_couleur hsl;
    rgb_vers_hsl(donne_couleur(), hsl);
    m_textes[teinte] = nombre(to_int_trunc(hsl[0]));
    m_textes[luminosite] = nombre(to_int_trunc(hsl[1]));
    m_textes[saturation] = nombre(to_int_trunc(hsl[2]));
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    pousse_textes();
}

void CRGBcolorcontrol::deplace(int x, int y)
{
    if (QDialog* d = dialog()) {
        // Shown first: the window's outer size includes its frame only then.
        d->show();
        QScreen* ecran = d->screen() ? d->screen() : QGuiApplication::primaryScreen();
        if (ecran) {
            const QRect zone = ecran->availableGeometry();
            const QSize taille = d->frameGeometry().size();
            if (x + taille.width() > zone.right() + 1)
                x = zone.right() + 1 - taille.width();
            if (y + taille.height() > zone.bottom() + 1)
                y = zone.bottom() + 1 - taille.height();
        }
        d->move(x, y);
        d->raise();
    }
    m_position = CPoint(x, y);
}

bool CRGBcolorcontrol::OnInitDialog()
{
    if (CWnd* aide = GetDlgItem(IDC_AIDE_PIPETTE)) {
        CFont police;
        police.CreateFont(14, FW_BOLD, false, false, u"Courier New");
        aide->SetFont(police);
        aide->SetTextColor(RGB(255, 26, 50));
    }
    if (m_apercu.SubclassDlgItem(IDC_APERCU_COULEUR, this))
        m_apercu.widget()->setFixedSize(40, 40);
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    affiche_couleur();

    m_picker.Create(CRect(10, 50, 10 + k_largeur_picker, 50 + k_hauteur_picker), this);
    m_picker.widget()->setMinimumSize(k_largeur_picker, k_hauteur_picker);
    if (auto* boite = qobject_cast<QBoxLayout*>(dialog()->layout()))
        boite->insertWidget(1, m_picker.widget(), 1);
    m_picker.definit_couleur(donne_couleur());
    // Placed once the layout holds the picker, so that the pull-back inside
    // the screen uses the window's final size.
    dialog()->adjustSize();
    if (m_position.x != POSITION_AUCUNE || m_position.y != POSITION_AUCUNE)
        deplace(m_position.x, m_position.y);
    return true;
}

void CRGBcolorcontrol::OnOK()
{
    for (int k = 0; k < 6; ++k)
        if (!juge_champ(k))
            return;
    if (m_hote)
        m_hote->OnCmdMsg(IDD_PLAGE_COULEUR, PLAGE_COULEUR_ACCEPTEE, nullptr);
}

void CRGBcolorcontrol::OnCancel()
{
    if (m_hote)
        m_hote->OnCmdMsg(IDD_PLAGE_COULEUR, PLAGE_COULEUR_FERMEE, nullptr);
}

void CRGBcolorcontrol::lit_textes()
{
    if (!IsWindow())
        return;
    for (int k = 0; k < 6; ++k)
        m_textes[static_cast<size_t>(k)] = GetDlgItemText(k_edits[k]);
}

void CRGBcolorcontrol::pousse_textes()
{
    if (!IsWindow())
        return;
    // All six edits take their texts first, then each rewritten edit raises
    // its own change handler: every handler so reads a whole state, and the
    // rewrites go on until the six texts agree.
    const bool pousse = m_pousse;
    m_pousse = true;
    std::vector<int> changes;
    for (int k = 0; k < 6; ++k) {
        const CString& voulu = m_textes[static_cast<size_t>(k)];
        if (GetDlgItemText(k_edits[k]) == voulu)
            continue;
        QWidget* edit = control(k_edits[k]);
        const QSignalBlocker silence(edit);
        SetDlgItemText(k_edits[k], voulu);
        changes.push_back(k_edits[k]);
    }
    for (int id : changes)
        OnCmdMsg(static_cast<UINT>(id), EN_CHANGE, nullptr);
    m_pousse = pousse;
}

bool CRGBcolorcontrol::textes_concordent() const
{
    int v[6];
    for (int k = 0; k < 6; ++k) {
        const std::optional<int> lu = entier_texte(m_textes[static_cast<size_t>(k)]);
        if (!lu)
            return false;
        v[k] = *lu;
    }
    for (int k = 0; k < 3; ++k)
        if (v[k] < 0 || v[k] > 255)
            return false;
    if (RGB(v[0], v[1], v[2]) != donne_couleur())
        return false;
    if (v[3] < 0 || v[3] > 360 || v[4] < 0 || v[4] > 100 || v[5] < 0 || v[5] > 100)
        return false;
    CComposantes_couleur hsl;
    rgb_vers_hsl(donne_couleur(), hsl);
    if (to_int_trunc(hsl[0]) == v[3] && to_int_trunc(hsl[1]) == v[4] && to_int_trunc(hsl[2]) == v[5])
        return true;
    hsl[0] = static_cast<float>(v[3]);
    hsl[1] = static_cast<float>(v[4]);
    hsl[2] = static_cast<float>(v[5]);
    return hsl_vers_rgb(hsl) == donne_couleur();
}

void CRGBcolorcontrol::garde_cascade(int edit, const std::function<void()>& traitement)
{
    lit_textes();
    // Texts that already describe the colour, one way or the other, need no
    // handling: converting them again would only add a rounding each way and
    // walk the colour away from what was typed.
    if (textes_concordent())
        return;
    if (m_profondeur == 0)
        m_etats_vus.clear();
    if (!m_etats_vus.insert({edit, m_textes}).second)
        return;
    ++m_profondeur;
    traitement();
    --m_profondeur;
}

void CRGBcolorcontrol::sur_canal(int k)
{
    lit_textes();
    CString& texte = m_textes[static_cast<size_t>(k)];
    // A text that is not one whole number changes nothing: it is told when
    // the field is left.
    const std::optional<int> lu = entier_texte(texte);
    if (!lu)
        return;
    int v = *lu;
    if (v > 255) {
        texte = u"255";
        v = 255;
    } else if (v < 0) {
        texte = u"0";
        v = 0;
    }
    (k == rouge ? m_rouge : k == vert ? m_vert : m_bleu) = static_cast<BYTE>(v);
    m_picker.definit_couleur(donne_couleur());
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    CComposantes_couleur hsl;
    rgb_vers_hsl(donne_couleur(), hsl);
    m_teinte = hsl[0];
    m_luminosite = hsl[1];
    m_saturation = hsl[2];
    m_textes[teinte] = nombre(to_int_trunc(hsl[0]));
    m_textes[luminosite] = nombre(to_int_trunc(hsl[1]));
    m_textes[saturation] = nombre(to_int_trunc(hsl[2]));
    pousse_textes();
}

void CRGBcolorcontrol::sur_tsl(int k)
{
    lit_textes();
    CString& texte = m_textes[static_cast<size_t>(k)];
    const int limite = k == teinte ? 360 : 100;
    const std::optional<int> lu = entier_texte(texte);
    if (!lu)
        return;
    int v = *lu;
    if (v > limite) {
        texte = nombre(limite);
        v = limite;
    } else if (v < 0) {
        texte = u"0";
        v = 0;
    }
    // The other two as they read, or as the colour gives them while their
    // text is not a number.
    const auto autre = [this](Texte t) {
        return static_cast<float>(entier_texte(m_textes[t]).value_or(to_int_trunc(composantes_tsl()[t - teinte])));
    };
    m_teinte = k == teinte ? static_cast<float>(v) : autre(teinte);
    m_luminosite = k == luminosite ? static_cast<float>(v) : autre(luminosite);
    m_saturation = k == saturation ? static_cast<float>(v) : autre(saturation);
    CComposantes_couleur hsl;
    hsl[0] = m_teinte;
    hsl[1] = m_luminosite;
    hsl[2] = m_saturation;
    const COLORREF c = hsl_vers_rgb(hsl);
    m_rouge = GetRValue(c);
    m_vert = GetGValue(c);
    m_bleu = GetBValue(c);
    ecrit_rgb();
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    pousse_textes();
    m_picker.definit_couleur(c);
}

void CRGBcolorcontrol::ecrit_rgb()
{
    m_textes[rouge] = nombre(m_rouge);
    m_textes[vert] = nombre(m_vert);
    m_textes[bleu] = nombre(m_bleu);
}

void CRGBcolorcontrol::sur_picker()
{
    m_entree.reset();
    const COLORREF c = m_picker.donne_couleur();
    m_rouge = GetRValue(c);
    m_vert = GetGValue(c);
    m_bleu = GetBValue(c);
    ecrit_rgb();
    float t = 0, l = 0, s = 0;
    m_picker.donne_tsl(t, l, s);
    m_teinte = static_cast<float>(to_int_trunc(t));
    m_luminosite = static_cast<float>(to_int_trunc(l));
    m_saturation = static_cast<float>(to_int_trunc(s));
    m_textes[teinte] = nombre(to_int_trunc(t));
    m_textes[luminosite] = nombre(to_int_trunc(l));
    m_textes[saturation] = nombre(to_int_trunc(s));
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    pousse_textes();
}

CComposantes_couleur CRGBcolorcontrol::composantes_tsl() const
{
    CComposantes_couleur hsl;
    rgb_vers_hsl(donne_couleur(), hsl);
    return hsl;
}

void CRGBcolorcontrol::note_entree(int k)
{
    // Only the user's first key in a field: the window's own rewrites and a
    // field already being typed in keep what was there before.
    if (m_pousse || m_profondeur > 0 || (m_entree && m_entree->champ == k))
        return;
    m_entree = Entree{k, donne_couleur(), m_textes};
}

bool CRGBcolorcontrol::juge_champ(int k)
{
    if (!IsWindow())
        return true;
    const CString texte = GetDlgItemText(k_edits[k]);
    if (entier_texte(texte)) {
        if (m_entree && m_entree->champ == k)
            m_entree.reset();
        return true;
    }
    // The colour and the six texts go back to what they were before the
    // first key in the field (the keys before the one that made the text no
    // number changed nothing that stays), shown before the box takes the
    // focus, so that the box's own focus change finds a number there.
    CString garde;
    if (m_entree && m_entree->champ == k) {
        const COLORREF c = m_entree->couleur;
        m_rouge = GetRValue(c);
        m_vert = GetGValue(c);
        m_bleu = GetBValue(c);
        m_textes = m_entree->textes;
        garde = m_textes[static_cast<size_t>(k)];
    } else {
        garde = k < teinte ? nombre(k == rouge ? m_rouge : k == vert ? m_vert : m_bleu)
                           : nombre(to_int_trunc(composantes_tsl()[k - teinte]));
        m_textes[static_cast<size_t>(k)] = garde;
    }
    m_entree.reset();
    {
        // The texts describe the colour again: nothing to handle.
        const QSignalBlocker silence(control(k_edits[k]));
        SetDlgItemText(k_edits[k], garde);
    }
    pousse_textes();
    m_picker.definit_couleur(donne_couleur());
    m_apercu.definit_couleur(m_rouge, m_vert, m_bleu);
    dit_nombre_refuse(k_champs[k], texte, garde, true);
    return false;
}
