// The lists a user's program keeps for itself: the recovery list
// ("recovery.<uid>.lst") and the list of working pictures
// (".working-pictures.<uid>"), read from their text as the files' readers
// do. Whatever a list holds, what is read names whole lines only, and a
// loss written after what was read reads back as noted.

#include "fuzz/fuzz_target.h"
#include "model/fichiers/images_notees.h"
#include "model/recuperation/recuperation.h"

#include <cstdlib>
#include <set>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const std::string_view texte(reinterpret_cast<const char*>(data), size);
    std::set<CString> vues;
    for (const CString& image : images_de_liste(texte))
        if (image.IsEmpty() || image[0] != u'/' || image.Find(u'\n') >= 0 || !vues.insert(image).second)
            std::abort();

    std::vector<CopieRecuperation> copies = copies_liste_recuperation(texte, false);
    for (const CopieRecuperation& c : copies)
        for (const CString& champ : {c.session, c.titre, c.copie})
            if (champ.Find(u'\n') >= 0 || champ.Find(u'\t') >= 0)
                std::abort();
    // A title holding the list's separators is kept on its line.
    copies.push_back({true, CString(), u"title\twith\nbreaks", CString(), {}, auteur_courant()});
    CopieRecuperation attendue = copies.back();
    attendue.titre = u"title with breaks";
    const std::vector<CopieRecuperation> relue = copies_liste_recuperation(texte_liste_recuperation(copies), false);
    if (relue.empty() || relue.back() != attendue)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("/data/user.0/e_ann_1_S1_1_A.png\n/data/user.0/ea_ann_2_B1_1.png\nrelative\n/cut"),
            zent_fuzz::bytes_of("C+\tann\thost\t123-456\t/s/a.sca\ta.sca\t/s/a.sca.recovery\n"
                                "A\t\tnew\t\t/data/user.0/ea_ann_1_B_1.png\n"),
            zent_fuzz::bytes_of("C\t\t\t\n\t\t\t\t\nC+\t\t\t\t\n")};
}
