/*
 * Lists the active session's creation line and its samples' history entries, then exports those
 * rows from the list control rather than from the session. The export first tries to start a
 * spreadsheet application; when one is obtained the rows go to it as a single array, otherwise
 * they go to a CSV file. Opening the dialog fills the list once. The column order set there is
 * shared by the fill, by the date and time conversion and by both exports, so a column moved in
 * one place must be moved in all.
 */
#include "records/historique/dialog_histo_session_modif.h"

#include "model/cellule_csv.h"
#include "model/export_tableur.h"
#include "platform/core/file.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "records/compagnons/dialog_erreur_tableur.h"
#include "records/historique/liste_historique.h"
#include "reports/classeur.h"
#include "reports/export_tableur.h"
#include "reports/tableur_automation.h"
#include "resource_ids.h"

#include <QWidget>
#include <QGuiApplication>
#include <QScreen>

#include <ctime>
#include <optional>

namespace {

// Zero-based list columns, matching the order set in OnInitDialog; column 0 holds the sample
// number.
constexpr int colonne_date = 1;
constexpr int colonne_heure = 2;
constexpr int colonnes_historique = 5;

int largeur_ecran()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // With no screen the reference width of 1280 is used, which leaves the column widths unscaled.
    return ecran ? ecran->geometry().width() : 1280;
}

