#include "platform/ui/frame.h"

#include "platform/ui/dialog.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/event_filter.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt_convert.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <functional>

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() { release_views(); }

void CFrameWnd::release_views()
{
    m_active_view = nullptr;
    m_views.clear();
}

void CFrameWnd::SetActiveView(CView* view)
{
    if (view == m_active_view)
        return;
    CView* old = m_active_view;
    m_active_view = view;
    if (old)
        old->OnActivateView(false, view, old);
    if (view)
        view->OnActivateView(true, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    const CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

CView* CFrameWnd::add_view(std::unique_ptr<CView> view, QWidget* parent, CDocument* document)
{
    CView* v = view.get();
    v->m_frame = this;
    v->Create(parent);
    if (document)
        document->AddView(v);
    m_views.push_back(std::move(view));
    if (!m_active_view)
        m_active_view = v;
    return v;
}

bool CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (CView* v = GetActiveView(); v && v->OnCmdMsg(id, code, ui))
        return true;
    return own_command(id, code, ui);
}

// ---- CSplitterWnd ----

namespace {
// The splitter that owns a pane area, on the area itself.
constexpr const char* k_splitter_property = "zent_splitter";

// A Qt splitter that tells its grid after each resize, so that the grid lays
// its panes out again from their ideal sizes (Qt alone would share the new
// space in proportion to the old sizes).
// A bar that tells its grid when the user presses it.
class GridHandle final : public QSplitterHandle {
public:
    GridHandle(Qt::Orientation orientation, QSplitter* parent, const std::function<void()>& pressed)
        : QSplitterHandle(orientation, parent), m_pressed(pressed)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_pressed && e->button() == Qt::LeftButton)
            m_pressed();
        QSplitterHandle::mousePressEvent(e);
    }

private:
    const std::function<void()>& m_pressed;
};

class GridSplitter final : public QSplitter {
public:
    GridSplitter(Qt::Orientation orientation, QWidget* parent, std::function<void()> resized,
                 std::function<void()> pressed)
        : QSplitter(orientation, parent), m_resized(std::move(resized)), m_pressed(std::move(pressed))
    {
    }

    // The grid went away before its window: nothing to tell any more.
    void detach()
    {
        m_resized = nullptr;
        m_pressed = nullptr;
    }

protected:
    QSplitterHandle* createHandle() override { return new GridHandle(orientation(), this, m_pressed); }
    // The grid's sizes first: Qt's own resize would share the change in
    // proportion and the panes would see that passing size.
    void resizeEvent(QResizeEvent* e) override
    {
        if (m_resized)
            m_resized();
        QSplitter::resizeEvent(e);
    }
    void showEvent(QShowEvent* e) override
    {
        QSplitter::showEvent(e);
        if (m_resized)
            m_resized();
    }

private:
    std::function<void()> m_resized;
    std::function<void()> m_pressed;
};

// Space between the bars of a splitter on screen; 0 while it is hidden (a
// hidden splitter's size is no window's, its panes are laid out when shown).
int available_extent(const QSplitter* s)
{
    if (!s->isVisible())
        return 0;
    const QRect r = s->contentsRect();
    const int extent = s->orientation() == Qt::Vertical ? r.height() : r.width();
    if (extent <= 0)
        return 0;
    return std::max(0, extent - (s->count() - 1) * s->handleWidth());
}
} // namespace

