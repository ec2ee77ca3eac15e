#pragma once
// CDialogGrapheLum: the modeless, resizable "Luminance profile" window: the
// luminance along one line of the counter's image as a curve of values 0 to
// 255; OK offers to save the profile as a text file, then closes. The
// application holds the one open window through a GuardedPtr.
//
// Lifetime: OK and Cancel hide the window (no longer `ouvert`) and delete the
// object once the current event is over; the document may instead delete an
// open window directly (another image imported). Either way it is deleted
// exactly once, and the holder's pointer reads null after it.

#include "controls/line_plot.h"
#include "platform/core/guarded_ptr.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <memory>
#include <string>

// The lines of a saved profile: "index; value" ended by CR LF, indexes from 0.
std::string texte_profil(const unsigned char* valeurs, int n);

class CDialogGrapheLum : public CDialog, public Guarded {
public:
    enum : UINT { k_id_graphe = 2025 };

    CDialogGrapheLum(const CString& titre, int nb_points, CWnd* parent = nullptr);
    ~CDialogGrapheLum() override;

    // Where the save chooser opens: the Documents folder until a file dialog
    // of the program was confirmed in this run (`confirme`, the
    // application's answer; a confirmed choice is told to `marque`).
    void definit_dossier_documents(const CString& dossier, std::function<bool()> confirme,
                                   std::function<void()> marque);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Plots the buffer: creates the curve the first time, later only
    // replaces its points.
    void actualise_courbe();

    unsigned char* m_donnees;
    int m_nb_points;
    CString m_titre;
    CLinePlot m_graphe;
    // OK's distances from the window's right and bottom edges.
    int m_ecart_x = 0;
    int m_ecart_y = 0;

    // False once OK or Cancel closed the window, while the object waits for
    // the end of the current event to go.
    bool ouvert() const { return !m_fermeture_demandee; }

private:
    void cree_courbe();
    std::vector<PointCourbe> points() const;
    void enregistre();
    // Hides the window and deletes the object after the current event.
    void ferme();

    std::unique_ptr<unsigned char[]> m_tampon;
    CString m_dossier_documents;
    std::function<bool()> m_dossier_confirme;
    std::function<void()> m_marque_dossier_confirme;
    bool m_fermeture_demandee = false;
};
