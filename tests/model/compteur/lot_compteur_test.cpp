// The counter's batch COUNT without a window: its listing rules (numbers,
// manual counts, comments, file order), and the run on a folder of the
// shared plates, recorded in file order with the same records and audit
// lines as one COUNT and SAVE of each plate, whatever the lanes.

#include "model/compteur/lot_compteur.h"

#include "model/reglages/reglages_modes.h"
#include "model/compteur/export_resultats.h"
#include "model/compteur/table_resultats.h"
#include "platform/core/number_text.h"

#include "analysis/image/import_silencieux.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/images_compteur.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/localisation_mire.h"
#include "model/compteur/releve_voies.h"
#include "model/compteur/session_compteur.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "tests/support/parametre_plaques.h"
#include "tests/support/photographies.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(CompteLot, ManualCountsAndComments)
{
    struct Cas {
        const char16_t* nom;
        int manuel;
    };
    for (const Cas& c : {Cas{u"a_12", 12}, Cas{u"b_0", 0}, Cas{u"c", 0}, Cas{u"x_1_7", 7}, Cas{u"plate_", 0},
                         Cas{u"d_x3", 0}}) {
        SCOPED_TRACE(CString(c.nom).ToUtf8());
        EXPECT_EQ(compte_manuel_nom(c.nom), c.manuel);
    }
    EXPECT_EQ(commentaire_lot(12, 9.0, 50.0),
              CString(u"manuel : 12 : auto : 9.000000 : aire : 50.000000% : diff : 0.250000"));
    EXPECT_EQ(commentaire_lot(0, 4.0, 100.0),
              CString(u"manuel : 0 : auto : 4.000000 : aire : 100.000000% : diff : compte auto != 0"));
    EXPECT_EQ(commentaire_lot(0, 0.0, 100.0),
              CString(u"manuel : 0 : auto : 0.000000 : aire : 100.000000% : diff : 0.000000"));
}

TEST(CompteLot, AutomaticCountIsBroughtToTheWholePlate)
{
    CEchantillon_compteur e;
    e.m_parametre.m_volume_inocule = 1.0f;
    e.m_volume = 0.5f;
    e.m_nombre_ufc = 30;
    e.m_ufc_classe[1] = 4;
    EXPECT_DOUBLE_EQ(compte_automatique_lot(e), 60.0);
    EXPECT_DOUBLE_EQ(pourcentage_lot(e), 50.0);
    e.m_parametre.m_milieu = 5;
    EXPECT_DOUBLE_EQ(compte_automatique_lot(e), 8.0);
}

TEST(CompteLot, FilesByKindThenNameAndSecondPicturesSkippedForHaloMedia)
{
    TempFolder dossier{"zlot"};
    for (const char* nom : {"z_1.png", "A_2.PNG", "b_0.bmp", "c.jpg", "c (2).jpg", "notes.txt", "d.jpeg", "e.TIF",
                            "f.tiff", "g.gif", "h.tif.txt"})
        dossier.write(nom, "x");
    fs::create_directories(dossier / "sub.png");
    std::vector<std::string> noms;
    for (const fs::path& p : fichiers_lot(dossier.path(), 0))
        noms.push_back(p.filename().string());
    EXPECT_EQ(noms, (std::vector<std::string>{"A_2.PNG", "z_1.png", "b_0.bmp", "c (2).jpg", "c.jpg", "d.jpeg",
                                              "e.TIF", "f.tiff", "g.gif"}));
    noms.clear();
    for (const fs::path& p : fichiers_lot(dossier.path(), 23))
        noms.push_back(p.filename().string());
    EXPECT_EQ(noms,
              (std::vector<std::string>{"A_2.PNG", "z_1.png", "b_0.bmp", "c.jpg", "d.jpeg", "e.TIF", "f.tiff", "g.gif"}));
    EXPECT_EQ(nom_lot(dossier / "a_12.png"), CString(u"a_12"));
}

