#pragma once
// What the set tables of both modes share: a set picked in a form's list as
// a click does, and what follows each route to a set (the count or analysis
// with the picture imported before or after the route, or a batch).

#include "tests/app/machine.h"

#include "platform/core/cstring.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <string>

// The set named `nom` chosen in the list `jeux`, as a click does.
inline void choisit_dans(QComboBox* jeux, const CString& nom)
{
    ASSERT_NE(jeux, nullptr);
    const int position = jeux->findText(QString::fromStdU16String(std::u16string(nom.view())));
    ASSERT_GT(position, 0) << nom.ToUtf8();
    jeux->setCurrentIndex(position);
    emit jeux->activated(position);
    traite_evenements();
}

enum class SuiteDuJeu { image_avant, image_apres, lot };
inline constexpr SuiteDuJeu k_suites_du_jeu[] = {SuiteDuJeu::image_avant, SuiteDuJeu::image_apres, SuiteDuJeu::lot};

// The trace of a route followed by `suite`.
inline std::string trace_route(const char* route, SuiteDuJeu suite)
{
    return std::string(route) + (suite == SuiteDuJeu::image_avant   ? ", picture imported first"
                                 : suite == SuiteDuJeu::image_apres ? ", picture after"
                                                                    : ", then a batch");
}
