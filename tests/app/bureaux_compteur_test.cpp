// The same plate recorded on a C, a French and a German desktop, the
// numbers typed as each desktop's user types them (the dispensed volume in
// the editor, the dilution in the list): the same record, the same JSON
// results file and the same trail lines.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/compteur/marque_concentration.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/desktop_locale.h"
#include "tests/support/photographies.h"

#include <QApplication>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the whole counting of one plate under a given desktop locale and reduces the outcome to
// values that can be compared: figures as text, JSON, trail messages and three raw numbers. The
// test takes the C desktop's run as reference, checks it against the typed values, then holds the
// French and German runs to it. What differs by nature between runs, the time and the machine's
// folder, is taken out before comparing.
struct Enregistrement {
    std::string fiche;                // the record's figures, as text
    std::string json;                 // the results file, without its time
    std::vector<std::string> trail;   // the messages of the trail
    float volume = 0, debris = 0, dilution = 0;
};

// The search resumes after the inserted text, so a `par` that contains `motif` is not replaced
// again. `motif` must not be empty, since an empty one is found at every position.
std::string remplace(std::string texte, const std::string& motif, const std::string& par)
{
    for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + par.size()))
        texte.replace(p, motif.size(), par);
    return texte;
}

// plate-A imported, the set's volume 0.1 mL typed in the editor, the
// dilution 0.5 in the list, COUNT, SAVE.
Enregistrement enregistre_sur(const char* bureau)
{
    Enregistrement r;
    // Declared before the machine and the program, so the locale is in force when they start and
    // until both are destroyed.
    const DesktopLocale desktop(bureau);
    EXPECT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
    if (!desktop.available())
        return r;
    Machine m;
    const fs::path json = m.racine() / "json";
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nExcel warning=0\n");
    fs::create_directories(json);
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nJSONPath=" + json.string() + "/\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    // EXPECT and null checks throughout, because ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(app.InitInstance());
    auto* doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    auto* vue = doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
    EXPECT_NE(vue, nullptr);
    // Typed between the digits below: "0.1" on the C desktop, "0,1" on the French and German ones.
    const CString signe = current_locale().decimal_sign;
    const auto clique = [&](int id) {
        // The button takes the focus first, as under a real click, so a field just typed in loses
        // it before the command runs.
        vue->item<CButton>(id)->SetFocus();
        EXPECT_TRUE(press(*vue, id)) << id;
    };
    if (vue) {
        m.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-A.tif")});
        EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));

        clique(IDC_CHANGER_ENSEMENCEMENT);
        if (auto* editeur = dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert())) {
            EXPECT_TRUE(press(*editeur, IDC_TYPE_MANUEL));
            EXPECT_TRUE(type_into(*editeur, IDC_VOLUME_INOCULE, u"0" + signe + u"1"));
            EXPECT_TRUE(press(*editeur, IDOK));
            QApplication::processEvents();
        } else {
            ADD_FAILURE() << "no editor";
        }
        EXPECT_TRUE(type_into(*vue, IDC_LISTE_DILUTIONS, u"0" + signe + u"5"));
        clique(IDC_COMPTER);
        m.hote.expect_file({from_fs_path(m.racine() / "plates.sca")});
        clique(IDC_ENREGISTRER_ECHANTILLON);
        EXPECT_TRUE(m.hote.done());
    }
    if (vue && doc->nombre_echantillons() == 1) {
        const CEchantillon_compteur& e = *doc->echantillons().back();
        r.volume = e.m_parametre.m_volume_inocule;
        r.debris = e.m_parametre.m_diametre_debris;
        // The rate applied to 1 gives the dilution as a plain number, 0.5 for the text typed
        // above.
        r.dilution = static_cast<float>(e.m_taux_dilution.applique(1.0f));
        std::ostringstream s;
        // Nine significant digits tell any two different floats apart; the default six could print
        // two of them alike.
        s.precision(9);
        s << "count " << e.m_nombre_ufc << "; marks " << e.m_colonies_detectees.GetCount() << "; CFU/mL "
          << e.m_concentration << " (" << texte_concentration(e.m_concentration).ToUtf8() << "); V " << e.m_volume
          << "; dish V " << r.volume << "; debris " << r.debris << "; dilution " << e.m_taux_dilution.texte().ToUtf8()
          << "; mean diameter " << e.m_diametres.moyen << "; scale " << e.m_champ_mm;
        r.fiche = s.str();
        for (const auto& f : fs::directory_iterator(json)) {
            std::istringstream lignes(read_file(f.path()));
            for (std::string l; std::getline(lignes, l);)
                if (l.find("\"modified\"") == std::string::npos)
                    r.json += l + "\n";
        }
        // Paths in the messages start with this run's own folder, which would make equal trails
        // differ.
        for (const std::string& l : m.messages())
            r.trail.push_back(remplace(l, m.racine().string(), "<machine>"));
    } else {
        ADD_FAILURE() << bureau << ": no record";
    }
    // Reached with or without a record, so a failed run still closes its program before the next
    // desktop's starts.
    app.ferme_programme();
    app.ExitInstance();
    return r;
}

} // namespace

TEST(BureauxCompteur, ThePlateTypedOnEveryDesktopRecordsTheSameFiguresJsonAndTrail)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const Enregistrement c = enregistre_sur("C.UTF-8");
    std::cout << "C.UTF-8: " << c.fiche << "\n";
    // Anchors the reference: without these checks three runs that misread the numbers alike, or
    // wrote no JSON, would still agree.
    EXPECT_EQ(c.volume, 0.1f);
    EXPECT_EQ(c.dilution, 0.5f);
    EXPECT_NE(c.json, "");
    for (const char* bureau : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(bureau);
        const Enregistrement r = enregistre_sur(bureau);
        std::cout << bureau << ": " << r.fiche << "\n";
        EXPECT_EQ(r.fiche, c.fiche);
        EXPECT_EQ(r.json, c.json);
        EXPECT_EQ(r.trail, c.trail);
    }
}
