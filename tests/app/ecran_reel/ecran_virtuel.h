#pragma once
// The screen the window tests of this folder run on: a virtual X screen
// (Xvfb) of the size ctest gives in ZENT_ECRAN ("1366x768", the default, or
// "1920x1080") with a window manager (openbox), started by the test's main
// and shared by every case. The program's windows show there through the
// xcb platform, framed and placed by the window manager as a user sees them.

#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

struct EcranVirtuel {
    // Why the screen could not be had ("": it runs); the cases skip with it.
    std::string indisponible;
    int largeur = 1366;
    int hauteur = 768;
    // "_1366x768": the screenshots' suffix.
    QString suffixe() const { return QStringLiteral("_%1x%2").arg(largeur).arg(hauteur); }
};

// The screen of this run.
const EcranVirtuel& ecran_virtuel();

// The frame of a top-level window as the window manager has it now.
QRect cadre_de(const QWidget* fenetre);

// Runs the events until the window manager has mapped, framed and placed
// `fenetre` (a top-level window) and its place and size have settled;
// false when that did not come.
bool attend_fenetre_placee(QWidget* fenetre);

// Every fault of `fenetre` as placed on the screen: its frame not wholly
// inside the screen's available area, a dialog much larger than its
// content, a dialog or default button (OK, Cancel, Next, Previous, Save...)
// out of sight. One line each.
std::vector<std::string> fautes_a_l_ecran(QWidget* fenetre);

// The screen's picture of the window's frame, to build/screenshots/ecran as
// `nom` and the screen's suffix, for people to look at.
void photographie(QWidget* fenetre, const QString& nom);