std::vector<int> pane_extents(int available, const std::vector<int>& ideal, const std::vector<int>& minimum)
{
    const size_t n = ideal.size();
    std::vector<int> out(n, 0);
    if (n == 0)
        return out;
    const auto min_of = [&](size_t i) { return i < minimum.size() ? std::max(0, minimum[i]) : 0; };
    available = std::max(0, available);
    // Sized panes first; the unsized ones (and the last) share the rest.
    int fixed = 0;
    int shares = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (ideal[i] < 0)
            ++shares;
        else
            fixed += std::max(ideal[i], min_of(i));
    }
    const int share = shares > 0 ? std::max(0, available - fixed) / (shares + 1) : 0;
    int used = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        out[i] = ideal[i] < 0 ? std::max(share, min_of(i)) : std::max(ideal[i], min_of(i));
        used += out[i];
    }
    out[n - 1] = available - used;
    // Short of space: the last panes give way first, down to their minimum,
    // then below it when nothing else can give.
    for (const bool keep_minimum : {true, false}) {
        int missing = min_of(n - 1) - out[n - 1];
        if (!keep_minimum)
            missing = -out[n - 1];
        for (size_t i = n - 1; missing > 0 && i-- > 0;) {
            const int floor = keep_minimum ? min_of(i) : 0;
            const int give = std::min(missing, std::max(0, out[i] - floor));
            out[i] -= give;
            out[n - 1] += give;
            missing -= give;
        }
    }
    out[n - 1] = std::max(0, out[n - 1]);
    return out;
}

CSplitterWnd* CSplitterWnd::of_pane(const CWnd* pane)
{
    for (QWidget* w = pane && pane->widget() ? pane->widget()->parentWidget() : nullptr; w; w = w->parentWidget()) {
        const QVariant v = w->property(k_splitter_property);
        if (v.isValid())
            return static_cast<CSplitterWnd*>(v.value<void*>());
    }
    return nullptr;
}

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd()
{
    // The windows may outlive the grid a moment (a closed frame's MDI window
    // is let go later): their resizes and bars no longer reach it.
    for (const QPointer<QSplitter>& s : m_windows)
        if (auto* g = dynamic_cast<GridSplitter*>(s.data())) {
            g->detach();
            QObject::disconnect(g, &QSplitter::splitterMoved, nullptr, nullptr);
        }
}

bool CSplitterWnd::create_in(QWidget* area, CFrameWnd* frame, int rows, int cols)
{
    if (!area || rows < 1 || cols < 1 || m_vertical)
        return false;
    m_frame = frame;
    m_rows = rows;
    m_cols = cols;
    const auto pressed = [this] { note_sized_by_user(); };
    m_vertical = new GridSplitter(
        Qt::Vertical, area,
        [this] {
            // The frame's own size changed: what the panes take now is the
            // window's doing, not the user's.
            if (&outermost() == this)
                m_sized_by_user = false;
            lay_out_rows();
        },
        pressed);
    m_vertical->setChildrenCollapsible(false);
    m_windows.emplace_back(m_vertical);
    area->layout()->addWidget(m_vertical);
    QObject::connect(m_vertical, &QSplitter::splitterMoved, [this] { rows_dragged(); });
    for (int r = 0; r < rows; ++r) {
        auto* row = new GridSplitter(Qt::Horizontal, m_vertical, [this] { lay_out_columns(); }, pressed);
        row->setChildrenCollapsible(false);
        m_windows.emplace_back(row);
        QObject::connect(row, &QSplitter::splitterMoved, [this, row] { columns_dragged(row); });
        m_row_splitters.push_back(row);
        for (int c = 0; c < cols; ++c) {
            auto* pane = new QWidget(row);
            // A pane may be smaller than what it holds wants (its view is
            // clipped), as the rows and columns take the sizes asked of them.
            pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            pane->setProperty(k_splitter_property, QVariant::fromValue(static_cast<void*>(this)));
            auto* layout = new QVBoxLayout(pane);
            layout->setContentsMargins(0, 0, 0, 0);
            m_areas.push_back(pane);
            m_panes.push_back(nullptr);
        }
    }
    m_row_sizes.assign(static_cast<size_t>(rows), -1);
    m_col_sizes.assign(static_cast<size_t>(cols), -1);
    m_row_mins.assign(static_cast<size_t>(rows), 0);
    m_col_mins.assign(static_cast<size_t>(cols), 0);
    set_widget(m_vertical);
    return true;
}

