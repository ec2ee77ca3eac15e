#pragma once
// Fakes of what ANALYSE's workflow reaches: every port answered by one
// object that writes each call into a journal, so that a test sees the order
// of the steps, and keeps the samples, audit lines, pictures and LIMS rows.

#include "model/antibio/analyse_plaque_antibio.h"
#include "platform/core/services.h"
#include "tests/support/fake_services.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The moment the fakes' clock shows.
inline std::chrono::system_clock::time_point instant_fixe()
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(1765700000));
}
inline CHorodatage moment_fixe() { return CHorodatage(instant_fixe()); }

// Every port answered, each call written into one journal so that the order
// of the steps shows.
struct Ports final : SessionAnalyseAntibio, FichiersAnalyseAntibio, LimsAntibio, AuditSink {
    ManualClock horloge{instant_fixe()};  // the platform's clock, held still while the ports live
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
    std::unique_ptr<CSimple_image_DIB> travail;
    std::vector<CString> audit, images, lims;
    bool choix_accepte = true;
    bool occupe = false;

    AccesAnalyseAntibio acces() { return {*this, *this, *this, *this}; }

    int nombre_echantillons() const override { return static_cast<int>(echantillons.size()); }
    void note_creation(const CString& date, const CString&, const CString& utilisateur, const CString&) override
    {
        journal.push_back("creation " + date.ToUtf8() + " " + utilisateur.ToUtf8());
    }
    CSimple_image_DIB& image_analyse(int largeur, int hauteur) override
    {
        if (!travail || travail->largeur() != largeur || travail->hauteur() != hauteur)
            travail = std::make_unique<CSimple_image_DIB>(largeur, hauteur, 24);
        return *travail;
    }
    void ajoute_echantillon_analyse(std::unique_ptr<CEchantillon_antibio> e) override
    {
        journal.push_back("echantillon " + e->m_numero.ToUtf8());
        echantillons.push_back(std::move(e));
    }
    void enregistre_apres_analyse() override { journal.push_back("sauvegarde"); }
    void definit_occupe(bool o) override
    {
        occupe = o;
        journal.push_back("occupe");
    }
    bool choisit_fichier_session() override
    {
        journal.push_back("choix fichier");
        return choix_accepte;
    }
    int enregistre_image(const CSimple_image_DIB& image, const CString& chemin) override
    {
        journal.push_back("image");
        images.push_back(chemin);
        return image.taille_octets();
    }
    void invalide_dossier_donnees() override { journal.push_back("sans dossier"); }
    void copie_image_resultat() override { journal.push_back("copie resultat"); }
    void ecrit_lims(const CEchantillon_antibio& e) override
    {
        journal.push_back("lims");
        lims.push_back(e.m_numero);
    }
    bool ajoute_audit_trail(CString, CString message) override
    {
        journal.push_back("audit");
        audit.push_back(message);
        return true;
    }
};

