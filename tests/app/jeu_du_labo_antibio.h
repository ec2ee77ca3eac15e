#pragma once
// The lab's own zone set of the traced-edit scenes: the rules of four
// antibiotics installed in the program folder, a set of six places naming
// them on the first four, and its choice in the form's list as a click does.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "app/zent_app.h"
#include "model/reglages/fichiers_parametres.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <memory>

namespace jeu_du_labo {

inline constexpr const char16_t* k_nom = u"Lab four";

// The factory rules, and the lab's own table of the four antibiotics.
inline void installe_regles(const Machine& m)
{
    const std::filesystem::path programme = m.racine() / "factory";
    std::filesystem::create_directories(programme);
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(ZENT_SOURCE_DIR) / "resources/factory"))
        std::filesystem::copy_file(f.path(), programme / f.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    write_file(programme / "CUSTOM.csv", ";;Default\r\nAMP;Ampicillin;14-17\r\nGEN;Gentamicin;17-17\r\n"
                                         "NOR;Norfloxacin;22-22\r\nVA;Vancomycin;12-12\r\n");
}

// Six places on the round plate, the table's four antibiotics on the first
// four, the lab's own standard.
inline void cree(const CZentApp& app)
{
    auto p = std::make_unique<Cparametre_antibio>();
    p->m_nom = k_nom;
    p->m_norme = 3;
    p->m_nombre_antibiotiques = 6;
    const char16_t* codes[] = {u"AMP", u"GEN", u"NOR", u"VA"};
    for (int i = 0; i < 4; ++i)
        p->m_antibiotiques[i] = codes[i];
    liste_parametres_antibio().ajoute(std::move(p));
    enregistre_parametres_antibio(app.reglages(), liste_parametres_antibio());
}

// Chosen in the form's list, as a click does.
inline void choisit(CReglagesAntibioView& reglages, const CAntibioDoc& doc)
{
    QComboBox* jeux = reglages.combo().combo();
    ASSERT_NE(jeux, nullptr);
    const int position = jeux->findText(QString::fromStdU16String(k_nom));
    ASSERT_GT(position, 0);
    jeux->setCurrentIndex(position);
    emit jeux->activated(position);
    traite_evenements();
    ASSERT_NE(doc.parametre(), nullptr);
    ASSERT_EQ(doc.parametre()->m_nom, CString(k_nom));
}

} // namespace jeu_du_labo