// A date as the program writes it (string IDS_FORMAT_DATE): its serial value.
std::optional<double> lit_date(const CString& texte)
{
    const std::string t = texte.ToUtf8();
    const std::string format = load_string(IDS_FORMAT_DATE).ToUtf8();
    std::tm tm{};
    const char* fin = ::strptime(t.c_str(), format.c_str(), &tm);
    // strptime stops where the format ends, so leftover characters must be refused here: a valid
    // date followed by other text is not taken as a date.
    if (!fin || *fin != '\0')
        return std::nullopt;
    // The tm structure counts years from 1900 and months from 0, hence the two additions.
    return date_ole(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// A time as the program writes it (the locale's "%X"): its fraction of a day.
std::optional<double> lit_heure(const CString& texte)
{
    const std::string t = texte.ToUtf8();
    std::tm tm{};
    const char* fin = ::strptime(t.c_str(), "%X", &tm);
    if (!fin || *fin != '\0')
        return std::nullopt;
    // 18:00:00 gives 64800 / 86400 = 0.75.
    return (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

// A date or time cell; a text the program cannot read stays a text rather
// than becoming a wrong date.
VARIANT valeur_temps(const CString& texte, bool date)
{
    const std::optional<double> v = date ? lit_date(texte) : lit_heure(texte);
    return v ? VARIANT::date_ole(*v) : VARIANT::texte(texte);
}

} // namespace

CDialog_histo_session_modif::CDialog_histo_session_modif(HoteHistoriqueSession& hote, CWnd* parent)
    : CDialog(IDD_HISTO_SESSION_MODIF, parent), m_hote(hote)
{
    on_command(IDC_EXPORTE_HISTORIQUE, [this] { OnExporte(); });
}

bool CDialog_histo_session_modif::OnInitDialog()
{
    m_liste.SubclassDlgItem(IDC_LISTE_HISTORIQUE_SESSION, this);
    const int ecran = largeur_ecran();
    // Widths are given for a screen 1280 wide and scaled to the real one: at 1920, 120 becomes
    // 180. Multiplying before dividing matters, since 120 / 1280 alone is 0 in integers.
    prepare_liste_historique(m_liste, {{IDS_NUMERO_ECHANTILLON, ecran * 120 / 1280},
                                       {IDS_COLONNE_DATE, ecran * 75 / 1280},
                                       {IDS_COLONNE_HEURE, ecran * 75 / 1280},
                                       {IDS_COLONNE_UTILISATEUR_HISTORIQUE, ecran * 105 / 1280},
                                       {IDS_COLONNE_COMMENTAIRE, ecran * 420 / 1280}});
    m_liste.widget()->setMinimumSize(ecran * (120 + 75 + 75 + 105 + 420) / 1280 + 30, 300);
    remplit_liste();
    ajuste_liste_historique(m_liste);
    return true;
}

void CDialog_histo_session_modif::remplit_liste()
{
    m_liste.DeleteAllItems();
    const std::optional<SessionHistorique> session = m_hote.session_active();
    // A session without samples shows nothing at all, not even its creation line.
    if (!session || session->echantillons.empty())
        return;
    const auto ajoute = [this](const CString& numero, const CString& date, const CString& heure,
                               const CString& utilisateur, const CString& texte) {
        // Inserting at the current count appends, which keeps the session's own order.
        const int rangee = m_liste.InsertItem(m_liste.GetItemCount(), numero);
        m_liste.SetItemText(rangee, 1, date);
        m_liste.SetItemText(rangee, 2, heure);
        m_liste.SetItemText(rangee, 3, utilisateur);
        m_liste.SetItemText(rangee, 4, texte);
    };
    // The creation line comes first, with an empty number because it belongs to no sample.
    ajoute(u"", session->date_creation, session->heure_creation, session->utilisateur_creation,
           session->commentaire_creation);
    for (const auto& echantillon : session->echantillons)
        for (const CEntree_historique& e : echantillon.historique)
            ajoute(echantillon.numero, e.m_date, e.m_heure, e.m_utilisateur, e.m_texte);
}

void CDialog_histo_session_modif::OnExporte()
{
    IDispatch* application = nullptr;
    const HRESULT hr = cree_application_tableur(&application, {&m_hote.audit(), m_hote.nom_utilisateur()});
    if (SUCCEEDED(hr) && application) {
        // The application reference is handed over here and released at the end of exporte_excel,
        // so it must not be used afterwards.
        exporte_excel(application);
        return;
    }
    // No spreadsheet application: the warning (while the option is on). A
    // private folder that cannot be used was reported already.
    if (hr == REGDB_E_CLASSNOTREG)
        avertit_tableur_absent(m_hote.avertissement_tableur());
    exporte_csv();
}

void CDialog_histo_session_modif::exporte_excel(IDispatch* application)
{
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, application, u"Visible", 1, VARIANT::entier(1));
    VARIANT classeurs, classeur, feuille, plage;
    AutoWrap(DISPATCH_PROPERTYGET, &classeurs, application, u"Workbooks", 0);
    AutoWrap(DISPATCH_PROPERTYGET, &classeur, classeurs.pdispVal, u"Add", 0);

    // Three lines are added to the rows: the date, an empty line and the column titles. Ten rows
    // make 13 lines, the last one being 3 + 1 + 9.
    const int lignes = m_liste.GetItemCount() + 3;
    const int colonnes = m_liste.GetColumnCount();
    auto tableau = std::make_shared<SAFEARRAY>(lignes, colonnes);
    if (colonnes >= 2) {
        tableau->at(1, 1) = VARIANT::texte(load_string(IDS_DATE_DEUX_POINTS));
        tableau->at(1, 2) = VARIANT::date_ole(serie_aujourdhui_utc());
    }
    remplit_tableau_excel(*tableau, 3);

    AutoWrap(DISPATCH_PROPERTYGET, &feuille, application, u"ActiveSheet", 0);
    // The range must have the same size as the array assigned to it. The column index is
    // zero-based, so five columns pass 4, and the max keeps it from going negative when there are
    // none.
    const CString adresse = u"A1:" + nom_colonne(std::max(colonnes, 1) - 1) + CString(std::to_string(lignes));
    AutoWrap(DISPATCH_PROPERTYGET, &plage, feuille.pdispVal, u"Range", 1, VARIANT::texte(adresse));
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, plage.pdispVal, u"Value", 1, VARIANT::tableau(tableau));

    // The objects obtained from the application are cleared, innermost first, before the
    // application itself is released.
    VariantClear(&plage);
    VariantClear(&feuille);
    VariantClear(&classeur);
    VariantClear(&classeurs);
    application->Release();
}

void CDialog_histo_session_modif::remplit_tableau_excel(SAFEARRAY& tableau, int premiere_ligne)
{
    const int colonnes = m_liste.GetColumnCount();
    for (int c = 0; c < colonnes; ++c)
        tableau.at(premiere_ligne, c + 1) = VARIANT::texte(titre_colonne(m_liste, c));
    for (int i = 0; i < m_liste.GetItemCount(); ++i)
        for (int c = 0; c < std::min(colonnes, colonnes_historique); ++c) {
            const CString texte = m_liste.GetItemText(i, c);
            tableau.at(premiere_ligne + 1 + i, c + 1) =
                c == colonne_date || c == colonne_heure ? valeur_temps(texte, c == colonne_date) : VARIANT::texte(texte);
        }
}

bool CDialog_histo_session_modif::exporte_csv()
{
    const ChoixFichierCsv choix{m_hote.code_langue(), m_hote.dossier_documents(), m_hote.dossier_documents_propose(),
                                [this] { m_hote.marque_dossier_documents_propose(); },
                                {&m_hote.audit(), m_hote.nom_utilisateur()},
                                // No name: the session's own goes to its results.
                                {}};
    return ecrit_csv_choisi(choix, [this](CTextFileWrite& texte) {
        const CHorodatage maintenant;
        // The leading separator leaves the first cell empty, so the label falls in the second
        // column and the date and time share the third.
        texte << u";" << load_string(IDS_DATE_DEUX_POINTS) << u";" << maintenant.date_texte() << u" "
              << maintenant.heure_texte();
        texte.WriteEndl();
        for (int c = 0; c < m_liste.GetColumnCount(); ++c) {
            if (c > 0)
                texte << u";";
            texte << titre_colonne(m_liste, c);
        }
        texte.WriteEndl();
        ecrit_liste_csv(texte);
    });
}

void CDialog_histo_session_modif::ecrit_liste_csv(CTextFileWrite& fichier)
{
    const int colonnes = m_liste.GetColumnCount();
    for (int i = 0; i < m_liste.GetItemCount(); ++i) {
        for (int c = 0; c < colonnes; ++c) {
            if (c > 0)
                fichier << u";";
            // A history text may itself contain the separator, so each cell passes through
            // cellule_csv with the same ";" that is written between cells. Dates and times stay
            // the text shown in the list, unlike in the workbook.
            fichier << cellule_csv(m_liste.GetItemText(i, c), u";");
        }
        fichier.WriteEndl();
    }
}