bool CSplitterWnd::CreateStatic(CFrameWnd* frame, int rows, int cols)
{
    if (!frame || !frame->widget())
        return false;
    QWidget* client = frame->widget();
    if (!client->layout()) {
        auto* layout = new QVBoxLayout(client);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return create_in(client, frame, rows, cols);
}

bool CSplitterWnd::CreateStatic(CSplitterWnd* parent, int row, int col, int rows, int cols)
{
    QWidget* area = parent ? parent->pane_area(row, col) : nullptr;
    if (!area || parent->GetPane(row, col))
        return false;
    if (!create_in(area, parent->m_frame, rows, cols))
        return false;
    parent->m_panes[static_cast<size_t>(row * parent->m_cols + col)] = this;
    return true;
}

QWidget* CSplitterWnd::pane_area(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return nullptr;
    return m_areas[static_cast<size_t>(row * m_cols + col)];
}

CView* CSplitterWnd::CreateView(int row, int col, std::unique_ptr<CView> view, CSize initial, CDocument* document)
{
    QWidget* area = pane_area(row, col);
    if (!area || !view || !m_frame || GetPane(row, col))
        return nullptr;
    CView* v = m_frame->add_view(std::move(view), area, document);
    // A form taller or wider than its pane (on a small screen) scrolls in it
    // instead of having its controls squeezed over each other; a form that
    // fits fills the pane. A view without a layout (a canvas) draws in
    // whatever size its pane has.
    if (v->widget()->layout()) {
        auto* scroll = new QScrollArea(area);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        scroll->setWidget(v->widget());
        area->layout()->addWidget(scroll);
    } else {
        area->layout()->addWidget(v->widget());
    }
    m_panes[static_cast<size_t>(row * m_cols + col)] = v;
    if (initial.cy > 0 && m_row_sizes[static_cast<size_t>(row)] < 0)
        m_row_sizes[static_cast<size_t>(row)] = initial.cy;
    if (initial.cx > 0 && m_col_sizes[static_cast<size_t>(col)] < 0)
        m_col_sizes[static_cast<size_t>(col)] = initial.cx;
    RecalcLayout();
    return v;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return nullptr;
    return m_panes[static_cast<size_t>(row * m_cols + col)];
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min)
{
    if (row < 0 || row >= m_rows)
        return;
    m_row_sizes[static_cast<size_t>(row)] = ideal;
    m_row_mins[static_cast<size_t>(row)] = std::max(0, min);
    m_row_splitters[static_cast<size_t>(row)]->setMinimumHeight(std::max(0, min));
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int min)
{
    if (col < 0 || col >= m_cols)
        return;
    m_col_sizes[static_cast<size_t>(col)] = ideal;
    m_col_mins[static_cast<size_t>(col)] = std::max(0, min);
    for (int r = 0; r < m_rows; ++r)
        m_areas[static_cast<size_t>(r * m_cols + col)]->setMinimumWidth(std::max(0, min));
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& min) const
{
    current = min = 0;
    if (row < 0 || row >= m_rows)
        return;
    const QSplitter* r = m_row_splitters[static_cast<size_t>(row)];
    min = r->minimumHeight();
    current = m_vertical->isVisible() ? m_vertical->sizes().value(row) : m_row_sizes[static_cast<size_t>(row)];
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& min) const
{
    current = min = 0;
    if (col < 0 || col >= m_cols)
        return;
    min = m_areas[static_cast<size_t>(col)]->minimumWidth();
    const QSplitter* r = m_row_splitters.front();
    current = r->isVisible() ? r->sizes().value(col) : m_col_sizes[static_cast<size_t>(col)];
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_vertical)
        return;
    lay_out_rows();
    lay_out_columns();
}

namespace {
// Sizes for a splitter on screen, from its space.
QList<int> splitter_sizes(const QSplitter* s, const std::vector<int>& ideal, const std::vector<int>& minimum)
{
    QList<int> out;
    for (int v : pane_extents(available_extent(s), ideal, minimum))
        out << v;
    return out;
}
} // namespace

void CSplitterWnd::lay_out_rows()
{
    if (!m_vertical)
        return;
    // A pane resized by this layout may ask for another one (the square
    // image pane): it runs once this one is done.
    if (m_laying_out_rows) {
        m_rows_pending = true;
        return;
    }
    m_laying_out_rows = true;
    for (int pass = 0; pass < 4; ++pass) {
        m_rows_pending = false;
        // A hidden grid keeps the sizes asked of it; it is laid out on show.
        if (!m_vertical->isVisible())
            break;
        if (before_layout)
            before_layout();
        m_vertical->setSizes(splitter_sizes(m_vertical, m_row_sizes, m_row_mins));
        if (!m_rows_pending)
            break;
    }
    m_laying_out_rows = false;
}

