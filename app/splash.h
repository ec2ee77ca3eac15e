#pragma once
// The splash screen shown while the start-up works: a picture in a window of
// its own, on top, without a taskbar entry, draggable by any point, that the
// user cannot close; only the factory closes it. It lives on the GUI thread
// and is painted at once when shown, since the start-up then keeps the
// thread busy.

#include "platform/core/cstring.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CWnd;

class CSplashWnd : public QWidget {
public:
    CSplashWnd();
    void definit_bitmap_fichier(const CString& nom);
    void definit_bitmap_ressource(int id);
    void definit_deplacable(bool deplacable) { m_deplacable = deplacable; }
    void definit_ombre(bool ombre) { m_ombre = ombre; }
    // Opacity out of 255 (the colour key of the picture is not used).
    void definit_transparence(int alpha) { m_alpha = alpha; }
    // Loads the picture and shows the window; false when the picture is missing.
    virtual bool cree_fenetre();
    void autorise_fermeture() { m_fermeture_autorisee = true; }

protected:
    bool charge_bitmap();
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPixmap m_image;
    bool m_depuis_fichier = false;
    int m_ressource = 0;
    CString m_fichier;
    bool m_deplacable = true;
    bool m_ombre = false;
    int m_alpha = 255;
    bool m_fermeture_autorisee = false;
    QPoint m_prise;
};

// The program's splash: picture BITMAP_ACCUEIL at 224/255 opacity.
class CMySplashWnd final : public CSplashWnd {
public:
    CMySplashWnd();
};

class CSplashFactory {
public:
    ~CSplashFactory() { ferme(nullptr); }
    // True when the splash window exists.
    virtual bool cree();
    // Closes the splash and gives the focus to `fenetre` (or the main
    // window); true when there was a splash to close.
    virtual bool ferme(CWnd* fenetre);
    bool ouvert() const { return m_fenetre != nullptr; }
    QWidget* fenetre() const { return m_fenetre; }

private:
    QPointer<CSplashWnd> m_fenetre;
};
