/*
 * Turns a dialog's resource entry into Qt widgets in two stages. A property tree is first parsed
 * into plain template structs, where a malformed number or an unknown control kind throws
 * ResourceError before any widget exists. The template is then walked in order by a short-lived
 * builder that creates each control, places it in a grid or in the bottom button row, and connects
 * its signals to one callback taking a control id and a notification code. Order in the template
 * matters: it pairs labels with inputs, forms shared rows and groups radio buttons.
 */
#include "platform/ui/dialog_template.h"

#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/qt_convert.h"

#include <boost/property_tree/ptree.hpp>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>
#include <set>
#include <sstream>

namespace pt = boost::property_tree;

// Matches whole style words exactly, case included; an unknown word in a template is simply never
// asked for.
bool ControlTemplate::has(const std::string& style) const
{
    for (const auto& s : styles)
        if (s == style)
            return true;
    return false;
}

namespace {

const std::set<std::string> k_kinds = {"static", "picture", "edit", "button", "icon_button", "check", "radio",
                                       "combo", "listbox", "list", "slider", "tab", "progress", "group"};

// Recurses through "controls", so nested controls meet the same checks. Children are parsed for
// every kind, but only a group lays them out.
ControlTemplate parse_control(int dialog, const pt::ptree& node)
{
    const auto where = [&] { return "dialog " + std::to_string(dialog) + ": "; };
    // Numbers must be whole numbers: a typo never silently becomes "none".
    const auto number = [&](const char* key, int absent) {
        // A missing key gives the default, while a key that is present but empty throws, because
        // from_chars finds no digits in it.
        const auto text = node.get_optional<std::string>(key);
        if (!text)
            return absent;
        int value = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        // Both tests are needed: "12x" parses as 12 without an error but stops before the end, and
        // a value too large for int sets ec. A leading space or plus sign is refused too.
        if (ec != std::errc() || end != text->data() + text->size())
            throw ResourceError(where() + "\"" + key + "\" is not a number: " + *text);
        return value;
    };
    ControlTemplate c;
    c.id = number("id", -1);
    c.row = number("row", -1);
    c.limit = number("limit", 0);
    c.kind = node.get<std::string>("kind", "");
    // A missing kind reads as an empty string, which is not in the set, so it is refused here as
    // well. Later code relies on this check: create() treats whatever it has not matched as a
    // group.
    if (!k_kinds.count(c.kind))
        throw ResourceError(where() + "control " + std::to_string(c.id) + " has an unknown kind \"" + c.kind + "\"");
    c.text = CString::FromUtf8(node.get<std::string>("text", ""));
    c.picture = node.get<std::string>("picture", "");
    std::istringstream words(node.get<std::string>("style", ""));
    for (std::string w; words >> w;)
        c.styles.push_back(w);
    if (const auto children = node.get_child_optional("controls"))
        for (const auto& [key, child] : *children)
            c.children.push_back(parse_control(dialog, child));
    return c;
}

// The kinds that share a grid row with a static placed directly before them.
bool is_input(const ControlTemplate& c)
{
    return c.kind == "edit" || c.kind == "combo" || c.kind == "slider" || c.kind == "listbox" || c.kind == "progress";
}

// Plain buttons go to the row at the bottom of the dialog; the "inline" style keeps one among the
// other controls.
bool is_bottom_button(const ControlTemplate& c) { return c.kind == "button" && !c.has("inline"); }

// Sends focus changes of edits as notifications.
class FocusNotifier final : public QObject {
public:
    // The watched edit is passed as parent, so Qt deletes the notifier together with it.
    FocusNotifier(QObject* parent, int id, std::function<void(int, int)> notify)
        : QObject(parent), m_id(id), m_notify(std::move(notify))
    {
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_notify(m_id, EN_SETFOCUS);
        else if (e->type() == QEvent::FocusOut)
            m_notify(m_id, EN_KILLFOCUS);
        // Returning false lets the edit handle the focus event itself; true would swallow it, and
        // the edit would not react to gaining or losing focus.
        return false;
    }

private:
    int m_id;
    std::function<void(int, int)> m_notify;
};

class Builder {
public:
    Builder(QWidget* root, std::function<void(int, int)> notify) : m_root(root), m_notify(std::move(notify)) {}