void CSplitterWnd::lay_out_columns()
{
    if (m_laying_out_columns) {
        m_columns_pending = true;
        return;
    }
    m_laying_out_columns = true;
    for (int pass = 0; pass < 4; ++pass) {
        m_columns_pending = false;
        for (QSplitter* row : m_row_splitters)
            if (row->isVisible())
                row->setSizes(splitter_sizes(row, m_col_sizes, m_col_mins));
        if (!m_columns_pending)
            break;
    }
    m_laying_out_columns = false;
}

CSplitterWnd& CSplitterWnd::outermost()
{
    CSplitterWnd* grid = this;
    while (CSplitterWnd* outer = of_pane(grid))
        grid = outer;
    return *grid;
}

void CSplitterWnd::note_sized_by_user() { outermost().m_sized_by_user = true; }

bool CSplitterWnd::sized_by_user(const CWnd* pane)
{
    CSplitterWnd* grid = of_pane(pane);
    return grid && grid->outermost().m_sized_by_user;
}

void CSplitterWnd::rows_dragged()
{
    if (changed_by_user)
        changed_by_user();
    const QList<int> sizes = m_vertical->sizes();
    for (int r = 0; r + 1 < m_rows && r < sizes.size(); ++r)
        m_row_sizes[static_cast<size_t>(r)] = sizes[r];
}

void CSplitterWnd::columns_dragged(QSplitter* row)
{
    if (changed_by_user)
        changed_by_user();
    const QList<int> sizes = row->sizes();
    for (int c = 0; c + 1 < m_cols && c < sizes.size(); ++c)
        m_col_sizes[static_cast<size_t>(c)] = sizes[c];
    // Columns are shared by every row.
    lay_out_columns();
}

// ---- CMDIChildWnd ----

namespace {

// The main window's title names the maximised child's caption: "<title> -
// [<caption>]". The window toolkit writes it when a child is maximised, but a
// child closed after another took its place puts back the title of its own
// time; so the title is written again from the children present whenever one
// comes, goes, changes its caption or its state.
void refresh_main_title(QMdiArea* area)
{
    QWidget* window = area ? area->window() : nullptr;
    if (!window)
        return;
    const QList<QMdiSubWindow*> subs = area->subWindowList();
    // The main window's own title: without any child's caption after it.
    QString title = window->windowTitle();
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QMdiSubWindow* s : subs) {
            const QString suffix = QStringLiteral(" - [%1]").arg(s->windowTitle());
            if (!s->windowTitle().isEmpty() && title.endsWith(suffix)) {
                title.chop(suffix.size());
                stripped = true;
            }
        }
    }
    QMdiSubWindow* shown = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
    if (!shown || !shown->isVisible())
        shown = nullptr;
    for (QMdiSubWindow* s : subs)
        if (!shown && s->isVisible() && s->isMaximized())
            shown = s;
    if (shown && shown->isMaximized() && !shown->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(shown->windowTitle());
    if (title != window->windowTitle())
        window->setWindowTitle(title);
}

