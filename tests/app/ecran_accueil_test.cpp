// The splash screen: shown from its picture, closed only by its factory.

#include "app/splash.h"

#include <gtest/gtest.h>

TEST(EcranAccueil, OnlyTheFactoryClosesIt)
{
    CSplashFactory usine;
    ASSERT_TRUE(usine.cree());
    QWidget* fenetre = usine.fenetre();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->size(), QSize(520, 320));
    // The user's close (Alt+F4, the system menu) is refused.
    EXPECT_FALSE(fenetre->close());
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_TRUE(usine.ferme(nullptr));
    EXPECT_FALSE(usine.ouvert());
    EXPECT_FALSE(usine.ferme(nullptr));
}

TEST(EcranAccueil, MissingPictureGivesNoSplash)
{
    CMySplashWnd* fenetre = new CMySplashWnd;
    fenetre->definit_bitmap_fichier(u"/nonexistent/splash.png");
    EXPECT_FALSE(fenetre->cree_fenetre());
    delete fenetre;
}