namespace {

// SAVE of a counted plate in the stand-alone mode, nothing written but the
// session's list.
EntreeEnregistrement entree_sauvegarde(const CString& numero, const CString& commentaire)
{
    EntreeEnregistrement e;
    e.mode = MODE_AUTONOME;
    e.numero = numero;
    e.commentaire = commentaire;
    e.apercu = true;
    e.prorata = true;
    e.reglages.utilisateur = u"lab";
    e.reglages.separateur = u'.';
    return e;
}

// What a record of the batch is compared on.
struct Fiche {
    CString numero, commentaire;
    int ufc = 0, colonies = 0;
    float concentration = 0, champ = 0;
    bool operator==(const Fiche&) const = default;
};
void PrintTo(const Fiche& f, std::ostream* os)
{
    *os << f.numero.ToUtf8() << " " << f.ufc << " CFU " << f.colonies << " colonies " << f.concentration << " \""
        << f.commentaire.ToUtf8() << "\"";
}

// The session's store and the audit trail every route records into.
class Magasin : public MagasinSession {
public:
    bool choisit_fichier() override { return true; }
    void enregistre(bool, std::chrono::system_clock::time_point) override
    {
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(*travail));
    }
    void ecrit_ligne_csv() override {}
    void copie_images() override {}
    void exporte_json() override {}
    void signale_ajout() override {}
    void termine_session() override {}
    void signale_images_non_ecrites() override {}
    int nombre_echantillons() const override { return session.nombre(); }
    const CEchantillon_compteur& dernier_echantillon() const override { return *session.echantillons().back(); }

    // SAVE of `echantillon` through the SAVE workflow.
    void sauve(CEchantillon_compteur& echantillon, const CString& numero, const CString& commentaire)
    {
        travail = &echantillon;
        FormulaireEnregistrement formulaire;
        formulaire.confirme_numero_vide = [] { return true; };
        formulaire.recompte = [this] { ++recomptes; };
        FluxEnregistrement(*this, audit, nullptr, nullptr, nullptr)
            .enregistre(echantillon, entree_sauvegarde(numero, commentaire), formulaire);
    }
    std::vector<Fiche> fiches() const
    {
        std::vector<Fiche> v;
        for (const auto& e : session.echantillons())
            v.push_back({e->m_numero, e->m_commentaire, e->m_nombre_ufc, e->m_colonies_detectees.GetCount(),
                         e->m_concentration, e->m_champ_mm});
        return v;
    }
    std::vector<CString> lignes_audit() const
    {
        std::vector<CString> v;
        for (const auto& [utilisateur, ligne] : audit.entries)
            v.push_back(ligne);
        return v;
    }

    CSession_compteur session;
    RecordingAudit audit;
    CEchantillon_compteur* travail = nullptr;
    int recomptes = 0;
};

// The document's side of the run.
class PasFaux final : public PasLotCompteur, public Magasin {
public:
    explicit PasFaux(EtatLot etat) : m_etat(std::move(etat)) {}
    void choisit_parametre(int indice) override { choisis.push_back(indice); }
    void parametre_inconnu(const CString& nom) override { inconnus.push_back(nom); }
    std::optional<EtatLot> etat_lot() override { return m_etat; }
    bool numero_pris(const CString& numero) const override { return numero_tenu(session.echantillons(), numero); }
    bool enregistre(PlaqueLot& plaque, const CString& commentaire) override
    {
        EXPECT_TRUE(plaque.comptage.compte) << plaque.numero.ToUtf8();
        if (++enregistrements == refus_a)
            return false;
        // As the document records it: with the session's exclusions.
        plaque.echantillon.m_exclusions.libere();
        if (m_etat.exclusions)
            plaque.echantillon.m_exclusions.copie(*m_etat.exclusions);
        sauve(plaque.echantillon, plaque.numero, commentaire);
        return true;
    }
    void trace_import(const CString& chemin) override { imports.push_back(chemin); }
    void image_illisible(const CString& chemin, const CString& cause) override
    {
        illisibles.push_back(chemin);
        causes.push_back(cause);
    }
    bool arret_demande() override { return ++tours == arret_apres; }
    void enregistre_session() override { ++sauvegardes; }

    std::vector<int> choisis;
    std::vector<CString> inconnus, illisibles, imports, causes;
    int tours = 0, arret_apres = -1, sauvegardes = 0;
    int enregistrements = 0, refus_a = -1;  // the plate (from 1) whose recording is refused

private:
    EtatLot m_etat;
};

struct PlaqueDossier {
    const char* source;  // shared plate
    const char* nom;     // its picture in the batch folder
};