// The restored (neither maximised nor minimised) children, cascaded in the
// main window's client: each one title bar below and to the right of the one
// before, the active one on top, all of one size that keeps the last one
// wholly inside. Where the client holds fewer steps than there are windows,
// the cascade starts again at the top left, so that no window falls below
// its least size or out of the client.
void cascade_restored(QMdiArea* area)
{
    if (!area)
        return;
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !(s->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            windows.push_back(s);
    if (windows.isEmpty())
        return;
    QMdiSubWindow* active = area->activeSubWindow();
    if (windows.removeOne(active))
        windows.push_back(active);
    const QRect room = area->viewport()->rect();
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    QSize least(0, 0);
    for (const QMdiSubWindow* s : windows)
        least = least.expandedTo(s->minimumSize());
    least = least.boundedTo(room.size());
    const int places = static_cast<int>(std::max<qsizetype>(
        1, std::min<qsizetype>({windows.size(), 1 + (room.width() - least.width()) / step,
                                1 + (room.height() - least.height()) / step})));
    const QSize size = room.size() - QSize((places - 1) * step, (places - 1) * step);
    // The last ones of the order are the last of the cascade.
    const qsizetype first = (places - windows.size() % places) % places;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const int place = static_cast<int>((first + i) % places);
        windows[i]->setGeometry(QRect(room.topLeft() + QPoint(place * step, place * step), size));
        windows[i]->raise();
    }
    // A maximised active window stays over the restored ones: the window
    // toolkit restores the one it leaves when another takes the maximised
    // place, and that one must not come back in front of the active one.
    if (active && active->isVisible() && active->isMaximized())
        active->raise();
}

// After the active window went: the one last active before it takes its
// place, maximised when the one that went was, so that the window in front
// is always the active one (the toolkit may leave none active).
// Answers the window that took its place, null when none did.
QMdiSubWindow* activate_next(QMdiArea* area, QMdiSubWindow* gone, bool maximised)
{
    if (!area || (area->activeSubWindow() && area->activeSubWindow() != gone))
        return area ? area->activeSubWindow() : nullptr;
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (qsizetype i = history.size(); i-- > 0;) {
        QMdiSubWindow* s = history[i];
        if (s == gone || !s->isVisible())
            continue;
        if (maximised && !s->isMaximized())
            s->showMaximized();
        area->setActiveSubWindow(s);
        s->raise();
        return s;
    }
    return nullptr;
}

} // namespace

