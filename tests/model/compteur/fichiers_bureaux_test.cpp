// What one desktop writes, another reads the same: the machine settings
// file's dilution list, a parameter set and a session written under a C,
// French or German desktop and read under each of the others.

#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "model/taux_dilution.h"

#include "../archive_outils.h"
#include "sessions_test_outils.h"
#include "tests/support/desktop_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Fichier = std::map<CString, CString>;

// The list as the form shows it on this desktop, read from `fichier`.
std::vector<CString> liste(const Fichier& fichier)
{
    const auto lit = [&](const CString& cle, const CString& defaut) {
        const auto it = fichier.find(cle);
        return it == fichier.end() ? defaut : it->second;
    };
    return liste_dilutions(18, lit, separateur_decimal());
}

// The file as the form writes the list it shows.
Fichier fichier_ecrit(const std::vector<CString>& affichee)
{
    Fichier f;
    for (size_t i = 0; i < affichee.size(); ++i)
        f[cle_dilution(static_cast<int>(i))] = dilution_enregistree(affichee[i], separateur_decimal());
    return f;
}

// What choosing each item applies to a count of 1000.
std::vector<double> choix(const std::vector<CString>& affichee)
{
    std::vector<double> v;
    for (const CString& t : affichee)
        v.push_back(static_cast<double>(CTauxDilution(t, false, separateur_decimal()).applique(1000.0f)));
    return v;
}

// A user's own items beside the built-in table, typed with the desktop's sign.
Fichier avec_les_siens(Fichier f, const char16_t* decimal)
{
    f[cle_dilution(16)] = CString(u"2") + decimal + u"5e-3";
    f[cle_dilution(17)] = CString(u"0") + decimal + u"25";
    return f;
}

TEST(FichiersBureaux, DilutionListWrittenOnOneDesktopChoosesTheSameRatesOnEvery)
{
    // The figures a C desktop chooses from its own list.
    std::vector<double> reference;
    Fichier ecrit_sur_c;
    {
        const DesktopLocale c("C.UTF-8");
        const std::vector<CString> affichee = liste(avec_les_siens({}, u"."));
        reference = choix(affichee);
        ecrit_sur_c = fichier_ecrit(affichee);
    }
    ASSERT_EQ(reference.size(), 18u);
    EXPECT_DOUBLE_EQ(reference[13], 500.0);  // 0.5
    EXPECT_DOUBLE_EQ(reference[17], 250.0);  // 0.25

    for (const char* ecrivain : k_desktops) {
        Fichier fichier;
        {
            const DesktopLocale desktop(ecrivain);
            ASSERT_TRUE(desktop.available()) << ecrivain << ": run scripts/install-deps";
            const char16_t* signe = current_locale().decimal_sign == u"," ? u"," : u".";
            fichier = fichier_ecrit(liste(avec_les_siens({}, signe)));
        }
        // Stored in one form, whatever the desktop.
        EXPECT_EQ(fichier, ecrit_sur_c) << ecrivain;
        EXPECT_EQ(fichier.at(u"Taux dilution 13"), CString(u"0.5"));
        for (const char* lecteur : k_desktops) {
            const DesktopLocale desktop(lecteur);
            SCOPED_TRACE(std::string(ecrivain) + " -> " + lecteur);
            const std::vector<CString> affichee = liste(fichier);
            EXPECT_EQ(choix(affichee), reference);
            // Shown with the reader's sign.
            EXPECT_EQ(affichee[13], CString(u"0") + current_locale().decimal_sign + u"5");
        }
    }
    // A file written earlier with ',' chooses the same.
    const Fichier ancien = avec_les_siens({{u"Taux dilution 13", u"0,5"}}, u",");
    for (const char* lecteur : k_desktops) {
        const DesktopLocale desktop(lecteur);
        EXPECT_EQ(choix(liste(ancien)), reference) << lecteur;
    }
}

// A set and a session with decimal figures (volume 0.1 mL, debris 0.5 mm,
// dilution 0.5, a 2.58 µL area) give the same bytes whatever desktop writes
// them, and read back equal on every desktop.
TEST(FichiersBureaux, ParameterSetAndSessionReadTheSameOnEveryDesktop)
{
    TempFolder dossier;
    const auto session_de = [&](CSession_compteur& session) {
        prepare_document(session, dossier.path());
        cree_session(session);
        auto e = echantillon_test(1, {});
        e->m_parametre.m_volume_inocule = 0.1f;
        e->m_parametre.m_diametre_debris = 0.5f;
        e->m_parametre.m_volumes_secteurs[1] = 2.58f;
        e->m_taux_dilution = CTauxDilution(u"0.5", false, separateur_decimal());
        e->m_concentration = 820.0f;  // 41 CFU in 0.1 mL at 0.5
        session.ajoute_a_la_liste(std::move(e));
    };
    Octets session_c, set_c;
    for (const char* ecrivain : k_desktops) {
        Octets session_octets, set_octets;
        {
            const DesktopLocale desktop(ecrivain);
            ASSERT_TRUE(desktop.available()) << ecrivain << ": run scripts/install-deps";
            CSession_compteur session;
            session_de(session);
            session_octets = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
            Cparametre p = session.echantillons()[0]->m_parametre;
            set_octets = ecrit([&](CArchive& ar) { p.Serialize(ar); });
        }
        if (session_c.empty()) {
            session_c = session_octets;
            set_c = set_octets;
        }
        EXPECT_EQ(session_octets, session_c) << ecrivain;
        EXPECT_EQ(set_octets, set_c) << ecrivain;
        for (const char* lecteur : k_desktops) {
            const DesktopLocale desktop(lecteur);
            SCOPED_TRACE(std::string(ecrivain) + " -> " + lecteur);
            CSession_compteur relue;
            prepare_document(relue, dossier.path());
            Cliste_parametre sets;
            lit(session_octets, [&](CArchive& ar) { relue.lit(ar, &sets, 0); });
            ASSERT_EQ(relue.nombre(), 1);
            const CEchantillon_compteur& e = *relue.echantillons()[0];
            EXPECT_EQ(e.m_parametre.m_volume_inocule, 0.1f);
            EXPECT_EQ(e.m_parametre.m_diametre_debris, 0.5f);
            EXPECT_EQ(e.m_parametre.m_volumes_secteurs[1], 2.58f);
            EXPECT_EQ(e.m_taux_dilution.nombre(), 0.5f);
            EXPECT_EQ(e.m_concentration, 820.0f);
            Cparametre p;
            lit(set_octets, [&](CArchive& ar) { p.Serialize(ar); });
            EXPECT_TRUE(p.est_egal(e.m_parametre));
        }
    }
}

} // namespace
