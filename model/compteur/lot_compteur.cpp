#include "model/compteur/lot_compteur.h"

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/comptage/memoire_comptage.h"
#include "analysis/image/import_silencieux.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/images_compteur.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/localisation_mire.h"
#include "model/compteur/releve_voies.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

CString minuscules(CString texte)
{
    texte.MakeLower();
    return texte;
}

} // namespace

int compte_manuel_nom(const CString& nom)
{
    const int souligne = nom.ReverseFind(u'_');
    if (souligne < 0)
        return 0;
    const std::string chiffres = nom.Mid(souligne + 1).ToUtf8();
    int valeur = 0;
    const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
    (void)fin;
    return erreur == std::errc() ? valeur : 0;
}

CString commentaire_lot(int manuel, double automatique, double pourcentage)
{
    CString texte = CString::Formatted(u"manuel : %d : auto : %f : aire : %f%%", manuel, automatique, pourcentage);
    if (manuel != 0)
        texte += CString::Formatted(u" : diff : %f", std::fabs(manuel - automatique) / manuel);
    else if (automatique != 0)
        texte += u" : diff : compte auto != 0";
    else
        texte += CString::Formatted(u" : diff : %f", 0.0);
    return texte;
}

double compte_automatique_lot(const CEchantillon_compteur& e)
{
    const int compte = e.m_parametre.m_milieu == 5 ? e.m_ufc_classe[1] : e.m_nombre_ufc;
    // Brought to the whole plate by the plate's own area, as the comment
    // shows it.
    const double aire = surface_comptee(e);
    if (e.m_volume == 0.0f || !(aire > 0.0))
        return compte;
    return static_cast<double>(compte) * 100.0 / aire;
}

double pourcentage_lot(const CEchantillon_compteur& e) { return surface_comptee(e); }

CString nom_lot(const fs::path& fichier) { return from_fs_path(fichier.stem()); }

std::vector<fs::path> fichiers_lot(const fs::path& dossier, int code_milieu)
{
    // The first three kinds in the batch's long-standing order; then every
    // other kind the import's chooser offers, so that no picture of the
    // folder is passed over in silence (one the import cannot read is named
    // when its turn comes).
    const std::vector<std::vector<CString>> sortes = {
        {u".png"}, {u".bmp"}, {u".jpg", u".jpeg"}, {u".tif", u".tiff"}, {u".gif"}};
    std::vector<fs::path> resultat;
    for (const std::vector<CString>& extensions : sortes) {
        std::vector<fs::path> groupe;
        std::error_code erreur;
        for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin; it.increment(erreur)) {
            std::error_code e;
            if (!it->is_regular_file(e))
                continue;
            const fs::path& chemin = it->path();
            if (std::ranges::find(extensions, minuscules(from_fs_path(chemin.extension()))) == extensions.end())
                continue;
            if (code_milieu == MILIEU_BAIRD_PARKER && nom_lot(chemin).Right(4) == u" (2)")
                continue;
            groupe.push_back(chemin);
        }
        std::ranges::sort(groupe, [](const auto& a, const auto& b) {
            const CString na = minuscules(from_fs_path(a.filename()));
            const CString nb = minuscules(from_fs_path(b.filename()));
            return na == nb ? a < b : na < nb;
        });
        resultat.insert(resultat.end(), groupe.begin(), groupe.end());
    }
    return resultat;
}

// ---- one plate in a lane

namespace {

// What COUNT does around the engine, on the lane's own plate. The kept
// working pictures are the document's to write when the plate is recorded:
// their names carry the sample's rank in the session.
class PosteLot final : public PosteComptage {
public:
    PosteLot(PlaqueLot& plaque, const EtatLot& etat, CComptage_colonies& moteur)
        : m_plaque(plaque), m_etat(etat), m_moteur(moteur)
    {
    }
    void enregistre_images_travail(CEchantillon_compteur& echantillon) override
    {
        echantillon.m_images[0] = CImage_echantillon();
        echantillon.m_images[1] = CImage_echantillon();
    }
    void localise_mire() override
    {
        ::localise_mire(m_moteur, m_plaque.mire, m_plaque.diametre_mesure, m_plaque.echantillon,
                        {&m_plaque.travail, m_plaque.travail_b.est_vide() ? nullptr : &m_plaque.travail_b,
                         m_etat.parametre.m_type_ensemencement, m_etat.modele_k40});
    }
    const CMire& mire() const override { return m_plaque.mire; }
    // The K40 counts a spiral plate only when the picture is wider than the dish.
    bool spirale_refusee() const override
    {
        return m_etat.modele_k40 && m_etat.parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE &&
               !(m_plaque.image.largeur() > 2 * m_plaque.mire.m_rayon);
    }
    void attente(bool) override {}
    void montre_apercu() override {}
    // The lane places the zone and makes the working pictures before it counts.
    void place_zone_comptage() override {}
    bool prepare_images_travail(bool) override { return true; }

private:
    PlaqueLot& m_plaque;
    const EtatLot& m_etat;
    CComptage_colonies& m_moteur;
};

bool baird_parker(const EtatLot& etat) { return etat.parametre.m_milieu == MILIEU_BAIRD_PARKER; }

} // namespace

