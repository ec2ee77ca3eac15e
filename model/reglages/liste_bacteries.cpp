/*
 * Fills the global bacteria list from the first line of the active document's rules file, and
 * remembers which unreadable files the user has been told about. The document first picks its
 * file, then checks it, and the file is opened only when the check finds it unchanged. A changed
 * or unreadable file empties the list. The memory of notices is keyed by file name without folder,
 * and a successful check clears that file's entry.
 */
#include "model/reglages/liste_bacteries.h"

#include "platform/core/message_box.h"
#include "platform/core/textfile.h"
#include "resource_ids.h"

#include <algorithm>
#include <set>

std::vector<CString> liste_bacteries;

namespace {

std::set<std::u16string>& regles_signalees()
{
    static std::set<std::u16string> noms;
    return noms;
}

CString nom_fichier(const CString& chemin)
{
    // The later of the two separators wins: "D:\r/x.csv" gives 4, hence "x.csv". With neither,
    // both searches give -1 and Mid(0) keeps the whole text.
    const int a = std::max(chemin.ReverseFind(u'/'), chemin.ReverseFind(u'\\'));
    return chemin.Mid(a + 1);
}

} // namespace

std::optional<std::vector<CString>> bacteries_regles(CTextFileRead& fichier)
{
    CString ligne;
    if (!fichier.ReadLine(ligne) || ligne.IsEmpty())
        return std::nullopt;
    std::vector<CString> noms;
    // Tokenize moves `debut` on and makes it negative once the line is used up; the empty field of
    // that last call is filtered out below. "A;;Default;B" yields A and B.
    for (int debut = 0; debut >= 0;) {
        const CString champ = ligne.Tokenize(u";", debut);
        if (!champ.IsEmpty() && champ != u"Default")
            noms.push_back(champ);
    }
    return noms;
}

bool charge_liste_bacteries(DocumentRegles& document, const std::function<void()>& ferme_ecran_accueil)
{
    document.choisit_fichier_regles();
    const CString chemin = document.chemin_fichier_regles();
    switch (document.verifie_md5_regles()) {
    case DocumentRegles::REGLES_MODIFIEES:
        message_box(IDS_REGLES_MODIFIEES, MB_OK, {chemin});
        liste_bacteries.clear();
        return false;
    case DocumentRegles::REGLES_ILLISIBLES:
        signale_regles_illisibles(chemin, ferme_ecran_accueil);
        liste_bacteries.clear();
        return false;
    case DocumentRegles::REGLES_INCHANGEES:
        note_regles_lisibles(chemin);
        break;
    default:
        return true;
    }

    CTextFileRead fichier(chemin);
    if (fichier.IsOpen())
        if (std::optional<std::vector<CString>> noms = bacteries_regles(fichier))
            liste_bacteries = std::move(*noms);
    std::sort(liste_bacteries.begin(), liste_bacteries.end(),
              [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return true;
}

void signale_regles_illisibles(const CString& chemin, const std::function<void()>& ferme_ecran_accueil)
{
    const CString nom = nom_fichier(chemin);
    // The name is recorded before any box opens, so a repeated call for the same file returns at
    // once and leaves the splash screen alone.
    if (!regles_signalees().insert(nom.str()).second)
        return;
    if (ferme_ecran_accueil)
        ferme_ecran_accueil();
    // A search pattern: no file of the standard at all.
    if (nom.Left(1) == u"*") {
        // "*WORD*.csv" becomes "WORD*.csv", whose star at 4 leaves "WORD"; without a second star
        // the whole rest is shown.
        CString mot = nom.Mid(1);
        if (const int fin = mot.Find(u"*"); fin >= 0)
            mot = mot.Left(fin);
        message_box(IDS_REGLES_NON_INSTALLEES, MB_OK | MB_ICONEXCLAMATION, {mot});
        return;
    }
    message_box(IDS_FICHIER_ABSENT, MB_OK, {nom});
}

void note_regles_lisibles(const CString& chemin) { regles_signalees().erase(nom_fichier(chemin).str()); }

void oublie_regles_signalees() { regles_signalees().clear(); }
