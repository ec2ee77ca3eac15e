#pragma once
// What the record dialog tests read of a window: the rows of a list view,
// and the picture of a dialog saved for people to look at.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QTreeWidget>

#include <string>
#include <vector>

// The rows of a list, each as its texts joined by "|".
inline std::vector<std::string> rangees(CListCtrl& liste)
{
    std::vector<std::string> out;
    for (int i = 0; i < liste.GetItemCount(); ++i) {
        std::string r;
        for (int c = 0; c < liste.GetColumnCount(); ++c)
            r += (c ? "|" : "") + liste.GetItemText(i, c).ToUtf8();
        out.push_back(r);
    }
    return out;
}

// Saved under the build folder's screenshots/ as `nom`.png.
inline void capture(CDialog& d, const std::string& nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/" + QString::fromStdString(nom) + ".png"));
}

// The titles and texts of columns 0 to `colonnes` - 1 of a list that their
// column cuts, each as "column c: text (needs n px, has w px)": the width
// the font gives the text with the room the style keeps around it (a
// header section's margins and the style's own section measure, a cell's
// focus margins and icon).
inline std::vector<std::string> textes_coupes(const QTreeWidget& arbre, int colonnes)
{
    std::vector<std::string> coupes;
    const QHeaderView* entete = arbre.header();
    QStyle* style = arbre.style();
    const int marge_titre = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, entete);
    const int marge_cellule = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &arbre);
    const auto verifie = [&](int c, const QString& texte, int besoin) {
        if (besoin > arbre.columnWidth(c))
            coupes.push_back("column " + std::to_string(c) + ": " + texte.toStdString() + " (needs " +
                             std::to_string(besoin) + " px, has " + std::to_string(arbre.columnWidth(c)) + " px)");
    };
    for (int c = 0; c < colonnes; ++c) {
        const QString titre = arbre.headerItem()->text(c);
        verifie(c, titre, std::max(entete->fontMetrics().horizontalAdvance(titre) + marge_titre, entete->sectionSizeHint(c)));
        for (int i = 0; i < arbre.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = arbre.topLevelItem(i);
            const int icone = item->icon(c).isNull() ? 0 : arbre.iconSize().width();
            verifie(c, item->text(c), arbre.fontMetrics().horizontalAdvance(item->text(c)) + marge_cellule + icone);
        }
    }
    return coupes;
}

// The list's scroll bars a user sees.
inline bool barre_defilement_visible(const QTreeWidget& arbre)
{
    return arbre.horizontalScrollBar()->isVisible() || arbre.verticalScrollBar()->isVisible();
}
