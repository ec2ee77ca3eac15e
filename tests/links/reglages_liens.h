#pragma once
// The settings of a LIMS test: a SQLite data source with the LIMS tables of
// both modes, a settings file in a temporary folder, and the program's real
// link factory attached to those settings; the link settings of both modes
// over the test tables.

#include "links/liens_reels.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "tests/links/source_odbc.h"
#include "tests/support/files.h"

#include <memory>
#include <vector>

// One key of the settings file.
struct Cle {
    const char16_t* section;
    const char16_t* cle;
    const char16_t* valeur;
};

// The counter link over the table "resultats" of the source "LIMS_TEST".
inline const std::vector<Cle> CONFIGURATION_COMPTEUR = {
    {u"ColonyCounter", u"BDDTableName", u"resultats"},
    {u"ColonyCounter", u"BDDDriver", u"LIMS_TEST"},
    {u"ColonyCounter", u"SampleNumberField", u"sample"},
    {u"ColonyCounter", u"AgarCodeField", u"medium"},
    {u"ColonyCounter", u"GermeCodeField", u"germ"},
    {u"ColonyCounter", u"VolField", u"volume"},
    {u"ColonyCounter", u"DilutionRateField", u"dilution"},
    {u"ColonyCounter", u"UFCManField", u"[ufc man]"},
    {u"ColonyCounter", u"UFCAutoField", u"ufc_auto"},
    {u"ColonyCounter", u"UFCpermLManField", u"ufcml_man"},
    {u"ColonyCounter", u"UFCPermLAutoField", u"ufcml_auto"},
    {u"ColonyCounter", u"ControlTimeField", u"control_time"},
    {u"ColonyCounter", u"ValidationTimeField", u"validation_time"},
    {u"ColonyCounter", u"ValidationOppField", u"operator"},
    {u"ColonyCounter", u"DeviceIdField", u"device"},
    {u"ColonyCounter", u"CommentsField", u"comments"},
    {u"ColonyCounter", u"UFCManField_c1", u"c1_man"},
    {u"ColonyCounter", u"UFCpermLManField_c1", u"c1_ml_man"},
    {u"ColonyCounter", u"UFCManField_c2", u"[c2 man]"},
    {u"ColonyCounter", u"UFCpermLManField_c2", u"c2_ml_man"},
};

// The inhibition-zone link over the table "antibio".
inline const std::vector<Cle> CONFIGURATION_ANTIBIO = {
    {u"Antibio", u"BDDTableNameAntibio", u"antibio"},
    {u"Antibio", u"BDDDriverAntibio", u"LIMS_TEST"},
    {u"Antibio", u"SampleNumberField", u"sample"},
    {u"Antibio", u"ParameterNameField", u"param"},
    {u"Antibio", u"OperatorNameField", u"operator"},
    {u"Antibio", u"BacteriaNameField", u"bacteria"},
    {u"Antibio", u"DeviceIdField", u"device"},
    {u"Antibio", u"CommentsField", u"comments"},
    {u"Antibio", u"InhibitionZoneDiameterField1", u"d1"},
    {u"Antibio", u"InhibitionZoneSensitivityField1", u"s1"},
    {u"Antibio", u"AntibioticNameField1", u"a1"},
    {u"Antibio", u"InhibitionZoneDiameterField2", u"d2"},
    {u"Antibio", u"InhibitionZoneSensitivityField2", u"s2"},
    {u"Antibio", u"AntibioticNameField2", u"a2"},
};

struct ReglagesLiens {
    ReglagesLiens()
    {
        source.tables_lims();
        EnvironnementReglages e;
        e.liens = &liens;
        reglages = std::make_unique<CReglages_application>(e);
        // The machine's settings file, as the start-up finds it.
        set_paths(paths_under_root(dossier.path()));
        std::filesystem::create_directories(dossier / "etc");
        reglages->chemin_fichier_ini();
        liens.attache(*reglages);
    }
    ~ReglagesLiens() { set_paths(std::nullopt); }

    void regle(const std::vector<Cle>& cles)
    {
        for (const Cle& c : cles)
            reglages->WriteProfileString(c.section, c.cle, c.valeur);
    }

    SourceOdbc source;
    TempFolder dossier;
    LiensReels liens;
    std::unique_ptr<CReglages_application> reglages;
};
