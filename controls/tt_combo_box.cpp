/*
 * Draws a combo box's items, shows a shared tooltip for text that does not fit, keeps disabled
 * items from being chosen by click or wheel, and shifts a wide drop-down list. SubclassDlgItem
 * installs the item delegate and, with tooltips on, an event filter that turns Qt events into
 * calls to ShowTip, list_event, wheel and align_drop_down. ShowTip measures the text, places the
 * window and starts a timer on the box that showed it; OnTimer hides it. The window, the delay and
 * the last box to show it sit in one static, counted by constructors and destructors.
 */
#include "controls/tt_combo_box.h"

#include "platform/ui/qt_convert.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

// The one tooltip window of all the combo boxes: a frame on the info colour
// with the text centred on one line. A label, so that its text is the
// window's own.
class FenetreBulle final : public QLabel {
public:
    FenetreBulle() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(CTTComboBox::k_nom_bulle);
        // The window must not take activation from the dialog while the user types or moves
        // through the list.
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        p.setPen(Qt::black);
        // A one-pixel pen draws one column and one row past the rectangle's size, hence the -1: a
        // window 100 wide gets its frame on columns 0 to 99.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The window exists while combos is above zero; the delay, in milliseconds, outlives it.
// montree_par owns nothing and may still name a box whose tooltip is already hidden, until that
// box is destroyed.
struct Bulle {
    int combos = 0;
    int delai = 9000;
    std::unique_ptr<FenetreBulle> fenetre;
    // The combo box that showed the tooltip last: its timer hides it.
    CTTComboBox* montree_par = nullptr;
};

Bulle& bulle()
{
    static Bulle b;
    return b;
}

QFont police_bulle() { return QApplication::font("QTipLabel"); }

void cache_bulle()
{
    if (bulle().fenetre)
        bulle().fenetre->hide();
}

// Items drawn on their own: the selected one highlighted unless it cannot be
// chosen; grey text when the whole box is disabled.
class DelegueElements final : public QStyledItemDelegate {
public:
    DelegueElements(const CTTComboBox* box, QObject* parent) : QStyledItemDelegate(parent), m_box(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool choisi = (option.state & QStyle::State_Selected) && !m_box->is_item_disabled(index.row());
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, choisi ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        QColor encre = choisi ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
        // Tested last, so that the grey of a disabled box wins over the highlighted text colour.
        if (!(option.state & QStyle::State_Enabled))
            encre = pal.color(QPalette::Disabled, QPalette::Text);
        p->setPen(encre);
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data().toString());
    }

private:
    const CTTComboBox* m_box;
};

} // namespace

// Watches the box, its typed text and its list.
class CTTComboBox::Filter final : public QObject {
public:
    Filter(CTTComboBox* box, QObject* parent) : QObject(parent), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The box is looked up at each event; without one the event goes on untouched.
        QComboBox* c = m_box->combo();
        if (!c)
            return false;
        if (watched == c->view()->viewport())
            return m_box->list_event(watched, event);
        if (watched == c->view()->parentWidget() && event->type() == QEvent::Show) {
            m_box->align_drop_down();
            return false;
        }
        const bool edition = watched == c->lineEdit();
        switch (event->type()) {
        case QEvent::ToolTip:
            // The mouse rests on the box: the hover notice.
            if (m_box->m_tips_enabled)
                m_box->ShowTip(edition ? zone_edition : zone_boite);
            // Consumed even when tips are off, so Qt's own tooltip does not appear either.
            return true;
        case QEvent::Leave:
            cache_bulle();
            return false;
        case QEvent::Wheel:
            return watched == c && m_box->wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        default:
            return false;
        }
    }

private:
    CTTComboBox* m_box;
};

CTTComboBox::CTTComboBox()
{
    Bulle& b = bulle();
    if (!b.fenetre) {
        b.fenetre = std::make_unique<FenetreBulle>();
        b.fenetre->setFont(police_bulle());
    }
    ++b.combos;
}

