#pragma once
// The buttons that give the program's dialogs their look:
// - CBitmapButtonXP draws itself from pictures found by its caption and a
//   suffix: up "U", down "D", checked "C", disabled "X", hover "H" and
//   checked-hover "CH"; only the up picture is required.
// - CImageButtonWithStyle is a push button in the current style that draws
//   its picture itself, centred in its content.

#include "platform/ui/controls.h"

#include <QImage>
#include <QPointer>

#include <array>

// Which of the six pictures shows.
enum class ImageBouton { haut, bas, coche, inactif, survol, coche_survol };

// The picture for the button's state, given which pictures exist (indexed
// by ImageBouton).
ImageBouton choisit_image(bool presse, bool survole, bool inactif, bool coche, const std::array<bool, 6>& presentes);

class CBitmapButtonXP : public CButton {
public:
    CBitmapButtonXP();
    ~CBitmapButtonXP() override;
    // Takes the dialog's button, loads the pictures named after its caption
    // and sizes the button to the up picture; false without it.
    bool AutoLoad(int id, CWnd* parent);
    // Loads the six pictures (null names are skipped): false at once when the
    // up picture is missing, false when another named one is missing (the
    // others are still loaded), true when all are there.
    bool LoadBitmaps(const char16_t* up, const char16_t* down = nullptr, const char16_t* checked = nullptr,
                     const char16_t* disabled = nullptr, const char16_t* hover = nullptr,
                     const char16_t* checked_hover = nullptr);
    void SetCheck(bool checked);
    bool IsChecked() const { return m_checked; }
    // A new caption only loads the pictures named after it; the button keeps
    // its caption.
    void SetWindowText(const CString& text) override;
    // The picture that shows now.
    ImageBouton current_image() const;
    const QImage& image(ImageBouton which) const { return m_images[static_cast<size_t>(which)]; }

private:
    class Filter;
    void paint();
    bool event(QEvent* e);

    bool m_hover = false;
    bool m_checked = false;
    std::array<QImage, 6> m_images;
    QPointer<QObject> m_filter;
};

// Alignment styles of a button's picture.
enum : DWORD {
    BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800, BS_VCENTER = 0xC00
};

class CImageButtonWithStyle : public CButton {
public:
    CImageButtonWithStyle();
    ~CImageButtonWithStyle() override;
    bool SubclassDlgItem(int id, CWnd* parent);
    void set_image(const QImage& image);
    // The picture's place in the content rectangle (l, t, r, b).
    static int ImageLeft(const CRect& content, int width, DWORD style);
    static int ImageTop(const CRect& content, int height, DWORD style);

private:
    class Filter;
    void paint();

    QImage m_image;
    QPointer<QObject> m_filter;
};