    QWidget* make(const ControlTemplate& c, QWidget* parent)
    {
        QWidget* w = create(c, parent);
        // The decimal id becomes the object name, so id 1 can be looked up as "1". Controls
        // without an id stay unnamed but still notify, with id -1.
        if (c.id != -1)
            w->setObjectName(QString::number(c.id));
        if (c.has("hidden"))
            w->setVisible(false);
        if (c.has("disabled"))
            w->setEnabled(false);
        return w;
    }

    // Lays `controls` into `layout`; bottom buttons go to `buttons` when given.
    void lay_out(const std::vector<ControlTemplate>& controls, QGridLayout* grid, QHBoxLayout* buttons, QWidget* parent)
    {
        int row = grid->rowCount();
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& c = controls[i];
            // This test precedes the row test, so a plain button that would open a shared row goes
            // to the bottom, while one further along in the row is taken by the loop below and
            // stays there. Groups pass null for buttons and keep theirs inside the box.
            if (buttons && is_bottom_button(c)) {
                buttons->addWidget(make(c, parent));
                continue;
            }
            if (c.row >= 0) {
                auto* line = new QHBoxLayout;
                size_t j = i;
                // Only neighbours with the same row number share a line; the same number
                // reappearing after another control starts a new line.
                for (; j < controls.size() && controls[j].row == c.row; ++j) {
                    QWidget* w = make(controls[j], parent);
                    // A label among other controls keeps to one line, as wide as its text.
                    if (auto* l = qobject_cast<QLabel*>(w))
                        l->setWordWrap(false);
                    // Statics take just the width they need, and the other controls divide the
                    // rest equally.
                    line->addWidget(w, controls[j].kind == "static" ? 0 : 1);
                }
                grid->addLayout(line, row++, 0, 1, 2);
                // The loop's ++i follows, so this stops on the last control used: a run at 3, 4
                // and 5 ends with j = 6, i becomes 5 and the next pass starts at 6.
                i = j - 1;
                continue;
            }
            // The input must have no row number of its own, otherwise it belongs to a shared line
            // and the static gets a full-width row.
            if (c.kind == "static" && i + 1 < controls.size() && is_input(controls[i + 1]) && controls[i + 1].row < 0) {
                QWidget* label = make(c, parent);
                if (auto* l = qobject_cast<QLabel*>(label))
                    l->setWordWrap(false);  // a label beside its input keeps to one line
                grid->addWidget(label, row, 0);
                grid->addWidget(make(controls[i + 1], parent), row++, 1);
                ++i;
                continue;
            }
            grid->addWidget(make(c, parent), row++, 0, 1, 2);
        }
    }

private:
    QWidget* create(const ControlTemplate& c, QWidget* parent)
    {
        const int id = c.id;
        const QString text = to_qt(c.text);
        // Holds copies of the callback and the id instead of this, because the widgets outlive the
        // builder. Whatever the callback refers to must therefore live as long as the widgets.
        const auto notify = [sink = m_notify, id](int code) { sink(id, code); };
        if (c.kind == "static" || c.kind == "picture") {
            auto* l = new QLabel(parent);
            if (c.kind == "picture") {
                // A picture without a picture name uses its text as the name. If no path is found
                // the label stays blank.
                const auto path = resources().picture_path(c.picture.empty() ? c.text.ToUtf8() : c.picture);
                if (path)
                    l->setPixmap(QPixmap(QString::fromStdString(path->string())));
            } else {
                l->setText(text);
                l->setWordWrap(true);
                // Without this, Qt would guess the format, and text that looks like markup would
                // be rendered instead of shown as written.
                l->setTextFormat(Qt::PlainText);
            }
            if (c.has("center"))
                l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            else if (c.has("right"))
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.has("border"))
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return l;
        }
        if (c.kind == "edit") {
            if (c.has("multiline")) {
                auto* p = new QPlainTextEdit(parent);
                // Set before the signal is connected, so the initial text sends no EN_CHANGE.
                p->setPlainText(text);
                p->setReadOnly(c.has("readonly"));
                QObject::connect(p, &QPlainTextEdit::textChanged, [notify] { notify(EN_CHANGE); });
                p->installEventFilter(new FocusNotifier(p, id, m_notify));
                return p;
            }
            auto* e = new QLineEdit(text, parent);
            if (c.has("password"))
                e->setEchoMode(QLineEdit::Password);
            e->setReadOnly(c.has("readonly"));
            // Zero, the default, keeps Qt's own maximum. Initial text beyond the limit is cut
            // here, before EN_CHANGE is connected.
            if (c.limit > 0)
                e->setMaxLength(c.limit);
            if (c.has("uppercase"))
                QObject::connect(e, &QLineEdit::textEdited, [e](const QString& s) {
                    if (s != s.toUpper()) {
                        // setText moves the cursor to the end, so the position is saved and
                        // restored to let typing go on mid-text. It does not emit textEdited, so
                        // this handler does not call itself.
                        const int at = e->cursorPosition();
                        e->setText(s.toUpper());
                        e->setCursorPosition(at);
                    }
                });
            QObject::connect(e, &QLineEdit::textChanged, [notify] { notify(EN_CHANGE); });
            e->installEventFilter(new FocusNotifier(e, id, m_notify));
            return e;
        }
        if (c.kind == "button" || c.kind == "icon_button") {
            QAbstractButton* b;
            if (c.kind == "icon_button") {
                auto* t = new QToolButton(parent);
                t->setText(text);
                if (const auto path = resources().picture_path(c.picture)) {
                    const QPixmap pixmap(QString::fromStdString(path->string()));
                    t->setIcon(QIcon(pixmap));
                    t->setIconSize(pixmap.size());
                }
                b = t;
            } else {
                auto* p = new QPushButton(text, parent);
                p->setDefault(c.has("default"));
                // In a QDialog, push buttons are auto-default unless told otherwise, and Enter
                // could then press one that the template did not mark as default.
                p->setAutoDefault(c.has("default"));
                b = p;
            }
            QObject::connect(b, &QAbstractButton::clicked, [notify] { notify(BN_CLICKED); });
            return b;
        }
        if (c.kind == "check" || c.kind == "radio") {
            QAbstractButton* b;
            if (c.kind == "check") {
                b = new QCheckBox(text, parent);
                m_radios = nullptr;
            } else {
                b = new QRadioButton(text, parent);
                // Consecutive radios exclude one another until "group" starts a new set: group,
                // plain, group, plain gives two sets of two. Without button groups, Qt would make
                // all radios under one parent a single set.
                if (!m_radios || c.has("group"))
                    m_radios = new QButtonGroup(parent);
                m_radios->addButton(b);
            }
            // clicked comes from the user or click(), so setting the checked state from code sends
            // no BN_CLICKED.
            QObject::connect(b, &QAbstractButton::clicked, [notify] { notify(BN_CLICKED); });
            return b;
        }
        // Kinds from here on end a run of radios, as a check box does. Statics, pictures, edits
        // and buttons have returned earlier, so a run continues across them.
        m_radios = nullptr;
        if (c.kind == "combo") {
            auto* box = new QComboBox(parent);
            box->setEditable(c.has("dropdown"));
            // Only records the style on the widget; nothing here sorts the items.
            box->setProperty("zent_sorted", c.has("sort"));
            // Keeps Enter in an editable box from adding the typed text to the list.
            box->setInsertPolicy(QComboBox::NoInsert);
            // activated reports only the user's choice, unlike the list box below, whose
            // currentRowChanged also fires when code moves the current row.
            QObject::connect(box, &QComboBox::activated, [notify] { notify(CBN_SELCHANGE); });
            if (box->isEditable())
                QObject::connect(box, &QComboBox::editTextChanged, [notify] { notify(CBN_EDITCHANGE); });
            return box;
        }
        if (c.kind == "listbox") {
            auto* l = new QListWidget(parent);
            QObject::connect(l, &QListWidget::currentRowChanged, [notify] { notify(CBN_SELCHANGE); });
            QObject::connect(l, &QListWidget::itemDoubleClicked, [notify] { notify(NM_DBLCLK); });
            return l;
        }
        if (c.kind == "list") {
            auto* t = new QTreeWidget(parent);
            t->setRootIsDecorated(false);
            t->setUniformRowHeights(true);
            t->setAllColumnsShowFocus(true);
            t->setSelectionMode(c.has("single") ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
            t->setHeaderLabels({});
            QObject::connect(t, &QTreeWidget::itemSelectionChanged, [notify] { notify(LVN_ITEMCHANGED); });
            QObject::connect(t, &QTreeWidget::itemClicked, [notify] { notify(NM_CLICK); });
            QObject::connect(t, &QTreeWidget::itemDoubleClicked, [notify] { notify(NM_DBLCLK); });
            return t;
        }
        if (c.kind == "slider") {
            auto* s = new QSlider(c.has("vertical") ? Qt::Vertical : Qt::Horizontal, parent);
            // Also fires when code sets a new value, so a handler that sets the slider can be
            // entered again.
            QObject::connect(s, &QSlider::valueChanged, [notify] { notify(SLN_POSCHANGED); });
            return s;
        }
        if (c.kind == "tab") {
            auto* t = new QTabBar(parent);
            // Captions whole: each tab as wide as its text measures, with a
            // narrow margin, as the templates' widths were drawn for.
            t->setElideMode(Qt::ElideNone);
            t->setExpanding(false);
            t->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; margin-right: 1px; border: 1px solid #a0a0a0;"
                                            " border-bottom: none; background: #e6e6e6; }"
                                            " QTabBar::tab:selected { background: #ffffff; }"));
            // Adding the first tab makes it current, so this is already sent while the tabs are
            // being filled in.
            QObject::connect(t, &QTabBar::currentChanged, [notify] { notify(TCN_SELCHANGE); });
            return t;
        }
        if (c.kind == "progress") {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            p->setRange(0, 100);
            p->setValue(0);
            return p;
        }
        // group
        auto* g = new QGroupBox(text, parent);
        auto* grid = new QGridLayout(g);
        // The box is the parent of its children and has its own grid, so row numbers inside it are
        // independent of those outside.
        lay_out(c.children, grid, nullptr, g);
        return g;
    }

    QWidget* m_root;
    std::function<void(int, int)> m_notify;
    QButtonGroup* m_radios = nullptr;
};

} // namespace

