/*
 * Connects documents, their views and the Qt widgets the views draw in. A document lists its views
 * as plain pointers and a view points back; AddView, RemoveView and the two destructors keep both
 * sides in step. ViewWidget turns Qt events into calls of the view's handlers, while commands go
 * from the view to its document and then to the template. Saving goes through DoSave, which
 * settles the path, writes with OnSaveDocument and then takes the path over. Closing goes through
 * the template, which destroys the document.
 */
#include "platform/ui/doc.h"

#include "platform/core/message_box.h"
#include "platform/core/chosen_kind.h"
#include "platform/core/paths.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/painter_dc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

// ---- CDocument ----

CDocument::CDocument()
{
    on_command(ID_FILE_SAVE, [this] { OnFileSave(); });
    on_command(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    on_command(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument()
{
    // The views are not owned here. Clearing their back pointers keeps ~CView from calling
    // RemoveView on a document that is gone.
    for (CView* v : m_views)
        v->m_document = nullptr;
}

void CDocument::SetPathName(const CString& path, bool)
{
    m_path = path;
    // The title is what follows the last slash: "/data/a.x" gives "a.x", and a path without a
    // slash is taken whole.
    const int slash = path.ReverseFind(u'/');
    SetTitle(slash >= 0 ? path.Mid(slash + 1) : path);
}

void CDocument::SetModifiedFlag(bool modified)
{
    // Only the step from modified to unmodified is reported, so clearing a clear flag tells the
    // application nothing. The old value must be read before m_modified changes.
    const bool enregistre = m_modified && !modified;
    m_modified = modified;
    if (enregistre)
        if (CWinApp* app = AfxGetApp())
            app->OnDocumentSaved(*this);
}

bool CDocument::SaveRecoveryCopy(const CString&) { return false; }

void CDocument::SetTitle(const CString& title)
{
    m_title = title;
    // Every frame showing this document shows its title.
    for (CView* v : m_views)
        if (auto* child = dynamic_cast<CMDIChildWnd*>(v->GetParentFrame()))
            child->set_caption(title);
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // A view has one document at a time: it leaves the old one's list first, and since RemoveView
    // clears m_document, the new pointer is set after that.
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void CDocument::RemoveView(CView* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    // A view that is not in the list keeps its back pointer, which may name another document.
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_document = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hint_object)
{
    // A copy: a view may add or remove views while updating.
    const std::vector<CView*> views = m_views;
    // With a null sender all the views are updated.
    for (CView* v : views)
        if (v != sender)
            v->OnUpdate(sender, hint, hint_object);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_path.Empty();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const CString&)
{
    // The path is not stored here: the template calls SetPathName once the opening has succeeded.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const CString&)
{
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    if (m_template)
        m_template->close_document(this);  // this object is gone afterwards
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    // Without a slash ReverseFind gives -1, so Mid(0) keeps the whole path. For "/a/b.x" the last
    // slash is at 2 and Mid(3) gives "b.x".
    CString name = m_path.IsEmpty() ? m_title : m_path.Mid(m_path.ReverseFind(u'/') + 1);
    switch (message_box(AFX_IDP_ASK_TO_SAVE, MB_YESNOCANCEL | MB_ICONEXCLAMATION, {name})) {
    // A save that fails, or whose file choice is cancelled, answers false like Cancel, so the
    // caller does not go on to close.
    case IDYES: return DoFileSave();
    case IDNO: return true;
    default: return false;
    }
}

bool CDocument::DoFileSave()
{
    // A file that is gone or that this user may not write is saved under a
    // new name.
    std::error_code ec;
    // With `ec`, is_regular_file answers false on an error instead of throwing. The empty path
    // passed below makes DoSave ask for a name.
    const std::filesystem::path file = to_fs_path(m_path);
    const bool writable = !m_path.IsEmpty() && std::filesystem::is_regular_file(file, ec) &&
                          ::access(file.c_str(), W_OK) == 0;
    return DoSave(writable ? m_path : CString(), true);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();  // this object is gone afterwards
}

bool CDocument::DoSave(const CString& path, bool replace)
{
    CString target = path;
    if (target.IsEmpty()) {
        FileChoice choice;
        choice.open = false;
        CString filter_name, extension;
        if (m_template && m_template->GetDocString(filter_name, CDocTemplate::filterName) &&
            m_template->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty()) {
            // The filter is a description and a pattern separated by bars: "Data (*.x)" and ".x"
            // give "Data (*.x)|*.x||". The extension brings its own dot.
            choice.filter = filter_name + u"|*" + extension + u"||";
            choice.default_extension = extension;
        }
        choice.file_name = m_title;
        std::vector<CString> chosen;
        if (!choose_file_to_save(choice, chosen))
            return false;
        target = chosen.front();
    }
    if (!OnSaveDocument(target))
        return false;
    // The path changes only after the file was written: a failed save leaves the old path and
    // title in place.
    if (replace)
        SetPathName(target);
    return true;
}

bool CDocument::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (own_command(id, code, ui))
        return true;
    return m_template && m_template->OnCmdMsg(id, code, ui);
}

// ---- CView ----

namespace {

UINT mouse_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// The casts drop the fraction: 10.9 becomes 10.
CPoint point_of(const QPointF& p) { return CPoint(static_cast<int>(p.x()), static_cast<int>(p.y())); }

} // namespace

// The window of a view: paints with OnDraw and forwards input.
class ViewWidget : public QWidget {
public:
    ViewWidget(CView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        // The widget must be able to take the focus, by click or Tab, because focusInEvent is what
        // makes its view the active one.
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, Qt sends moves only while a button is down, and OnMouseMove would miss
        // the rest.
        setMouseTracking(true);
    }
    // Called by ~CView: the widget lives on until Qt deletes it, and its handlers test m_view for
    // that time.
    void detach() { m_view = nullptr; }
    CView* view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_view)
            return;
        CPaintDC dc(this);
        m_view->OnDraw(&dc);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (!m_view)
            return;
        m_view->OnSize(0, e->size().width(), e->size().height());
        // A view that reshapes its own pane (the square image panes) is
        // resized again from inside this handler; when this event is the one
        // Qt sends as the window shows, that nested resize sends no event of
        // its own, so the view is told the size it ended with here.
        for (int i = 0; i < 4 && m_view && size() != e->size() && !m_telling; ++i) {
            const QSize now = size();
            // While this is set, a resizeEvent nested in OnSize does not start a loop of its own.
            // The loop ends when OnSize leaves the size alone, or after four rounds for a view
            // that keeps changing it.
            m_telling = true;
            m_view->OnSize(0, now.width(), now.height());
            m_telling = false;
            if (size() == now)
                break;
        }
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        if (m_view && m_view->GetParentFrame())
            m_view->GetParentFrame()->SetActiveView(m_view);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!m_view)
            return;
        const UINT f = mouse_flags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            m_view->OnLButtonDown(f, point_of(e->position()));
        else if (e->button() == Qt::RightButton)
            m_view->OnRButtonDown(f, point_of(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_view)
            return;
        // On a release, buttons() no longer contains the button let go, so its MK_ flag is missing
        // from `f`; button() tells which one it was.
        const UINT f = mouse_flags(e->buttons(), e->modifiers());
        if (e->button() == Qt::LeftButton)
            m_view->OnLButtonUp(f, point_of(e->position()));
        else if (e->button() == Qt::RightButton)
            m_view->OnRButtonUp(f, point_of(e->position()));
    }
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so
    // OnLButtonDown runs once for the pair.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (m_view && e->button() == Qt::LeftButton)
            m_view->OnLButtonDblClk(mouse_flags(e->buttons(), e->modifiers()), point_of(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_view)
            m_view->OnMouseMove(mouse_flags(e->buttons(), e->modifiers()), point_of(e->position()));
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Only the vertical turn is passed on; one notch of a common wheel is 120. An event the
        // view does not handle is ignored so that Qt offers it to the parent widget.
        if (!m_view || !m_view->OnMouseWheel(mouse_flags(e->buttons(), e->modifiers()),
                                             static_cast<short>(e->angleDelta().y()), point_of(e->position())))
            e->ignore();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // The key is a Qt::Key value, not a Windows virtual key code. The repeat argument is 1 for
        // a first press and 2 for an automatic repeat, not a count.
        if (m_view)
            m_view->OnKeyDown(static_cast<UINT>(e->key()), e->isAutoRepeat() ? 2 : 1, 0);
        else
            QWidget::keyPressEvent(e);
    }

private:
    CView* m_view;
    bool m_telling = false;
};

CView::CView() = default;

CView::~CView()
{
    if (m_document)
        m_document->RemoveView(this);
    // The view may be destroyed from inside one of its widget's own events, so the widget is
    // detached and hidden now and deleted later from the event loop.
    if (auto* w = dynamic_cast<ViewWidget*>(widget())) {
        w->detach();
        w->hide();
        w->deleteLater();
    }
}

void CView::Create(QWidget* parent) { attach_window(new ViewWidget(this, parent)); }

// The first display takes the same path as a later change, with no sender and hint 0.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(); }

void CView::OnActivateView(bool, CView*, CView*) {}

bool CView::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (own_command(id, code, ui))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, ui);
}

void CFormView::Create(QWidget* parent)
{
    auto* w = new ViewWidget(this, parent);
    attach_window(w);
    // A control may still notify while the form's widgets go away after the
    // view (a focused edit losing the focus): only a live view is told.
    QPointer<ViewWidget> cible(w);
    build_dialog_widgets(w, load_dialog_template(static_cast<int>(m_template_id)), [cible](int id, int code) {
        // Two cases are told apart: `cible` is null once the widget is deleted, and view() is null
        // once the view has detached from a widget that still exists.
        if (cible && cible->view())
            cible->view()->OnCmdMsg(static_cast<UINT>(id), code, nullptr);
    });
}
