#pragma once
// Setting up the counter settings form in a test: a machine root with no
// remembered counting zone and pictures not kept, then the form created in
// its parent on the test's manual timers.

#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "hote_test.h"
#include "model/reglages/reglages_modes.h"
#include "tests/support/manual_timers.h"
#include "tests/support/settings_file.h"

#include <QWidget>

#include <filesystem>

inline void prepare_hote_formulaire(HoteTest& hote)
{
    roi_centre_x = roi_centre_y = 0;
    roi_taille_x = roi_taille_y = 7690;
    write_settings_file(hote.reglages());
    hote.images = false;
}

inline void cree_formulaire(CReglagesCompteurView& vue, CCompteurDoc& doc, QWidget& parent,
                            ManualTimers& minuteries, int hauteur)
{
    parent.resize(420, hauteur);
    vue.set_timer_service(&minuteries);
    vue.Create(&parent);
    doc.AddView(&vue);
}
