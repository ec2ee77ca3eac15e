#pragma once
// CReglagesAntibioView: the settings pane of an inhibition-zone frame. Here
// its ANALYSE: the discs found on the document's picture, their zones
// measured and interpreted against the set's rules, the sample recorded and
// saved; the rest of the form grows around it.

#include "analysis/antibio/disque_antibiotique.h"
#include "platform/ui/doc.h"

#include <functional>

class CAntibioDoc;
class CEchantillon_antibio;

class CReglagesAntibioView : public CFormView {
public:
    CReglagesAntibioView();
    CAntibioDoc* document() const;

    // Run by the first update (the application's start-up login).
    std::function<void()> au_premier_affichage;

    void OnInitialUpdate() override;

    // Command 130.
    void sur_analyse();
    // Finds and orders the discs and measures their zones on the working
    // picture: the discs found and their common radius, full-resolution pixels.
    void analyse_disques(int largeur, int hauteur, CEchantillon_antibio& echantillon, CDisque_antibiotique* disques,
                         int nombre_antibiotiques, int& trouves, int& rayon_disque);
    // Millimetres, history and audit, interpretation, canvas, result picture,
    // and the sample appended to the session.
    void interprete_resultats(int largeur, int hauteur, CEchantillon_antibio& echantillon,
                              CDisque_antibiotique* disques, int nombre_antibiotiques, int trouves,
                              int rayon_disque);
};