// The MDI window of a child frame: closing asks the document first.
class ChildWindow final : public QMdiSubWindow {
public:
    explicit ChildWindow(CMDIChildWnd* child) : m_child(child) {}
    void detach() { m_child = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (m_child && !m_child->close_requested()) {
            e->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(e);
    }

    void changeEvent(QEvent* e) override
    {
        QMdiSubWindow::changeEvent(e);
        if (e->type() != QEvent::WindowStateChange || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            return;
        // Restored from maximised: every restored window takes its place
        // in the cascade, each showing its whole frame (as maximised, its
        // commands in sight).
        if (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMaximized)
            QTimer::singleShot(0, this, [this] { cascade_restored(mdiArea()); });
        else
            QTimer::singleShot(0, this, [this] { keep_in_area(); });
    }

private:
    // Restored, the window lies wholly in the main window's client: no
    // larger than it, and moved back inside.
    void keep_in_area()
    {
        QMdiArea* area = mdiArea();
        if (!area || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            return;
        const QRect room = area->viewport()->rect();
        QRect g = geometry();
        g.setSize(g.size().boundedTo(room.size()).expandedTo(minimumSize().boundedTo(room.size())));
        g.moveLeft(std::clamp(g.left(), room.left(), std::max(room.left(), room.right() + 1 - g.width())));
        g.moveTop(std::clamp(g.top(), room.top(), std::max(room.top(), room.bottom() + 1 - g.height())));
        if (g != geometry())
            setGeometry(g);
    }

    CMDIChildWnd* m_child;
};

CMDIChildWnd::CMDIChildWnd()
{
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    set_widget(client);
}

CMDIChildWnd::~CMDIChildWnd()
{
    release_views();
    CMDIFrameWnd* mdi = m_mdi;
    QMdiArea* area = mdi ? mdi->mdi_area() : nullptr;
    if (mdi)
        mdi->remove_child(this);
    if (auto* sub = static_cast<ChildWindow*>(m_sub.data())) {
        const bool was_active = area && (area->activeSubWindow() == sub || area->currentSubWindow() == sub ||
                                         mdi->m_active == sub);
        const bool maximised = sub->isMaximized();
        sub->detach();
        sub->hide();
        sub->deleteLater();
        if (was_active)
            mdi->m_active = activate_next(area, sub, maximised);
    } else {
        delete widget();
    }
    // Once hidden the child no longer names the main window.
    if (area)
        refresh_main_title(area);
}

bool CMDIChildWnd::OnCreateClient(CDocTemplate& tmpl, CDocument* document)
{
    CView* v = add_view(tmpl.make_view(), client(), document);
    client()->layout()->addWidget(v->widget());
    return true;
}

void CMDIChildWnd::MDIActivate()
{
    if (m_mdi)
        m_mdi->MDIActivate(this);
}

void CMDIChildWnd::set_caption(const CString& caption)
{
    if (m_sub)
        m_sub->setWindowTitle(to_qt(caption));
    else if (widget())
        widget()->setWindowTitle(to_qt(caption));
    if (m_mdi)
        refresh_main_title(m_mdi->mdi_area());
}

bool CMDIChildWnd::close_requested()
{
    CDocument* doc = m_document;
    if (!doc)
        return true;
    // Other frames of the document stay; the last one closes the document.
    int frames = 0;
    for (CView* v : doc->views())
        if (v->GetParentFrame() && v->GetParentFrame() != this)
            ++frames;
    if (frames > 0)
        return true;
    if (!doc->SaveModified())
        return false;
    doc->OnCloseDocument();  // destroys this frame too
    return true;
}

// ---- CMDIFrameWnd ----

CMDIFrameWnd::CMDIFrameWnd()
{
    auto* window = new QMainWindow;
    m_area = new QMdiArea(window);
    window->setCentralWidget(m_area);
    set_widget(window);
    // Enabled again: the child made active meanwhile takes the keys.
    new EventFilter(window, [this](QEvent* e) {
        if (e->type() == QEvent::EnabledChange && main_window()->isEnabled() && m_active &&
            m_area->activeSubWindow() != m_active)
            m_area->setActiveSubWindow(m_active);
        return false;
    });
    QObject::connect(m_area, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* sub) {
        if (sub)
            m_active = sub;
        refresh_main_title(m_area);
        if (CMDIChildWnd* child = MDIGetActive(); child && child->GetActiveView())
            child->GetActiveView()->OnActivateView(true, child->GetActiveView(), nullptr);
    });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    if (AfxGetMainWnd() == this)
        set_main_wnd(nullptr);
    for (CMDIChildWnd* c : m_children)
        c->m_mdi = nullptr;
    delete widget();
}

QMainWindow* CMDIFrameWnd::main_window() const { return qobject_cast<QMainWindow*>(widget()); }

void CMDIFrameWnd::add_child(CMDIChildWnd* child)
{
    auto* sub = new ChildWindow(child);
    sub->setWidget(child->client());
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    m_area->addSubWindow(sub);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, m_area, [area = m_area] { refresh_main_title(area); });
    child->m_sub = sub;
    child->m_mdi = this;
    m_children.push_back(child);
}

void CMDIFrameWnd::remove_child(CMDIChildWnd* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    const auto child_of = [this](const QMdiSubWindow* sub) -> CMDIChildWnd* {
        for (CMDIChildWnd* c : m_children)
            if (sub && c->m_sub == sub)
                return c;
        return nullptr;
    };
    if (CMDIChildWnd* c = child_of(m_area->activeSubWindow()))
        return c;
    // The toolkit may have none active: a disabled main window refused it,
    // or no window has the focus (offscreen). The one last made active
    // counts, else the toolkit's current one.
    if (CMDIChildWnd* c = child_of(m_active))
        return c;
    return m_children.empty() ? nullptr : child_of(m_area->currentSubWindow());
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child)
{
    if (!child || !child->m_sub)
        return;
    m_active = child->m_sub;
    m_area->setActiveSubWindow(child->m_sub);
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

bool CMDIFrameWnd::LoadMenu(UINT menu_id)
{
    QMainWindow* w = main_window();
    return w && load_menu_bar(w, static_cast<int>(menu_id), *this);
}

bool CMDIFrameWnd::LoadAccelTable(UINT table_id)
{
    return widget() && load_accelerators(widget(), static_cast<int>(table_id), *this);
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, ui))
        return true;
    if (own_command(id, code, ui))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, ui);
}
