#pragma once
// The splash screen shown while the start-up works: a picture in a window of
// its own, on top, without a taskbar entry, draggable by any point, that the
// user cannot close; only the factory closes it. It lives on the GUI thread
// and is painted at once when shown, since the start-up then keeps the
// thread busy.

#include "platform/core/cstring.h"
#include "platform/core/services.h"
#include "platform/ui/dialog.h"

#include <QPixmap>

#include <functional>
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

// While it is installed (the start), a message box, a file chooser or a
// modal dialog first closes the splash screen through `ferme_accueil`, then
// goes to the services and the modal host it found: the splash stays on top
// of every window and would hide the question. Removed, it puts those back.
class BoitesDevantAccueil final : public UiServices, public ModalHost {
public:
    explicit BoitesDevantAccueil(std::function<void()> ferme_accueil);
    ~BoitesDevantAccueil() override;
    BoitesDevantAccueil(const BoitesDevantAccueil&) = delete;
    BoitesDevantAccueil& operator=(const BoitesDevantAccueil&) = delete;

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override { m_services.set_clipboard_text(text); }
    bool shell_open(const CString& path, const CString& verb) override { return m_services.shell_open(path, verb); }
    CString default_application(const CString& mime_type) override
    {
        return m_services.default_application(mime_type);
    }
    void wait_cursor(bool on) override { m_services.wait_cursor(on); }
    UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen) override;
    INT_PTR run_modal(CDialog& dialog) override;

private:
    std::function<void()> m_ferme_accueil;
    UiServices& m_services;
    ModalHost& m_hote;
};