// An entry without "controls" is valid and gives an empty dialog. The id is stored and also names
// the dialog in error messages.
DialogTemplate parse_dialog_template(int id, const pt::ptree& entry)
{
    DialogTemplate t;
    t.id = id;
    t.caption = CString::FromUtf8(entry.get<std::string>("caption", ""));
    if (const auto controls = entry.get_child_optional("controls"))
        for (const auto& [key, node] : *controls)
            t.controls.push_back(parse_control(id, node));
    return t;
}

DialogTemplate load_dialog_template(int id)
{
    const pt::ptree* entry = resources().find(ResourceType::dialog, id);
    if (!entry)
        throw ResourceError("no dialog " + std::to_string(id) + " in the resources");
    return parse_dialog_template(id, *entry);
}

// Expects a parent that has no layout yet, since the outer layout is installed on it here.
void build_dialog_widgets(QWidget* parent, const DialogTemplate& tmpl, std::function<void(int, int)> notify)
{
    parent->setWindowTitle(to_qt(tmpl.caption));
    auto* outer = new QVBoxLayout(parent);
    auto* grid = new QGridLayout;
    // Spare width goes to the input column, so labels stay as narrow as their text allows.
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes the buttons to the far end of the row, in template order.
    buttons->addStretch(1);
    Builder builder(parent, std::move(notify));
    builder.lay_out(tmpl.controls, grid, buttons, parent);
    // Takes up spare height between the controls and the buttons, keeping the buttons at the
    // bottom edge when the dialog is taller than its content.
    outer->addStretch(1);
    outer->addLayout(buttons);
}
