// Two sessions of one mode open at once, their frames maximised as they
// open: whatever route opened the second one (Ctrl+N, Session > Open, a
// recovery copy restored at the start), the frame on the screen is the
// active session. The main title names it; an import, COUNT and SAVE (or
// ANALYSE), text typed into its sample number, a click in it, Ctrl+S and
// its frame's own buttons reach it and no other. Once it is closed, the
// other one is on the screen, active, named and saved by Ctrl+S.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "antibio/antibio_doc.h"
#include "counter/compteur_doc.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/paths.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"
#include "tests/support/document_writers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

enum class Voie { nouvelle, ouverture, recuperation };

struct Cas {
    bool zones;
    Voie voie;
    const char* nom;
};

const fs::path box8 = fs::path(ZENT_TESTDATA_DIR) / "antibiograms/box-8.jpg";

class SessionsMaximisees : public ProgrammeALEcran, public ::testing::WithParamInterface<Cas> {
protected:
    QMdiArea* zone() const { return app->cadre_principal()->mdi_area(); }
    QMainWindow* fenetre() const { return app->cadre_principal()->main_window(); }
    QString titre() const { return fenetre()->windowTitle(); }

    // The frame a user sees: the one under the middle of the main window's client.
    QMdiSubWindow* a_l_ecran() const
    {
        QWidget* w = zone()->viewport()->childAt(zone()->viewport()->rect().center());
        while (w && !qobject_cast<QMdiSubWindow*>(w))
            w = w->parentWidget();
        return qobject_cast<QMdiSubWindow*>(w);
    }
    QMdiSubWindow* cadre_de(const CDocument* doc) const
    {
        for (CMDIChildWnd* c : app->cadre_principal()->children())
            if (c->document() == doc)
                return qobject_cast<QMdiSubWindow*>(c->client()->parentWidget());
        return nullptr;
    }
    CDocument* document_de(const QMdiSubWindow* s) const
    {
        for (CMDIChildWnd* c : app->cadre_principal()->children())
            if (s && c->client()->parentWidget() == s)
                return c->document();
        return nullptr;
    }
    // The control `id` of the frame `s` as a user reaches it.
    QWidget* controle(QMdiSubWindow* s, int id) const
    {
        for (QWidget* w : s->findChildren<QWidget*>(QString::number(id)))
            if (w->isVisibleTo(s))
                return w;
        return nullptr;
    }
    CDocTemplate* modele() const { return GetParam().zones ? app->modele_antibio() : app->modele_compteur(); }
    // The sessions of the mode's template, in their opening order.
    std::vector<CDocument*> sessions() const
    {
        std::vector<CDocument*> out;
        for (const auto& d : modele()->documents())
            out.push_back(d.get());
        return out;
    }
    // The sessions of both modes.
    std::vector<CDocument*> toutes_sessions() const
    {
        std::vector<CDocument*> out;
        for (CDocTemplate* t : {app->modele_compteur(), app->modele_antibio()})
            for (const auto& d : t->documents())
                out.push_back(d.get());
        return out;
    }
    static std::vector<CString> numeros(const CDocument* doc)
    {
        std::vector<CString> out;
        if (const auto* c = dynamic_cast<const CCompteurDoc*>(doc))
            for (const auto& e : c->echantillons())
                out.push_back(e->m_numero);
        if (const auto* z = dynamic_cast<const CAntibioDoc*>(doc))
            for (const auto& e : z->echantillons())
                out.push_back(e->m_numero);
        return out;
    }

    // A key of the main window's accelerators, pressed where the focus is.
    void touche(int cle, Qt::KeyboardModifiers modificateurs)
    {
        fenetre()->activateWindow();
        QApplication::setActiveWindow(fenetre());
        QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : fenetre();
        appuie(cible, cle, modificateurs);
        traite_evenements();
    }

    // `doc` is the session on the screen: its frame shown over the client,
    // the active one of the main window and the program, named by the title.
    void en_vue(const CDocument* doc, const std::string& quand)
    {
        SCOPED_TRACE(quand);
        ASSERT_NE(doc, nullptr);
        QMdiSubWindow* vue = a_l_ecran();
        ASSERT_NE(vue, nullptr) << "no frame on the screen";
        EXPECT_EQ(document_de(vue), doc) << "the frame on the screen is \"" << vue->windowTitle().toStdString()
                                         << "\", not \"" << doc->GetTitle().ToUtf8() << "\"";
        EXPECT_EQ(zone()->activeSubWindow(), vue) << "the frame on the screen is not the active one";
        EXPECT_EQ(app->document_actif(), doc) << "the active session is not the one on the screen";
        EXPECT_TRUE(titre().endsWith(QStringLiteral("[%1]").arg(to_qt(doc->GetTitle())))) << titre().toStdString();
    }

    // A real click on the middle of what `w` shows.
    static void clique(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        traite_evenements();
    }

