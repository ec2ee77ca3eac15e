#pragma once
// What the results lists of both modes do alike on their tree widget: lay
// out the shared column layout (or the icon display), select a row, take
// dropped files, and open a dropped session of their own kind.

#include "platform/core/cstring.h"

#include <QObject>

#include <functional>
#include <vector>

class QTreeWidget;

// Icon display: only column 0, no header. Otherwise the columns in `ordre`
// (display order) and each column's width, a width of 0 hiding it.
void applique_colonnes_arbre(QTreeWidget& arbre, bool icones, const std::vector<int>& ordre,
                             const std::function<int(int)>& largeur);
// Selects and focuses one row and scrolls it into view.
void selectionne_ligne_arbre(QTreeWidget& arbre, int ligne);

// Hands the local paths of files dropped on a widget to `depot`.
class FiltreDepotFichiers final : public QObject {
public:
    explicit FiltreDepotFichiers(std::function<void(const std::vector<CString>&)> depot);
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::function<void(const std::vector<CString>&)> m_depot;
};

// The first dropped path when it ends exactly in `extension` (as typed:
// "sca", "bio"); otherwise the "Failed to open" box and an empty text.
CString session_deposee(const std::vector<CString>& chemins, const CString& extension);