class Lot : public ::testing::Test {
protected:
    // The shared plates written as PNG pictures (lossless: the pixels the
    // single-plate route reads from the TIFF files) in a folder named after
    // the set, listed out of order, with a picture that cannot be read.
    // Without the photographs the folder stays empty: the cases that need
    // it skip.
    Lot()
    {
        fs::create_directories(m_dossier);
        for (const PlaqueDossier& p : plaques) {
            if (!photographies_presentes())
                break;
            CSimple_image_DIB image;
            EXPECT_TRUE(image.importe_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + p.source)));
            const fs::path chemin = m_dossier / p.nom;
            EXPECT_GT(image.enregistre_image(from_fs_path(chemin),
                                             chemin.extension() == ".png" ? FORMAT_IMAGE_PNG : FORMAT_IMAGE_JPEG),
                      0);
            m_largeur = image.largeur();
        }
        std::ofstream(m_dossier / "c_5.png") << "not a picture";
        m_jeux.ajoute(std::make_unique<Cparametre>());
        m_jeux.ajoute(std::make_unique<Cparametre>(parametre_plaques()));
        m_etat.parametre = *m_jeux.element(1);
        m_etat.echantillon.m_parametre.copie(m_etat.parametre);
        m_etat.largeur = m_largeur;
        m_etat.exclusions = std::make_shared<CListe_exclusions>();
        m_etat.calcul_mire_automatique = true;
        m_etat.prorata = true;
    }

    // One COUNT and one SAVE of each plate through the single-plate
    // workflows, from the same working sample, in file order.
    void un_par_un(Magasin& m)
    {
        for (const fs::path& fichier : fichiers_lot(m_dossier, m_etat.parametre.m_milieu)) {
            CSimple_image_DIB image;
            const ImportSilencieux silence;
            if (!image.importe_image(from_fs_path(fichier)))
                continue;
            CEchantillon_compteur e = m_etat.echantillon;
            e.m_numero = nom_lot(fichier);
            Plaque p(image, m_etat, e);
            EntreeComptage entree;
            entree.parametre = &m_etat.parametre;
            entree.image = &p.travail;
            entree.image_resultat = &p.resultat;
            entree.largeur = image.largeur();
            entree.calcul_mire_automatique = true;
            entree.prorata = true;
            EXPECT_TRUE(FluxComptage(p.moteur, p, nullptr, nullptr).compte_et_affiche(e, entree).compte);
            m.sauve(e, e.m_numero,
                    commentaire_lot(compte_manuel_nom(e.m_numero), compte_automatique_lot(e), pourcentage_lot(e)));
        }
    }

    static constexpr PlaqueDossier plaques[] = {
        {"plate-H.tif", "h_9.png"}, {"plate-A.tif", "a_69.png"}, {"plate-E.tif", "e_56.jpg"}};
    TempFolder m_racine{"zlotc"};
    fs::path m_dossier = m_racine / "Plates";
    Cliste_parametre m_jeux;
    EtatLot m_etat;
    int m_largeur = 0;

private:
    // COUNT's side of one plate of the single-plate route.
    struct Plaque final : PosteComptage {
        Plaque(const CSimple_image_DIB& image, const EtatLot& etat, const CEchantillon_compteur& echantillon)
            : travail(image), resultat(image), m_mire(etat.mire), m_etat(etat), m_echantillon(echantillon)
        {
        }
        void enregistre_images_travail(CEchantillon_compteur&) override {}
        // The working picture is made with the plate; the zone is the set's.
        void place_zone_comptage() override {}
        bool prepare_images_travail(bool) override { return true; }
        void localise_mire() override
        {
            ::localise_mire(moteur, m_mire, m_diametre, m_echantillon,
                            {&travail, nullptr, m_etat.parametre.m_type_ensemencement, false});
        }
        const CMire& mire() const override { return m_mire; }
        bool spirale_refusee() const override { return false; }
        void attente(bool) override {}
        void montre_apercu() override {}
        CComptage_colonies moteur;
        CSimple_image_DIB travail, resultat;

    private:
        CMire m_mire;
        std::optional<double> m_diametre;
        const EtatLot& m_etat;
        const CEchantillon_compteur& m_echantillon;
    };
};

} // namespace

