#pragma once
// The settings of a LIMS test: a SQLite data source with the LIMS tables of
// both modes, a settings file in a temporary folder, and the program's real
// link factory attached to those settings.

#include "links/liens_reels.h"
#include "model/reglages/reglages_application.h"
#include "tests/links/source_odbc.h"

#include <memory>

struct ReglagesLiens {
    ReglagesLiens()
    {
        source.tables_lims();
        Environnement_reglages e;
        e.liens = &liens;
        reglages = std::make_unique<CReglages_application>(e);
        reglages->m_chemin_ini = CString::FromUtf8((dossier / "ZENT.INI").string());
        liens.attache(*reglages);
    }

    SourceOdbc source;
    TempFolder dossier;
    LiensReels liens;
    std::unique_ptr<CReglages_application> reglages;
};
