#pragma once
// What the record dialog tests read of a window: the rows of a list view,
// and the picture of a dialog saved for people to look at.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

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