// Every readable picture recorded in file order (png, then jpg), under its
// name, with the batch comment, the same records and audit lines as one
// COUNT and SAVE of each plate; the picture that cannot be read told and
// skipped; the session saved at the end. One lane or three: the same.
TEST_F(Lot, RecordsInFileOrderWhatOneCountAndSaveOfEachPlateRecords)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    Magasin reference;
    un_par_un(reference);
    ASSERT_EQ(reference.session.nombre(), 3);
    for (const int voies : {1, 3}) {
        SCOPED_TRACE(voies);
        PasFaux pas(m_etat);
        const ResultatLotCompteur r =
            LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(m_dossier / "h_9.png"), m_jeux, voies);
        EXPECT_EQ(pas.choisis, std::vector<int>{1});
        EXPECT_TRUE(pas.inconnus.empty());
        EXPECT_EQ(r.voies, voies);
        EXPECT_EQ(r.enregistrees, 3);
        EXPECT_FALSE(r.arrete);
        EXPECT_EQ(pas.sauvegardes, 1);
        EXPECT_EQ(pas.tours, 4);  // a stop is asked after each picture
        EXPECT_EQ(pas.recomptes, 0);
        EXPECT_EQ(pas.illisibles, std::vector<CString>{from_fs_path(m_dossier / "c_5.png")});
        // Every picture's import traced in its turn, the unreadable one too.
        std::vector<CString> imports;
        for (const char* nom : {"a_69.png", "c_5.png", "h_9.png", "e_56.jpg"})
            imports.push_back(from_fs_path(m_dossier / nom));
        EXPECT_EQ(pas.imports, imports);
        EXPECT_EQ(pas.causes, std::vector<CString>{load_string(IDS_IMAGE_CAUSE_FORMAT)});
        const std::vector<Fiche> fiches = pas.fiches();
        ASSERT_EQ(fiches.size(), 3u);
        EXPECT_EQ(fiches[0].numero, CString(u"a_69"));
        EXPECT_EQ(fiches[1].numero, CString(u"h_9"));
        EXPECT_EQ(fiches[2].numero, CString(u"e_56"));
        // plate-A's count as the single-plate workflow tests pin it.
        EXPECT_EQ(fiches[0].ufc, 58);
        EXPECT_EQ(fiches[0].commentaire.Left(15), CString(u"manuel : 69 : a"));
        EXPECT_EQ(fiches, reference.fiches());
        EXPECT_EQ(pas.lignes_audit(), reference.lignes_audit());
    }
}

// A plate the trail refuses ends the run there: no later plate is recorded,
// no stop is asked and the session is not saved behind the refusal. A
// picture whose stem a recorded sample holds takes the next free number,
// with the manual count of its own name.
TEST_F(Lot, ARefusedPlateEndsTheRunUnsavedAndATakenStemTakesTheNextNumber)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    CSimple_image_DIB a;
    ASSERT_TRUE(a.importe_image(from_fs_path(m_dossier / "a_69.png")));
    ASSERT_GT(a.ecrit_bmp(from_fs_path(m_dossier / "h_9.bmp")), 0);
    {
        PasFaux pas(m_etat);
        const ResultatLotCompteur r =
            LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(m_dossier / "h_9.png"), m_jeux, 2);
        EXPECT_FALSE(r.refuse);
        std::vector<CString> numeros;
        for (const Fiche& f : pas.fiches())
            numeros.push_back(f.numero);
        EXPECT_EQ(numeros, (std::vector<CString>{u"a_69", u"h_9", u"h_10", u"e_56"}));
        ASSERT_EQ(pas.fiches().size(), 4u);
        EXPECT_EQ(pas.fiches()[2].commentaire.Left(14), CString(u"manuel : 9 : a"));
    }
    PasFaux pas(m_etat);
    pas.refus_a = 2;
    const ResultatLotCompteur r =
        LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(m_dossier / "h_9.png"), m_jeux, 2);
    EXPECT_TRUE(r.refuse);
    EXPECT_FALSE(r.arrete);
    EXPECT_EQ(r.enregistrees, 1);
    EXPECT_EQ(pas.enregistrements, 2);
    EXPECT_EQ(pas.tours, 2);  // after a_69 and after the unreadable c_5, none after the refusal
    EXPECT_EQ(pas.sauvegardes, 0);
    ASSERT_EQ(pas.fiches().size(), 1u);
    EXPECT_EQ(pas.fiches()[0].numero, CString(u"a_69"));
}

