// The lists a user's program keeps for itself: the recovery list
// ("recovery.<uid>.lst") and the list of working pictures
// (".working-pictures.<uid>"). Whatever a list holds, what is read names
// whole lines only, and a loss noted after it reads back as noted.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "platform/core/paths.h"
#include "model/fichiers/images_notees.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const CString& dossier = zent_fuzz::scratch_folder();

    const CString images = chemin_images_notees(dossier);
    (void)zent_fuzz::scratch_file(to_fs_path(images).filename().c_str(), data, size);
    std::set<CString> vues;
    for (const CString& image : images_notees(dossier))
        if (image.IsEmpty() || image[0] != u'/' || image.Find(u'\n') >= 0 || !vues.insert(image).second)
            std::abort();

    const CListe_recuperation liste(chemin_liste_recuperation(dossier, true));
    (void)zent_fuzz::scratch_file(to_fs_path(liste.chemin()).filename().c_str(), data, size);
    for (const CopieRecuperation& c : liste.lit())
        for (const CString& champ : {c.session, c.titre, c.copie})
            if (champ.Find(u'\n') >= 0 || champ.Find(u'\t') >= 0)
                std::abort();
    // A title holding the list's separators is kept on its line.
    const CopieRecuperation perte{true, CString(), u"title\twith\nbreaks", CString(), {}, auteur_courant()};
    try {
        liste.note(perte);
    } catch (const CException&) {
        return;  // told as the list's error
    }
    CopieRecuperation attendue = perte;
    attendue.titre = u"title with breaks";
    const std::vector<CopieRecuperation> relue = liste.lit();
    if (std::count(relue.begin(), relue.end(), attendue) != 1)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("/data/user.0/e_ann_1_S1_1_A.png\n/data/user.0/ea_ann_2_B1_1.png\nrelative\n/cut"),
            zent_fuzz::bytes_of("C+\tann\thost\t123-456\t/s/a.sca\ta.sca\t/s/a.sca.recovery\n"
                                "A\t\tnew\t\t/data/user.0/ea_ann_1_B_1.png\n"),
            zent_fuzz::bytes_of("C\t\t\t\n\t\t\t\t\nC+\t\t\t\t\n")};
}
