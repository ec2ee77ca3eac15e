/*
 * Draws two kinds of picture button over existing Qt buttons by intercepting their events with an
 * event filter. The first kind replaces the whole face: it loads up to six pictures by name,
 * tracks hover and check state itself, reads pressed and disabled from the widget, and picks a
 * picture at each paint. The second lets the Qt style draw the button and places one picture in
 * its content area. Both must be attached to a dialog item that is a QAbstractButton before they
 * can draw, and changes of state only request a repaint.
 */
#include "controls/boutons_image.h"

#include "platform/core/resources.h"
#include "platform/ui/qt_convert.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The enum value is the index into both the picture array and the array of present pictures, so
// the order of the enum must match the six slots.
size_t rang(ImageBouton i) { return static_cast<size_t>(i); }

// A resource with no bytes, or bytes that Qt can't decode, gives a null image, which the callers
// test for.
QImage charge(const CString& nom)
{
    const std::vector<unsigned char> octets = resources().picture(nom.ToUtf8());
    return octets.empty() ? QImage() : QImage::fromData(octets.data(), static_cast<int>(octets.size()));
}

} // namespace

// The order of the tests is the priority: pressed, then hover on an enabled button, then checked,
// then disabled. A state whose picture is missing falls through to the next, except that hover
// ends at the normal picture: a hovered, checked button that has only the normal and checked
// pictures shows the normal one. A button both checked and disabled shows the checked picture if
// there is one.
ImageBouton choisit_image(bool presse, bool survole, bool inactif, bool coche, const std::array<bool, 6>& p)
{
    auto a = [&p](ImageBouton i) { return p[rang(i)]; };
    if (presse && a(ImageBouton::bas))
        return ImageBouton::bas;
    if (survole && !inactif) {
        if (coche && a(ImageBouton::coche_survol))
            return ImageBouton::coche_survol;
        if (a(ImageBouton::survol))
            return ImageBouton::survol;
        return ImageBouton::haut;
    }
    if (coche && a(ImageBouton::coche))
        return ImageBouton::coche;
    if (inactif && a(ImageBouton::inactif))
        return ImageBouton::inactif;
    return ImageBouton::haut;
}

// ---- CBitmapButtonXP ----

class CBitmapButtonXP::Filter final : public QObject {
public:
    Filter(CBitmapButtonXP* b, QObject* parent) : QObject(parent), m_b(b) {}

protected:
    // The result of event() decides whether the widget still sees the event: true for a paint
    // keeps Qt from drawing its own button over ours.
    bool eventFilter(QObject*, QEvent* e) override { return m_b->event(e); }

private:
    CBitmapButtonXP* m_b;
};

CBitmapButtonXP::CBitmapButtonXP() = default;

// The filter is a child of the widget but holds a plain pointer to this object. Deleting it here
// stops a widget that lives longer from calling into a destroyed object.
CBitmapButtonXP::~CBitmapButtonXP() { delete m_filter.data(); }

bool CBitmapButtonXP::AutoLoad(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent) || !qobject_cast<QAbstractButton*>(widget()))
        return false;
    // Guarded so that a second call does not install a second filter. WA_Hover is what makes Qt
    // send the hover events that event() relies on.
    if (!m_filter) {
        auto* f = new Filter(this, widget());
        widget()->installEventFilter(f);
        widget()->setAttribute(Qt::WA_Hover);
        m_filter = f;
    }
    // The caption is the stem of the picture names: "OK" asks for OKU, OKD, OKC, OKX, OKH and
    // OKCH. The result of the load is ignored because only the first, the normal picture, is
    // required; the others have fallbacks.
    const CString nom = CWnd::GetWindowText();
    LoadBitmaps((nom + u"U").c_str(), (nom + u"D").c_str(), (nom + u"C").c_str(), (nom + u"X").c_str(),
                (nom + u"H").c_str(), (nom + u"CH").c_str());
    const QImage& haut = m_images[rang(ImageBouton::haut)];
    if (haut.isNull())
        return false;
    widget()->setFixedSize(haut.size());
    // Its text names its pictures; the button shows the pictures only.
    widget()->setProperty("draws_picture", true);
    return true;
}

bool CBitmapButtonXP::LoadBitmaps(const char16_t* up, const char16_t* down, const char16_t* checked,
                                  const char16_t* disabled, const char16_t* hover, const char16_t* checked_hover)
{
    // The old pictures go first, so a failed load leaves none behind and paint() then draws
    // nothing.
    for (QImage& i : m_images)
        i = QImage();
    if (!up)
        return false;
    m_images[rang(ImageBouton::haut)] = charge(up);
    if (m_images[rang(ImageBouton::haut)].isNull())
        return false;
    bool toutes = true;
    const std::pair<ImageBouton, const char16_t*> autres[] = {{ImageBouton::bas, down},
                                                              {ImageBouton::coche, checked},
                                                              {ImageBouton::inactif, disabled},
                                                              {ImageBouton::survol, hover},
                                                              {ImageBouton::coche_survol, checked_hover}};
    // A null name is skipped and does not count as a failure; a name that can't be loaded makes
    // the result false, but the pictures that did load are kept.
    for (const auto& [quelle, nom] : autres) {
        if (!nom)
            continue;
        m_images[rang(quelle)] = charge(nom);
        toutes = toutes && !m_images[rang(quelle)].isNull();
    }
    Invalidate();
    return toutes;
}

