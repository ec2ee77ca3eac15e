#pragma once
// The lab's own rules table (CUSTOM.csv in the settings' program folder)
// written with the breakpoints a fixture needs: the one table the program
// reads without a recorded digest, so a set of the lab's own standard
// interprets against it.

#include "model/antibio/regles_antibiotiques.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <filesystem>
#include <string>
#include <vector>

// One column, "Default"; each rule a row "code;name;R-S" (with its
// uncertainty range "R->=S(low  -high)" when it has one) and its mark.
inline void installe_regles_personnelles(const CReglages_application& reglages,
                                         const std::vector<CRegle_antibiotique>& regles)
{
    std::string texte = ";;Default\r\n";
    for (const CRegle_antibiotique& g : regles) {
        std::string cellule = std::to_string(g.m_seuil_r) + "-";
        if (g.m_atu_bas != 0 || g.m_atu_haut != 0)
            cellule += ">=" + std::to_string(g.m_seuil_s) + "(" + std::to_string(g.m_atu_bas) + "  -" +
                       std::to_string(g.m_atu_haut) + ")";
        else
            cellule += std::to_string(g.m_seuil_s);
        texte += g.m_code.ToUtf8() + ";" + g.m_nom.ToUtf8() + ";" + cellule + g.m_marque.ToUtf8() + "\r\n";
    }
    write_file(to_fs_path(reglages.dossier_programme()) / "CUSTOM.csv", texte);
}
