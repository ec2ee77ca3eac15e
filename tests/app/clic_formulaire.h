#pragma once
// A click on a button of the counter's settings form, as a user makes it:
// the button takes the focus, then acts.

#include "counter/reglages_compteur_view.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

inline void clique(CReglagesCompteurView& vue, int id)
{
    vue.item<CButton>(id)->SetFocus();
    EXPECT_TRUE(press(vue, id)) << id;
}