// A stop asked after the first picture: the plates counted ahead are
// dropped, nothing more is recorded and the session is not saved. A folder
// that names no set is told and the present set kept.
TEST_F(Lot, AStopEndsTheRunUnsavedAndAnUnknownFolderKeepsTheSet)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path autre = m_racine / "Unknown";
    fs::create_directories(autre);
    fs::copy_file(m_dossier / "h_9.png", autre / "h_9.png");
    fs::copy_file(m_dossier / "a_69.png", autre / "a_69.png");
    PasFaux pas(m_etat);
    pas.arret_apres = 1;
    const ResultatLotCompteur r = LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(autre / "a_69.png"), m_jeux, 2);
    EXPECT_TRUE(pas.choisis.empty());
    EXPECT_EQ(pas.inconnus, std::vector<CString>{u"Unknown"});
    EXPECT_TRUE(r.arrete);
    EXPECT_EQ(r.enregistrees, 1);
    EXPECT_EQ(pas.session.nombre(), 1);
    EXPECT_EQ(pas.sauvegardes, 0);
}

// One area, one value: each batch record's comment, its results-list row
// and its workbook row give the same area to the digit, and the workbook
// holds each figure as the list shows it (a record once said "aire :
// 95.604932%" in its comment where its Area column said 95.604935; the
// workbook held the float 58000.004 for a CFU/mL shown 5.800E+04).
TEST_F(Lot, TheBatchCommentTheListAndTheWorkbookAgreeToTheDigit)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    constexpr int COLONNE_UFC_ML = 5, COLONNE_SURFACE = 7;
    colonnes_par_defaut(true);
    // The session holds an exclusion zone.
    EtatLot etat = m_etat;
    auto exclusions = std::make_shared<CListe_exclusions>();
    auto polygone = std::make_unique<CExclusion>();
    for (const CPoint& p : {CPoint{300, 300}, CPoint{700, 320}, CPoint{650, 600}})
        polygone->Add(p);
    polygone->m_fermee = true;
    exclusions->AddTail(std::move(polygone));
    etat.exclusions = exclusions;
    PasFaux pas(etat);
    LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(m_dossier / "h_9.png"), m_jeux, 1);
    ASSERT_EQ(pas.session.nombre(), 3);
    const TableResultats table = construit_table_resultats(pas.session.echantillons(), MODE_DETAILS);
    const std::vector<int> colonnes = colonnes_exportees(table);
    const auto rang = [&](int colonne) {
        return static_cast<size_t>(std::find(colonnes.begin(), colonnes.end(), colonne) - colonnes.begin());
    };
    ASSERT_LT(rang(COLONNE_SURFACE), colonnes.size());
    ASSERT_LT(rang(COLONNE_UFC_ML), colonnes.size());
    const auto classeur = cellules_tableur_resultats(table, Locale::c());
    for (int i = 0; i < 3; ++i) {
        const CEchantillon_compteur& e = *pas.session.echantillons()[static_cast<size_t>(i)];
        SCOPED_TRACE(e.m_numero.ToUtf8());
        const int ligne = table.ligne_echantillon(i);
        ASSERT_GE(ligne, 0);
        const LigneResultat& l = table.lignes[static_cast<size_t>(ligne)];
        const std::vector<CelluleTableur>& rangee = classeur[static_cast<size_t>(ligne) + 1];
        // The comment's area is the list's, and the workbook's.
        const CString aire = l.texte(COLONNE_SURFACE);
        ASSERT_FALSE(aire.IsEmpty());
        EXPECT_GE(e.m_commentaire.Find(u" : aire : " + aire + u"% : "), 0) << e.m_commentaire.ToUtf8() << " / " << aire.ToUtf8();
        EXPECT_EQ(CString::Formatted(u"%f", rangee[rang(COLONNE_SURFACE)].valeur), aire);
        // The CFU/mL as the list shows it.
        const CString concentration = l.texte(COLONNE_UFC_ML);
        ASSERT_FALSE(concentration.IsEmpty());
        EXPECT_EQ(CString::Formatted(u"%3.3E", rangee[rang(COLONNE_UFC_ML)].valeur), concentration);
        EXPECT_EQ(rangee[rang(COLONNE_UFC_ML)].valeur, *read_whole_number(concentration, Locale::c()));
    }
}