PlaqueLot compte_plaque_lot(const EtatLot& etat, const CZones_exclues* exclusions, const fs::path& fichier,
                            CComptage_colonies& moteur)
{
    PlaqueLot p;
    p.fichier = fichier;
    p.numero = nom_lot(fichier);
    const CString chemin = from_fs_path(fichier);
    const ImportSilencieux silence;
    if (!p.image.importe_image(chemin)) {
        p.cause = silence.cause();
        return p;
    }
    p.importee = true;
    // As an import: the second picture beside the first, of the same width.
    if (baird_parker(etat))
        p.image_b = importe_image_b(chemin, p.image);
    const int largeur = p.image.largeur();
    CEchantillon_compteur& e = p.echantillon;
    e = etat.echantillon;
    // The exclusions it is counted with are those SAVE gives the record (the
    // session's): its area is then the one its comment, its list row and its
    // workbook row show.
    e.m_exclusions.libere();
    if (etat.exclusions)
        e.m_exclusions.copie(*etat.exclusions);
    e.m_numero = p.numero;
    fixe_champ_image(e, false, largeur);
    e.m_colonies_detectees.RemoveAll();
    e.m_colonies_ajoutees.RemoveAll();
    e.m_colonies_supprimees.RemoveAll();
    // A picture of another size places the zone again, as its import does.
    p.mire = etat.mire;
    if (largeur != etat.largeur) {
        ZoneMemorisee zone = etat.zone;
        place_zone_comptage(p.mire, zone, etat.parametre, {p.image.hauteur(), e.m_champ_mm}, etat.largeur, false,
                            false, etat.anneaux ? &*etat.anneaux : nullptr);
        p.mire.m_drapeau = !etat.calcul_mire_automatique;
    }
    // The working pictures of a new count.
    p.travail = p.image;
    if (baird_parker(etat))
        p.travail_b = p.image_b.est_vide() ? p.image : p.image_b;
    // The result picture is the engine's, taken over by the count.

    PosteLot poste(p, etat, moteur);
    FluxComptage flux(moteur, poste, nullptr, nullptr);
    EntreeComptage entree;
    entree.parametre = &etat.parametre;
    entree.image = &p.travail;
    entree.image_b = p.travail_b.est_vide() ? nullptr : &p.travail_b;
    entree.image_resultat = &p.resultat;
    entree.exclusions = exclusions;
    entree.largeur = largeur;
    entree.robot = etat.robot;
    entree.modele_k40 = etat.modele_k40;
    entree.calcul_mire_automatique = etat.calcul_mire_automatique;
    entree.prorata = etat.prorata;
    p.comptage = flux.compte(e, entree);
    return p;
}

std::size_t octets_voie_lot(const Cparametre& parametre)
{
    const std::size_t image = static_cast<std::size_t>(COTE_MAX_IMAGE) * COTE_MAX_IMAGE * 3;
    const std::size_t fichiers = parametre.m_milieu == MILIEU_BAIRD_PARKER ? 2 : 1;
    // Besides the count (its buffers and result picture): for each picture
    // file its bytes as read (at most those of an uncompressed picture), the
    // decoder's buffer, the imported picture and its working copy. A plate
    // counted and waiting its turn to be recorded holds less (its pictures
    // and its result), and takes the place of a plate being counted: the
    // run never has more plates taken and not yet recorded than lanes
    // (FileLot).
    const std::size_t images = fichiers * 4 * image;
    return octets_comptage(COTE_MAX_IMAGE, COTE_MAX_IMAGE, parametres_comptage(parametre)) + images;
}

// ---- the run

namespace {

// The plates between the lanes and the recording. A lane takes the next
// plate only while fewer than `voies` plates are counted ahead of the one
// being recorded: the plates waiting hold their pictures, and the lanes'
// memory stays what voies_lot allowed.
class FileLot {
public:
    FileLot(std::size_t nombre, int voies) : m_plaques(nombre), m_voies(voies) {}