void CBitmapButtonXP::SetCheck(bool checked)
{
    m_checked = checked;
    Invalidate();
}

// Loads the set of pictures named after the text, with the same suffixes as AutoLoad, and does not
// pass the text on to the widget or resize it.
void CBitmapButtonXP::SetWindowText(const CString& text)
{
    LoadBitmaps((text + u"U").c_str(), (text + u"D").c_str(), (text + u"C").c_str(), (text + u"X").c_str(),
                (text + u"H").c_str(), (text + u"CH").c_str());
}

ImageBouton CBitmapButtonXP::current_image() const
{
    // Without a button widget, pressed and disabled both read as false.
    auto* b = qobject_cast<QAbstractButton*>(widget());
    std::array<bool, 6> presentes{};
    for (size_t k = 0; k < 6; ++k)
        presentes[k] = !m_images[k].isNull();
    return choisit_image(b && b->isDown(), m_hover, b && !b->isEnabled(), m_checked, presentes);
}

bool CBitmapButtonXP::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::HoverEnter:
    case QEvent::Enter:
        // Hover events are only noted: returning false lets the widget go on to handle them
        // itself.
        m_hover = true;
        Invalidate();
        return false;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = false;
        Invalidate();
        return false;
    default:
        return false;
    }
}

void CBitmapButtonXP::paint()
{
    QWidget* w = widget();
    const QImage& i = m_images[rang(current_image())];
    if (!w || i.isNull())
        return;
    QPainter p(w);
    // From the picture's top-left corner, at the button's size.
    p.drawImage(QRect(QPoint(0, 0), w->size()), i, QRect(QPoint(0, 0), w->size()));
}

// ---- CImageButtonWithStyle ----

class CImageButtonWithStyle::Filter final : public QObject {
public:
    Filter(CImageButtonWithStyle* b, QObject* parent) : QObject(parent), m_b(b) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        m_b->paint();
        return true;
    }

private:
    CImageButtonWithStyle* m_b;
};

CImageButtonWithStyle::CImageButtonWithStyle() = default;

CImageButtonWithStyle::~CImageButtonWithStyle() { delete m_filter.data(); }

bool CImageButtonWithStyle::SubclassDlgItem(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent) || !qobject_cast<QAbstractButton*>(widget()))
        return false;
    auto* f = new Filter(this, widget());
    widget()->installEventFilter(f);
    m_filter = f;
    return true;
}

void CImageButtonWithStyle::set_image(const QImage& image)
{
    m_image = image;
    Invalidate();
}

// BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask isolates both bits; neither or both set
// means centred. For a rectangle from 10 to 110 and a picture 40 wide, left gives 10, right 70 and
// centred 40. A picture wider than the rectangle starts at its left edge whatever the style.
int CImageButtonWithStyle::ImageLeft(const CRect& c, int w, DWORD style)
{
    const DWORD h = style & BS_CENTER;
    if (w > c.Width() || h == BS_LEFT)
        return c.left;
    if (h == BS_RIGHT)
        return c.right - w;
    return c.left + (c.Width() - w) / 2;
}

// BS_VCENTER likewise combines the top and bottom bits. The height is first limited to the
// rectangle, so a picture that is too tall starts at the top instead of above it.
int CImageButtonWithStyle::ImageTop(const CRect& c, int h, DWORD style)
{
    const DWORD v = style & BS_VCENTER;
    if (v == BS_TOP)
        return c.top;
    h = std::min(h, c.Height());
    if (v == BS_BOTTOM)
        return c.bottom - h;
    return c.top + (c.Height() - h) / 2;
}

void CImageButtonWithStyle::paint()
{
    auto* b = qobject_cast<QAbstractButton*>(widget());
    if (!b)
        return;
    QStylePainter p(b);
    QStyleOptionButton option;
    option.initFrom(b);
    option.features = QStyleOptionButton::None;
    if (b->isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    // The style's button, then our picture in its content rectangle.
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect contenu = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    if (!m_image.isNull()) {
        const CRect c = from_qt(contenu);
        // Only the height is cut to the content rectangle; the same h serves for source and
        // target, so the picture is not squeezed. Style 0 centres it both ways.
        const int h = std::min(m_image.height(), c.Height());
        const QPoint coin(ImageLeft(c, m_image.width(), 0), ImageTop(c, m_image.height(), 0));
        // Going through QIcon lets the style derive the greyed look for a disabled button.
        const QPixmap image = QIcon(QPixmap::fromImage(m_image))
                                  .pixmap(m_image.size(), b->isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QRect(coin, QSize(m_image.width(), h)), image, QRect(0, 0, m_image.width(), h));
    }
    // Drawn last, so that the focus frame lies over the picture.
    if (b->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(b);
        focus.rect = contenu;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
