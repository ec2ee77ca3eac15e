/*
 * Walks the widget tree of a window on screen and gathers one line of text for each layout fault
 * it finds. The entry point compares the window's frame with the available area, then passes its
 * vector of lines to a recursive walk, which checks the text of each visible control, measures
 * list columns and compares siblings in pairs. All measures come from live geometry and fonts, so
 * the window must be shown and laid out first. The screenshot function stands apart and shares no
 * state with the walk.
 */
#include "tests/app/layout_faults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTableView>

#include <algorithm>
#include <sstream>

namespace {

// Qt's own parts of a widget (viewports, scroll bars, a header's sections)
// are not the program's controls.
bool qt_internal(const QWidget* w)
{
    // The parent tests catch parts by place, not by name or class: the line edit inside an
    // editable combo box is a QLineEdit, and would otherwise be taken for a control of its own.
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QHeaderView*>(w) || (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())) ||
           (w->parentWidget() && qobject_cast<QAbstractButton*>(w->parentWidget()));
}

// What a user reads or uses: controls, and the panes of a splitter.
bool is_control(const QWidget* w)
{
    if (qt_internal(w))
        return false;
    // A widget named by a number is a control whatever its class: "1001" passes, while an empty or
    // worded name leaves `numbered` false and the class tests decide.
    bool numbered = false;
    w->objectName().toInt(&numbered);
    return numbered || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QSplitter*>(w->parentWidget());
}

// Builds the name used in a fault line, for example QPushButton #1 "OK" 75x23. An empty object
// name or text is left out, and the text is cut at 60 characters to keep the line short.
std::string describe(const QWidget* w)
{
    std::ostringstream o;
    o << w->metaObject()->className();
    if (!w->objectName().isEmpty())
        o << " #" << w->objectName().toStdString();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    if (!text.isEmpty())
        o << " \"" << text.left(60).toStdString() << "\"";
    o << " " << w->width() << "x" << w->height();
    return o.str();
}

// A doubled ampersand is set aside as \x01 before the single ones are removed, then comes back as
// one: "Save && &Close" gives "Save & Close". Removing first would lose the ampersand that is
// really drawn.
QString without_mnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Width of the widest line of `text`.
int text_width(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    // Font metrics measure a string as one line, so each line is measured alone; empty text gives
    // 0.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The text of a label, button or check box that does not fit its room.
void check_text(const QWidget* w, std::vector<std::string>& out)
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // Rich text holds tags that the font metrics would measure as words, and a label with a
        // picture has no text to fit.
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
            return;
        // QLabel's margin lies inside its contents rectangle, so it comes off each side: 100 px
        // with a margin of 4 leaves 92.
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm = l->fontMetrics();
        if (!l->wordWrap()) {
            // One pixel of excess is tolerated: in a room of 92, a text of 93 passes and one of 94
            // is reported.
            if (text_width(fm, l->text()) > room.width() + 1)
                out.push_back("text wider than its label: " + describe(w));
            return;
        }
        // A wrapped label can fail in two ways: a single word wider than the room, since wrapping
        // happens between words, or too many lines for the height it has at its present width.
        int longest = 0;
        for (const QString& word : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(word));
        if (longest > room.width() + 1 || l->heightForWidth(l->width()) > l->height() + 1)
            out.push_back("text does not fit its label: " + describe(w));
        return;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        // The size hint already counts the indicator and its spacing, which the text width alone
        // would miss.
        if (!b->text().isEmpty() && b->sizeHint().width() > b->width() + 1)
            out.push_back("text wider than its check box: " + describe(w));
        return;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty() || b->property("draws_picture").toBool())
            return;
        // An icon-only tool button does not draw its text, so the width of that text does not
        // matter.
        if (auto* t = qobject_cast<const QToolButton*>(w); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return;
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // A text of 50 px with a 16 px icon needs 50 + 20 + 6 = 76: a button of 76 passes and one
        // of 75 is reported, with no pixel of tolerance here.
        const int needed = text_width(b->fontMetrics(), without_mnemonic(b->text())) + icon + 6;
        if (needed > b->width())
            out.push_back("text wider than its button: " + describe(w));
    }
}

