// A sample's working picture replaced by another file (the user's own
// process renames a file over the one the program wrote), by a link, or
// removed, in each mode and through each route that writes the session:
// Session > Save after a sample was added, Save as, after an append with
// the automatic save option (kept, or cut back when its line could not be
// written), a session opened from its file, a session restored at the next
// start. The record dialog tells it; the file written still holds every
// picture the session held (taken again from the file it came from) and
// reopens with each picture and its thumbnail. A picture that can be had
// from nowhere refuses the save, naming the sample, and leaves the file as
// it was.

#include "tests/app/clic_formulaire.h"
#include "tests/app/machine.h"
#include "tests/app/scene_trail_compteur.h"
#include "tests/app/scene_zones.h"

#include "antibio/antibio_doc.h"
#include "counter/compteur_doc.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"
#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace images_remplacees {

namespace fs = std::filesystem;

// Another file renamed over a working picture: no longer the one the
// program wrote there.
void remplace_par_autre_fichier(const CString& image)
{
    const fs::path chemin = to_fs_path(image);
    write_file(chemin.string() + ".autre", "another file");
    fs::rename(chemin.string() + ".autre", chemin);
}

// A link to another file put in its place.
void remplace_par_lien(const CString& image)
{
    const fs::path chemin = to_fs_path(image);
    write_file(chemin.string() + ".cible", "another file");
    fs::remove(chemin);
    fs::create_symlink(chemin.string() + ".cible", chemin);
}

void retire(const CString& image) { fs::remove(to_fs_path(image)); }

// What becomes of a working picture; `autre_fichier`: the record dialog
// says it is not the picture the program wrote (else it gives the system's
// reason, not checked here).
struct Remplacement {
    const char* nom;
    void (*fait)(const CString& image);
    bool autre_fichier;
};

const Remplacement k_autre_fichier{"another file renamed over it", remplace_par_autre_fichier, true};
const Remplacement k_lien{"a link to another file put in its place", remplace_par_lien, false};
const Remplacement k_retiree{"removed", retire, false};

// One mode of the program on a fresh machine, its session saved with one
// sample; what the routes do in it.
class Mode {
public:
    explicit Mode(bool sauvegarde_auto) : m_sauvegarde_auto(sauvegarde_auto) {}
    virtual ~Mode() = default;
    virtual Machine& machine() = 0;
    virtual CZentApp& app() = 0;
    virtual const char* extension() const = 0;
    // Started, one sample recorded and the session saved (by Save session,
    // or by the record itself with the automatic save option).
    virtual void demarre() = 0;
    // Another sample recorded into the session driven (appended to its
    // file with the automatic save option); `avant` runs once the plate is
    // counted or imported, before it is recorded.
    virtual void ajoute(const std::function<void()>& avant = {}) = 0;
    // The session the test drives now.
    virtual CDocument* document() = 0;
    // The session driven becomes the active one (opened or restored).
    virtual void suit_actif() = 0;
    // Each sample's working picture, and whether it has its thumbnail.
    virtual std::vector<CString> images() = 0;
    virtual std::vector<bool> vignettes() = 0;
    virtual CString numero(size_t rang) = 0;
    // Each record of the session driven, whole but for its picture's path.
    virtual std::vector<std::string> fiches() = 0;
    // The record of sample `rang` opened by a double click on its row.
    virtual void ouvre_fiche(int rang) = 0;
    // A new start of the program on the same machine, the first one gone
    // as the system ends it.
    virtual void redemarre_apres_fin_systeme() = 0;
    virtual void ferme() = 0;

    fs::path fichier() const { return m_fichier; }

protected:
    bool m_sauvegarde_auto;
    fs::path m_fichier;
};

// The program ended by the system once its recovery copies are written,
// then started again on the same machine, the copy restored at the user's
// Yes. It starts again in the mode it ended in (`en_zones`).
void redemarre(Machine& m, std::unique_ptr<CZentApp>& app, bool en_zones)
{
    m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    app->fin_systeme();
    app->termine_apres_fin_systeme();
    app->ExitInstance();
    app.reset();
    if (en_zones)
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDYES).expect_box(IDS_ASTUCE, IDOK);
    app = std::make_unique<CZentApp>(m.services());
    ASSERT_TRUE(app->InitInstance());
}

template <class T>
std::vector<std::string> en_textes(const std::vector<T>& fiches)
{
    std::vector<std::string> t;
    for (const T& f : fiches)
        t.push_back(testing::PrintToString(f));
    return t;
}

