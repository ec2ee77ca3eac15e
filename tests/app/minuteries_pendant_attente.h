#pragma once
// Once the busy box of a wait is up: the recovery and idle timers come due
// and the window manager asks the main window to close; what the program
// then shows of them is noted, before the wait goes on.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "app/zent_app.h"
#include "platform/ui/doc_template.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

class MinuteursEtFermeturePendantLAttente final : public QObject {
public:
    // `doc`: the session whose recovery copy is looked for; `modele`: its mode's
    // template, whose documents are counted.
    MinuteursEtFermeturePendantLAttente(Machine& m, CZentApp& app, const CDocument* doc, const CDocTemplate* modele)
        : m_machine(m), m_app(app), m_doc(doc), m_modele(modele)
    {
        m_minuterie.setInterval(20);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { regarde(); });
        m_minuterie.start();
    }
    bool faits = false;
    bool copie_pendant = true;
    bool fenetre_visible_pendant = false;
    size_t documents_pendant = 0;
    size_t boites_pendant = 0;
    size_t dialogues_pendant = 0;

private:
    static bool boite_attente_levee()
    {
        const QWidgetList fenetres = QApplication::topLevelWidgets();
        return std::any_of(fenetres.begin(), fenetres.end(), [](const QWidget* w) {
            return w->objectName() == QStringLiteral("busy_box") && w->isVisible();
        });
    }
    void regarde()
    {
        if (faits || !boite_attente_levee())
            return;
        faits = true;
        m_minuterie.stop();
        const ManualTimers& minuteries = m_machine.minuteries;
        m_machine.minuteries.advance(
            std::max(minuteries.interval(TIMER_RECUPERATION), minuteries.interval(TIMER_INACTIVITE)));
        QWidget* fenetre = m_app.cadre_principal()->main_window();
        fenetre->windowHandle()->close();
        // Served, not run: the wait goes on through whatever came due.
        QCoreApplication::processEvents();
        copie_pendant = !m_app.copie_recuperation(m_doc).IsEmpty();
        fenetre_visible_pendant = fenetre->isVisible();
        documents_pendant = m_modele->documents().size();
        boites_pendant = m_machine.hote.boxes.size();
        dialogues_pendant = m_machine.hote.dialogs.size();
    }
    Machine& m_machine;
    CZentApp& m_app;
    const CDocument* m_doc;
    const CDocTemplate* m_modele;
    QTimer m_minuterie;
};