// plate-A in 256 colours, as a TIFF and as GIFs that converters make of
// it: its most common colour (the agar) declared transparent, its frame at
// an offset of a larger screen, its frame reaching beyond a smaller one
// with the agar transparent. The batch counts the opaque GIF like the TIFF
// (the screen's margins once moved the counting circle off the plate), and
// passes over each GIF with transparent pixels with its cause (its agar,
// without a colour, was counted as colonies).
TEST_F(Lot, GifsOfAPlateAreCountedLikeItsTiffOrRefusedWhenTransparent)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    CSimple_image_DIB a;
    ASSERT_TRUE(a.importe_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-A.tif")));
    synthetic::Picture p{a.largeur(), a.hauteur(), {}};
    for (int y = 0; y < a.hauteur(); ++y)
        p.bgr.insert(p.bgr.end(), a.ligne(y), a.ligne(y) + static_cast<size_t>(a.largeur()) * 3);
    p = synthetic::with_256_colours(p);
    std::map<std::array<unsigned char, 3>, int> nombres;
    for (size_t i = 0; i < p.bgr.size(); i += 3)
        ++nombres[{p.bgr[i], p.bgr[i + 1], p.bgr[i + 2]}];
    const std::array<unsigned char, 3> commune =
        std::max_element(nombres.begin(), nombres.end(), [](const auto& x, const auto& y) { return x.second < y.second; })
            ->first;

    const fs::path dossier = m_racine / "Gif" / "Plates";
    fs::create_directories(dossier);
    ASSERT_TRUE(synthetic::write_tiff(dossier / "a_0.tif", p, synthetic::TiffForm::rgb));
    synthetic::GifLayout transparente;
    transparente.transparent_colour = commune;
    ASSERT_TRUE(synthetic::write_gif(dossier / "a_1.gif", p, transparente));
    synthetic::GifLayout decalee;
    decalee.screen_width = p.width + 400;
    decalee.screen_height = p.height + 400;
    decalee.left = 200;
    decalee.top = 150;
    decalee.background = std::array<unsigned char, 3>{0, 0, 0};
    ASSERT_TRUE(synthetic::write_gif(dossier / "a_2.gif", p, decalee));
    synthetic::GifLayout au_dela;
    au_dela.screen_width = p.width / 2;
    au_dela.screen_height = p.height / 2;
    au_dela.left = 120;
    au_dela.top = 90;
    au_dela.transparent_colour = commune;
    ASSERT_TRUE(synthetic::write_gif(dossier / "a_3.gif", p, au_dela));

    EtatLot etat = m_etat;
    etat.largeur = p.width;
    PasFaux pas(etat);
    const ResultatLotCompteur r =
        LotCompteur(pas, std::size_t(1) << 40, 8).execute(from_fs_path(dossier / "a_0.tif"), m_jeux, 1);
    EXPECT_EQ(r.enregistrees, 2);
    std::vector<CString> refusees = pas.illisibles;
    std::sort(refusees.begin(), refusees.end());
    EXPECT_EQ(refusees, (std::vector<CString>{from_fs_path(dossier / "a_1.gif"), from_fs_path(dossier / "a_3.gif")}));
    for (const CString& cause : pas.causes)
        EXPECT_NE(cause.Find(load_string(IDS_IMAGE_CAUSE_TRANSPARENCE)), -1) << cause.ToUtf8();
    const std::vector<Fiche> fiches = pas.fiches();
    ASSERT_EQ(fiches.size(), 2u);
    EXPECT_EQ(fiches[0].numero, CString(u"a_0"));
    EXPECT_EQ(fiches[1].numero, CString(u"a_2"));
    EXPECT_GT(fiches[0].ufc, 0);
    for (size_t i = 1; i < fiches.size(); ++i) {
        SCOPED_TRACE(fiches[i].numero.ToUtf8());
        EXPECT_EQ(fiches[i].ufc, fiches[0].ufc);
        EXPECT_EQ(fiches[i].colonies, fiches[0].colonies);
        EXPECT_EQ(fiches[i].concentration, fiches[0].concentration);
        EXPECT_EQ(fiches[i].champ, fiches[0].champ);
    }
}