class ModeCompteur final : public Mode {
public:
    using Mode::Mode;
    Machine& machine() override { return s.m; }
    CZentApp& app() override { return *s.app; }
    const char* extension() const override { return ".sca"; }
    void demarre() override
    {
        s.demarre(m_sauvegarde_auto);
        m_fichier = s.fichier;
        doc = s.plaque.doc;
    }
    void ajoute(const std::function<void()>& avant) override
    {
        ASSERT_EQ(doc, s.plaque.doc) << "a plate is added to the session of the form";
        const int nombre = doc->nombre_echantillons();
        clique(*s.plaque.vue, IDC_COMPTER);
        if (avant)
            avant();
        clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_EQ(doc->nombre_echantillons(), nombre + 1);
    }
    CDocument* document() override { return doc; }
    void suit_actif() override { doc = dynamic_cast<CCompteurDoc*>(s.app->document_actif()); }
    std::vector<CString> images() override
    {
        std::vector<CString> i;
        for (const auto& e : doc->echantillons())
            i.push_back(e->m_images[0].chemin);
        return i;
    }
    std::vector<bool> vignettes() override
    {
        std::vector<bool> v;
        for (const auto& e : doc->echantillons())
            v.push_back(e->m_vignettes[0].get() != nullptr);
        return v;
    }
    CString numero(size_t rang) override { return doc->echantillons()[rang]->m_numero; }
    std::vector<std::string> fiches() override
    {
        return en_textes(scene_trail::figures(doc->session().echantillons()));
    }
    void ouvre_fiche(int rang) override
    {
        CRapportCompteurView& liste = *CRapportCompteurView::de_document(doc);
        double_click_row(*liste.resultats().arbre(), liste.resultats().table().ligne_echantillon(rang));
    }
    void redemarre_apres_fin_systeme() override
    {
        doc = nullptr;
        ASSERT_NO_FATAL_FAILURE(redemarre(s.m, s.app, false));
        const auto& documents = s.app->modele_compteur()->documents();
        ASSERT_FALSE(documents.empty());
        doc = dynamic_cast<CCompteurDoc*>(documents.back().get());
        ASSERT_NE(doc, nullptr);
    }
    void ferme() override
    {
        if (s.app)
            s.ferme();
    }

private:
    scene_trail::SceneCompteur s;
    CCompteurDoc* doc = nullptr;
};

class ModeZones final : public Mode {
public:
    using Mode::Mode;
    Machine& machine() override { return s.m; }
    CZentApp& app() override { return *s.app; }
    const char* extension() const override { return ".bio"; }
    void demarre() override
    {
        s.sauvegarde_auto = m_sauvegarde_auto;
        s.demarre();
        m_fichier = s.fichier;
    }
    void ajoute(const std::function<void()>& avant) override { s.analyse("box-8.jpg", avant); }
    CDocument* document() override { return s.doc; }
    void suit_actif() override { s.doc = dynamic_cast<CAntibioDoc*>(s.app->document_actif()); }
    std::vector<CString> images() override
    {
        std::vector<CString> i;
        for (const CEchantillon_antibio* e : s.doc->echantillons())
            i.push_back(e->m_chemin_image);
        return i;
    }
    std::vector<bool> vignettes() override
    {
        std::vector<bool> v;
        for (const CEchantillon_antibio* e : s.doc->echantillons())
            v.push_back(e->m_vignettes[0].get() != nullptr);
        return v;
    }
    CString numero(size_t rang) override { return s.doc->echantillons()[rang]->m_numero; }
    std::vector<std::string> fiches() override { return en_textes(fiches_zones(s.doc->echantillons())); }
    void ouvre_fiche(int rang) override { s.ouvre_fiche(rang); }
    void redemarre_apres_fin_systeme() override
    {
        s.doc = nullptr;
        ASSERT_NO_FATAL_FAILURE(redemarre(s.m, s.app, true));
        const auto& documents = s.app->modele_antibio()->documents();
        ASSERT_FALSE(documents.empty());
        s.doc = dynamic_cast<CAntibioDoc*>(documents.back().get());
        ASSERT_NE(s.doc, nullptr);
    }
    void ferme() override { s.ferme(); }

private:
    SceneZones s;
};

// The bytes of each working picture, as the program wrote them.
std::vector<std::string> octets(const std::vector<CString>& images)
{
    std::vector<std::string> o;
    for (const CString& i : images)
        o.push_back(i.IsEmpty() ? std::string() : read_file(to_fs_path(i)));
    return o;
}

// Sample 1's working picture replaced: its record dialog says so, naming
// it, and the record keeps its path. With `toutes`, every other sample's
// too (each came from a session file).
void remplace_images(Mode& mode, const Remplacement& r, bool toutes)
{
    const std::vector<CString> images = mode.images();
    ASSERT_FALSE(images.at(0).IsEmpty());
    r.fait(images[0]);
    mode.machine().hote.expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    mode.ouvre_fiche(0);
    traite_evenements();
    EXPECT_TRUE(mode.machine().hote.done()) << "the record dialog did not tell it";
    const CString dit = mode.machine().hote.boxes.back().text;
    EXPECT_GE(dit.Find(images[0]), 0) << dit.ToUtf8();
    if (r.autre_fichier) {
        EXPECT_GE(dit.Find(load_string(IDS_IMAGE_CAUSE_AUTRE_FICHIER)), 0) << dit.ToUtf8();
    }
    EXPECT_EQ(mode.images().at(0), images[0]);
    for (size_t i = 1; toutes && i < images.size(); ++i)
        r.fait(images[i]);
}

