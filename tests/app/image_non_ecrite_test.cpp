// A sample recorded on a full disk: SAVE records the sample, and the user is
// told (and the trail keeps) which of its pictures could not be written. The
// full disk is the process's file-size limit, which refuses the pictures'
// writes as a full disk refuses them (EFBIG instead of ENOSPC), while the
// small files of the run still fit.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/limite_taille_fichiers.h"
#include "tests/support/photographies.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

bool contient(const std::vector<std::string>& lignes, const std::string& texte)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

} // namespace

TEST(ImageNonEcrite, SaveOnAFullDiskTellsWhichPicturesWereNotWritten)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    // The sample's picture in the data folder; with a copy folder, its copy too.
    for (const bool copie : {false, true}) {
        SCOPED_TRACE(copie);
        Machine m;
        const fs::path copies = m.racine() / "copies";
        if (copie) {
            fs::create_directories(copies);
            fs::create_directories(m.racine() / "etc");
            write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nImagePath=" + copies.string() + "\n");
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        const auto [doc, vue] = importe_plaque(m, app, "plate-H.tif");
        ASSERT_NE(vue, nullptr);

        m.hote.expect_box(IDS_IMAGE_NON_ECRITE, IDOK);
        {
            const LimiteTailleFichiers plein(64 * 1024);
            vue->item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
            ASSERT_TRUE(press(*vue, IDC_ENREGISTRER_ECHANTILLON));
        }
        EXPECT_TRUE(m.hote.done());
        // Recorded all the same, without its picture.
        ASSERT_EQ(doc->nombre_echantillons(), 1);
        const CEchantillon_compteur& e = *doc->echantillons().back();
        EXPECT_EQ(e.m_images[0].taille, 0);
        ASSERT_FALSE(m.hote.boxes.empty());
        const CString texte = m.hote.boxes.back().text;
        EXPECT_NE(texte.Find(e.m_images[0].chemin), -1) << texte.ToUtf8();
        EXPECT_EQ(texte.Find(from_fs_path(copies)) != -1, copie) << texte.ToUtf8();
        EXPECT_EQ(m.hote.boxes.back().icon(), unsigned(MB_ICONEXCLAMATION));
        const auto messages = m.messages();
        EXPECT_TRUE(contient(messages, "Picture of sample \"" + e.m_numero.ToUtf8() + "\" not written: \"" +
                                           e.m_images[0].chemin.ToUtf8()));
        EXPECT_EQ(contient(messages, "not written: \"" + copies.string()), copie);
        EXPECT_FALSE(fs::exists(e.m_images[0].chemin.ToUtf8()));

        m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        app.ferme_programme();
        app.ExitInstance();
    }
}