// Headers and cells of a list or grid whose text is cut.
void check_columns(const QAbstractItemView* v, std::vector<std::string>& out)
{
    const QAbstractItemModel* model = v->model();
    if (!model)
        return;
    // Stays null for a plain list or a hidden header; the header check is then skipped, but the
    // cells are still measured.
    const QHeaderView* header = nullptr;
    if (auto* t = qobject_cast<const QTreeView*>(v); t && !t->isHeaderHidden())
        header = t->header();
    else if (auto* g = qobject_cast<const QTableView*>(v); g && g->horizontalHeader()->isVisible())
        header = g->horizontalHeader();
    const auto column_width = [&](int c) {
        if (auto* t = qobject_cast<const QTreeView*>(v))
            return t->columnWidth(c);
        if (auto* g = qobject_cast<const QTableView*>(v))
            return g->columnWidth(c);
        // A view that is neither tree nor table has no column widths, so its cells get the whole
        // viewport.
        return v->viewport()->width();
    };
    const auto hidden = [&](int c) {
        if (auto* t = qobject_cast<const QTreeView*>(v))
            return t->isColumnHidden(c);
        if (auto* g = qobject_cast<const QTableView*>(v))
            return g->isColumnHidden(c);
        return false;
    };
    const QStyle* style = v->style();
    if (header && header->isVisible()) {
        const QFontMetrics fm = header->fontMetrics();
        const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < model->columnCount(); ++c) {
            if (hidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString text = model->headerData(c, Qt::Horizontal).toString();
            if (text_width(fm, text) + margin > header->sectionSize(c) + 1)
                out.push_back("header text cut: \"" + text.toStdString() + "\" in " + std::to_string(header->sectionSize(c)) +
                              " px of " + describe(v));
        }
    }
    const QFontMetrics fm = v->fontMetrics();
    // Room on both sides of the cell's text: a focus margin of 2 gives 2 * (2 + 1) = 6.
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    // Only the first 40 rows are measured, which bounds the work on a long list; a cut text
    // further down is not reported.
    const int rows = std::min(model->rowCount(), 40);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            if (hidden(c) || column_width(c) == 0)
                continue;
            const QModelIndex i = model->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            // A widget set on the cell is what the user sees there, so the model's text is not
            // measured.
            if (text.isEmpty() || v->indexWidget(i))
                continue;
            const QVariant icon = i.data(Qt::DecorationRole);
            // A text of 80 with a margin of 6 and a 16 px icon needs 106: a column of 105 passes,
            // one of 104 is reported.
            const int needed = text_width(fm, text) + margin + (icon.isValid() ? v->iconSize().width() + 4 : 0);
            if (needed > column_width(c) + 1)
                out.push_back("cell text cut: \"" + text.toStdString() + "\" in " + std::to_string(column_width(c)) +
                              " px of " + describe(v));
        }
}

void walk(const QWidget* w, std::vector<std::string>& out)
{
    // Direct children only, because the recursion goes down by itself; a deep search here would
    // report the same widget once per ancestor.
    const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<const QWidget*> shown;
    for (const QWidget* c : children)
        if (c->isVisible() && !c->isWindow())
            shown.push_back(c);
    for (const QWidget* c : shown) {
        // A plain container is not judged, only entered. Its controls are compared with each
        // other, not with those of a neighbouring container.
        if (!is_control(c)) {
            walk(c, out);
            continue;
        }
        // A tab bar whose tabs its dialog adds has none in the bare template.
        const auto* onglets = qobject_cast<const QTabBar*>(c);
        // A control of no size gets this single line and is not entered, so its contents add no
        // further faults.
        if ((c->width() <= 0 || c->height() <= 0) && !(onglets && onglets->count() == 0)) {
            out.push_back("no size: " + describe(c));
            continue;
        }
        check_text(c, out);
        if (auto* v = qobject_cast<const QAbstractItemView*>(c))
            check_columns(v, out);
        walk(c, out);
    }
    // Pages of a stack lie over each other by design.
    if (qobject_cast<const QStackedWidget*>(w))
        return;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* a = shown[i];
            const QWidget* b = shown[j];
            if (!is_control(a) || !is_control(b))
                continue;
            // Siblings share their parent's coordinates, so their geometries compare directly.
            // Both sides of the shared area must exceed 1 px: controls that share just a border
            // line pass.
            const QRect both = a->geometry().intersected(b->geometry());
            if (both.width() > 1 && both.height() > 1)
                out.push_back("overlap: " + describe(a) + " and " + describe(b));
        }
}

} // namespace

std::vector<std::string> layout_faults(QWidget* window, const QRect& available)
{
    std::vector<std::string> out;
    // The frame geometry includes the title bar and borders, which also need room on the screen. A
    // window that fills the area exactly is accepted.
    const QSize size = window->frameGeometry().size();
    if (size.width() > available.width() || size.height() > available.height())
        out.push_back("window " + describe(window) + " larger than the available " + std::to_string(available.width()) +
                      "x" + std::to_string(available.height()));
    walk(window, out);
    return out;
}

void save_screenshot(QWidget* window, const QString& name)
{
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    window->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/" + name + ".png");
}