// Session > Save as under `sous`, through the frame's commands.
void enregistre_sous(Mode& mode, const fs::path& sous)
{
    mode.machine().hote.expect_file({from_fs_path(sous)});
    ASSERT_TRUE(execute_command(*mode.app().cadre_principal(), ID_ENREGISTRER_SESSION_SOUS));
    traite_evenements();
}

// The trail's line writes after the first `s_lignes_permises` fail as on a
// full disk.
int s_lignes_permises = 0;
int coupe_apres_lignes_permises(int etape)
{
    if (etape != 3)
        return 0;
    return s_lignes_permises-- > 0 ? 0 : ENOSPC;
}

// A route: what comes before the replacement (a sample added, the session
// opened again, the program started again), then the save, which gives the
// file it wrote.
struct Route {
    const char* nom;
    bool sauvegarde_auto;
    // Every working picture replaced, not only sample 1's: each came from a
    // session file.
    bool toutes;
    std::function<void(Mode&)> prepare;
    std::function<fs::path(Mode&)> enregistre;
};

fs::path sous(Mode& mode, const char* nom)
{
    const fs::path chemin = mode.machine().racine() / (std::string(nom) + mode.extension());
    enregistre_sous(mode, chemin);
    return chemin;
}

// The session closed, then opened again from `fichier` by Session > Open.
void rouvre(Mode& mode, const fs::path& fichier)
{
    mode.document()->OnCloseDocument();
    mode.machine().hote.expect_file({from_fs_path(fichier)});
    EXPECT_TRUE(execute_command(*mode.app().cadre_principal(), ID_OUVRIR_SESSION));
    traite_evenements();
    mode.suit_actif();
    ASSERT_NE(mode.document(), nullptr);
    ASSERT_EQ(mode.document()->GetPathName(), from_fs_path(fichier));
}

const Route k_routes[] = {
    {"a sample added, then Session > Save", false, false, [](Mode& mode) { mode.ajoute(); },
     [](Mode& mode) {
         EXPECT_TRUE(execute_command(*mode.app().cadre_principal(), ID_ENREGISTRER_SESSION));
         traite_evenements();
         return mode.fichier();
     }},
    {"a sample added, then Session > Save as", false, false, [](Mode& mode) { mode.ajoute(); },
     [](Mode& mode) { return sous(mode, "copie"); }},
    // Save as is the manual save's command: the option is switched off
    // first (the menu's switch is an administrator's, whom this machine
    // has not).
    {"automatic save: a sample appended to the file at its record, then Session > Save as", true, true,
     [](Mode& mode) {
         mode.ajoute();
         mode.app().reglages().change_sauvegarde_automatique(false);
     },
     [](Mode& mode) { return sous(mode, "ajoutee"); }},
    // The record's own lines written, the append's refused as on a full
    // disk: the file is cut back to the bytes it had, which still hold the
    // earlier pictures.
    {"automatic save: an append whose line fails, cut back, then Session > Save as", true, false,
     [](Mode& mode) {
         mode.ajoute([&] {
             s_lignes_permises = 1;
             CAuditTrail::s_coupure = coupe_apres_lignes_permises;
             mode.machine().hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
         });
         CAuditTrail::s_coupure = nullptr;
         EXPECT_TRUE(mode.document()->IsModified());
         mode.app().reglages().change_sauvegarde_automatique(false);
     },
     [](Mode& mode) { return sous(mode, "coupee"); }},
    {"the session closed and opened again by Session > Open, then Save as", false, true,
     [](Mode& mode) { rouvre(mode, mode.fichier()); }, [](Mode& mode) { return sous(mode, "ouverte"); }},
    {"a sample added, the program ended by the system and the session restored at the next start, then Save as",
     false, true,
     [](Mode& mode) {
         mode.ajoute();
         if (!testing::Test::HasFatalFailure())
             mode.redemarre_apres_fin_systeme();
     },
     [](Mode& mode) { return sous(mode, "restauree"); }},
};

std::unique_ptr<Mode> mode_compteur(bool sauvegarde_auto) { return std::make_unique<ModeCompteur>(sauvegarde_auto); }
std::unique_ptr<Mode> mode_zones(bool sauvegarde_auto) { return std::make_unique<ModeZones>(sauvegarde_auto); }