    // The next plate for a lane; none when the run is over.
    std::optional<std::size_t> prend()
    {
        std::unique_lock verrou(m_mutex);
        m_cv.wait(verrou, [&] { return m_arret || m_suivant >= m_plaques.size() || m_suivant < m_enregistrees + m_voies; });
        if (m_arret || m_suivant >= m_plaques.size())
            return std::nullopt;
        return m_suivant++;
    }
    void depose(std::size_t k, PlaqueLot plaque)
    {
        {
            std::lock_guard verrou(m_mutex);
            m_plaques[k] = std::move(plaque);
        }
        m_cv.notify_all();
    }
    // Plate k once counted, for the recording.
    PlaqueLot attend(std::size_t k)
    {
        std::unique_lock verrou(m_mutex);
        m_cv.wait(verrou, [&] { return m_plaques[k].has_value(); });
        PlaqueLot p = std::move(*m_plaques[k]);
        m_plaques[k].reset();
        return p;
    }
    void enregistree(std::size_t k)
    {
        {
            std::lock_guard verrou(m_mutex);
            m_enregistrees = k + 1;
        }
        m_cv.notify_all();
    }
    void arrete()
    {
        {
            std::lock_guard verrou(m_mutex);
            m_arret = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::optional<PlaqueLot>> m_plaques;
    std::size_t m_suivant = 0;
    std::size_t m_enregistrees = 0;
    std::size_t m_voies;
    bool m_arret = false;
};

// A plate whose count threw (memory, say): recorded as a plate that could
// not be counted rather than lost silently.
PlaqueLot compte_plaque_sure(const EtatLot& etat, const CZones_exclues* exclusions, const fs::path& fichier,
                             CComptage_colonies& moteur)
{
    try {
        return compte_plaque_lot(etat, exclusions, fichier, moteur);
    } catch (const std::exception& e) {
        PlaqueLot p;
        p.fichier = fichier;
        p.numero = nom_lot(fichier);
        p.comptage.erreurs.push_back(CString::FromUtf8(e.what()));
        return p;
    }
}

} // namespace

ResultatLotCompteur LotCompteur::execute(const CString& image_choisie, const Cliste_parametre& jeux, int voies)
{
    ResultatLotCompteur r;
    const fs::path dossier = to_fs_path(image_choisie).parent_path();
    const CString nom_dossier = from_fs_path(dossier.filename());
    if (const int indice = jeux.cherche_nom(nom_dossier); indice >= 0)
        m_pas.choisit_parametre(indice);
    else
        m_pas.parametre_inconnu(nom_dossier);
    std::optional<EtatLot> etat = m_pas.etat_lot();
    if (!etat)
        return r;
    if (etat->parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE && !etat->anneaux)
        etat->anneaux = anneaux_spirale_parametre(etat->parametre);
    const std::vector<fs::path> fichiers = fichiers_lot(dossier, etat->parametre.m_milieu);
    const int coeurs = m_coeurs > 0 ? m_coeurs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::size_t par_voie = octets_voie_lot(etat->parametre);
    if (voies <= 0 && m_releve.IsEmpty())
        voies = voies_lot(coeurs, m_disponible, par_voie);
    else if (voies <= 0)
        voies = lit_releve_voies(m_releve).choisit(voies_possibles(coeurs, m_disponible, par_voie), fichiers.size());
    voies = std::clamp(voies, 1, std::max(1, static_cast<int>(fichiers.size())));
    r.voies = voies;
    const int fils = std::max(1, coeurs / voies);

    const CListe_exclusions aucune;
    const CZones_liste_exclusions exclusions(etat->exclusions ? *etat->exclusions : aucune);
    FileLot file(fichiers.size(), voies);
    const auto debut = std::chrono::steady_clock::now();
    double pixels = 0;
    std::size_t comptees = 0;
    std::vector<std::jthread> lanes;
    // Declared after the lanes: on any way out they are stopped first, then
    // joined.
    struct Arret {
        FileLot& file;
        ~Arret() { file.arrete(); }
    } arret{file};
    for (int v = 0; v < voies && !fichiers.empty(); ++v)
        lanes.emplace_back([&] {
            definit_fils_voie(fils);
            CComptage_colonies moteur;  // the lane's own, its buffers kept from plate to plate
            while (const std::optional<std::size_t> k = file.prend())
                file.depose(*k, compte_plaque_sure(*etat, &exclusions, fichiers[*k], moteur));
        });

    // Recorded strictly in file order, whichever lane finishes first.
    for (std::size_t k = 0; k < fichiers.size(); ++k) {
        PlaqueLot plaque = file.attend(k);
        m_pas.trace_import(from_fs_path(plaque.fichier));

        if (!plaque.importee) {
            m_pas.image_illisible(from_fs_path(plaque.fichier), plaque.cause);
        } else {
            pixels += static_cast<double>(plaque.image.largeur()) * plaque.image.hauteur();
            ++comptees;
            // The manual count is the picture's own; the number the first
            // no sample of the session holds.
            const CString commentaire =
                commentaire_lot(compte_manuel_nom(plaque.numero), compte_automatique_lot(plaque.echantillon),
                                pourcentage_lot(plaque.echantillon));
            plaque.numero = numero_libre(plaque.numero, [&](const CString& n) { return m_pas.numero_pris(n); });
            plaque.echantillon.m_numero = plaque.numero;
            if (!m_pas.enregistre(plaque, commentaire)) {
                // The trail refused the plate: nothing more is recorded or
                // saved behind the refusal, and nothing asked.
                r.refuse = true;
                return r;
            }
            ++r.enregistrees;
        }
        file.enregistree(k);
        // Escape, a quit or another active document end the batch unsaved;
        // the plates counted ahead are dropped.
        if (m_pas.arret_demande()) {
            r.arrete = true;
            return r;
        }
    }
    file.arrete();
    lanes.clear();
    if (!m_releve.IsEmpty() && ReleveVoies::mesurable(voies, comptees))
        note_releve_voies(m_releve, voies, pixels,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
    m_pas.enregistre_session();
    return r;
}
