#include "reports/export_tableur.h"

#include "model/rapports/titre_tableur.h"
#include "platform/core/exceptions.h"
#include "platform/core/horodatage.h"
#include "platform/core/locale_info.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "reports/tableur_automation.h"
#include "resource_ids.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

constexpr int PREMIERE_LIGNE_GRILLE = 6;

IDispatch* obtient(IDispatch* objet, const char16_t* nom, int n = 0, const VARIANT& argument = {})
{
    VARIANT r;
    const HRESULT hr = n == 0 ? AutoWrap(DISPATCH_PROPERTYGET, &r, objet, nom, 0)
                              : AutoWrap(DISPATCH_PROPERTYGET, &r, objet, nom, 1, argument);
    return SUCCEEDED(hr) && r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
}

void format_plage(IDispatch* feuille, const CString& plage, const CString& format)
{
    if (IDispatch* r = obtient(feuille, u"Range", 1, VARIANT::texte(plage))) {
        AutoWrap(DISPATCH_PROPERTYPUT, nullptr, r, u"NumberFormat", 1, VARIANT::texte(format));
        r->Release();
    }
}

// Today in UTC, time 0.
double aujourd_hui_utc()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(clock_service().now());
    std::tm u{};
    gmtime_r(&t, &u);
    return date_ole(u.tm_year + 1900, u.tm_mon + 1, u.tm_mday);
}

} // namespace

void exporte_classeur_session(const Export_tableur& e, IDispatch* app)
{
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, app, u"Visible", 1, VARIANT::entier(1));
    IDispatch* classeurs = obtient(app, u"Workbooks");
    IDispatch* classeur = classeurs ? obtient(classeurs, u"Add") : nullptr;
    const int lignes = e.lignes() + PREMIERE_LIGNE_GRILLE;
    const int colonnes = std::max(e.colonnes(), 2);
    auto tableau = std::make_shared<SAFEARRAY>(lignes, colonnes);
    tableau->at(1, 1) = VARIANT::texte(e.titre);
    tableau->at(2, 1) = VARIANT::texte(load_string(IDS_NOM_OPERATEUR) + u" :");
    tableau->at(2, 2) = VARIANT::texte(e.utilisateur);
    tableau->at(3, 1) = VARIANT::texte(load_string(IDS_DATE_DEUX_POINTS));
    tableau->at(3, 2) = VARIANT::date_ole(aujourd_hui_utc());
    tableau->at(4, 1) = VARIANT::texte(load_string(IDS_SESSION_DEUX_POINTS));
    tableau->at(4, 2) = VARIANT::texte(e.session);
    e.remplit_classeur(*tableau, PREMIERE_LIGNE_GRILLE);

    if (IDispatch* feuille = obtient(app, u"ActiveSheet")) {
        const CString adresse = u"A1:" + nom_colonne_tableur(colonnes) + CString::Formatted(u"%d", lignes);
        if (IDispatch* plage = obtient(feuille, u"Range", 1, VARIANT::texte(adresse))) {
            AutoWrap(DISPATCH_PROPERTYPUT, nullptr, plage, u"Value", 1, VARIANT::tableau(tableau));
            plage->Release();
        }
        format_plage(feuille, u"B3:B3", u"m/d/yyyy");
        // A column whose first grid row holds a date: a time alone below 1.
        const int premiere = PREMIERE_LIGNE_GRILLE + 1;
        for (int c = 1; c <= colonnes && premiere <= lignes; ++c) {
            const VARIANT& v = tableau->at(premiere, c);
            if (v.vt != VT_DATE)
                continue;
            const CString nom = nom_colonne_tableur(c);
            format_plage(feuille, nom + CString::Formatted(u"%d:", premiere) + nom + CString::Formatted(u"%d", lignes),
                         v.date < 1.0 ? u"hh:mm:ss" : u"m/d/yyyy");
        }
        feuille->Release();
    }
    if (classeur)
        classeur->Release();
    if (classeurs)
        classeurs->Release();
}

bool exporte_csv_session(const Export_tableur& e)
{
    FileChoice choix;
    choix.open = false;
    choix.overwrite_prompt = true;
    choix.filter = u"Comma Separated Values (*.CSV)|*.csv|Texte (*.TXT)|*.txt||";
    choix.default_extension = u"csv";
    if (!e.dossier_propose || !*e.dossier_propose)
        choix.folder = e.dossier_documents;
    std::vector<CString> chemins;
    if (!ui_services().choose_file(choix, chemins) || chemins.empty())
        return false;
    if (e.dossier_propose)
        *e.dossier_propose = true;
    const CString separateurs = current_locale().list_separator;
    const char16_t sep = separateurs.IsEmpty() ? u',' : separateurs[0];
    try {
        CTextFileWrite fichier(chemins.front(), codage_csv_tableur(e.code_langue));
        const CHorodatage maintenant;
        ecrit_titre_csv(fichier, sep, e.titre, e.utilisateur, maintenant.date_texte() + u" " + maintenant.heure_texte());
        e.ecrit_csv(fichier, sep);
        fichier.Close();
    } catch (const CException& ex) {
        ui_services().message_box(ex.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void exporte_tableur_session(const Export_tableur& e)
{
    if (e.prepare)
        e.prepare();
    IDispatch* app = nullptr;
    if (SUCCEEDED(cree_application_tableur(&app)) && app) {
        exporte_classeur_session(e, app);
        app->Release();
        return;
    }
    if (e.avertit)
        e.avertit();
    exporte_csv_session(e);
}
