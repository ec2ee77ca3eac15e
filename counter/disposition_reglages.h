#pragma once
// The settings form's place in its pane. The sample's rows, COUNT and SAVE
// stay at the top, always in sight; the rows below them (sets, summary of
// the set, sensitivity, debris, limits) scroll in the height left, by the
// wheel or their bar, when they do not fit. The block is centred in the pane
// and takes its width less 10 pixels each side, so that no empty band lies
// between the plate and the controls; where the pane is wide enough the
// summary of the set stands beside the other rows instead of between them.

#include <QPointer>

#include <memory>

class QBoxLayout;
class QGridLayout;
class QLayout;
class QScrollArea;
class QWidget;

// Horizontal shift of every control of the form so that the block (from the
// comment label's left edge, `gauche`, to the right edge of SAVE, width
// `bloc`) is centred in a view `largeur` wide, or starts 10 pixels from its
// left edge when the view is narrower than the block.
int decalage_centrage(int bloc, int largeur, int gauche);

class DispositionReglages {
public:
    // Splits the form built from its template in `formulaire` below the row
    // of `enregistrer` (SAVE); `resume` is the group that sums up the set.
    // False when the form has not that shape (it then stays as built).
    bool installe(QWidget* formulaire, QWidget* enregistrer, QWidget* resume);
    // Lays the form out in a pane `largeur` pixels wide.
    void ajuste(int largeur);
    // The summary stands beside the other rows.

private:
    void place_resume(bool a_cote);
    // The block's least width with the summary beside the rows or among them.
    int largeur_bloc(bool a_cote);
    void garde_roue_au_defilement();

    QPointer<QWidget> m_formulaire;
    QBoxLayout* m_externe = nullptr;
    QLayout* m_haut = nullptr;
    QPointer<QScrollArea> m_defile;
    QWidget* m_contenu = nullptr;
    QBoxLayout* m_rangees = nullptr;
    QGridLayout* m_gauche = nullptr;
    QPointer<QWidget> m_resume;
    int m_ligne_resume = -1;
    int m_marges_haut_bas = 0;
    // Shared with the summary's wheel filter, which may outlive this object.
    std::shared_ptr<bool> m_a_cote = std::make_shared<bool>(false);
};