CTTComboBox::~CTTComboBox()
{
    // m_filter is a QPointer: if the combo box died first and took its child filter along, this
    // deletes null, which does nothing. Otherwise the filter must go now, since it calls back into
    // this object.
    delete m_filter.data();
    // The item delegate reads this object: it goes with it.
    if (QComboBox* c = combo(); c && dynamic_cast<DelegueElements*>(c->itemDelegate()))
        c->setItemDelegate(new QStyledItemDelegate(c));
    Bulle& b = bulle();
    // Its tooltip goes with it, its timer being gone.
    if (b.montree_par == this) {
        KillTimer(k_minuteur_bulle);
        b.montree_par = nullptr;
        cache_bulle();
    }
    // The last combo box takes the tooltip window with it.
    if (--b.combos == 0)
        b.fenetre.reset();
}

QComboBox* CTTComboBox::combo() const { return qobject_cast<QComboBox*>(widget()); }

// Fails when the control is missing or is not a QComboBox. The tooltip option is read here: when
// it is off no filter is installed, and only the item drawing is in place.
bool CTTComboBox::SubclassDlgItem(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent) || !combo())
        return false;
    QComboBox* c = combo();
    // setItemDelegate takes no ownership; the combo box deletes the delegate as its parent.
    c->setItemDelegate(new DelegueElements(this, c));
    if (!m_tips_enabled)
        return true;
    auto* filtre = new Filter(this, c);
    c->installEventFilter(filtre);
    if (c->lineEdit())
        c->lineEdit()->installEventFilter(filtre);
    c->view()->viewport()->installEventFilter(filtre);
    // Without tracking, Qt sends moves only while a button is held, and list_event would not see
    // the mouse hover.
    c->view()->viewport()->setMouseTracking(true);
    c->view()->parentWidget()->installEventFilter(filtre);
    m_filter = filtre;
    return true;
}

bool CTTComboBox::DisableItem(int item, bool disable)
{
    if (item < 0 || item >= GetCount())
        return false;
    if (disable)
        m_disabled.insert(item);
    else
        m_disabled.erase(item);
    return true;
}

// The index is not checked, so a tip may be set before its item is added; ShowTip looks it up by
// index.
void CTTComboBox::SetItemTip(int item, const CString* text)
{
    if (text)
        m_tips[item] = *text;
    else
        m_tips.erase(item);
}

void CTTComboBox::SetToolTipDelay(int ms) { bulle().delai = ms; }

bool CTTComboBox::ShowTip(int zone)
{
    QComboBox* c = combo();
    Bulle& b = bulle();
    if (!c || !b.fenetre)
        return false;
    QString texte;
    QRect place;
    QWidget* repere = c;
    bool texte_propre = false;
    if (zone == zone_boite) {
        const int sel = c->currentIndex();
        const auto it = m_tips.find(sel);
        // A tip of its own is shown even when the text would fit. The test on sel keeps an entry
        // stored under -1 from serving when nothing is selected.
        texte_propre = sel >= 0 && it != m_tips.end();
        texte = texte_propre ? to_qt(it->second) : c->currentText();
        QStyleOptionComboBox option;
        option.initFrom(c);
        const QRect bouton = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, c);
        // The room is the box less a margin of 2 and the arrow: 120 wide with a 20-pixel arrow
        // leaves 96.
        place = c->rect().adjusted(2, 2, -2 - bouton.width(), -2);
    } else if (zone == zone_edition) {
        if (!c->lineEdit())
            return false;
        repere = c->lineEdit();
        texte = c->lineEdit()->text();
        place = c->lineEdit()->rect();
    } else {
        if (zone < 0 || zone >= c->count())
            return false;
        const auto it = m_tips.find(zone);
        texte_propre = it != m_tips.end();
        texte = texte_propre ? to_qt(it->second) : c->itemText(zone);
        repere = c->view()->viewport();
        // The item's room is the list's width, however long its text.
        const QRect element = c->view()->visualRect(c->model()->index(zone, 0));
        place = QRect(0, element.top(), c->view()->viewport()->width(), element.height());
    }
    const QFontMetrics mesure(b.fenetre->font());
    const int largeur = mesure.horizontalAdvance(texte);
    // Text exactly as wide as its room fits: with 96 pixels, 96 hides the tooltip and 97 shows it.
    if (!texte_propre && largeur <= place.width()) {
        b.fenetre->hide();
        return false;
    }
    // The text's own rectangle centred on its room, two pixels larger.
    QRect bulle_rect(0, 0, largeur, zone == zone_boite ? place.height() : mesure.height());
    // Still in the coordinates of repere, turned into screen ones below. A text of 130 over a room
    // of 96 gives a window 134 wide that passes both ends.
    bulle_rect.moveCenter(place.center());
    bulle_rect.adjust(-2, -2, 2, 2);
    b.fenetre->setText(texte);
    b.fenetre->hide();
    b.fenetre->setGeometry(QRect(repere->mapToGlobal(bulle_rect.topLeft()), bulle_rect.size()));
    b.fenetre->show();
    b.fenetre->raise();
    if (b.montree_par && b.montree_par != this)
        b.montree_par->KillTimer(k_minuteur_bulle);
    b.montree_par = this;
    SetTimer(k_minuteur_bulle, static_cast<UINT>(b.delai));
    return true;
}

