#pragma once
// CDialog_force_compte: a colony count typed in place of the automatic one,
// a total optionally split over up to seven colour classes, and a comment.
// Leaving a class raises the total to the classes' sum; leaving the total
// cuts the classes, in order, so that they never add up to more.

#include "model/compteur/compte_force.h"
#include "platform/ui/dialog.h"

#include <array>
#include <vector>

class CDialog_force_compte : public CDialog {
public:
    // Template of the total alone when `nb_classes` is 0 or less; more than
    // seven classes show seven. `compte_max`: the largest count the record
    // can hold (compte_max of its picture), what the session reader takes.
    CDialog_force_compte(int nb_classes, const std::vector<CString>* noms_classes, long long compte_max,
                         CWnd* parent = nullptr);

    bool OnInitDialog() override;
    // VALIDATE: every count must be a whole number of 0 to the record's
    // bound, else the user is told (the range, or the picture's pixels for
    // a number above them) and the dialog stays open on that count.
    void OnOK() override;

    void sur_sortie_classe();
    void sur_sortie_total();

    int m_total = 0;
    CString m_commentaire;
    std::array<int, NB_CLASSES_FORCEES_MAX> m_comptes{};
    int m_nb_classes;

private:
    const std::vector<CString>* m_noms_classes;
    long long m_compte_max;
};
