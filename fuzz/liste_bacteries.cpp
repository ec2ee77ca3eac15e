// The bacteria list read from the first line of a rules file: names between
// ";", in ascending order, none empty and none "Default".

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "model/reglages/liste_bacteries.h"

#include <cstdlib>

namespace {

class Regles final : public DocumentRegles {
public:
    explicit Regles(CString chemin) : m_chemin(std::move(chemin)) {}
    void choisit_fichier_regles() override {}
    int verifie_md5_regles() override { return REGLES_INCHANGEES; }
    CString chemin_fichier_regles() const override { return m_chemin; }

private:
    CString m_chemin;
};

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    Regles regles(zent_fuzz::scratch_file("rules.csv", data, size));
    liste_bacteries.clear();
    if (!charge_liste_bacteries(regles))
        std::abort();  // an unchanged file is always used
    for (size_t i = 0; i < liste_bacteries.size(); ++i) {
        if (liste_bacteries[i].IsEmpty() || liste_bacteries[i] == u"Default" || liste_bacteries[i].Find(u';') >= 0)
            std::abort();
        if (i > 0 && liste_bacteries[i - 1].Compare(liste_bacteries[i]) > 0)
            std::abort();
    }
}

ZENT_FUZZ_SEEDS()
{
    return {zent_fuzz::bytes_of("Default;Escherichia coli;Staphylococcus aureus;Pseudomonas\r\nAMX;1;2\r\n"),
            zent_fuzz::bytes_of("\xEF\xBB\xBFKlebsiella;;Enterococcus faecalis;Default\n"),
            zent_fuzz::bytes_of("\xFF\xFEK\0l\0e\0b\0;\0E\0.\0 \0c\0o\0l\0i\0\n\0")};
}