void CTTComboBox::OnTimer(UINT_PTR id)
{
    if (id != k_minuteur_bulle)
        return;
    // The timer repeats until killed, so killing it at its first tick makes it fire once. If
    // another box has shown the tooltip since, it is left alone.
    KillTimer(id);
    if (bulle().montree_par == this)
        cache_bulle();
}

bool CTTComboBox::list_event(QObject*, QEvent* event)
{
    QComboBox* c = combo();
    QAbstractItemView* vue = c->view();
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!vue->viewport()->rect().contains(p)) {
            m_hovered = -1;
            cache_bulle();
            return false;
        }
        const QModelIndex i = vue->indexAt(p);
        const int element = i.isValid() ? i.row() : -1;
        // Only a change of row calls ShowTip; calling it at each move would restart the timer and
        // keep the tooltip up as long as the mouse moves.
        if (element != m_hovered) {
            m_hovered = element;
            if (element >= 0)
                ShowTip(element);
            else
                cache_bulle();
        }
        return false;
    }
    case QEvent::Leave:
        m_hovered = -1;
        cache_bulle();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // An item that cannot be chosen swallows the click.
        const QModelIndex i = vue->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The release is held back as well as the press, since Qt's combo box takes the choice on
        // the release.
        return i.isValid() && is_item_disabled(i.row());
    }
    default:
        return false;
    }
}

// One step per event, whatever the size of delta. With items 0 to 4, 2 and 3 disabled and 1
// selected, a negative delta goes 2, 3, 4 and selects 4; were 4 disabled too, i would reach 5 and
// nothing would change. Answering true keeps Qt's own wheel handling from picking a disabled item.
bool CTTComboBox::wheel(int delta)
{
    QComboBox* c = combo();
    if (!c || delta == 0 || !c->isEnabled())
        return false;
    const int pas = delta > 0 ? -1 : 1;
    int i = c->currentIndex() + pas;
    while (i >= 0 && i < c->count() && is_item_disabled(i))
        i += pas;
    // No item that can be chosen that way: the selection stays.
    if (i >= 0 && i < c->count() && i != c->currentIndex()) {
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for the user's choices, so it is
        // emitted by hand.
        emit c->activated(i);
    }
    return true;
}

void CTTComboBox::align_drop_down()
{
    QComboBox* c = combo();
    QWidget* liste = c ? c->view()->parentWidget() : nullptr;
    if (!liste || m_alignment == aligne_gauche)
        return;
    // A list of 300 under a box of 200 has a surplus of 100: it moves left by 100 to align the
    // right edges, by 50 to be centred. A list no wider than the box stays where Qt put it.
    const int surplus = liste->width() - c->width();
    if (surplus <= 0)
        return;
    const int decalage = m_alignment == aligne_droite ? surplus : surplus / 2;
    liste->move(c->mapToGlobal(QPoint(0, 0)).x() - decalage, liste->y());
}