const std::pair<const char*, std::unique_ptr<Mode> (*)(bool)> k_modes[] = {
    {"colony counter", mode_compteur},
    {"inhibition zones", mode_zones},
};


// Every route, in each mode, the working pictures as `r` leaves them: the
// file written holds every picture the session held, each at its own
// sample, with no other box than the record dialog's; opened again, each
// sample shows its picture and its thumbnail, and the records are whole.
void verifie_routes(const Remplacement& r)
{
    for (const auto& [nom_mode, cree] : k_modes) {
        for (const Route& route : k_routes) {
            SCOPED_TRACE(std::string(nom_mode) + ": " + route.nom + " (" + r.nom + ")");
            std::unique_ptr<Mode> mode = cree(route.sauvegarde_auto);
            ASSERT_NO_FATAL_FAILURE(mode->demarre());
            ASSERT_NO_FATAL_FAILURE(route.prepare(*mode));
            ASSERT_TRUE(mode->machine().hote.done());
            const size_t boites = mode->machine().hote.boxes.size();
            // The pictures as the program wrote them.
            const std::vector<std::string> attendues = octets(mode->images());
            ASSERT_GE(attendues.size(), 1u);
            const std::vector<std::string> fiches = mode->fiches();
            ASSERT_NO_FATAL_FAILURE(remplace_images(*mode, r, route.toutes));
            const fs::path ecrit = route.enregistre(*mode);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            EXPECT_TRUE(mode->machine().hote.done());
            EXPECT_EQ(mode->machine().hote.boxes.size(), boites + 1) << "a box beside the record dialog's";
            EXPECT_FALSE(mode->document()->IsModified());

            // Opened again from its file.
            ASSERT_NO_FATAL_FAILURE(rouvre(*mode, ecrit));
            EXPECT_EQ(mode->fiches(), fiches);
            const std::vector<CString> relues = mode->images();
            ASSERT_EQ(relues.size(), attendues.size());
            for (size_t i = 0; i < relues.size(); ++i) {
                SCOPED_TRACE("sample " + std::to_string(i + 1));
                EXPECT_FALSE(relues[i].IsEmpty()) << "no picture";
                if (!relues[i].IsEmpty()) {
                    EXPECT_TRUE(read_file(to_fs_path(relues[i])) == attendues[i]) << "not the picture it held";
                }
            }
            EXPECT_EQ(mode->vignettes(), std::vector<bool>(relues.size(), true));
            mode->ferme();
        }
    }
}

TEST(ImagesRemplacees, EverySaveRouteKeepsAPictureWhoseWorkingFileWasReplacedByAnotherFile)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_routes(k_autre_fichier);
}

TEST(ImagesRemplacees, EverySaveRouteKeepsAPictureWhoseWorkingFileWasReplacedByALink)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_routes(k_lien);
}

TEST(ImagesRemplacees, EverySaveRouteKeepsAPictureWhoseWorkingFileWasRemoved)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_routes(k_retiree);
}

// A sample added since the last save, its only picture then replaced by
// another file, a link, or removed: it can be had from nowhere. Session >
// Save is refused with a box naming the sample and the file, which stays as
// it was; the session stays modified.
TEST(ImagesRemplacees, ASaveWhosePictureCanBeHadFromNowhereIsRefusedNamingTheSample)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const auto& [nom_mode, cree] : k_modes) {
        for (const Remplacement* r : {&k_autre_fichier, &k_lien, &k_retiree}) {
            SCOPED_TRACE(std::string(nom_mode) + ": " + r->nom);
            std::unique_ptr<Mode> mode = cree(false);
            ASSERT_NO_FATAL_FAILURE(mode->demarre());
            ASSERT_NO_FATAL_FAILURE(mode->ajoute());
            const std::string avant = read_file(mode->fichier());
            const std::vector<CString> images = mode->images();
            ASSERT_EQ(images.size(), 2u);
            r->fait(images[1]);
            mode->machine().hote.expect_box(0, IDOK);
            EXPECT_TRUE(execute_command(*mode->app().cadre_principal(), ID_ENREGISTRER_SESSION));
            traite_evenements();
            EXPECT_TRUE(mode->machine().hote.done());
            ASSERT_FALSE(mode->machine().hote.boxes.empty());
            const CString texte = mode->machine().hote.boxes.back().text;
            EXPECT_GE(texte.Find(from_fs_path(mode->fichier())), 0) << texte.ToUtf8();
            EXPECT_GE(texte.Find(u"\"" + mode->numero(1) + u"\""), 0) << texte.ToUtf8();
            EXPECT_TRUE(read_file(mode->fichier()) == avant) << "the file changed";
            EXPECT_TRUE(mode->document()->IsModified());
            mode->ferme();
        }
    }
}

} // namespace images_remplacees