// The lanes: one per core, no more than the free memory holds at what one
// lane needs, never more than the pictures (four here, none readable: the
// lanes are sized before any picture is read).
TEST_F(Lot, LanesFollowCoresAndFreeMemory)
{
    const fs::path dossier = m_racine / "Lanes";
    fs::create_directories(dossier);
    for (const char* nom : {"a.png", "b.png", "c.png", "d.png"})
        std::ofstream(dossier / nom) << "not a picture";
    const std::size_t voie = octets_voie_lot(m_etat.parametre);
    EXPECT_GT(voie, std::size_t(2) * 2048 * 2048 * 3);
    struct Cas {
        std::size_t disponible;
        int coeurs, voies;
    };
    for (const Cas& c : {Cas{voie * 100, 8, 4}, Cas{voie * 2 + 1, 8, 2}, Cas{0, 8, 1}, Cas{voie * 100, 2, 2}}) {
        SCOPED_TRACE(c.disponible / voie);
        PasFaux pas(m_etat);
        const ResultatLotCompteur r = LotCompteur(pas, c.disponible, c.coeurs).execute(from_fs_path(dossier / "a.png"), m_jeux);
        EXPECT_EQ(r.voies, c.voies);
        EXPECT_EQ(pas.illisibles.size(), 4u);
    }
}

// With the machine's record the lanes are the record's choice within what
// the cores and memory allow, for a batch of twelve pictures (never more
// lanes than pictures); without a record, or with a damaged one, as a first
// batch takes them.
TEST_F(Lot, TheMachinesRecordChoosesTheLanes)
{
    const fs::path dossier = m_racine / "Lanes";
    fs::create_directories(dossier);
    for (const char c : std::string_view("abcdefghijkl"))
        std::ofstream(dossier / (std::string(1, c) + ".png")) << "not a picture";
    const std::size_t voie = octets_voie_lot(m_etat.parametre);
    struct Cas {
        const char* releve;
        std::size_t disponible;
        int coeurs, voies;
    };
    const std::string entete = "ZENT batch lanes 1\nbatches 3\n";
    for (const Cas& c : {Cas{nullptr, voie * 100, 8, 4}, Cas{"garbage", voie * 100, 8, 4},
                         Cas{"4 3.4 1\n8 3.9 2\n2 2.0 3\n", voie * 100, 8, 8},
                         Cas{"4 3.64 1\n8 3.47 2\n2 2.1 3\n", voie * 100, 8, 4},
                         Cas{"4 3.4 1\n8 3.9 2\n2 2.0 3\n", voie * 6 + 1, 8, 6},
                         Cas{"4 3.64 1\n2 2.1 2\n", voie * 100, 8, 4},  // twelve pictures cannot measure eight lanes
                         Cas{"4 3.4 1\n8 3.9 2\n16 4.5 3\n", voie * 100, 16, 12}}) {
        SCOPED_TRACE(c.releve ? c.releve : "none");
        const fs::path fichier = m_racine / "lanes.dat";
        fs::remove(fichier);
        if (c.releve)
            write_file(fichier, std::string(c.releve) == "garbage" ? std::string(c.releve) : entete + c.releve);
        PasFaux pas(m_etat);
        LotCompteur lot(pas, c.disponible, c.coeurs);
        lot.mesure_dans(from_fs_path(fichier));
        EXPECT_EQ(lot.execute(from_fs_path(dossier / "a.png"), m_jeux).voies, c.voies);
    }
}

// A batch through the whole folder that gave every lane two plates adds its
// measure to the record; one that could not (too few plates for its lanes,
// or stopped) leaves the record as it was.
TEST_F(Lot, ABatchThatKeptEveryLaneBusyIsNoted)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const fs::path fichier = m_racine / "lanes.dat";
    struct Cas {
        int voies, arret_apres;
        bool notee;
    };
    for (const Cas& c : {Cas{1, -1, true}, Cas{2, -1, false}, Cas{1, 2, false}}) {
        SCOPED_TRACE(c.voies * 10 + c.arret_apres);
        fs::remove(fichier);
        PasFaux pas(m_etat);
        pas.arret_apres = c.arret_apres;
        LotCompteur lot(pas, std::size_t(1) << 40, 8);
        lot.mesure_dans(from_fs_path(fichier));
        lot.execute(from_fs_path(m_dossier / "h_9.png"), m_jeux, c.voies);
        const ReleveVoies releve = lit_releve_voies(from_fs_path(fichier));
        EXPECT_EQ(releve.lots(), c.notee ? 1 : 0);
        if (c.notee) {
            ASSERT_EQ(releve.mesures().count(c.voies), 1u);
            EXPECT_GT(releve.mesures().at(c.voies).debit, 0.0);
        }
    }
}