    // The button `bouton` of the maximised frame's controls in the menu bar.
    void clique_controle_menu(QStyle::SubControl bouton)
    {
        QWidget* coin = fenetre()->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(coin, nullptr) << "no frame buttons in the menu bar";
        ASSERT_TRUE(coin->isVisible());
        QStyleOptionComplex option;
        option.initFrom(coin);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect r = coin->style()->subControlRect(QStyle::CC_MdiControls, &option, bouton, coin);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(coin, Qt::LeftButton, Qt::NoModifier, r.center());
        traite_evenements();
    }

    // The maximise button of the restored frame's title bar.
    static void clique_maximise(QMdiSubWindow* cadre)
    {
        QStyleOptionTitleBar option;
        option.initFrom(cadre);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = cadre->windowFlags();
        option.titleBarState = cadre->windowState();
        option.text = cadre->windowTitle();
        const int bord = cadre->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, cadre);
        const int barre = cadre->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, cadre);
        option.rect = QRect(bord, bord, cadre->width() - 2 * bord, barre);
        const QRect r = cadre->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarMaxButton, cadre);
        ASSERT_TRUE(r.isValid());
        // The pointer over the button first: the frame presses the button it is over.
        QMouseEvent survol(QEvent::MouseMove, QPointF(r.center()), QPointF(cadre->mapToGlobal(r.center())), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cadre, &survol);
        QTest::mouseClick(cadre, Qt::LeftButton, Qt::NoModifier, r.center());
        traite_evenements();
    }

    // A sample made on the frame on the screen through its own controls:
    // the picture imported, `numero` typed, then COUNT and SAVE (ANALYSE).
    void echantillon_a_l_ecran(const QString& numero)
    {
        QMdiSubWindow* vue = a_l_ecran();
        ASSERT_NE(vue, nullptr);
        if (GetParam().zones) {
            m.hote.expect_file({from_fs_path(box8)}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
            ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        } else {
            const fs::path chemin = m.racine() / "plaque.tif";
            ASSERT_TRUE(synthetic::write_tiff(chemin, synthetic::smooth_picture(600, 600), synthetic::TiffForm::rgb));
            m.hote.expect_file({from_fs_path(chemin)});
            ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        }
        traite_evenements();
        ASSERT_TRUE(m.hote.done());
        auto* champ = qobject_cast<QLineEdit*>(controle(vue, GetParam().zones ? IDC_NUMERO_ANTIBIO : IDC_NUMERO_ECHANTILLON));
        ASSERT_NE(champ, nullptr);
        clique(champ);
        champ->selectAll();
        QTest::keyClicks(champ, numero);
        if (GetParam().zones) {
            clique(controle(vue, IDC_ANALYSE));
        } else {
            clique(controle(vue, IDC_COMPTER));
            clique(controle(vue, IDC_ENREGISTRER_ECHANTILLON));
        }
        traite_evenements();
    }

    // The program ended and started again with a recovery copy of `source`
    // noted, the copy restored at the start; `titre_copie` is its session's title.
    void redemarre_avec_copie(const fs::path& source, const CString& titre_copie)
    {
        const fs::path copie = m.racine() / "copie.recovery";
        fs::copy_file(source, copie, fs::copy_options::overwrite_existing);
        ferme_sans_enregistrer(*app);
        app.reset();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ASSERT_TRUE(m.hote.done());
        const CListe_recuperation liste(
            chemin_liste_recuperation(from_fs_path(m.racine() / "home/.local/share/ZentK5"), true));
        liste.note({!GetParam().zones, CString(), titre_copie, from_fs_path(copie), {}});
        // The program starts in the mode it was left in: the zone mode's
        // set tells once that its rules file is missing.
        if (GetParam().zones)
            m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        m.hote.expect_box(IDS_RECUPERATION_PROPOSEE, IDYES).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        app->definit_droit_edition(true);
        principale()->showMaximized();
        ASSERT_TRUE(m.hote.done());
        ASSERT_TRUE(attend_fenetre_placee(principale()));
        traite_evenements();
    }
};

} // namespace

