#pragma once
// CDialog_erreur_tableur: no application opens spreadsheet files, the data
// go to a CSV file instead; "Do not show this message again." clears the
// application's spreadsheet-warning flag (written to the settings at exit).

#include "platform/ui/dialog.h"

class CDialog_erreur_tableur : public CDialog {
public:
    // `avertissement` is the application's flag.
    explicit CDialog_erreur_tableur(bool& avertissement, CWnd* parent = nullptr);

    // Every click clears the flag; the box's state is not read.
    void OnNePlusAfficher();

private:
    bool& m_avertissement;
};

// What the exports do before they write a CSV file: the warning, only while
// the flag is on.
void avertit_tableur_absent(bool& avertissement);