TEST_P(SessionsMaximisees, TheFrameOnTheScreenIsTheActiveSession)
{
    const Cas cas = GetParam();
    if (cas.zones && !fs::exists(box8))
        GTEST_SKIP() << "no test photographs at " << box8;
    if (cas.zones)
        passe_en_zones();
    ASSERT_EQ(sessions().size(), 1u);
    CDocument* premier = sessions().front();
    const fs::path extension = cas.zones ? ".bio" : ".sca";

    CDocument* second = nullptr;
    switch (cas.voie) {
    case Voie::nouvelle:
        touche(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(sessions().size(), 2u);
        second = sessions().back();
        break;
    case Voie::ouverture: {
        const fs::path fichier = (m.racine() / "ouverte").replace_extension(extension);
        ASSERT_TRUE(DocumentWritersAccess::save(*premier, from_fs_path(fichier)));
        m.hote.expect_file({from_fs_path(fichier)});
        touche(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(m.hote.done());
        ASSERT_EQ(sessions().size(), 2u);
        second = sessions().back();
        EXPECT_EQ(second->GetPathName(), from_fs_path(fichier));
        break;
    }
    case Voie::recuperation: {
        const fs::path fichier = (m.racine() / "restauree").replace_extension(extension);
        ASSERT_TRUE(DocumentWritersAccess::save(*premier, from_fs_path(fichier)));
        redemarre_avec_copie(fichier, u"Restored session");
        // Beside the start's own session, of the mode the program starts in.
        const std::vector<CDocument*> toutes = toutes_sessions();
        ASSERT_EQ(toutes.size(), 2u);
        for (CDocument* d : toutes)
            (d->GetTitle() == u"Restored session" ? second : premier) = d;
        break;
    }
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(cadre_de(premier), nullptr);
    ASSERT_NE(cadre_de(second), nullptr);
    EXPECT_TRUE(cadre_de(second)->isMaximized());
    en_vue(second, "once opened");
    visite(principale(), QStringLiteral("sessions_%1_ouverte").arg(cas.nom));

    // Clicks on its plate keep it in front.
    for (int fois = 0; fois < 3; ++fois) {
        CCadreSession* cadre_vu = nullptr;
        for (CMDIChildWnd* c : app->cadre_principal()->children())
            if (c->client()->parentWidget() == a_l_ecran())
                cadre_vu = dynamic_cast<CCadreSession*>(c);
        ASSERT_NE(cadre_vu, nullptr);
        ASSERT_NE(cadre_vu->interne().GetPane(0, 0), nullptr);
        clique(cadre_vu->interne().GetPane(0, 0)->widget());
        en_vue(second, "after a click in it");
    }

    // Its work is its own.
    const std::vector<CString> avant_premier = numeros(premier);
    echantillon_a_l_ecran(QStringLiteral("S-101"));
    EXPECT_EQ(numeros(second), std::vector<CString>{u"S-101"});
    EXPECT_EQ(numeros(premier), avant_premier);
    en_vue(second, "after its sample");

    // Ctrl+S saves it, under its own name when it has one.
    const CString chemin_premier = premier->GetPathName();
    const fs::path fichier_second = (m.racine() / "second").replace_extension(extension);
    const bool nomme = !second->GetPathName().IsEmpty();
    if (!nomme)
        m.hote.expect_file({from_fs_path(fichier_second)});
    touche(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(m.hote.done());
    EXPECT_FALSE(second->IsModified()) << "Ctrl+S did not save the session on the screen";
    if (!nomme) {
        EXPECT_EQ(second->GetPathName(), from_fs_path(fichier_second));
    }
    EXPECT_EQ(premier->GetPathName(), chemin_premier);
    en_vue(second, "after Ctrl+S");

    // The frame's buttons: restore (it stays in front, restored), maximise
    // again by the button of its title bar, then close.
    clique_controle_menu(QStyle::SC_MdiNormalButton);
    QMdiSubWindow* cadre = cadre_de(second);
    ASSERT_NE(cadre, nullptr);
    EXPECT_FALSE(cadre->isMaximized()) << "the restore button did not restore the frame on the screen";
    EXPECT_EQ(zone()->activeSubWindow(), cadre);
    QWidget* dessus = zone()->viewport()->childAt(cadre->geometry().center());
    while (dessus && !qobject_cast<QMdiSubWindow*>(dessus))
        dessus = dessus->parentWidget();
    EXPECT_EQ(dessus, cadre) << "restored, the frame is not in front";
    clique_maximise(cadre);
    EXPECT_TRUE(cadre->isMaximized()) << "its maximise button did not maximise it";
    en_vue(second, "maximised again");
    clique_controle_menu(QStyle::SC_MdiCloseButton);
    ASSERT_TRUE(m.hote.done());
    ASSERT_EQ(cadre_de(second), nullptr) << "the close button did not close the frame on the screen";

    // The other one is now on the screen and the active session.
    en_vue(premier, "after the other one closed");
    visite(principale(), QStringLiteral("sessions_%1_fermee").arg(cas.nom));
    const fs::path fichier_premier =
        (m.racine() / "premier").replace_extension(dynamic_cast<CAntibioDoc*>(premier) ? ".bio" : ".sca");
    if (premier->GetPathName().IsEmpty())
        m.hote.expect_file({from_fs_path(fichier_premier)});
    touche(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(m.hote.done());
    EXPECT_FALSE(premier->IsModified());
    if (chemin_premier.IsEmpty()) {
        EXPECT_EQ(premier->GetPathName(), from_fs_path(fichier_premier));
    }
}

INSTANTIATE_TEST_SUITE_P(
    DeuxSessions, SessionsMaximisees,
    ::testing::Values(Cas{false, Voie::nouvelle, "compteur_nouvelle"}, Cas{false, Voie::ouverture, "compteur_ouverture"},
                      Cas{false, Voie::recuperation, "compteur_recuperation"}, Cas{true, Voie::nouvelle, "zones_nouvelle"},
                      Cas{true, Voie::ouverture, "zones_ouverture"}, Cas{true, Voie::recuperation, "zones_recuperation"}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

